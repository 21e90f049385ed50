#include "views/page/page_params.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/page_routes.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "views/page/cut_page.h"
#include "views/page_frame.h"
#include "views/view_id.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kav {
namespace {

// A chart page's flags: the period or trend display in the low byte, the layout in the third.
constexpr quint32 kKeptFlags = 0xFF00FF00;
constexpr quint32 kFullKLineLayout = 0x30000;

using IndexViews = std::array<PageKind, 5>;
constexpr IndexViews kShanghaiViews{PageKind::ShanghaiTrend, PageKind::ShanghaiLead, PageKind::ShanghaiIndicator1,
                                    PageKind::ShanghaiIndicator2, PageKind::ShanghaiIndicator3};
constexpr IndexViews kShenzhenViews{PageKind::ShenzhenTrend, PageKind::ShenzhenLead, PageKind::ShenzhenIndicator1,
                                    PageKind::ShenzhenIndicator2, PageKind::ShenzhenIndicator3};

enum class TitleMarket { Stock, HkWarrant, HkIndex, HongKong, Futures, Forex, Count };
/// One text for each TitleMarket, or one for all.
using Titles = std::array<const char*, static_cast<int>(TitleMarket::Count)>;

struct PageTitles {
    CommandId command;
    Titles compact;
    Titles shortTitles;
    Titles plain;
};

constexpr PageTitles kPageTitles[] = {
    {ViewId::Report, {"报价图"}, {"报价页"}, {"报价"}},
    {Command::TechPage,
     {"技术分析图"},
     {"股票技术页", "股证技术页", "港股指数", "港股技术页", "期货技术页", "外汇技术页"},
     {"股票技术", "港股技术", "港股技术", "港股技术", "期货技术", "外汇技术"}},
    {Command::TrendPage,
     {"股票大利市", "股证大利市", "港股指数", "港股大利市", "期货大利市", "外汇大利市"},
     {"股票分时页", "股证分时页", "港股指数", "港股分时页", "期货分时页", "外汇分时页"},
     {"股票分时", "股证实时", "港股指数", "港股实时", "期货分时", "外汇分时"}},
    {Command::StockInfo, {"个股资料图"}, {"个股资料页"}, {"资料"}},
    {Command::TradeDetail, {"成交明细图"}, {"成交明细页"}, {"成交明细"}},
    {Command::PriceTable, {"分价图"}, {"分价页"}, {"分价"}},
};

TitleMarket TitleMarketOf(MarketType type)
{
    constexpr int kHkWarrantSubtype = 3;
    if (IsHongKong(type) && GetMarketSubtypeIndex(type) == kHkWarrantSubtype)
        return TitleMarket::HkWarrant;
    if (IsHongKong(type))
        return GetMarketExchange(type) == kMarketHongKongIndex ? TitleMarket::HkIndex : TitleMarket::HongKong;
    if (IsFuturesOrForeign(type))
        return TitleMarket::Futures;
    return IsForex(type) ? TitleMarket::Forex : TitleMarket::Stock;
}

} // namespace

PageParam MakeKLinePage(const PageParam& from, const StockCode& stock, Period period)
{
    return {stock.IsIndex() ? PageKind::IndexKLine : PageKind::StockKLine,
            (from.flags & kKeptFlags) | kFullKLineLayout | static_cast<quint32>(period), stock};
}

PageParam MakeTrendPage(const PageParam& from, const StockCode& stock)
{
    return {static_cast<PageKind>(GetStockPageKind(stock)), (from.flags & kKeptFlags) | kPlainTrendDisplay, stock};
}

std::optional<PageParam> ToggleKLineInPlace(const PageParam& from, const StockCode& stock, bool partner)
{
    constexpr quint32 kDayPeriod = 6;
    constexpr quint32 kPartnerLayout = 0x20000;
    const quint32 high = from.flags & page_flags::kHighByteMask;
    const quint32 second = from.flags & page_flags::kSecondByteMask;
    const int kind = static_cast<int>(from.kind);
    const auto within = [kind](PageKind first, PageKind last) { return kind >= int(first) && kind <= int(last); };
    PageParam page = from;
    page.stock = stock;
    if (within(PageKind::IndexTrend, PageKind::ShanghaiIndicator3) ||
        within(PageKind::ShenzhenCompositeTrend, PageKind::ShenzhenIndicator3) ||
        from.kind == PageKind::OtherIndexTrend) {
        page.kind = PageKind::IndexKLine;
        page.flags = high | second | kDayPeriod;
    } else if (from.kind == PageKind::IndexKLine) {
        page.kind = static_cast<PageKind>(GetStockPageKind(stock));
        page.flags = high | second;
    } else if (from.kind == PageKind::Information || from.kind == PageKind::StockKLine ||
               from.kind == PageKind::StarField || from.kind == PageKind::Gann) {
        page.kind = PageKind::StockTrend;
        page.flags = high | second | kPlainTrendDisplay;
    } else if (from.kind == PageKind::StockTrend || from.kind == PageKind::StockTrendVariant1) {
        page.kind = PageKind::StockKLine;
        page.flags = (partner ? kPartnerLayout : high) | second | kDayPeriod;
    } else {
        return std::nullopt;
    }
    return page;
}

bool IsPageStockSameGroup(const CWekMainHost* host, DragKind kind, const StockRecord* stock)
{
    if (kind != DragKind::Stock || !host || !stock)
        return true;
    const auto* frame = dynamic_cast<const PageFrame*>(host);
    const CViewCutPage* page = frame ? frame->GetCurrentCutPage() : nullptr;
    const StockRecord* current = page ? page->GetCurrentStock() : nullptr;
    return current && (current->stockCode.marketType >> 12) == (stock->stockCode.marketType >> 12);
}

bool KeepsOwnStockWhenLinked(PageKind kind)
{
    constexpr auto kFirstKeptKind = PageKind(160);
    constexpr auto kLastKeptKind = PageKind(163);
    return (kind >= kFirstKeptKind && kind <= kLastKeptKind) || kind < PageKind::None;
}

PageParam MakePageForStock(const PageParam& from, const StockCode& stock, quint32 flags)
{
    constexpr int kKeptKind = 117;
    constexpr int kFirstOwnStockKind = 160;
    constexpr int kLastOwnStockKind = 163;
    const int kind = static_cast<int>(from.kind);
    // A page that changes its kind for the stock starts with the plain display, and none of the old page's flags.
    const PageParam fitting{static_cast<PageKind>(GetStockPageKind(stock)), kPlainTrendDisplay, stock};
    const PageParam trend{PageKind::StockTrend, kPlainTrendDisplay, stock};
    PageParam page = from;
    page.stock = stock;
    if (from.kind == PageKind::IndexKLine || from.kind == PageKind::StockKLine || kind == kKeptKind)
        return page;
    if (from.kind == PageKind::StockTrend)
        return IsDomestic(stock.marketType) && stock.IsIndex() ? fitting : page;
    if ((from.kind >= PageKind::IndexTrend && from.kind <= PageKind::BothIndices) ||
        from.kind == PageKind::OtherIndexTrend)
        return flags >> 16 == 1 || stock.IsIndex() ? fitting : trend;
    if ((kind >= kFirstOwnStockKind && kind <= kLastOwnStockKind) || kind < 0) {
        // On a tab that is not in front these keep the stock they have.
        if (flags > 0xFFFF)
            page.stock = from.stock;
        return page;
    }
    return from.kind == PageKind::None ? fitting : trend;
}

PageParam MakeBlockPage(const QString& blockName)
{
    PageParam page{PageKind::QuoteReport, CPublicData::IsUserBlockName(blockName) ? page_flags::kUserBlockReport
                                                                                  : page_flags::kSystemBlockReport};
    page.SetKeyText(blockName);
    return page;
}

PageParam MakeMarketPage(MarketType market)
{
    return {PageKind::QuoteReport, page_flags::kMarketReport, StockCode(market, "")};
}

bool IsKLinePage(PageKind kind)
{
    return kind == PageKind::StockKLine || kind == PageKind::IndexKLine;
}

bool IsIndexTrendPage(PageKind kind)
{
    return kind >= PageKind::IndexTrend && kind <= PageKind::BothIndices;
}

std::optional<PageKind> StepIndexView(const PageParam& page, bool forward)
{
    const MarketType market = page.stock.marketType;
    if (!IsIndexTrendPage(page.kind) || (!IsShanghai(market) && !IsShenzhen(market)))
        return std::nullopt;
    const IndexViews& views = IsShanghai(market) ? kShanghaiViews : kShenzhenViews;
    const std::size_t at = std::ranges::find(views, page.kind) - views.begin();
    if (at == views.size())
        return views.front();
    return views[(at + (forward ? 1 : views.size() - 1)) % views.size()];
}

namespace {

HongKongTrendHook& HongKongTrend()
{
    static HongKongTrendHook hook = nullptr;
    return hook;
}

} // namespace

HongKongTrendHook SetHongKongTrendHook(HongKongTrendHook hook)
{
    return std::exchange(HongKongTrend(), hook);
}

QString GetPageTitleByCommand(MarketType market, CommandId command)
{
    const auto* row = std::ranges::find(kPageTitles, command, &PageTitles::command);
    if (row == std::end(kPageTitles) || IsIndexType(market))
        return {};
    const auto hasStyle = [](std::uint32_t flag) { return GetPublicData()->TestStyleFlags(flag); };
    const Titles* titles = hasStyle(PageStyleFlag::Compact)         ? &row->compact
                           : hasStyle(PageStyleFlag::ShortTitles)   ? &row->shortTitles
                           : !hasStyle(PageStyleFlag::FramedTables) ? &row->plain
                                                                    : nullptr;
    if (!titles)
        return {};
    // Only the plain titles of a Hong Kong trend page come with the disclaimer.
    if (titles == &row->plain && command == Command::TrendPage && IsHongKong(market) && HongKongTrend())
        HongKongTrend()();
    const char* title = (*titles)[static_cast<int>(TitleMarketOf(market))];
    return title ? title : titles->front();
}

int GetViewIdOfPage(const PageParam& page)
{
    // The A/H comparison and the DDE tables have pages of their own.
    if (page.kind == PageKind::AHReport)
        return ViewId::ReportAH;
    if (page.kind == PageKind::DdeToday || page.kind == PageKind::DdeMultiDay)
        return ViewId::Dde;
    const std::optional<PageRoute> route = FindPageRoute(page);
    if (!route || !route->window)
        return ViewId::TechAnalysis;
    switch (*route->window) {
    case PageWindow::DetailTable: return ViewId::Detail;
    case PageWindow::AnalysisReport: return ViewId::ReportAnalysis;
    case PageWindow::CompositeRanking:
    case PageWindow::MultiChart: return ViewId::MultiChart;
    case PageWindow::Information: return ViewId::Information;
    default: return ViewId::Report;
    }
}

} // namespace kav
