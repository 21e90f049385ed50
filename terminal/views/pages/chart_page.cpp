/*
 * Runs the pages that hold one chart: an intraday or K-line chart with tabs and news, a
 * comparison, a graph analysis, a strip of indices and a small index chart. Opening a stock first
 * settles the page parameter, then lets the cut page put up the panel, and only then dresses the
 * chart with titles, overlays or an indicator. On the tabbed page, the page kind and the current
 * stock decide which tabs and whether news are offered, and both are worked out again after each
 * opening and each change of stock. Keys and double clicks pass through the page's own rules
 * before they reach the cut page.
 */
#include "views/pages/chart_page.h"

#include "chart/indicator/common_indicators.h"
#include "chart/kline/cut_tech_analysis.h"
#include "comm/connection/comm_connection.h"
#include "drawbase/settings/public_data.h"
#include "formula/language/host_tables.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/market_type.h"
#include "foundation/settings/app_profile.h"
#include "trend/index/index_trend.h"
#include "trend/trend_kind.h"
#include "uikit/buttons/bitmap_button.h"
#include "uikit/tabs/cool_tab.h"
#include "views/page/indicator_lists.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page_frame.h"
#include "views/pages/right_view.h"
#include "views/pages/stock_news.h"
#include "views/view_id.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace kav {
namespace {

// Up and Down count only with Ctrl, so that the plain arrows stay with the chart. The plus and
// minus keys count with or without it.
bool IsColumnKey(const KeyEvent& key)
{
    using enum VirtualKey;
    if (key.key == Up || key.key == Down)
        return key.Ctrl();
    return key.key == NumpadAdd || key.key == NumpadSubtract || key.key == Equal || key.key == Minus;
}

} // namespace

// An intraday chart gets one tab for forex, two for futures, and six for a market outside that
// first test; an index chart gets four. A panel of another kind gets an empty list.
MenuItems BottomTabsOf(PanelKind kind, MarketType market)
{
    // Tested first, because such a chart is also a Trend panel and would otherwise receive the six
    // tabs further down.
    if (kind == PanelKind::Trend && (IsForex(market) || IsFuturesOrForeign(market))) {
        MenuItems tabs{{"分时走势", Command::PlainTrend}};
        // This test is narrower than the one above: a market that passed only the wider one keeps
        // the single tab.
        if (IsFutures(market))
            tabs.push_back({"总持指标", Command::OpenInterestTrend});
        return tabs;
    }
    MenuItems tabs;
    if (kind == PanelKind::KLine || kind == PanelKind::IndexKLine) {
        for (const QString& name : GetBottomIndicatorNames()) {
            // A listed name without a formula is skipped, so the strip can be shorter than the
            // list of names.
            if (GetHostTables().FindFormula(FormulaKind::Tech, name))
                tabs.push_back({name});
        }
        // Added whatever the loop found, so a K-line chart has at least this tab.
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

namespace {

/// The comparison and the graph analysis title their main chart so.
void SetGraphTitle(const CViewCutPage& page)
{
    if (CCutTechAnalysis* chart = page.GetTechAnalysis())
        chart->SetMainTitle("[图形分析]");
}

} // namespace

CDiroDodir::CDiroDodir(QWidget* parent)
    : CViewCutPage(parent), m_tabs(new CWekCoolTab(this, TabStyle::Bottom | TabStyle::Dark)),
      m_news(new CViewStockNews(this)), m_newsButton(new CWekButton(this))
{
    m_news->hide();
    m_newsButton->hide();
    m_newsButton->SetBorderStyle(CWekButton::Border::None);
    m_newsButton->SetBkColorRef(&GetPublicData()->ColorItem(ColorId::OuterFrameBackground).color);
    m_newsButton->SetTextColorRef(&GetPublicData()->ColorItem(ColorId::FixedText).color);
    // A click on the button leaves the keyboard focus where it was, and the keys keep going to the
    // chart.
    m_newsButton->setFocusPolicy(Qt::NoFocus);
    m_newsButton->setCursor(Qt::PointingHandCursor);
    m_newsButton->setToolTip("显示/隐藏资讯");
    SetTabStrip(m_tabs);
    // Hidden until BuildBottomTabs finds tabs for the opened page.
    ShowTabStrip(false);
    SetNewsWindows(m_news, m_newsButton);
    // The companion under the strip lists the formulas of a group tab.
    auto* companion = new CWekCoolTab(nullptr, TabStyle::Bottom | TabStyle::Dark);
    m_tabs->SetCompanion(companion);
    connect(companion, &CWekCoolTab::TabChanged, this, [this](int index, TabNotice notice) {
        if (notice == TabNotice::Click)
            OnCompanionTabClick(index);
    });
    connect(m_tabs, &CWekCoolTab::LayoutNeeded, this, &CDiroDodir::RelayoutAll);

    // A double click is not a choice of its own.
    connect(m_tabs, &CWekCoolTab::TabChanged, this, [this](int index, TabNotice notice) {
        if (notice == TabNotice::Click)
            OnTabClick(index);
    });
    // The click runs the command instead of flipping the flag here, so there is one place that
    // changes it.
    connect(m_newsButton, &CWekButton::clicked, this, [this] { ExecuteCommand(Command::ToggleNews); });
    Commands().Add(Command::ToggleNews, {.run =
                                             [this] {
                                                 // The flag is flipped first because ShowNewsPanel
                                                 // reads it. The relayout is unconditional:
                                                 // ShowNewsPanel reports a change of the button, not
                                                 // of the panel, and a toggle changes only the panel.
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

// Each call undoes one layer: first the cursor mode, then the visible bar, and only then the page
// itself.
bool CDiroDodir::GoBack()
{
    // The index views lead back to the chart that they replaced; a stock's charts leave the page.
    if (!GetCurrentPanel() || (!IsPanelKind(PanelKind::Trend) && !IsPanelKind(PanelKind::KLine)))
        return CViewCutPage::GoBack();
    if (GetCurrentPanel()->ExitCursorMode())
        return true;
    if (CCutPageBox* bar = GetBarWindow(); bar && bar->isVisible()) {
        bar->Show(false);
        return true;
    }
    return Switcher().ReturnToOrigin();
}

// Runs at every relayout. The button is for intraday charts beside a partner view, so a
// technical-analysis chart or a panel that is no CCutBase is left alone.
void CDiroDodir::UpdateFigureButton()
{
    auto* panel = dynamic_cast<CCutBase*>(GetCurrentPanel());
    if (!panel || !GetPartnerView() || GetTechAnalysis())
        return;
    CFigureButtonList& buttons = panel->GetButtons();
    // The count keeps repeated relayouts from adding a second button.
    if (buttons.Count() == 0)
        buttons.AddButton(this, Command::ToggleTrendLink, kDarkButton, "常用", kWhite);
    // isHidden tells whether the column itself was hidden, so the button is right even while the
    // whole page is off the screen, when isVisible would be false.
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
    // The strip's state has to be read before this call, which may show or hide it.
    BuildBottomTabs();
    // ShowNewsPanel stands first because it must run every time: on the right of the || it would
    // be skipped whenever the strip had changed, and the news would keep the former stock.
    if (ShowNewsPanel() || hadTabs != m_tabs->isVisibleTo(this))
        RelayoutAll();
}

void CDiroDodir::BuildBottomTabs()
{
    // The menu of tabs, else the profile's list (0 with its text), else the default formulas (0 and no text).
    using Source = std::pair<int, QString>;
    const PageParam& page = GetPageParam();
    const StockRecord* stock = GetCurrentStock();
    // Keeps the high byte, which names the exchange, and drops the market within it: 0x1234
    // becomes 0x1200. Without a current stock the page's own code decides.
    const quint16 exchange = (stock ? stock->stockCode.marketType : page.stock.marketType) & 0xFF00;
    std::optional<Source> source;
    if (!HasSpecialStyle()) {
        switch (page.kind) {
        case PageKind::ShanghaiTrend:
        case PageKind::ShanghaiLead:
        case PageKind::ShenzhenTrend:
        case PageKind::ShenzhenLead:
            // An index page showing a stock of another exchange leaves the source empty.
            if (exchange == kMarketShanghai || exchange == kMarketShenzhen)
                source = Source(TabMenu::IndexTrendTabs, {});
            break;
        case PageKind::IndexKLine:
        // The profile's text is part of the source, so an edited list differs from the stored one
        // and the tabs are filled again.
        case PageKind::StockKLine: source = Source(0, GetProfileString("日线分析", "底部技术指标列表")); break;
        case PageKind::StockTrend:
        case PageKind::StockTrendVariant1:
        case PageKind::StockTrendVariant2: source = Source(TabMenu::TrendTabs, {}); break;
        case PageKind::StarField:
        case PageKind::Gann: source = Source(TabMenu::GannTabs, {}); break;
        default: break;
        }
    }
    // An unchanged source keeps the tabs as they are. The test for an empty strip also covers the
    // first call, when an empty source would equal the initial value and nothing would be filled.
    if (source != m_tabSource || GetPageTabs().empty()) {
        m_tabSource = source;
        if (!source)
            FillTabsFromMenu(0);
        else if (source->first)
            FillTabsFromMenu(source->first);
        else if (FillTabsFromText(source->second) < 0)
            FillFormulaTabs(GetCommonIndicators());
    }
    // Done even when the tabs were kept, since the kind of intraday chart can change under the
    // same strip.
    SelectTrendTab();
    ShowTabStrip(!GetPageTabs().empty());
}

void CDiroDodir::SelectTrendTab()
{
    const std::vector<PageTab>& tabs = GetPageTabs();
    // A K-line chart's period is no trend kind, so its selection is not touched.
    if (GetTechAnalysis() || tabs.empty())
        return;
    const CommandId command = CommandOfKind(static_cast<TrendKind>(GetPeriod()));
    const auto tab = std::ranges::find_if(
        tabs, [command](const PageTab& tab) { return tab.kind == PageTabKind::Command && tab.value == command; });
    // A kind without a tab of its own selects the first tab.
    m_tabs->SetCurSel(tab == tabs.end() ? 0 : static_cast<int>(tab - tabs.begin()));
}

// Offered for a company share or an index, on the plain intraday page or an index's intraday or
// lead panel. The two intraday variants do not qualify by their page kind.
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
    // Must precede setVisible. Equal values mean a change: offered while hidden, or not offered
    // while still shown.
    const bool changed = offered == m_newsButton->isHidden();
    m_newsButton->setVisible(offered);
    m_newsButton->setText(m_newsShown ? "▼" : "▲");
    // The user's choice in m_newsShown survives a stock without news, and the panel returns with
    // the next one that has them.
    m_news->setVisible(offered && m_newsShown);
    // IsNewsOffered has already required a current stock, so the pointer is not null here.
    if (offered)
        m_news->ChangeStock(GetCurrentStock()->stockCode);
    return changed;
}

void CDiroDodir::OnCommData(const CommEvent& event)
{
    CViewCutPage::OnCommData(event);
    // The test is on the button, not the panel, so a folded panel still receives its answers and
    // is up to date when opened.
    if (event.code == CommEventCode::Data && !m_newsButton->isHidden())
        m_news->OnAnswer(event.data);
}

bool CDiroDodir::RouteKeyToFocusPage(const KeyEvent& key)
{
    CViewRight* column = GetPartnerView();
    // The column gets its keys first; one that it does not handle goes on to the chart.
    if (column && !column->isHidden() && IsColumnKey(key) && column->RouteKeyToFocusPage(key))
        return true;
    return CViewCutPage::RouteKeyToFocusPage(key);
}

void CDiroDodir::mouseDoubleClickEvent(QMouseEvent* event)
{
    // While the chart is being panned, a double click counts as Escape and does not switch the
    // chart.
    if (TestPanelStyle(PanelStyle::Pan)) {
        RouteKeyToFocusPage({VirtualKey::Escape});
        return;
    }
    CViewCutPage::mouseDoubleClickEvent(event);
    // The information page, the star field, the second intraday variant and the Gann charts stay as they are.
    const PageKind kind = GetPageParam().kind;
    if (!event->isAccepted() && (kind == PageKind::Information || kind == PageKind::StarField ||
                                 kind == PageKind::StockTrendVariant2 || kind == PageKind::Gann)) {
        event->accept();
        return;
    }
    // Only a left double click inside the page area that nothing else has accepted switches
    // between intraday and K-lines.
    if (!event->isAccepted() && event->button() == Qt::LeftButton && !HasSpecialStyle() &&
        GetPageRect().ToQRect().contains(event->pos())) {
        event->accept();
        Switcher().ToggleKLine();
    }
}

bool CViewCompare::OpenStock(PageParam page, const OpenOptions& options)
{
    // An intraday page of a stock becomes its K-line page, while a page that is not shown here
    // goes on unchanged.
    if (ShowsInPlace(page) && !kav::IsKLinePage(page.kind))
        page = MakeKLinePage(page, page.stock);
    if (!CDiroDodir::OpenStock(page, options))
        return false;
    SetGraphTitle(*this);
    if (PageFrame* frame = GetChildFrame())
        frame->SyncPartnerPage(this, 0);
    return true;
}

// One name shared by all graph-analysis views, handed out by reference so that a caller can
// replace it. It is empty until the first chart reads the profile.
QString& CViewGraphAnalyse::LastFinanceFormula()
{
    static QString name;
    return name;
}

bool CViewGraphAnalyse::ShowsInPlace(const PageParam& page) const
{
    return kav::IsKLinePage(page.kind);
}

bool CViewGraphAnalyse::OpenStock(PageParam page, const OpenOptions& options)
{
    constexpr quint32 kDayPeriod = 6;
    constexpr quint32 kGraphLayout = 0x10000;
    page = MakeKLinePage(page, page.stock);
    // Replaces the low byte and the third byte and keeps the other two: 0x12345678 becomes
    // 0x12015606.
    page.flags = (page.flags & 0xFF00) | kDayPeriod | kGraphLayout | (page.flags & 0xFF000000);
    std::vector<const StockRecord*> overlays;
    // Collected before the opening, which may replace the chart, and added again afterwards. Only
    // pointers are kept, so the records must outlive the opening.
    if (CCutTechAnalysis* chart = GetTechAnalysis())
        overlays = chart->GetOverlayStocks();
    if (!CViewCutPage::OpenStock(page, options))
        return false;
    CCutTechAnalysis* chart = GetTechAnalysis();
    // The page did open, so the answer is true even without a chart to dress.
    if (!chart)
        return true;
    for (const StockRecord* overlay : overlays)
        chart->AddOverlayStock(*overlay);
    QString& last = LastFinanceFormula();
    // The profile is read only while no name is known; a name set during the session wins over the
    // stored one.
    if (last.isEmpty())
        last = GetProfileString("UserData", "LastFinFormula");
    m_formulas = last.isEmpty() ? QStringList() : QStringList{last};
    if (!last.isEmpty())
        chart->ApplyIndicator(last);
    SetGraphTitle(*this);
    RelayoutAll();
    return true;
}

namespace {

/// The indexes of the index technical page's strip, in the order of its tabs.
struct IndexTab {
    const char* title;
    StockCode code;
};
// The position in this table is the tab's index and also the command's offset, so a new row needs
// a command range that reaches it.
const IndexTab kIndexTabs[] = {{"上证指数", {kMarketShanghai, "1A0001"}},
                               {"深圳成指", {kMarketShenzhen, "2A01"}},
                               {"中小板指", {kMarketShenzhen, "399005"}},
                               {"创业板指", {kMarketShenzhen, "399006"}}};
constexpr quint32 kIndexTechFlags = 0x30006;
constexpr char kViewpointIndicator[] = "VIEWPOINT_TECH";
constexpr char kViewpointGroup[] = "PYRA_OEM";

} // namespace

CViewIndexTech::CViewIndexTech(QWidget* parent)
    : CViewCutPage(parent), m_indexTabs(new CWekCoolTab(this, TabStyle::Bottom | TabStyle::Dark))
{
    SetTabStrip(m_indexTabs);
    for (const IndexTab& tab : kIndexTabs)
        m_indexTabs->InsertItem(TabFlag::NotifyWhenSelected, CWekCoolTab::kNoTab, tab.title);
    ShowTabStrip(true);
    // Any notice of the strip runs the command, not only a click. Index 2 gives the first command
    // plus 2, which ShowIndexTab turns back into row 2, code 399005.
    connect(m_indexTabs, &CWekCoolTab::TabChanged, this,
            [this](int index, TabNotice) { RunCommand(Command::FirstIndexTechTab + index); });
    Commands().AddRange(Command::FirstIndexTechTab, Command::LastIndexTechTab,
                        {.run = [this](CommandId id) { ShowIndexTab(id - Command::FirstIndexTechTab); }});
}

void CViewIndexTech::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    frame.AddPageView(this);
}

void CViewIndexTech::OpenDefaultPage()
{
    ShowIndexTab(0);
}

bool CViewIndexTech::ShowIndexTab(int tab)
{
    // With four rows, 0 to 3 are valid; any other number changes neither the strip nor the page.
    if (tab < 0 || tab >= int(std::size(kIndexTabs)))
        return false;
    m_indexTabs->SetCurSel(tab);
    return ShowPage({PageKind::IndexKLine, kIndexTechFlags, kIndexTabs[tab].code});
}

bool CViewIndexTech::ShowsInPlace(const PageParam& page) const
{
    return kav::IsKLinePage(page.kind);
}

bool CViewIndexTech::OpenStock(PageParam page, const OpenOptions& options)
{
    const StockRecord* stock = GetStockRecord(page.stock);
    // When the exact code is unknown, the trimmed code is looked for in any market, and the page
    // then takes the code of the record found.
    if (!stock)
        stock = FindStockRecord(page.stock.GetTrimmedCode(), kAnyMarket, SearchBy::Code);
    if (!stock)
        return false;
    page.stock = stock->stockCode;
    // The chart is the viewpoint indicator's; without it there is none.
    if (!GetHostTables().FindFormulaInGroup(FormulaKind::Tech, kViewpointGroup, kViewpointIndicator)) {
        // The page remembers the stock although no chart opens and the answer is false.
        SetPageParam(page);
        return false;
    }
    // Read before the opening, so that the indicator is applied only to a chart made by it; a
    // chart that was already there is not given it again.
    const bool newChart = !GetTechAnalysis();
    if (!CViewCutPage::OpenStock(page, options))
        return false;
    if (CCutTechAnalysis* chart = GetTechAnalysis(); chart && newChart)
        chart->ApplyIndicator(kViewpointIndicator);
    return true;
}

// Only Escape and the arrows act here. False for other keys leaves them to the caller.
bool CViewIndexTech::RouteKeyToFocusPage(const KeyEvent& key)
{
    switch (key.key) {
    case VirtualKey::Escape:
    case VirtualKey::Left:
    case VirtualKey::Right:
    case VirtualKey::Up:
    case VirtualKey::Down: return CViewCutPage::RouteKeyToFocusPage(key);
    default: return false;
    }
}

void CViewIndexTech::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Accepted without action, so a double click neither switches the chart nor travels on to the
    // parent widget. The context menu and the wheel are stopped in the same way.
    event->accept();
}

void CViewIndexTech::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

void CViewIndexTech::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void CViewKESHSmall::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    EnsureIndexTrend();
}

CCutMajorIndexTrend* CViewKESHSmall::EnsureIndexTrend()
{
    // The chart is reused only while it is the panel on show; after another panel has taken its
    // place, a new one is made.
    if (m_indexTrend && IsCurrentPanel(m_indexTrend))
        return m_indexTrend;
    const StockRecord* stock = GetStockRecord(GetPageParam().stock);
    // A page without a known stock falls back to the Shanghai composite; if that is missing too,
    // no chart is made and the callers get null.
    if (!stock)
        stock = GetIndexStockRecord(index_kind::kShanghaiComposite);
    if (!stock)
        return nullptr;
    // The panel is handed over with its ownership, and the member only points to it. The cast
    // holds because the panel passed in is of this very class.
    m_indexTrend = static_cast<CCutMajorIndexTrend*>(
        ShowPanel(std::make_unique<CCutMajorIndexTrend>(GetPageRect(), this, *stock)));
    return m_indexTrend;
}

bool CViewKESHSmall::SetPageStock(const StockRecord& stock, quint32 flags)
{
    CCutMajorIndexTrend* chart = EnsureIndexTrend();
    if (!chart)
        return false;
    // Copied and written back with only the stock changed, so the kind and the flags of the page
    // stay.
    PageParam page = GetPageParam();
    page.stock = stock.stockCode;
    SetPageParam(page);
    chart->SetStock(stock);
    // A low word of zero shows the stock without asking for data: 0x20000 only redraws, 0x20001
    // also requests.
    if (flags & 0xFFFF)
        RequestData();
    InvalidateArea();
    return true;
}

bool CViewKESHSmall::OpenStock(PageParam page, const OpenOptions&)
{
    // Without a frame the stock is not even looked up, and the answer is false.
    const StockRecord* stock = GetChildFrame() ? GetStockRecord(page.stock) : nullptr;
    return stock && SetPageStock(*stock);
}

} // namespace kav
