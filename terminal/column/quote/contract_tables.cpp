/*
 * Fills three quote tables from the server's answers: a compact quote, a five-level book with its
 * quote, and a list of average and extreme prices. In each, OnData drops answers that are out of
 * date or for another stock, reads the records at fixed byte offsets, and hands them to a method
 * that formats the texts and sets the cells. Cells are addressed by row number, so the order of
 * the captions at setup and the order of the values must stay in step. Prices pass through a
 * PriceFormat built from the stock's code and a reference price.
 */
#include "column/quote/contract_tables.h"

#include "column/quote/futures_info.h"
#include "column/table/special_markets.h"

#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_view.h"
#include "foundation/codes/market_info.h"
#include "platform/bytes.h"
#include "platform/numbers.h"
#include "trend/stock/stock_trend.h"

namespace kav {
namespace {

using namespace ItemFlag;

// The steps at which counts change to 万 and 亿; they serve both as thresholds and as divisors.
constexpr int kTenThousand = 10'000;
constexpr int kHundredMillion = 100'000'000;
/// The quote of the markets 0x466x ends with the average price at 88.
constexpr int kCompactRecordSize = 92;

/// The quote of the markets 0x466x: 32-bit fields, prices in the market's price unit.
struct CompactQuoteRecord {
    // The fields are wider than the 32 bits they are read from, so a difference such as latest
    // less prevClose cannot overflow.
    std::int64_t open = 0;
    std::int64_t high = 0;
    std::int64_t low = 0;
    std::int64_t latest = 0;
    std::int64_t volume = 0; ///< unsigned
    std::int64_t currentVolume = 0;
    std::int64_t turnover = 0;
    std::int64_t volumeRatio = 0;
    std::int64_t prevClose = 0; ///< taken when above 0
    std::int64_t amount = 0;
    std::int64_t averagePrice = 0; ///< in thousandths of the price unit

    /// Offsets 0, 4, 8, 12, 16, 20, 24, 32, 40, 60 and 88.
    static CompactQuoteRecord From(const QuoteRecord& quote)
    {
        // Turns a byte offset into an index of 32-bit fields: 88 becomes field 22, the last of the
        // 23 that fit in kCompactRecordSize.
        const auto field = [&](int offset) -> std::int64_t { return quote.fields[offset / 4]; };
        return {.open = field(0),
                .high = field(4),
                .low = field(8),
                .latest = field(12),
                .volume = quote.Volume(),
                .currentVolume = field(20),
                .turnover = field(24),
                .volumeRatio = field(32),
                .prevClose = field(40),
                .amount = field(60),
                .averagePrice = field(88)};
    }
};

namespace DepthRow {
// Row numbers in the depth table, counted through its groups of 18. Rows 0 to 17 are the first
// group, 18 to 27 the volumes of the ten book rows, and 28 to 35 the rest of the second group.
// Inserting a caption in the constructor shifts the rows after it, and these numbers must follow.
enum {
    BestAsk = 4,
    BestBid = 5,
    Latest = 10,
    CurrentVolume = 15,
    Volumes = 18,
    AveragePrice = 28,
    Amount = 33,
};
}

// Byte offsets in the answer to StockTableData: the reference price, then the first of the prices,
// which follow one another in caption order.
constexpr int kStatsReferenceOffset = 28;
constexpr int kStatsPricesOffset = 52;

void AddFrame(CDrawRTable& table)
{
    if (GetPublicData()->TestStyleFlags(PageStyleFlag::FramedTables))
        table.AddStyle(TableStyle::TopBorder | TableStyle::BottomBorder);
}

} // namespace

CDrawRCompactQuote::CDrawRCompactQuote()
{
    // Its twelve rows stand fixed in their two groups, in the compact style too.
    AddStyle(TableStyle::CaptionColumn | TableStyle::FixedRows);
    AddFrame(*this);
}

// The captions stand in the order in which ShowQuoteData lists its values; moving one here without
// the other puts figures under the wrong caption.
bool CDrawRCompactQuote::BuildRows(CQXView*)
{
    const auto row = [](const char* caption, unsigned flags = None) {
        return InitTableItemDef(0, caption, flags | Painted | EqualShare, TextFlag::Center, ColorId::FixedText, {});
    };
    // Differs from row in the last argument alone, which gives the value the colour of the current
    // volume.
    const auto yellow = [](const char* caption) {
        return InitTableItemDef(0, caption, Painted | EqualShare, TextFlag::Center, ColorId::FixedText,
                                ColorId::CurrentVolume);
    };
    std::vector<TableItemDef> rows = {row("成交"),    row("涨跌", ChangeMark),
                                      row("幅度"),    yellow("总手"),
                                      yellow("换手"), yellow("现手"),
                                      row("均价"),    row("开盘"),
                                      row("最高"),    row("最低"),
                                      yellow("量比"), yellow("总额")};
    // Rounds up, so that an odd row would still find a place: 12 rows give 6 to a group, and 13
    // would give 7.
    const int rowsPerGroup = (static_cast<int>(rows.size()) + 1) / 2;
    return SetupTable({.columns = {InitTableItemDef(0, {}, Painted | Fill, TextFlag::Center, ColorId::FixedText, {})},
                       .rows = std::move(rows),
                       .rowsPerGroup = rowsPerGroup,
                       .groups = 2,
                       .font = FontId::FixedText,
                       .style = 0,
                       .frame = {6, 1, 1, ColorId::HorizontalLine, ColorId::VerticalLine}});
}

// The offsets depend on the answer's type. In the three real-time forms the record starts 24 bytes
// after its common block: 28 and 52, 20 and 44, 16 and 40. While the table is in history mode
// these are ignored, and outside it the history answers are.
void CDrawRCompactQuote::OnData(const CommEvent& event, CQXView* view)
{
    const StockRecord* stock = GetStockInfo();
    if (event.code != CommEventCode::Data || event.data.isEmpty() || !stock)
        return;
    const Answer answer(event.data);
    if (!IsCurrentAnswer(answer))
        return;
    const bool history = IsHistory();
    const ByteReader packet(answer.bytes);
    // A record and the block before it where the answer carries them; a short answer shows nothing.
    const auto show = [&](qsizetype recordAt, std::optional<QuoteCommonBlock> common, qsizetype commonAt) {
        // At gives a separate reader for the record and for the block, so each has its own Ok and
        // the order of reading does not matter.
        ByteReader in = packet.At(recordAt);
        const QuoteRecord record = QuoteRecord::Read(in, kCompactRecordSize);
        if (!common) {
            ByteReader blockIn = packet.At(commonAt);
            common = QuoteCommonBlock::Read(blockIn);
            if (!blockIn.Ok())
                return;
        }
        if (in.Ok())
            ShowQuote(record, *common, view);
    };
    if (IsCodeListAnswer(answer)) {
        if (history)
            return;
        // Such an answer can carry many stocks, so it is searched for the table's own; if that is
        // not in it, the cells stay as they are.
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
            if (IsSameStockCode(entry.code, stock->stockCode)) {
                ShowQuote(entry.quote, entry.common, view);
                Repaint();
                return;
            }
        }
        return;
    }
    if (!IsAnswerForMyStock(answer, stock->stockCode))
        return;
    switch (answer.head.type) {
    case RequestType::RealTime:
        // The 16-bit number at 16 must be above 0, or no record is read.
        if (history || packet.At(16).I16() <= 0)
            return;
        show(52, std::nullopt, 28);
        break;
    case RequestType::Trend:
        if (history)
            return;
        show(44, std::nullopt, 20);
        break;
    case RequestType::TickTrend:
        if (history)
            return;
        show(40, std::nullopt, 16);
        break;
    case RequestType::HistoryTrend:
    case RequestType::DayTrend: {
        if (!history)
            return;
        // The answer of another day than the one the chart shows is dropped.
        const CQXView* chartView = view ? view->GetMainChartView() : nullptr;
        // The day can be compared only when the main chart is a trend panel; beside another panel,
        // or without a view, the answer is taken whatever its day.
        const auto* trend = chartView ? dynamic_cast<const CCutStockTrend*>(chartView->GetCurrentPanel()) : nullptr;
        if (trend && trend->GetHistoryDay() != packet.At(16).I32())
            return;
        // A history answer has no common block at this place, so one is made up with just the
        // minute from offset 136; the last argument then goes unused.
        show(24, QuoteCommonBlock{.minute = packet.At(136).U16()}, 0);
        break;
    }
    default: break;
    }
    Invalidate(view);
}

void CDrawRCompactQuote::ShowQuote(const QuoteRecord& record, const QuoteCommonBlock& common, CQXView* view)
{
    const StockRecord* stock = GetStockInfo();
    // Without a main host for the view the cells keep their earlier texts.
    if (!stock || !GetMainHost(view))
        return;
    ShowQuoteData(*stock, {record, common, stock->prevClose});
}

void CDrawRCompactQuote::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    const CompactQuoteRecord quote = CompactQuoteRecord::From(shown.quote);
    // The quote's own previous close comes first, and the stock's stands in when the quote has
    // none.
    const std::int64_t reference = quote.prevClose > 0 ? quote.prevClose : shown.reference;
    const PriceFormat prices(stock.stockCode, reference);
    const auto plain = [&](std::int64_t value, unsigned flags = 0) {
        return FormatIntNumberText(value, 0, prices.Unit(), prices.Decimals(), flags);
    };
    // Hands: from a hundred million on in 亿, from ten thousand on in 万.
    const auto hands = [](std::int64_t volume) {
        // The volume is divided by 100 before the unit is chosen: 123450000 becomes 1234500 hands
        // and shows as 123.45万, while 950000 becomes 9500 and shows in full.
        const std::int64_t v = volume / 100;
        if (v >= kHundredMillion)
            return FormatIntNumberText(v, 0, kHundredMillion, 2) + "亿";
        if (v >= kTenThousand)
            return FormatIntNumberText(v, 0, kTenThousand, 2) + "万";
        return FormatIntNumberText(v, 0, 1, 0);
    };
    // Uses the quote's own previous close without the fallback above. If either price is missing
    // the change is 0, not a fall by the whole price.
    const std::int64_t change = quote.latest >= 1 && quote.prevClose >= 1 ? quote.latest - quote.prevClose : 0;

    const double amount = 10.0 * quote.amount; // in ten thousands, times the price unit
    // With a price unit of 1000, an amount field of 2500000 gives 25000000, which reaches the
    // limit of 10000000 and shows as 2.5 in 亿. A field of 250000 gives 2500000, which stays below
    // it and shows as 2500 in 万. Zero or less leaves the cell empty.
    const QString amountText =
        amount >= 1.0 * prices.Unit() * kTenThousand
            ? FormatNumberText(amount, double(reference), prices.Unit() * kTenThousand, prices.Decimals()) + "亿"
        : amount > 0 ? FormatNumberText(amount, double(reference), prices.Unit(), prices.Decimals()) + "万"
                     : QString();
    // The average price is rounded to the price unit first, so that its sign compares like with like.
    SetValues({prices.Price(quote.latest), plain(change), prices.ChangePercent(quote.latest), hands(quote.volume),
               plain(quote.turnover, NumberFlag::Percent), hands(quote.currentVolume),
               prices.Price(RoundToInt(quote.averagePrice / 1000.0)), prices.Price(quote.open),
               prices.Price(quote.high), prices.Price(quote.low), plain(quote.volumeRatio), amountText});
}

CDrawRDepthQuoteInfo::CDrawRDepthQuoteInfo()
{
    using enum ColorId;
    AddFrame(*this);
    AddStyle(TableStyle::OrderBook);
    // The first group: ten book prices from the highest ask down to the lowest bid, then the
    // quote. The best ask and best bid meet at rows 4 and 5, so a level's row is found by counting
    // outwards from there.
    TableSetupParams setup{.rows = {{"卖⑤", Painted},
                                    {"卖④", Painted},
                                    {"卖③", Painted},
                                    {"卖②", Painted},
                                    {"卖①", Painted | Line},
                                    {"买①", Painted},
                                    {"买②", Painted},
                                    {"买③", Painted},
                                    {"买④", Painted},
                                    {"买⑤", Painted | Line},
                                    {"成交", Painted | Spread},
                                    {"涨跌", Painted | Spread | ChangeMark},
                                    {"幅度", Painted | Spread},
                                    {"总手", Painted | Spread, CurrentVolume},
                                    {"换手", Painted | Spread, CurrentVolume},
                                    {"现手", Painted | Spread, CurrentVolume},
                                    {"市盈率", Painted | Spread, FixedText},
                                    {"总股本", Painted | Spread, Amount}},
                           .rowsPerGroup = DepthRow::Volumes,
                           .groups = 3};
    std::vector<TableItemDef>& rows = setup.rows;
    // Cells without captions for the book's volumes. They begin the second group, so the volume of
    // price row n is at row 18 + n, beside its price.
    rows.insert(rows.end(), 2 * kBookDepth, {.flags = Painted, .valueColor = CurrentVolume});
    // Eight rows that, after the ten volumes, fill the second group to 18.
    rows.insert(rows.end(), {{"均价", Painted | Spread},
                             {"开盘", Painted | Spread},
                             {"最高", Painted | Spread},
                             {"最低", Painted | Spread},
                             {"量比", Painted | Spread, CurrentVolume},
                             {"总额", Painted | Spread, CurrentVolume},
                             {"市盈(动)", Painted | Spread, FixedText},
                             {"流通股", Painted | Spread, FixedText}});
    // The third group takes two rows per figure, the caption above and its value below, both
    // centred.
    for (const char* caption : {"委比", "委差", "外盘", "内盘"})
        rows.insert(rows.end(), {{caption, CentreCaption},
                                 {.flags = Painted | KeepSign | CentreCaption, .align = TextFlag::Center}});
    SetupTable(std::move(setup));
}

void CDrawRDepthQuoteInfo::MakeDataRequest(RequestCycle& cycle)
{
    // The two book requests bring the levels that FillDepth shows, and the real-time one brings
    // the quote with the best ask and bid.
    for (const RequestType type : {RequestType::OrderBookLevels, RequestType::OrderBookList, RequestType::RealTime})
        AddStockRequest(cycle, type);
}

void CDrawRDepthQuoteInfo::OnData(const CommEvent& event, CQXView* view)
{
    const Answer answer(event.data);
    const StockRecord* stock = GetStockInfo();
    if (!stock || !IsCurrentAnswer(answer))
        return;
    const RequestType type = answer.head.type;
    if (type == RequestType::OrderBookLevels || type == RequestType::OrderBookList) {
        // The levels of a real-time book answer are those of the stock it names; a list holds many.
        if (IsHistory() || (type == RequestType::OrderBookLevels && !IsAnswerForMyStock(answer, stock->stockCode)))
            return;
        // An answer that cannot be parsed counts as an empty list, so no cell changes.
        for (const OrderBookLevels& book :
             ParseRecordList<OrderBookLevels>(answer.bytes).value_or(std::vector<OrderBookLevels>())) {
            if (IsOwnStock(book.code))
                FillDepth(book, view);
        }
        Repaint();
        return;
    }
    // Nothing comes back for an answer without a fitting quote, and then the table is not
    // repainted.
    if (const auto shown = FindFuturesQuote(event, *stock, IsHistory(), view)) {
        FillQuote(shown->quote, shown->common, view);
        Repaint();
    }
}

void CDrawRDepthQuoteInfo::FillDepth(const OrderBookLevels& book, CQXView* view)
{
    const StockRecord* stock = GetStockInfo();
    // Books are shown for this one market key; for another market the price rows beyond the best
    // ones stay untouched.
    if (!stock || !GetMainHost(view) || GetMarketKey(stock->stockCode.marketType) != kDepthQuoteMarket)
        return;
    const PriceFormat prices(book.code, stock->prevClose);
    const auto show = [&](int row, const BookLevel& level) {
        SetCellText(0, row, prices.Price(level.price));
        // The cast makes the volume unsigned, so that one above the signed 32-bit range does not
        // show as negative.
        SetCellText(0, DepthRow::Volumes + row, FormatUIntNumberText(std::uint32_t(level.volume), 0, 1, 0));
    };
    // Starts at 1 because ShowQuoteData writes the best level from the quote. Level 1 goes to rows
    // 3 and 6 with volumes at 21 and 24, and level 4 to rows 0 and 9.
    for (int level = 1; level < kBookDepth; ++level) {
        show(DepthRow::BestAsk - level, book.asks[level]);
        show(DepthRow::BestBid + level, book.bids[level]);
    }
}

void CDrawRDepthQuoteInfo::FillQuote(const QuoteRecord& record, const QuoteCommonBlock& common, CQXView* view)
{
    const StockRecord* stock = GetStockInfo();
    if (stock && GetMainHost(view))
        ShowQuoteData(*stock, {record, common, stock->prevClose});
}

void CDrawRDepthQuoteInfo::ShowQuoteData(const StockRecord& stock, const ShownQuote& shown)
{
    const auto quote = shown.quote.As<FuturesQuoteRecord>();
    // The previous settlement is the reference for prices and percentages when it is above 0, else
    // the stock's previous close passed in by FillQuote.
    const PriceFormat prices(stock.stockCode, quote.prevSettlement > 0 ? quote.prevSettlement : shown.reference);
    // At least 1, since the volumes are divided by it below.
    const int lot = std::max(GetLotSizeOfStock(stock.stockCode, LotOfWord(quote.lot)), 1);
    const std::int32_t amount = quote.openInterest; // these markets keep the amount there, in ten thousands
    // From ten thousand on in 万, from a hundred million on in 亿.
    const auto count = [](std::int64_t value) {
        // With a lot of 10, a volume of 1234000 makes 123400 lots and shows as 12.34万.
        if (value >= kHundredMillion)
            return FormatIntNumberText(value, 0, kHundredMillion, 2) + "亿";
        if (value >= kTenThousand)
            return FormatIntNumberText(value, 0, kTenThousand, 2) + "万";
        return FormatIntNumberText(value, 0, 1, 0);
    };

    // SetValues fills consecutive rows from the one given, so the ask lands in row 4 and the bid
    // in row 5, with their volumes in rows 22 and 23.
    SetValues({prices.Price(quote.ask.price), prices.Price(quote.bid.price)}, DepthRow::BestAsk);
    SetValues({IntegerText(quote.ask.volume), IntegerText(quote.bid.volume)}, DepthRow::Volumes + DepthRow::BestAsk);
    // Fills rows 10 to 13. The change is measured from the previous settlement alone, without the
    // fallback that the other prices have.
    SetValues({prices.Price(quote.latest), PriceFormat(stock.stockCode, quote.prevSettlement).Change(quote.latest),
               prices.ChangePercent(quote.latest), count(quote.volume / lot)},
              DepthRow::Latest);
    // Set apart from the four values above because row 14, the turnover rate, lies between; the
    // figure comes from the common block, not from the quote record.
    SetValues({count(shown.common.currentVolume / lot)}, DepthRow::CurrentVolume);
    SetValues(
        {prices.Price(quote.averagePrice), prices.Price(quote.open), prices.Price(quote.high), prices.Price(quote.low)},
        DepthRow::AveragePrice);
    // The amount is already in ten thousands, so 25000 is divided by 10000 and shows as 2.5 in 亿,
    // while 9000 keeps its value and shows in 万 with one decimal.
    SetValues({amount >= kTenThousand ? FormatNumberText(amount, 0, kTenThousand, prices.Decimals()) + "亿"
                                      : FormatNumberText(amount, 0, 1, 1) + "万"},
              DepthRow::Amount);
}

CDrawRPriceStats::CDrawRPriceStats()
{
    // Two groups of captions set in by two blanks in the compact style; the rows follow the height.
    const bool compact = GetPublicData()->TestStyleFlags(PageStyleFlag::Compact);
    // Kept as a member because OnKey passes the number of groups on when it scrolls.
    m_groups = compact ? 2 : 1;
    AddStyle(ObjectStyle::PrintOff);
    TableSetupParams setup{.groups = m_groups, .rowsFollowHeight = true};
    for (const char* caption : {"10天均价", "20天均价", "50天均价", "月最高", "月最低", "52周最高", "52周最低"})
        setup.rows.push_back({QString(compact ? "  " : "") + caption, ItemFlag::Painted});
    // The compact style starts from three rows in two groups, six places for seven captions;
    // otherwise the seven stand in one group.
    setup.rowsPerGroup = compact ? 3 : static_cast<int>(setup.rows.size());
    SetupTable(std::move(setup));
}

void CDrawRPriceStats::MakeDataRequest(RequestCycle& cycle)
{
    if (const StockRecord* stock = GetStockInfo())
        cycle.AddStock(stock->stockCode);
    AddStockRequest(cycle, RequestType::StockTableData);
}

void CDrawRPriceStats::OnData(const CommEvent& event, CQXView* view)
{
    const Answer answer(event.data);
    // The stock in the answer's head must be the table's own. FillStats uses the stock without a
    // null test, so it relies on these checks.
    if (answer.head.type != RequestType::StockTableData || !IsCurrentAnswer(answer) || !IsOwnStock(answer.head.stock) ||
        !GetMainHost(view))
        return;
    FillStats(answer);
}

void CDrawRPriceStats::FillStats(const Answer& answer)
{
    // The reference price comes from the answer itself, not from the stock record.
    const PriceFormat prices(GetStockInfo()->stockCode, ByteReader(answer.bytes).At(kStatsReferenceOffset).I32());
    ByteReader in = ByteReader(answer.bytes).At(kStatsPricesOffset);
    QStringList values;
    // Reads one 32-bit price per row in use, so seven rows take the bytes 52 to 79. The loop ends
    // even on a short answer, since each pass adds a value.
    while (values.size() < GetRowsInUse())
        values << prices.Price(in.I32());
    // Either the whole list is replaced or nothing is: after a short answer the earlier prices
    // stay.
    if (in.Ok()) {
        SetValues(values);
        Repaint();
    }
}

bool CDrawRPriceStats::OnKey(VirtualKey key)
{
    // A key that does not scroll the table is answered with false and left to others.
    if (!ScrollByKey(key, m_groups))
        return false;
    Repaint();
    return true;
}

} // namespace kav
