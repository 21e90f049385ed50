/*
 * Lays out and scrolls the list of a stock's trades or of an index's relatives, and asks for its
 * data. The mode, chosen by market, sets the columns and also which request MakeDataRequest
 * builds; OnData then turns the answers into rows. m_last, the trade that the next one is measured
 * against, and m_indexes, which runs parallel to the rows, belong to the current stock, so
 * SetStocks resets them before answers for the new one arrive.
 */
#include "column/quote/trade_detail.h"

#include "column/table/quote_table.h"
#include "column/table/special_markets.h"
#include "comm/request_head.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "foundation/markets/index_market.h"

namespace kav {
namespace {

using Mode = CDrawRTradeDetail::Mode;

constexpr int kDefaultTradesAsked = 18;
/// The first trade of an answer only gives the volume to count from, so more are asked for than fit.
constexpr int kExtraTradesAsked = 2;
constexpr std::size_t kMaxRelatedIndexes = 20;
constexpr int kFirstSkippedShenzhenIndex = 6;
constexpr int kLastSkippedShenzhenIndex = 18;

} // namespace

CDrawRTradeDetail::CDrawRTradeDetail(Mode mode)
{
    SetName(mode == Mode::RelatedIndexes ? "[大盘-右小图明]" : "[个股-右小图明]");
    if (GetPublicData()->TestStyleFlags(PageStyleFlag::FramedTables))
        AddStyle(TableStyle::TopBorder);
    BuildRows(mode);
}

std::vector<TableItemDef> CDrawRTradeDetail::ColumnsOf(Mode mode)
{
    using namespace ItemFlag;
    const auto first = [](const char* caption, unsigned size) {
        return TableItemDef{caption, Painted | size | KeepSign, ColorId::DateTime, TextFlag::Left};
    };
    const auto marked = [](const char* caption) {
        return TableItemDef{caption, Painted | EqualShare | Arrow, ColorId::CurrentVolume};
    };
    // The column order is bound to the code that fills the rows, which writes cells by fixed
    // column number; a column moved here has to move there too.
    switch (mode) {
    case Mode::TradesWithCounts:
        return {first("时间", EqualShare),
                {"最新", Painted | Fill},
                marked("    手"),
                {"   笔", Painted | EqualShare | KeepSign}};
    case Mode::Futures:
        return {first(" 时间", None),
                {"   最新价", Painted},
                {"   手数", Painted | Arrow},
                {"增仓", Painted | KeepSign},
                {"开平仓", Painted | KeepSign | Fill}};
    case Mode::PriceChanges: return {first("  时间", Fill), {"    最新价", Painted | EqualShare}, marked("    涨跌")};
    case Mode::Prices: return {first("  时间", EqualShare), {"最新价", Painted | EqualShare, ColorId::CurrentVolume}};
    case Mode::RelatedIndexes: return {first("  名称", Fill), {"最新价", Painted | EqualShare}, marked("  涨跌")};
    case Mode::TimesAndPrices: return {first(" 时间", None), {"最新价", Painted | Fill, {}, TextFlag::Center}};
    case Mode::Trades: break;
    }
    return {first("  时间", EqualShare), {"最新价", Painted | Fill}, marked("    手数")};
}

Mode CDrawRTradeDetail::ModeOfMarket(MarketType market)
{
    // The first test that holds decides, so a market that meets several of them gets the mode of
    // the earliest.
    if (IsIndexType(market))
        return Mode::RelatedIndexes;
    if (market == kWorldIndexMarket)
        return Mode::PriceChanges;
    if (market == kTimedQuoteMarket)
        return Mode::TimesAndPrices;
    if (IsFuturesOrForeign(market))
        return GetMarketKey(market) == kDepthQuoteMarket ? Mode::Trades : Mode::Futures;
    if (IsForex(market))
        return Mode::Prices;
    return GetMarketKey(market) == kMarketShenzhen ? Mode::TradesWithCounts : Mode::Trades;
}

bool CDrawRTradeDetail::BuildRows(Mode mode)
{
    // m_mode is empty until the first call and an empty optional equals no mode, so the
    // constructor's call does lay out the columns.
    if (std::exchange(m_mode, mode) == mode)
        return false;
    SetupTable({.columns = ColumnsOf(mode)});
    m_indexes.clear();
    return true;
}

void CDrawRTradeDetail::SetStocks(const StockRecord& stock)
{
    CDrawRTable::SetStocks(stock);
    // Kept over a change of stock, the old total would serve as the start for the new stock's
    // volumes. A zero history reference makes AppendTick measure prices against the stock's own
    // previous close.
    m_last = {};
    m_historyReference = 0;
    m_indexes.clear();
}

std::optional<StockCode> CDrawRTradeDetail::GetIndexAt(QPoint pos) const
{
    const int cell = HitTestCell(pos);
    // Cells are numbered row by row: with three columns, cell 7 lies in row 2. In a list of trades
    // m_indexes is empty, so no point yields an index.
    if (cell == kNoCell || cell / GetColumnCount() >= std::ssize(m_indexes))
        return std::nullopt;
    return m_indexes[cell / GetColumnCount()];
}

void CDrawRTradeDetail::FollowEnd()
{
    // A list of indexes stays where the user scrolled it; just a list of trades runs on to its
    // newest row.
    if (!ListsIndexes())
        SetScrollOrigin(GetRowsInUse());
    Repaint();
}

bool CDrawRTradeDetail::MoveRect(const Rect& rect, CQXView* view)
{
    // The base takes the new rectangle before the origin is worked out from the rows that fit.
    // With 20 rows in use and 8 fitting, the list starts at row 12.
    CDrawRTable::MoveRect(rect, view);
    SetScrollOrigin(GetRowsInUse() - GetRowsPerGroup());
    return true;
}

bool CDrawRTradeDetail::OnKeyNavigate(VirtualKey key)
{
    if (GetRowsInUse() < 1)
        return false;
    // With 20 rows in use and 8 shown, Down works up to the step from 11 to 12, Up down to row 0.
    // A key that cannot scroll returns false.
    const int first = GetFirstVisibleRow();
    switch (key) {
    case VirtualKey::Up:
        if (first - 1 < 0)
            return false;
        SetScrollOrigin(first - 1);
        return true;
    case VirtualKey::Down:
        // Only while the end of the list is out of sight.
        if (first + GetRowsPerGroup() >= GetRowsInUse())
            return false;
        SetScrollOrigin(first + 1);
        return true;
    default: return false;
    }
}

void CDrawRTradeDetail::MakeDataRequest(RequestCycle& cycle)
{
    if (!GetStockInfo())
        return;
    if (ListsIndexes())
        return RequestRelatedIndexes(cycle);

    const StockCode code = GetStockInfo()->stockCode;
    const auto head = [&](RequestType type) {
        return RequestHead{.type = type, .requestId = cycle.id, .owner = GetOwnerValue(), .stock = code};
    };
    if (IsHistory()) {
        // Trades already listed must not stand under the date now asked for while its answer is on
        // the way. The live request below leaves them until new ones replace them.
        ClearCells();
        cycle.Add(BuildDayDetailRequest(head(RequestType::HistoryTicks),
                                        {.code = code, .date = GetShownTrendDate(View()).value_or(0)}));
        return;
    }
    // A table with room for 12 rows asks for 14 trades; one with room for a single row or none
    // asks for the default 18.
    const int rows = GetRowsPerGroup();
    cycle.Add(BuildLatestTicksRequest(head(RequestType::LatestTicks),
                                      {code, rows > 1 ? rows + kExtraTradesAsked : kDefaultTradesAsked}));
    if (IsHongKong(code.marketType))
        AddStockRequest(cycle, RequestType::TickPush);
}

void CDrawRTradeDetail::RequestRelatedIndexes(RequestCycle& cycle)
{
    CWekMainHost* host = View() ? View()->GetMainHost() : nullptr;
    const StockCode own = GetStockInfo()->stockCode;
    if (!host || !IsIndexMarket(own.marketType))
        return;
    const std::vector<const StockRecord*> related =
        host->GetCategoryStocks(WithOwnMarketListed({.flags = static_cast<quint32>(PageFamily::Market), .stock = own}));
    if (related.empty())
        return;

    const bool shenzhen = GetMarketKey(own.marketType) == kMarketShenzhen;
    std::vector<StockCode> codes(related.size());
    std::size_t written = 0;
    // The list's first entry is left out. `written` counts the indexes taken, so the gap for
    // Shenzhen does not use up the limit: there 1 to 5 and 19 to 33 make up the 20.
    for (int i = 1; i < std::ssize(related) && written < kMaxRelatedIndexes; ++i) {
        if (shenzhen && i >= kFirstSkippedShenzhenIndex && i <= kLastSkippedShenzhenIndex)
            continue;
        codes[i - 1] = related[i]->stockCode;
        cycle.AddStock(related[i]->stockCode);
        ++written;
    }
    // The head names the list's own index, since OnData accepts an answer by that code and not by
    // the codes asked for.
    cycle.Add(BuildStockRequest(
        {.type = RequestType::RealTime, .requestId = cycle.id, .owner = GetOwnerValue(), .stock = own}, codes));
}

} // namespace kav
