#include "views/pages/chart_page.h"

#include "chart/kline/cut_tech_analysis.h"
#include "comm/connection/comm_connection.h"
#include "drawbase/settings/public_data.h"
#include "formula/language/host_tables.h"
#include "foundation/commands/command_id.h"
#include "trend/trend_kind.h"
#include "uikit/buttons/bitmap_button.h"
#include "uikit/tabs/cool_tab.h"
#include "views/page/indicator_lists.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/pages/right_view.h"
#include "views/pages/stock_news.h"
#include "views/view_id.h"

#include <QMouseEvent>

namespace kav {
namespace {

bool IsColumnKey(const KeyEvent& key)
{
    using enum VirtualKey;
    if (key.key == Up || key.key == Down)
        return key.Ctrl();
    return key.key == NumpadAdd || key.key == NumpadSubtract || key.key == Equal || key.key == Minus;
}

} // namespace

MenuItems BottomTabsOf(PanelKind kind, MarketType market)
{
    if (kind == PanelKind::Trend && (IsForex(market) || IsFuturesOrForeign(market))) {
        MenuItems tabs{{"分时走势", Command::PlainTrend}};
        if (IsFutures(market))
            tabs.push_back({"总持指标", Command::OpenInterestTrend});
        return tabs;
    }
    MenuItems tabs;
    if (kind == PanelKind::KLine || kind == PanelKind::IndexKLine) {
        for (const QString& name : GetBottomIndicatorNames()) {
            if (GetHostTables().FindFormula(FormulaKind::Tech, name))
                tabs.push_back({name});
        }
        tabs.push_back({"更多...", Command::ChooseIndicator});
    } else if (kind == PanelKind::Trend || kind == PanelKind::IndexTrend || kind == PanelKind::IndexLead) {
        tabs = {{"分时走势", Command::PlainTrend},
                {"量比指标", Command::VolumeRatioTrend},
                {"买卖力道", Command::BuySellForceTrend}};
        if (kind == PanelKind::Trend) {
            tabs.insert(tabs.end(), {{"大单净量", Command::BigOrderVolumeTrend},
                                     {"大单金额", Command::BigOrderAmountTrend},
                                     {"散户数量", Command::RetailCountTrend}});
        } else {
            tabs.push_back({"大单BBD", Command::BigOrderBbdTrend});
        }
    }
    return tabs;
}

CDiroDodir::CDiroDodir(QWidget* parent)
    : CViewCutPage(parent), m_tabs(new CWekCoolTab(this, TabStyle::Bottom | TabStyle::Dark)),
      m_news(new CViewStockNews(this)), m_newsButton(new CWekButton(this))
{
    m_news->hide();
    m_newsButton->hide();
    m_newsButton->SetBorderStyle(CWekButton::Border::None);
    m_newsButton->SetBkColorRef(&GetPublicData()->ColorItem(ColorId::OuterFrameBackground).color);
    m_newsButton->SetTextColorRef(&GetPublicData()->ColorItem(ColorId::FixedText).color);
    m_newsButton->setFocusPolicy(Qt::NoFocus);
    m_newsButton->setCursor(Qt::PointingHandCursor);
    m_newsButton->setToolTip("显示/隐藏资讯");
    SetTabStrip(m_tabs);
    ShowTabStrip(false);
    SetNewsWindows(m_news, m_newsButton);

    connect(m_tabs, &CWekCoolTab::TabChanged, this, &CDiroDodir::OnTabClick);
    connect(m_newsButton, &CWekButton::clicked, this, [this] { ExecuteCommand(Command::ToggleNews); });
    Commands().Add(Command::ToggleNews, {.run =
                                             [this] {
                                                 m_newsShown = !m_newsShown;
                                                 ShowNewsPanel();
                                                 RelayoutAll();
                                             },
                                         .enabled = [this] { return IsNewsOffered(); },
                                         .checked = [this] { return m_newsShown; }});
}

bool CDiroDodir::ShowsInPlace(const PageParam& page) const
{
    return GetViewIdOfPage(page) == ViewId::TechAnalysis;
}

void CDiroDodir::AfterOpenStock()
{
    BuildBottomTabs();
    ShowNewsPanel();
    CViewCutPage::AfterOpenStock();
}

bool CDiroDodir::GoBack()
{
    // The index views lead back to the chart that they replaced; a stock's charts leave the page.
    if (!GetCurrentPanel() || (!IsPanelKind(PanelKind::Trend) && !IsPanelKind(PanelKind::KLine)))
        return CViewCutPage::GoBack();
    return GetCurrentPanel()->ExitCursorMode() || Switcher().ReturnToOrigin();
}

void CDiroDodir::UpdateFigureButton()
{
    auto* panel = dynamic_cast<CCutBase*>(GetCurrentPanel());
    if (!panel || !GetPartnerView() || GetTechAnalysis())
        return;
    CFigureButtonList& buttons = panel->GetButtons();
    if (buttons.Count() == 0)
        buttons.AddButton(this, Command::ToggleTrendLink, kDarkButton, "常用", kWhite);
    const bool lit = !GetPartnerView()->isHidden();
    buttons.SetButtonBitmaps(0, lit ? kLitButton : kDarkButton, lit ? kBlack : kWhite);
}

void CDiroDodir::RelayoutAll()
{
    UpdateFigureButton();
    CViewCutPage::RelayoutAll();
}

void CDiroDodir::OnPanelStock(const StockRecord& stock)
{
    CViewCutPage::OnPanelStock(stock);
    // Another kind of stock can have other tabs, or none.
    const bool hadTabs = m_tabs->isVisibleTo(this);
    BuildBottomTabs();
    if (ShowNewsPanel() || hadTabs != m_tabs->isVisibleTo(this))
        RelayoutAll();
}

void CDiroDodir::BuildBottomTabs()
{
    const StockRecord* stock = GetCurrentStock();
    MenuItems tabs = HasSpecialStyle() ? MenuItems()
                                       : BottomTabsOf(GetPanelKind(), stock ? stock->stockCode.marketType : kAnyMarket);
    if (!std::ranges::equal(tabs, m_tabItems, {}, &MenuItem::text, &MenuItem::text)) {
        m_tabItems = std::move(tabs);
        m_tabs->DeleteAllItems();
        for (const MenuItem& tab : m_tabItems)
            m_tabs->InsertItem(TabFlag::NotifyWhenSelected, CWekCoolTab::kNoTab, tab.text);
    }
    SelectTrendTab();
    ShowTabStrip(m_tabItems.size() > 1);
}

void CDiroDodir::SelectTrendTab()
{
    if (GetTechAnalysis() || m_tabItems.empty())
        return;
    const auto tab =
        std::ranges::find(m_tabItems, CommandOfKind(static_cast<TrendKind>(GetPeriod())), &MenuItem::command);
    m_tabs->SetCurSel(tab == m_tabItems.end() ? 0 : static_cast<int>(tab - m_tabItems.begin()));
}

void CDiroDodir::OnTabClick(int index)
{
    const MenuItem tab = m_tabItems.at(index);
    setFocus();
    if (tab.command)
        RunCommand(tab.command);
    else if (const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, tab.text))
        OnDragFormula(DragKind::Formula, *formula);
}

bool CDiroDodir::IsNewsOffered() const
{
    const StockRecord* stock = GetCurrentStock();
    const bool isTrend = GetPageParam().kind == PageKind::StockTrend || IsPanelKind(PanelKind::IndexTrend) ||
                         IsPanelKind(PanelKind::IndexLead);
    return isTrend && stock && !HasSpecialStyle() &&
           (IsCompanyShare(stock->stockCode.marketType) || stock->stockCode.IsIndex());
}

bool CDiroDodir::ShowNewsPanel()
{
    const bool offered = IsNewsOffered();
    const bool changed = offered == m_newsButton->isHidden();
    m_newsButton->setVisible(offered);
    m_newsButton->setText(m_newsShown ? "▼" : "▲");
    m_news->setVisible(offered && m_newsShown);
    if (offered)
        m_news->ChangeStock(GetCurrentStock()->stockCode);
    return changed;
}

void CDiroDodir::OnCommData(const CommEvent& event)
{
    CViewCutPage::OnCommData(event);
    if (event.code == CommEventCode::Data && !m_newsButton->isHidden())
        m_news->OnAnswer(event.data);
}

bool CDiroDodir::RouteKeyToFocusPage(const KeyEvent& key)
{
    CViewRight* column = GetPartnerView();
    if (column && !column->isHidden() && IsColumnKey(key) && column->RouteKeyToFocusPage(key))
        return true;
    return CViewCutPage::RouteKeyToFocusPage(key);
}

void CDiroDodir::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (TestPanelStyle(PanelStyle::Pan)) {
        RouteKeyToFocusPage({VirtualKey::Escape});
        return;
    }
    CViewCutPage::mouseDoubleClickEvent(event);
    if (!event->isAccepted() && event->button() == Qt::LeftButton && !HasSpecialStyle() &&
        GetPageRect().ToQRect().contains(event->pos())) {
        event->accept();
        Switcher().ToggleKLine();
    }
}

bool CViewCompare::OpenStock(PageParam page, const OpenOptions& options)
{
    if (ShowsInPlace(page) && !IsKLinePage(page.kind))
        page = MakeKLinePage(page, page.stock);
    return CDiroDodir::OpenStock(page, options);
}

} // namespace kav
