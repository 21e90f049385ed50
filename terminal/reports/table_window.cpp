#include "reports/table_window.h"

#include "uikit/scroll/skin_scroll_bar.h"
#include "uikit/tabs/cool_tab.h"

#include <algorithm>

namespace kav {
namespace {

constexpr int kHorizontalBarWidth = 120;

bool ListsTheSame(const PageParam& a, const PageParam& b)
{
    if (NamesBlock(a) || NamesBlock(b))
        return NamesBlock(a) == NamesBlock(b) && a.keyText == b.keyText;
    return a.stock.marketType == b.stock.marketType &&
           (a.stock.marketType != kAnyMarket || a.marketTypes == b.marketTypes);
}

} // namespace

CTableBaseWnd::CTableBaseWnd(QWidget* parent)
    : QWidget(parent), m_tabs(new CWekCoolTab(this, TabStyle::Bottom | TabStyle::Dark)),
      m_horizontalBar(new CSkinScrollBar(Qt::Horizontal, this)), m_verticalBar(new CSkinScrollBar(Qt::Vertical, this))
{
    m_grid = new CGridTableReport(this);
    setFocusProxy(m_grid);
    connect(m_grid, &CQXGridTable::StockActivated, this, &CTableBaseWnd::StockActivated);
    connect(m_grid, &CQXGridTable::MenuRequested, this, &CTableBaseWnd::MenuRequested);
    connect(m_tabs, &CWekCoolTab::TabChanged, this, &CTableBaseWnd::OnActiveTabChanged);
    connect(m_tabs, &CWekCoolTab::LayoutNeeded, this, &CTableBaseWnd::RecalcLayout);
}

bool CTableBaseWnd::CanShow(const PageParam& page)
{
    using enum PageKind;
    return page.kind == QuoteReport || page.kind == MultiStockPane || page.kind == QuoteReportVariant ||
           (page.kind == Ranking && quint16(page.flags) != page_flags::kCompositeRanking);
}

void CTableBaseWnd::ShowPage(const PageParam& page)
{
    m_items = LoadTabSet(GetReportTabTitle(page));
    auto own = std::ranges::find_if(m_items, [&](const ReportTabItem& item) { return ListsTheSame(item.page, page); });
    if (own == m_items.end())
        own = m_items.insert(own, {GetPageTabName(page), page});
    m_tabs->DeleteAllItems();
    for (const ReportTabItem& item : m_items)
        m_tabs->AddItem(item.name);
    m_tabs->SetCurSel(int(own - m_items.begin()));
    RecalcLayout();
    m_tabs->EnsureVisible(m_tabs->GetCurSel());

    m_grid->SetGridName(own->name);
    m_grid->RefreshAfterUpdate(page);
}

void CTableBaseWnd::Reload()
{
    PageParam page = GetPageParam();
    if (const StockRecord* stock = GetCurrentStock())
        page.stock.code = stock->stockCode.code;
    ShowPage(page);
}

QString CTableBaseWnd::GetTitle() const
{
    return m_tabs->GetItemText(m_tabs->GetCurSel());
}

CNotifyScrollBar* CTableBaseWnd::AttachScrollBar(Qt::Orientation bar)
{
    return bar == Qt::Horizontal ? m_horizontalBar : m_verticalBar;
}

void CTableBaseWnd::RecalcLayout()
{
    if (!m_grid)
        return;
    const int tabHeight = std::max(m_tabs->sizeHint().height(), CSkinScrollBar::kThickness);
    const int gridHeight = height() - tabHeight;
    const int gridWidth = width() - (m_verticalBar->isHidden() ? 0 : CSkinScrollBar::kThickness);
    const int tabWidth = width() - (m_horizontalBar->isHidden() ? 0 : std::min(kHorizontalBarWidth, width()));
    m_tabs->setGeometry(0, gridHeight, tabWidth, tabHeight);
    m_horizontalBar->setGeometry(tabWidth, gridHeight, width() - tabWidth, tabHeight);
    m_verticalBar->setGeometry(gridWidth, 0, width() - gridWidth, gridHeight);
    m_grid->setGeometry(0, 0, gridWidth, gridHeight);
}

void CTableBaseWnd::resizeEvent(QResizeEvent*)
{
    RecalcLayout();
}

void CTableBaseWnd::OnActiveTabChanged(int index)
{
    const ReportTabItem& item = m_items.at(index);
    m_grid->setFocus();
    m_grid->SetGridName(item.name);
    m_grid->RefreshAfterUpdate(item.page);
    RequestData();
    emit PageChanged(GetPageParam());
}

} // namespace kav
