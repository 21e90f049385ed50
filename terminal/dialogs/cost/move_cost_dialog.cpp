/*
 * Edits the chart's cost distribution settings: how a day's turnover is spread, and two lists of
 * periods in days. Changes go straight into the record that GetCostDistributionSettings returns,
 * not into a copy, so there is no confirming step. One list box serves both tab pages, and the
 * page in front decides which period list is read or written. A change to the periods runs in a
 * fixed order: compact the list, refill the rows, redraw the chart, save.
 */
#include "dialogs/cost/move_cost_dialog.h"

#include "chart/cost/cost_distribution.h"
#include "chart/kline/cut_tech_analysis.h"
#include "dialogs/settings/setting_list.h"
#include "dialogs/small/public_input.h"
#include "drawbase/settings/public_data.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "uikit/tabs/tab_ctrl.h"
#include "views/page/cut_page.h"
#include "views/page_frame.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <vector>

namespace kav {
namespace {

enum : int {
    kDialogId = 425,
    kEvenId = 1166,
    kTriangularId = 1167,
    kPagesId = 1100,
    kListId = 1005,
    kAddId = 1306,
    kDeleteId = 1016,
    kDecayId = 1241,
    kConcentrationId = 1932,
    kBoldId = 1934,
    kFineId = 1935,
    kApplyId = 1936,
    kOkId = 1,
    kCloseId = 2,
};

/// The used periods first, ascending; the rest empty.
void Compact(CostAgeList& list)
{
    // An entry of 0 or more counts as used and a negative one as empty: {20, -1, 5} becomes {5,
    // 20, -1} with a count of 2.
    std::vector<std::int32_t> used;
    for (std::int32_t days : list.days) {
        if (days >= 0)
            used.push_back(days);
    }
    std::ranges::sort(used);
    // The array is emptied before the copy, which overwrites just the first slots; old values
    // would otherwise stay behind them.
    list.days.fill(-1);
    std::ranges::copy(used, list.days.begin());
    list.count = int(used.size());
}

} // namespace

void RefreshCostDistribution()
{
    // The active page's technical-analysis chart; without one there is nothing to work out.
    CViewCutPage* page = GetActiveCutPage();
    if (CCutTechAnalysis* chart = page ? page->GetTechAnalysis() : nullptr)
        chart->UpdateCostDistribution(nullptr, -1);
}

CMoveCostDlg::CMoveCostDlg(QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_pages(SetControlId(new CWekTabCtrl, kPagesId)),
      m_list(SetControlId(new CSettingListBox, kListId)), m_even(SetControlId(new QRadioButton("平均分布"), kEvenId)),
      m_triangular(SetControlId(new QRadioButton("三角形分布"), kTriangularId))
{
    setWindowTitle("成本分布设置");
    auto* spreading = new QGroupBox("当日成本算法");
    auto* radios = new QHBoxLayout(spreading);
    radios->addWidget(m_even);
    radios->addWidget(m_triangular);
    // Both pages show the one period list, which moves to the page in front.
    for (const char* title : {"火焰山", "活跃度"}) {
        auto* page = new QWidget;
        // The layout installs itself on the page, and ShowPage needs it there to take in the list.
        new QVBoxLayout(page);
        m_pages->addTab(page, title);
    }
    auto* add = SetControlId(new QPushButton("添加"), kAddId);
    auto* remove = SetControlId(new QPushButton("删除"), kDeleteId);
    auto* close = SetControlId(new QPushButton("关闭"), kCloseId);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(spreading);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    m_list->setMinimumSize(m_list->fontMetrics().averageCharWidth() * 32, m_list->fontMetrics().height() * 10);
    // The controls of the chart's other settings, which this dialog keeps out of sight; "应用" does nothing.
    for (const auto& [id, text] : {std::pair(kDecayId, "历史换手衰减系数"),
                                   {kConcentrationId, "90%成本集中度小于"},
                                   {kBoldId, "则线条加粗显示"},
                                   {kFineId, "精细计算成本分布(计算速度较慢)"},
                                   {kApplyId, "应用"},
                                   {kOkId, "确定"}}) {
        QWidget* control = id == kFineId                   ? static_cast<QWidget*>(new QCheckBox(text))
                           : id == kApplyId || id == kOkId ? static_cast<QWidget*>(new QPushButton(text))
                                                           : static_cast<QWidget*>(new QLabel(text));
        // The control is in no layout and so takes no room. The explicit hide matters, because Qt
        // shows a dialog's children with it unless they were hidden that way.
        SetControlId(control, id)->setParent(this);
        control->hide();
    }

    // Bound to clicked, which setChecked does not emit, so the initial choice made in OnInitDialog
    // neither writes the setting nor redraws.
    const auto spread = [](CostSpreading spreading) {
        GetCostDistributionSettings().spreading = spreading;
        RefreshCostDistribution();
    };
    connect(m_even, &QRadioButton::clicked, this, [spread] { spread(CostSpreading::Even); });
    connect(m_triangular, &QRadioButton::clicked, this, [spread] { spread(CostSpreading::Triangular); });
    // Connected after the pages are added, since adding the first tab already changes the current
    // index and would fill the list too early.
    connect(m_pages, &QTabWidget::currentChanged, this, &CMoveCostDlg::ShowPage);
    connect(add, &QPushButton::clicked, this, &CMoveCostDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CMoveCostDlg::OnDelete);
    connect(close, &QPushButton::clicked, this, &CMoveCostDlg::reject);
}

void CMoveCostDlg::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    RefreshCostDistribution();
    // The flame mountain and the plain distribution open "火焰山", the activity "活跃度".
    m_pages->setCurrentIndex(HasOption(Option::CostFlame) || HasOption(Option::CostPlain) ? 0 : 1);
    (GetCostDistributionSettings().spreading == CostSpreading::Triangular ? m_triangular : m_even)->setChecked(true);
    // Called outright because setCurrentIndex signals just a real change: page 0 is already
    // current, so opening on it would leave the list empty.
    ShowPage();
}

bool CMoveCostDlg::IsFlamePage() const
{
    // Depends on the constructor adding "火焰山" as the first tab.
    return m_pages->currentIndex() == 0;
}

// Returns a reference into the live settings, so AddPeriod and OnDelete change them directly.
CostAgeList& CMoveCostDlg::ShownList()
{
    MoveCostSettings& settings = GetCostDistributionSettings();
    return IsFlamePage() ? settings.flame : settings.activity;
}

void CMoveCostDlg::ShowPage()
{
    // Adding the list to the new page's layout also takes it away from the page it was on.
    if (QWidget* page = m_pages->currentWidget(); page && m_list->parentWidget() != page)
        page->layout()->addWidget(m_list);
    m_list->FreeItems();
    const CostMode mode = IsFlamePage() ? CostMode::Flame : CostMode::Activity;
    // With the flame option on, the colours start one later: three periods take layers 1, 2 and 3
    // instead of 0, 1 and 2. This holds on both pages.
    const int first = HasOption(Option::CostFlame) ? 1 : 0;
    const CostAgeList& list = ShownList();
    for (int index = 0; index < list.count; ++index) {
        if (list.days[index] < 0)
            continue;
        // The id is the slot in list.days, not the row number; OnDelete uses it to find the period
        // again.
        m_list->AddItem(-1, {.type = SettingRowType::Plain,
                             .id = index,
                             .value = GetCostLayerColor(mode, index + first).Stored(),
                             .text = QString("%1天%2成本分布").arg(list.days[index]).arg(IsFlamePage() ? "前" : "内")});
    }
}

bool CMoveCostDlg::AddPeriod(int days)
{
    if (days <= 0)
        return false;
    CostAgeList& list = ShownList();
    // Tested before the write below, which would otherwise run past the array. A duplicate offered
    // to a full list therefore gets this message too.
    if (list.count >= CostAgeList::kCapacity) {
        ShowMessageBox(this, "现在最多只能设置10组数据");
        return false;
    }
    if (std::ranges::find(list.Used(), days) != list.Used().end())
        return false;
    // The count is the first free slot as long as the list is compact. Adding 10 to {5, 20} writes
    // slot 2, and Compact then gives {5, 10, 20} with a count of 3.
    list.days[list.count] = days;
    Compact(list);
    ShowPage();
    RefreshCostDistribution();
    SaveMoveCostData();
    return true;
}

void CMoveCostDlg::OnAdd()
{
    const QString text =
        PromptForText(this, "添加成本分布", "输入数值N，表示N天前（后）成本分布：", {}, {}, CDlgPublicInput::Digits);
    // Digits too large for an int convert to 0, which AddPeriod turns down like a typed 0.
    if (!text.isEmpty())
        AddPeriod(text.toInt());
}

void CMoveCostDlg::OnDelete()
{
    const int row = m_list->currentRow();
    const std::optional<SettingListItem> item = m_list->GetItem(row);
    if (!item)
        return;
    CostAgeList& list = ShownList();
    // Emptying the slot and compacting closes the gap: {5, 10, 20} without slot 1 becomes {5, 20}.
    list.days[item->id] = -1;
    Compact(list);
    ShowPage();
    // The refill dropped the selection, so the row above the deleted one is selected, or the first
    // row if there was none above.
    m_list->setCurrentRow(std::max(row - 1, 0));
    RefreshCostDistribution();
    SaveMoveCostData();
}

void ShowMoveCostDialog(QWidget* owner)
{
    if (HasOption(Option::CostPlain))
        return;
    CMoveCostDlg(owner).DoModal();
}

} // namespace kav
