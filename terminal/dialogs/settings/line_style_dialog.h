#pragma once

#include "uikit/dialogs/base_dialog.h"

class QComboBox;

namespace kav {

struct ColorProperty;

/// "设置线条风格": the pen style and width of a colour item that is drawn as a line.
class CDlgSetLineStyle : public CWekBaseDialog {
    Q_OBJECT

public:
    /// Without an item, OK changes nothing.
    explicit CDlgSetLineStyle(ColorProperty* item, QWidget* parent = nullptr);

    QComboBox& Styles() { return *m_styles; }
    QComboBox& Widths() { return *m_widths; }

protected:
    void OnOK() override;

private:
    ColorProperty* m_item;
    QComboBox* m_styles;
    QComboBox* m_widths;
};

} // namespace kav
