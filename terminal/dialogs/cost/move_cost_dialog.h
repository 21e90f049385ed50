#pragma once

#include "dialogs/export.h"

#include "chart/cost/cost_settings.h"
#include "uikit/dialogs/base_dialog.h"

KAV_DIALOGS_BEGIN_EXPORTS
class QRadioButton;

namespace kav {

class CSettingListBox;
class CWekTabCtrl;

/// "成本分布设置": how a day's turnover is spread, and the periods of the extra cost curves ("火焰山": N days before
/// the cursor day; "活跃度": within the last N days). Every change is drawn at once; the periods are saved at once.
class CMoveCostDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CMoveCostDlg(QWidget* parent = nullptr);

    CWekTabCtrl& Pages() { return *m_pages; }
    CSettingListBox& List() { return *m_list; }
    QRadioButton& EvenButton() { return *m_even; }
    QRadioButton& TriangularButton() { return *m_triangular; }

    /// Adds a period to the shown page; false when it is not added.
    bool AddPeriod(int days);
    void OnAdd();
    void OnDelete();
    void ShowPage();

protected:
    void OnInitDialog() override;

private:
    CostAgeList& ShownList();
    bool IsFlamePage() const;

    CWekTabCtrl* m_pages;
    CSettingListBox* m_list;
    QRadioButton* m_even;
    QRadioButton* m_triangular;
};

/// Redraws the cost distribution of the active chart after a change of its settings.
void RefreshCostDistribution();

/// Runs the dialog, unless the plain cost distribution is shown.
void ShowMoveCostDialog(QWidget* owner);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
