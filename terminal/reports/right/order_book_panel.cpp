/*
 * Fills and updates a grid of recent trades, each row pairing one trade with the order book that
 * stood beside it. CDefBuySellOrder makes the grid and queues its request; CGridBuySellOrder turns
 * a stock into a request suited to its market, and the stock it keeps in m_shown decides how later
 * answers are read. A requested list replaces the rows through FillRows, while a pushed quote adds
 * at most one row through UpdateRowsRealTime and AppendTrade. Both paths end in WriteTrade, and
 * m_lastOpenInterest carries the futures interest from the list over to the pushes. Answers that
 * arrive before a stock has been requested are dropped.
 */
#include "reports/right/order_book_panel.h"

#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/hongkong/hk_static.h"
#include "foundation/system/run_log.h"
#include "platform/gui/commands.h"

#include <QPainter>

#include <cmath>

namespace kav {
namespace {

// Bytes of one record, equal to what FillRows reads: 2 + 2 + 4 + 4 + 4 for the trade, then ten
// price and volume pairs of 8. Change the size and the reads together.
constexpr int kStockRecordSize = 96;
// FillRows reads the first 64 of these bytes; the rest of each record is passed over because the
// next record starts a full 84 bytes on.
constexpr int kHongKongRecordSize = 84;
// Read in full by FillRows: 2 + 4 + 4 + 8 for the trade, 4 for the interest, 16 for one bid and
// one ask, 4 for the reference and 16 for the further figures.
constexpr int kFuturesRecordSize = 58;
// The count sits at byte 24 and is two or four bytes wide by request type, so the reader seeks
// here instead of reading on from the count.
constexpr int kRecordsOffset = 28;
constexpr int kMinimumTrades = 5;
constexpr int kDefaultRowHeight = 86;
constexpr int kOrderBookTab = 40042; ///< the panel's tab

// An empty result shuts a market out twice: BuildPageRequest sends nothing for it and
// UpdateRowsRealTime ignores its pushes. Foreign markets share the futures request, and with it
// the futures record layout.
std::optional<RequestType> OrderRequestOf(MarketType market)
{
    switch (GetMarketGroup(market)) {
    case kGroupDomestic: return RequestType::LargeOrders;
    case kGroupForeign:
    case kGroupFutures: return RequestType::FuturesOrders;
    case kGroupHongKong: return RequestType::HKOrders;
    default: return std::nullopt;
    }
}

/// The price step of a Hong Kong share at that price, in price units, truncated.
std::int32_t HongKongStep(std::int32_t price, const StockCode& code)
{
    // Keeps the division below valid when the code has no positive price unit.
    const int unit = std::max(1, GetPriceUnit(code));
    return std::int32_t(GetHKPriceSpread(float(price) / float(unit), code.marketType) * float(unit));
}

/// A volume in the volume colour; `whole` rounds to whole lots, else the lots are truncated.
QString VolumeLine(std::uint32_t volume, int lot, bool whole = false)
{
    QString text = whole ? FormatIntNumberText(volume, 0, std::max(lot, 1), 0)
                         : FormatUIntNumberText(volume, 0, std::max(lot, 1), 0);
    // Overwrites the first character instead of adding one, so the figure stays whole only while
    // the formatter starts its text with a mark and not a digit.
    if (!text.isEmpty())
        text[0] = '?';
    return text;
}

/// A plain figure of a futures cell; a marked one is drawn in the volume colour and keeps its minus sign.
QString FuturesLine(std::int32_t value, bool marked)
{
    QString text = FormatIntNumberText(value, 0, 1, 0);
    if (!marked || text.isEmpty())
        return text;
    // The sign would be lost if the first character were simply overwritten, so it is written
    // again behind the colour mark: -120 ends in "-120" after the mark.
    if (value < 0)
        return "?-" + text.mid(1);
    text[0] = '?';
    return text;
}

// Four lines, like the price and volume cells of the row, with the second and fourth marked
// because volumes stand there in the other columns.
QString FuturesCell(std::int32_t first, std::int32_t second, std::int32_t third, std::int32_t fourth)
{
    return FuturesLine(first, false) + "\r\n" + FuturesLine(second, true) + "\r\n" + FuturesLine(third, false) +
           "\r\n" + FuturesLine(fourth, true);
}

} // namespace

CGridBuySellOrder::CGridBuySellOrder(QWidget* parent) : CGridRightBase(0, parent)
{
    SetName("[个股-右小图盘]");
    ChangeFlags(GetGridLineFlags(), GridFlag::LineMask);
    SetDefaultRowHeight(kDefaultRowHeight);
    // Paired with the destructor, which takes the window off the list again so that no answer is
    // sent to a grid that is gone.
    RegisterAnswerWindow(this);
}

// The order of the columns is the order of the cells in WriteTrade, and the trade must stay in
// column 0, where AppendTrade looks for a repeat. The level columns rely on consecutive ids from
// FirstBookLevel on.
void CGridBuySellOrder::SetupColumns(const QString& columnSet)
{
    DeleteHeaderCells(-1, -1);
    AddColumnById(Column::BookTrade);
    for (int level = 0; level < kLevels; ++level)
        AddColumnById(ColumnId(Column::FirstBookLevel + level));
    CGridRightBase::SetupColumns(columnSet);
}

bool CGridBuySellOrder::CreateGridWindow(const QRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setGeometry(rect);
    // Qt hides a widget when its parent is set, so it has to be shown again even if it was visible
    // before.
    show();
    SetDefaultRowHeight(kDefaultRowHeight);
    SetFixedRowCount(0);
    return true;
}

CGridBuySellOrder::~CGridBuySellOrder()
{
    UnregisterAnswerWindow(this);
}

// Returns an empty array when there is nothing to send, which the panel takes as "no request".
// Otherwise the new stock is remembered and the old rows go at once, before the answer comes, so
// that trades of two stocks never share the grid.
QByteArray CGridBuySellOrder::BuildPageRequest(const StockRecord& stock, std::uint8_t requestId)
{
    const std::optional<RequestType> type = OrderRequestOf(stock.stockCode.marketType);
    if (!type)
        return {};
    // The stock is on show with its rows already, and pushes keep them up to date, so the grid
    // just goes back to its newest trade. With no rows yet, the list is asked for again.
    if (GetRowCount() > GetFixedRowCount() && m_shown == stock) {
        ScrollToCell({GetRowCount() - 1, 0});
        InvalidateGrid();
        return {};
    }
    m_shown = stock;
    // Interest of the stock before must not count as the base for the first change of this one.
    m_lastOpenInterest = 0;
    DeleteNonFixedRows();
    const int rowHeight = std::max(GetDefaultRowHeight(), 1);
    // One more than the whole rows that fit, to cover a partly visible one: 600 pixels at a height
    // of 86 give 6 + 1 = 7 trades, while 200 pixels give 3 and are raised to 5.
    const int wanted = std::max(GetBlockClientRect().height() / rowHeight + 1, kMinimumTrades);
    ByteWriter body;
    stock.stockCode.Write(body);
    body.U16(0).U16(quint16(wanted)).U32(0);
    return BuildRequest({.type = *type, .requestId = requestId, .owner = m_owner.Value(), .stock = stock.stockCode},
                        body);
}

// Pushed quotes are told apart first because they are not tied to this grid's request; a list must
// carry the grid's own owner value. The check on m_shown is what lets the methods below use it
// without testing it again.
void CGridBuySellOrder::OnAnswer(const Answer& answer)
{
    if (!m_shown || !IsCurrentAnswer(answer))
        return;
    if (IsCodeListAnswer(answer))
        UpdateRowsRealTime(answer);
    else if (!IsMyAnswer(answer, m_owner.Value()))
        return;
    else if (answer.head.type == RequestType::LargeOrders)
        FillStockRows(answer);
    else if (answer.head.type == RequestType::HKOrders)
        FillHKRows(answer);
    else if (answer.head.type == RequestType::FuturesOrders)
        FillFuturesRows(answer);
}

void CGridBuySellOrder::FillStockRows(const Answer& answer)
{
    FillRows(answer, kStockRecordSize, "右小图\"盘\"收到不合法的BuySellOrderData数据包");
}

void CGridBuySellOrder::FillHKRows(const Answer& answer)
{
    FillRows(answer, kHongKongRecordSize, "右小图\"盘\"收到不合法的HKBuySellOrderData数据包");
}

void CGridBuySellOrder::FillFuturesRows(const Answer& answer)
{
    FillRows(answer, kFuturesRecordSize, "右小图\"盘\"收到不合法的FuturesBuySellOrderData数据包");
}

// Needs m_shown to be set. The previous close goes along as the reference for the formatter, with
// the unit and decimals of the shown stock.
QString CGridBuySellOrder::PriceText(std::int32_t price) const
{
    return FormatIntNumberText(price, m_shown->prevClose, GetPriceUnit(m_shown->stockCode),
                               GetPriceDecimals(m_shown->stockCode));
}

// Rebuilds all data rows from a list in one of three layouts, picked by the request type. The old
// rows are deleted only after the checks, so an empty or damaged answer leaves the grid as it was.
void CGridBuySellOrder::FillRows(const Answer& answer, int size, const char* damaged)
{
    const RequestType type = answer.head.type;
    ByteReader in = ByteReader(answer.bytes).At(24);
    const qint64 count = type == RequestType::LargeOrders ? qint64(in.I32()) : qint64(in.I16());
    in.Seek(kRecordsOffset);
    if (!in.Ok() || count < 1)
        return;
    // A count without a single whole record behind it is a damaged answer.
    if (in.Remaining() < size) {
        LogError("Corvel", "GridBuySellOrder", damaged);
        return;
    }
    const StockCode& code = m_shown->stockCode;
    DeleteNonFixedRows();
    std::uint32_t before = 0;
    std::int32_t interestBefore = 0;
    bool first = true;
    int lot = 1;
    int row = GetFixedRowCount();
    for (ByteReader record : in.RecordsUpTo(count, size)) {
        Trade trade;
        trade.minute = record.I16();
        if (type == RequestType::FuturesOrders) {
            trade.volume = record.U32();
            trade.price = record.I32();
            record.Skip(8);
            Trade::Futures futures{.openInterest = record.I32()};
            // Braces evaluate their parts from left to right, so the price is read before the
            // volume; ordinary call arguments would not promise that order.
            trade.bids[0] = {record.I32(), std::uint32_t(record.I32())};
            trade.asks[0] = {record.I32(), std::uint32_t(record.I32())};
            const std::int32_t reference = record.I32();
            for (std::int32_t& figure : futures.further)
                figure = record.I32();
            // Against the trade before when the interest grew, else against the day's reference.
            const bool grew = !first && futures.openInterest > interestBefore;
            // With a reference of 4800, interests of 5000, 5050 and 5030 give changes of 200, 50
            // and 230: the first and the third are counted from the reference, the second from the
            // trade before it. The subtraction is done in 64 bits so that it cannot overflow.
            futures.change =
                std::int32_t(std::int64_t(futures.openInterest) - std::int64_t(grew ? interestBefore : reference));
            interestBefore = futures.openInterest;
            if (grew)
                m_lastOpenInterest = futures.openInterest;
            trade.futures = futures;
        } else {
            const int units = record.U16();
            // The lot is settled by the first record and holds for the whole list.
            if (first)
                lot = GetLotSizeOfStock(code, units);
            trade.volume = record.U32();
            trade.price = record.I32();
            record.Skip(4);
            if (type == RequestType::LargeOrders) {
                for (auto& level : trade.bids)
                    level = {record.I32(), record.U32()};
                for (auto& level : trade.asks)
                    level = {record.I32(), record.U32()};
            } else {
                const std::int32_t bid = record.I32();
                const std::int32_t ask = record.I32();
                // Hong Kong records carry just the best bid and ask, so the deeper prices are
                // worked out. The step is taken once, at the best price: a bid of 10000 with a
                // step of 50 gives 10000, 9950, 9900 and so on, and asks climb likewise.
                const std::int32_t bidStep = HongKongStep(bid, code);
                const std::int32_t askStep = HongKongStep(ask, code);
                for (int k = 0; k < kLevels; ++k) {
                    trade.bids[k].first = bid - k * bidStep;
                    trade.asks[k].first = ask + k * askStep;
                }
                // The volumes follow as two runs, all bids and then all asks, without prices
                // between them.
                for (auto& level : trade.bids)
                    level.second = record.U32();
                for (auto& level : trade.asks)
                    level.second = record.U32();
            }
        }
        // The volume of this trade: the growth of the day's volume; where it did not grow, the day's volume.
        const std::uint32_t cumulative = trade.volume;
        // Day volumes of 1000, 1300 and 1300 give 1000, 300 and 1300, as the first record has
        // nothing before it and the third did not grow.
        trade.volume = !first && before < cumulative ? cumulative - before : cumulative;
        before = cumulative;
        first = false;
        // Every record is a trade of its own, even one that looks like the trade before it.
        row = WriteTrade(row, trade, type == RequestType::FuturesOrders ? 1 : lot, true);
    }
    ScrollToCell({row - 1, 0});
}

// The text of column 0: time, price, volume and side. A trade at the best bid counts as a sale and
// any other price as a purchase, even one between bid and ask. AppendTrade compares this text, so
// a change of its format also changes what counts as a repeat.
QString CGridBuySellOrder::TradeText(const Trade& trade, int lot) const
{
    const std::optional<QDateTime> at = MinuteIndexToTime(m_shown->stockCode.marketType, trade.minute);
    return (at ? at->toString("HH:mm") : QString("--:--")) + "\r\n" + PriceText(trade.price) + "\r\n" +
           VolumeLine(trade.volume, lot) + "\r\n" + (trade.price == trade.bids[0].first ? "-卖" : "+买");
}

// Adds a pushed trade unless the last row already shows the same text in column 0. The book is not
// compared, so a push in which just the book volumes moved leaves the row as it stands. False
// tells the caller that nothing was added.
bool CGridBuySellOrder::AppendTrade(const Trade& trade, int lot)
{
    if (GetRowCount() > GetFixedRowCount() && GetItemText(GetRowCount() - 1, 0) == TradeText(trade, lot))
        return false;
    // A domestic book counts its volumes in lots truncated, the others in units.
    WriteTrade(GetRowCount(), trade, lot, !IsDomestic(m_shown->stockCode.marketType));
    return true;
}

// Writes one row and returns the index of the row after it, which FillRows uses for its next
// record. `wholeLots` touches the book volumes alone; the trade's own volume is always truncated.
int CGridBuySellOrder::WriteTrade(int row, const Trade& trade, int lot, bool wholeLots)
{
    QStringList cells{TradeText(trade, lot)};
    const int levels = trade.futures ? 1 : kLevels;
    for (int k = 0; k < levels; ++k) {
        cells << PriceText(trade.asks[k].first) + "\r\n" + VolumeLine(trade.asks[k].second, lot, wholeLots) + "\r\n" +
                     PriceText(trade.bids[k].first) + "\r\n" + VolumeLine(trade.bids[k].second, lot, wholeLots);
    }
    // A futures row has one book level, so the interest, the further figures and two cells of
    // zeros take the places of the other four levels and every column is written.
    if (const std::optional<Trade::Futures>& futures = trade.futures) {
        cells << FuturesCell(futures->openInterest, futures->change, 0, 0)
              << FuturesCell(futures->further[0], futures->further[1], futures->further[2], futures->further[3])
              << FuturesCell(0, 0, 0, 0) << FuturesCell(0, 0, 0, 0);
    }
    const int next = WriteRow(row, cells);
    // The row is as high as its four lines, and so are the rows to come: the next request asks for as many trades
    // as rows of that height fit.
    const int height = 4 * LineHeight() + 4;
    if (GetDefaultRowHeight() != height)
        SetDefaultRowHeight(height);
    SetRowHeight(next - 1, height);
    InvalidateGrid();
    return next;
}

// Takes the first entry for the shown stock that has a volume and then stops, so one answer adds
// one row at most. The volume here is already that of the trade, unlike the day's total in the
// lists, and needs no subtraction.
void CGridBuySellOrder::UpdateRowsRealTime(const Answer& answer)
{
    const MarketType group = GetMarketGroup(m_shown->stockCode.marketType);
    if (!OrderRequestOf(m_shown->stockCode.marketType))
        return;
    for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
        if (!IsSameStockCode(entry.code, m_shown->stockCode) || entry.common.currentVolume == 0)
            continue;
        // Each market lays its quote out in its own way; Hong Kong, futures and foreign volumes are not in lots.
        Trade trade{.minute = entry.common.minute, .volume = entry.common.currentVolume};
        int lot = 1;
        if (group == kGroupDomestic) {
            const StockQuoteRecord quote = entry.quote.As<StockQuoteRecord>();
            trade.price = quote.latest;
            for (int k = 0; k < kLevels; ++k) {
                trade.bids[k] = {quote.bids[k].price, quote.bids[k].volume};
                trade.asks[k] = {quote.asks[k].price, quote.asks[k].volume};
            }
            // The lot that the quote carries, for a share or an index alike.
            const int carried = entry.quote.ConfiguredLot(entry.code.marketType);
            const LotSettings lots{.indexLot = carried, .stockLot = carried};
            lot = GetLotSizeWithSettings(entry.code, &lots);
        } else if (group == kGroupHongKong) {
            const HKQuoteRecord quote = entry.quote.As<HKQuoteRecord>();
            AddStockAttribute(entry.code, quote.lot);
            trade.price = quote.latest;
            const std::int32_t bidStep = HongKongStep(quote.bid, entry.code);
            const std::int32_t askStep = HongKongStep(quote.ask, entry.code);
            for (int k = 0; k < kLevels; ++k) {
                trade.bids[k] = {quote.bid - k * bidStep, quote.bidVolumes[k]};
                trade.asks[k] = {quote.ask + k * askStep, quote.askVolumes[k]};
            }
        } else {
            const FuturesQuoteRecord quote = entry.quote.As<FuturesQuoteRecord>();
            trade.price = quote.latest;
            trade.bids[0] = {quote.bid.price, quote.bid.volume};
            trade.asks[0] = {quote.ask.price, quote.ask.volume};
            // The growth of the interest since the trade before; column 3 shows the quote's four position figures.
            const std::int32_t change = m_lastOpenInterest < quote.openInterest
                                            ? std::int32_t(std::int64_t(quote.openInterest) - m_lastOpenInterest)
                                            : 0;
            trade.futures =
                Trade::Futures{.openInterest = quote.openInterest,
                               .change = change,
                               .further = {quote.longOpens, quote.longCloses, quote.shortOpens, quote.averagePrice}};
        }
        // A trade shown already changes nothing, not even the interest that the next one is counted from.
        if (!AppendTrade(trade, lot))
            return;
        // Follows the interest down as well as up: after 5000, a quote of 4980 shows a change of
        // 0, and 5010 after that shows 30. It is set after the change was worked out, which needs
        // the older value.
        if (trade.futures)
            m_lastOpenInterest = trade.futures->openInterest;
        ScrollToCell({GetRowCount() - 1, 0});
        return;
    }
}

void CGridBuySellOrder::mouseDoubleClickEvent(QMouseEvent*)
{
    PostCommand(this, Command::OrderBookDetail);
}

// Hands back the grid that exists, so repeated calls do not make a second one. A new grid starts
// without a parent; CreateGridWindow gives it this panel, which then owns it under Qt's rules.
CGridRightBase* CDefBuySellOrder::CreateGrid()
{
    if (auto* shown = qobject_cast<CGridRightBase*>(GetGrid()))
        return shown;
    constexpr int kGridId = 1001;
    auto* grid = new CGridBuySellOrder;
    grid->CreateGridWindow({}, this, kGridId);
    // No data rows and no fixed rows or columns until the trades come; all six columns scroll alike.
    grid->InitSideGrid();
    return grid;
}

// Returns 1 when a packet was added to the record and 0 when there is nothing to send: no grid,
// another tab, no stock, or an empty request from the grid.
int CDefBuySellOrder::OnParentMessage(int sender, RequestRecord& record)
{
    auto* grid = qobject_cast<CGridBuySellOrder*>(GetGrid());
    if (!grid || sender != kOrderBookTab || record.tabId != kOrderBookTab)
        return 0; // a key of the grid has the grid as its sender
    if (!GetStock())
        return 0;
    QByteArray packet = grid->BuildPageRequest(*GetStock(), record.requestId);
    if (packet.isEmpty())
        return 0;
    record.packets.push_back(std::move(packet));
    return 1;
}

std::vector<QByteArray> CDefBuySellOrder::BuildPageRequest(std::uint8_t requestId)
{
    // Must come first, since OnParentMessage gives up when there is no grid.
    EnsureGrid();
    RequestRecord record{.tabId = kOrderBookTab, .requestId = requestId};
    OnParentMessage(kOrderBookTab, record);
    // The move is needed because a member of a local object is not moved on return by itself. The
    // list is empty when no request was due.
    return std::move(record.packets);
}

} // namespace kav
