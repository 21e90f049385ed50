#pragma once

#include "bars/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_BARS_BEGIN_EXPORTS
class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace kav {

class CFlatToolBar;
enum class ToolBarText;

/// "自定义工具栏": the buttons that the bar can take and those that it has, in order. Every change goes to the bar
/// at once; "重置" takes it back to how it was when the dialog opened.
class CCustomizeDialog : public CWekBaseDialog {
    Q_OBJECT

public:
    enum ControlId : int {
        kAvailable = 201,
        kCurrent = 203,
        kAdd = 207,
        kRemove = 208,
        kReset = 1004,
        kMoveUp = 1005,
        kMoveDown = 1006,
        kTextOption = 1000,
    };

    CCustomizeDialog(CFlatToolBar& bar, ToolBarText textOption, int iconOption, QWidget* parent = nullptr);

    void SetTextOption(ToolBarText option);
    /// Kept only: the dialog offers no icon size.
    void SetIconOption(int option) { m_iconOption = option; }

    QListWidget& Available() const { return *m_available; }
    QListWidget& Current() const { return *m_current; }
    QComboBox& TextOptions() const { return *m_textOptions; }

    /// Puts the selected available button (or a separator) before the selected current one.
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(int step);

signals:
    void ResetRequested();

private:
    void Fill();
    QListWidgetItem* MakeRow(int command) const;
    /// The bar takes what the current list shows.
    void ApplyToBar();

    CFlatToolBar& m_bar;
    int m_iconOption;
    QListWidget* m_available;
    QListWidget* m_current;
    QComboBox* m_textOptions;
};

} // namespace kav
KAV_BARS_END_EXPORTS
