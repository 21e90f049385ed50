#pragma once

#include "dialogs/export.h"

#include "chart/tools/line_properties.h"
#include "uikit/dialogs/base_dialog.h"

KAV_DIALOGS_BEGIN_EXPORTS
namespace kav {

struct ColorProperty;

/// "设置线条风格": the pen style and width of a colour item that is drawn as a line.
class CDlgSetLineStyle : public CWekBaseDialog {
    Q_OBJECT

public:
    /// Without an item, OK changes nothing.
    explicit CDlgSetLineStyle(ColorProperty* item, QWidget* parent = nullptr);

    CLineStyleCombo& Styles() { return *m_styles; }
    CLineStyleCombo& Widths() { return *m_widths; }

protected:
    void OnOK() override;

private:
    ColorProperty* m_item;
    CLineStyleCombo* m_styles;
    CLineStyleCombo* m_widths;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
