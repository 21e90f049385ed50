#include "reports/dde/dde_window.h"

#include "reports/blocks/block_grids.h"
#include "reports/compare/ah_report.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace kav {
namespace {

constexpr QColor kStripBackground(0x20, 0x20, 0x20);
constexpr QColor kStripRule(0x37, 0x37, 0x37);
constexpr int kDaysButtonLeft = 150; ///< from the right edge
constexpr int kDaysButtonRight = 30; ///< from the right edge
constexpr int kDaysButtonTop = 1;
constexpr int kDaysButtonBottom = 21;

enum Family { kNone = 0, kAHFamily, kDdeFamily, kBlockIndexFamily, kBlockStockFamily };

CQXGridTable* MakeFamilyGrid(int family)
{
    switch (family) {
    case kAHFamily: return new CGridTableAHReport;
    case kDdeFamily: return new CGridTableSplitReport;
    case kBlockIndexFamily: return new CGridTableBlockReport;
    case kBlockStockFamily: return new CGridTableBlkStockReport;
    default: return nullptr;
    }
}

} // namespace

int COwnGridTableWnd::GridFamily(const PageParam& page)
{
    switch (page.kind) {
    case PageKind::AHReport: return kAHFamily;
    case PageKind::DdeToday:
    case PageKind::DdeMultiDay: return kDdeFamily;
    case PageKind::BlockReport: return kBlockIndexFamily;
    case PageKind::BlockStockReport: return kBlockStockFamily;
    default: return kNone;
    }
}

CQXGridTable* COwnGridTableWnd::MakeGrid(const PageParam& page)
{
    return MakeFamilyGrid(GridFamily(page));
}

COwnGridTableWnd* COwnGridTableWnd::Create(const PageParam& page, QWidget* parent)
{
    const int family = GridFamily(page);
    if (family == kDdeFamily)
        return new CDdeTableWnd(parent, MakeFamilyGrid(family));
    CQXGridTable* grid = MakeFamilyGrid(family);
    return grid ? new COwnGridTableWnd(parent, grid, family) : nullptr;
}

COwnGridTableWnd::COwnGridTableWnd(QWidget* parent, CQXGridTable* grid, int family)
    : CTableBaseWnd(parent, grid), m_family(family)
{}

void COwnGridTableWnd::ShowPage(const PageParam& page)
{
    // The list of block indexes first looks for a tab set named for its page as a block list; a set once loaded
    // keeps its tabs as a report's do.
    if (m_family == kBlockIndexFamily && m_ownSet)
        return CTableBaseWnd::ShowPage(page);
    if (m_family == kBlockIndexFamily && !TabsLoaded()) {
        PageParam named = page;
        named.flags |= 0xF;
        if ((m_ownSet = ShowInTabSet(page, GetTabTitle(named))))
            return;
    }
    // Without a set the block page's two lists have one tab, named for what they show: the list of block indexes
    // as a table window names a page that has no tab.
    if (m_family == kBlockIndexFamily) {
        const QString name = GetTabTitle(page);
        return ShowOneTab(name.isEmpty() ? QString("自选板块") : name, page, 0);
    }
    if (m_family == kBlockStockFamily)
        return ShowOneTab(GetPageTabName(page), page, 0);
    CTableBaseWnd::ShowPage(page);
}

CDdeTableWnd::CDdeTableWnd(QWidget* parent, CQXGridTable* grid)
    : COwnGridTableWnd(parent, grid, kDdeFamily), m_strip(new QWidget(this)), m_chart(new QToolButton(m_strip)),
      m_days(new QToolButton(m_strip)), m_rule(new QWidget(m_strip))
{
    auto* layout = new QHBoxLayout(m_strip);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    layout->addWidget(m_chart);
    layout->addStretch(1);
    // The day switch keeps its place at the right end of the strip, and a rule closes the strip at its foot.
    m_rule->setAutoFillBackground(true);
    m_rule->setPalette(QPalette(kStripRule));
    m_strip->setAutoFillBackground(true);
    m_strip->setPalette(QPalette(kStripBackground));
    for (QToolButton* button : {m_chart, m_days}) {
        button->setAutoRaise(true);
        button->setStyleSheet("QToolButton { color: #FFFFFF; } QToolButton:hover { color: #FFFF00; }");
    }
    m_chart->setProperty("command", dde_command::kToggleChart);
    m_days->setProperty("command", dde_command::kToggleDays);
    connect(m_chart, &QToolButton::clicked, this, &CDdeTableWnd::ToggleChart);
    connect(m_days, &QToolButton::clicked, this, &CDdeTableWnd::ToggleDays);
    UpdateButtons();
}

void CDdeTableWnd::ShowPage(const PageParam& page)
{
    COwnGridTableWnd::ShowPage(page);
    UpdateButtons();
}

void CDdeTableWnd::UpdateButtons()
{
    m_chart->setText(m_chartShown ? "隐藏图表" : "显示图表");
    m_days->setText(GetPageParam().kind == PageKind::DdeMultiDay ? "查看当日DDE决策" : "查看多日DDE决策");
}

void CDdeTableWnd::ToggleDays()
{
    PageParam page = GetPageParam();
    page.kind = page.kind == PageKind::DdeMultiDay ? PageKind::DdeToday : PageKind::DdeMultiDay;
    if (const StockRecord* stock = GetCurrentStock())
        page.stock.code = stock->stockCode.code;
    ShowPage(page);
    RequestData();
    emit PageChanged(GetPageParam());
    // The chart beside the table follows the focused row of the other table.
    if (const StockRecord* focused = GetCurrentStock())
        emit StockFocused(*focused);
}

void CDdeTableWnd::ToggleChart()
{
    m_chartShown = !m_chartShown;
    UpdateButtons();
    emit ChartToggled(m_chartShown);
    // The chart takes the focused row's stock at once.
    if (const StockRecord* stock = m_chartShown ? GetCurrentStock() : nullptr)
        emit StockFocused(*stock);
}

void CDdeTableWnd::SetChartShown(bool shown)
{
    m_chartShown = shown;
    UpdateButtons();
}

void CDdeTableWnd::RecalcLayout()
{
    CTableBaseWnd::RecalcLayout();
    CQXGridTable* grid = GetActiveGrid();
    if (!grid || !m_strip)
        return;
    const QRect area = grid->geometry();
    m_strip->setGeometry(area.left(), area.top(), width(), kStripHeight);
    m_days->setGeometry(QRect(QPoint(width() - kDaysButtonLeft, kDaysButtonTop),
                              QPoint(width() - kDaysButtonRight - 1, kDaysButtonBottom - 1)));
    m_rule->setGeometry(0, kStripHeight - 1, width(), 1);
    grid->setGeometry(area.adjusted(0, kStripHeight, 0, 0));
}

} // namespace kav
