#include "views/page/page_keys.h"

#include "chart/kline/cut_tech_analysis.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "grid/control/multi_period_guard.h"
#include "trend/stock/stock_trend.h"
#include "views/page/cut_page.h"
#include "views/page/info_addresses.h"
#include "views/page/page_params.h"
#include "views/page/page_switcher.h"
#include "views/page_frame.h"
#include "views/pages/split_unit.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <map>
#include <utility>

namespace kav {
namespace {

constexpr int kMaxQuickDigits = 4;
constexpr int kFirstBlockNumber = 51;
constexpr int kLastBlockNumber = 58;

const std::map<VirtualKey, HotKeyAction> kFunctionKeys{
    {VirtualKey::F1, HotKeyAction::TradeDetails},   {VirtualKey::F2, HotKeyAction::PriceTable},
    {VirtualKey::F3, HotKeyAction::ShanghaiLead},   {VirtualKey::F4, HotKeyAction::ShenzhenLead},
    {VirtualKey::F5, HotKeyAction::ToggleKLine},    {VirtualKey::F6, HotKeyAction::SelfBlock},
    {VirtualKey::F7, HotKeyAction::PreviousPeriod}, {VirtualKey::F8, HotKeyAction::NextPeriod},
    {VirtualKey::F10, HotKeyAction::CompanyInfo}};

const std::map<QString, Period> kPeriodWords{
    {"D1", Period::Day},     {"D7", Period::Week},      {"D30", Period::Month},    {"M1", Period::Minute1},
    {"M5", Period::Minute5}, {"M15", Period::Minute15}, {"M30", Period::Minute30}, {"M60", Period::Minute60}};

/// The keys that a chart of a past day takes.
bool IsNavigationKey(VirtualKey key)
{
    return key == VirtualKey::Enter || (key >= VirtualKey::PageUp && key <= VirtualKey::Down);
}

/// The information tree, the help pointer and their like: the frame's, whatever the page would make of F1 or F2.
bool IsFrameKey(const KeyEvent& key)
{
    using enum VirtualKey;
    const Qt::KeyboardModifiers modifiers = key.modifiers & ~Qt::KeypadModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    return (key.key == F1 && (ctrl || modifiers == Qt::ShiftModifier)) || (key.key == F2 && ctrl);
}

/// The Shanghai composite under its old code, which has no company page of its own.
bool HasNoCompanyPage(const StockRecord* stock)
{
    constexpr StockCode kOldShanghaiComposite{0x1101, "000001"};
    return stock && stock->stockCode == kOldShanghaiComposite;
}

/// The block indexes, "BK0001" on, are reached through the block lists; typed, they would open as stocks.
bool IsBlockIndexCode(const StockRecord& stock)
{
    return stock.stockCode.GetTrimmedCode().startsWith("BK", Qt::CaseInsensitive);
}

/// A page kind that names no chart: the leading indexes and the custom-stock block are not offered on it.
bool IsUnlistedKind(const PageParam& page)
{
    constexpr auto kUnlisted = PageKind(1);
    return page.kind == kUnlisted;
}

QPointer<QWidget>& FloatingStockWindow()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

QWidget* SetFloatingStockWindow(QWidget* window)
{
    return std::exchange(FloatingStockWindow(), window).data();
}

QWidget* GetFloatingStockWindow()
{
    return FloatingStockWindow();
}

const StockRecord* FindTypedStock(const DragDataInfo& record)
{
    if (!record.stock.IsEmpty())
        return GetStockRecord(record.stock);
    for (const SearchBy by : {SearchBy::Code, SearchBy::Pinyin, SearchBy::Name}) {
        if (const StockRecord* stock = FindStockRecord(record.text, kAnyMarket, by))
            return stock;
    }
    return nullptr;
}

bool PageKeys::Route(const KeyEvent& key)
{
    if (m_page.TestPanelStyle(PanelStyle::History) && !IsNavigationKey(key.key)) {
        if (QWidget* floating = GetFloatingStockWindow(); floating && key.key == VirtualKey::Escape)
            floating->hide();
        return false;
    }
    if (m_page.IsPanelMode(PanelMode::History) && m_page.HandleKey(key))
        return true;
    if (IsFrameKey(key))
        return false;
    if (m_page.OnHotKey(key).value_or(false) || (!key.modifiers && RunKeyTable(key)) || m_page.HandleKey(key))
        return true;
    // Not every chart steps through the stocks by itself.
    const bool pages = key.key == VirtualKey::PageUp || key.key == VirtualKey::PageDown;
    return pages && !key.modifiers && m_page.StepStock(key.key == VirtualKey::PageDown);
}

bool PageKeys::RunKeyTable(const KeyEvent& key)
{
    using enum VirtualKey;
    if (key.key == F5 && SwitchHongKongChart())
        return true;
    if (const auto found = kFunctionKeys.find(key.key); found != kFunctionKeys.end())
        return RunAction(found->second);
    switch (key.key) {
    case Escape:
        return m_page.TestPanelStyle(PanelStyle::Pan) ? m_page.ExecuteCommand(Command::PanChart) : m_page.GoBack();
    case Insert: return m_page.RunCommand(Command::RemoveCustomStock);
    case Delete:
    case NumpadMultiply:
    case Period: return !m_page.TestViewStyle(ViewStyle::KeepIndexKind) && StepIndexView(false);
    case NumpadDivide:
    case Slash: return StepIndexView(true);
    case F9: return ShowF10Page(m_page);
    case F12: return m_page.RunCommand(Command::LastExternProgram);
    default: return false;
    }
}

bool PageKeys::RunAction(HotKeyAction action)
{
    PageSwitcher& switcher = m_page.Switcher();
    switch (action) {
    case HotKeyAction::TradeDetails: return switcher.OpenTradeDetail();
    case HotKeyAction::PriceTable: return switcher.OpenPriceTable();
    case HotKeyAction::ShanghaiLead:
        return !IsUnlistedKind(m_page.GetPageParam()) && switcher.ShowIndexView(PageKind::ShanghaiLead);
    case HotKeyAction::ShenzhenLead:
        return !IsUnlistedKind(m_page.GetPageParam()) && switcher.ShowIndexView(PageKind::ShenzhenLead);
    case HotKeyAction::ToggleKLine: return switcher.ToggleKLine();
    case HotKeyAction::SelfBlock: return !IsUnlistedKind(m_page.GetPageParam()) && m_page.ShowSelfBlockPage();
    case HotKeyAction::PreviousPeriod: switcher.StepPeriod(false); return true;
    case HotKeyAction::NextPeriod: switcher.StepPeriod(true); return true;
    case HotKeyAction::CompanyInfo:
        return !HasNoCompanyPage(m_page.GetCurrentStock()) && m_page.RunCommand(Command::StockInfoPage);
    default: return false;
    }
}

bool PageKeys::SwitchHongKongChart()
{
    // A Hong Kong stock's chart turns to the other one on the Hong Kong page, unless it is that page already.
    PageSwitcher& switcher = m_page.Switcher();
    const PageKind kind = m_page.GetPageParam().kind;
    if (m_page.GetViewId() != ViewId::TechAnalysis || switcher.IsHongKongSwitched())
        return false;
    if (kind == PageKind::StockKLine)
        return switcher.SwitchHongKongPage(nullptr, PageKind::StockTrend);
    return kind == PageKind::StockTrend && switcher.SwitchHongKongPage(nullptr, PageKind::StockKLine);
}

bool PageKeys::StepIndexView(bool forward)
{
    const std::optional<PageKind> next = kav::StepIndexView(m_page.GetPageParam(), forward);
    if (next)
        m_page.Switcher().ShowIndexView(*next);
    return next.has_value();
}

bool PageKeys::OnKeyRecord(const DragDataInfo& record)
{
    // The text decides, not the stock: the frame hands the numbers of the detail tables, of the company information
    // and of the chart switch on with the page's own stock.
    bool isNumber = false;
    record.text.toUInt(&isNumber);
    if (isNumber && record.text.size() <= kMaxQuickDigits)
        return OnQuickNumber(record.text);
    const StockRecord* stock = FindTypedStock(record);
    if (!stock || IsBlockIndexCode(*stock))
        return false;
    if (m_page.GetPageParam().kind == PageKind::Information && !IsLongNameMarket(stock->stockCode.marketType))
        return OnInformationStock(*stock);
    if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier) || !OverlayStock(*stock))
        m_page.Switcher().ShowStock(*stock);
    return true;
}

bool PageKeys::OnInformationStock(const StockRecord& stock)
{
    constexpr quint32 kBrowserFlags = Command::Browser;
    constexpr quint32 kCompanyFlags = 96;
    // The browser page shows a stock where its page can, else the stock's chart comes up.
    if (m_page.GetPageParam().flags == kBrowserFlags) {
        if (!m_page.SetPageStock(stock))
            m_page.Switcher().SwitchChartPage(&stock, Command::TrendPage);
        return true;
    }
    // Any other information page turns to the stock's company information, which comes to the front unless the
    // page is a unit of a split page, whose linked units follow it.
    if (!m_page.OpenStock({PageKind::Information, kCompanyFlags, stock.stockCode}))
        return false;
    PageFrame* frame = m_page.GetChildFrame();
    if (!frame || m_page.HasSpecialStyle() || CQXSplitViewBase::FindUnitOf(&m_page))
        return true;
    PageFrame* company =
        frame->GetFrameViewId() == ViewId::Information ? frame : frame->GetViewById(ViewId::Information, true);
    if (company && company != frame && company->GetCurrentCutPage())
        company->GetCurrentCutPage()->SetPageStock(stock);
    if (company)
        company->ActivateFrame();
    return true;
}

bool PageKeys::OverlayStock(const StockRecord& stock)
{
    CCutTechAnalysis* kline = m_page.GetTechAnalysis();
    CCutStockTrend* trend = m_page.GetStockTrend();
    if (kline && kline->AddOverlayStock(stock))
        m_page.RequestData();
    else if (trend)
        trend->OnViewNotify(CCutStockTrend::kStockChosenWithCtrl, stock.stockCode);
    return kline || trend;
}

bool PageKeys::OnQuickNumber(const QString& text)
{
    const int number = text.toInt();
    PageFrame* frame = m_page.GetChildFrame();
    if (!frame)
        return false;
    const int viewId = frame->QuickCodeToViewId(text, int(DragKind::Stock));
    if (viewId == ViewId::MainMenu) {
        PageFrame* menu = frame->GetViewById(ViewId::MainMenu, true);
        if (menu)
            menu->ActivateFrame();
        return menu;
    }
    if (viewId == Command::DrawingToolBar)
        return m_page.RunCommand(Command::DrawingToolBar);
    // "6" is a market, "06" the key F6.
    const auto functionKey = kFunctionKeys.find(static_cast<VirtualKey>(static_cast<int>(VirtualKey::F1) + number - 1));
    if (text.size() > 1 && functionKey != kFunctionKeys.end())
        return RunAction(functionKey->second);
    if (number >= kFirstBlockNumber && number <= kLastBlockNumber) {
        const QString block = BlockListOp(BlockListKind::User).value(number - kFirstBlockNumber);
        return !block.isEmpty() && m_page.OpenPage(MakeBlockPage(block));
    }
    // 71-76 name entries of the information tree, which the frame runs as commands -71 to -76.
    constexpr int kFirstInfoNumber = 71;
    constexpr int kLastInfoNumber = 76;
    if (text.size() == 2 && number >= kFirstInfoNumber && number <= kLastInfoNumber)
        return m_page.RunCommand(-number);
    const std::optional<PageParam> page = frame->GetQuickPage(number);
    return page && m_page.OpenFromKeyRecord(*page);
}

bool PageKeys::OnPeriodText(const QString& text)
{
    const QString word = text.toUpper();
    const int unit = static_cast<int>(QString("DMS").indexOf(word.left(1)));
    const int count = word.mid(1).toInt();
    if (word == "M0")
        m_page.Switcher().SwitchChartPage(nullptr, Command::TickChart);
    else if (const auto found = kPeriodWords.find(word); found != kPeriodWords.end())
        m_page.Switcher().ShowTechPage(nullptr, found->second);
    else if (unit >= 0 && count > 0 && SetMultiPeriod(static_cast<MultiPeriodUnit>(unit), count)) {
        // The period is written already: the page's command opens it without asking for one.
        const MultiPeriodPromptGuard written;
        m_page.RunCommand(Command::MultiPeriod);
    } else
        return false;
    return true;
}

} // namespace kav
