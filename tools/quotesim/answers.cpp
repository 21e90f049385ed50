/*
 * Turns one request packet into one answer packet, drawing on a LiveMarket, the code and finance
 * tables and files on disk. AnswerRequest reads the head, sends minute series to Minutes and looks
 * other types up in kAnswerers; the function found there parses what it needs of the body, gathers
 * records and has them written behind the request's head. Empty bytes stand for no answer.
 * BuildPush starts from a subscription and the days of its stocks instead. The site set by
 * SetInfoColumnSite is the one state kept here between calls.
 */
#include "tools/quotesim/answers.h"

#include "comm/containers.h"
#include "comm/info/info_protocol.h"
#include "comm/info/info_tree.h"
#include "comm/records/big_orders.h"
#include "comm/records/init_data.h"
#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "datastore/answers/sorted_report.h"
#include "datastore/files/intraday_file.h"
#include "datastore/info/commentary.h"
#include "datastore/info/info_records.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "foundation/settings/data_paths.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "tools/market/instruments.h"
#include "tools/quotesim/alert_answers.h"
#include "tools/quotesim/big_order_days.h"
#include "tools/quotesim/dde_answers.h"
#include "tools/quotesim/detail_answers.h"
#include "tools/quotesim/info_service_answers.h"
#include "tools/quotesim/research_service.h"
#include "tools/quotesim/screening_answers.h"
#include "tools/quotesim/theme_answers.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace kav {
namespace {

// Holds a reference and a view and owns neither, so it must not outlive the AnswerRequest call
// that makes it. The head has been read from the packet already; answerers read the rest of the
// packet themselves at absolute offsets.
struct Request {
    const LiveMarket& market;
    QByteArrayView packet;
    RequestHead head;
    MarketType group;

    /// Of the stock that the body begins with.
    const TradingDay* Today() const { return market.Today(ParseRequestStock(packet).value_or(StockCode())); }
};

/// The `take` records that end `skip` before the newest.
template <typename Record>
std::vector<Record> Window(const std::vector<Record>& records, qsizetype skip, qsizetype take)
{
    // `end` is the index behind the last record wanted, and both counts are clamped, so any
    // request stays inside the list: ten records with skip 2 and take 3 give end 8 and the records
    // 5, 6 and 7. A take above what is left gives what there is, and a skip past the oldest gives
    // nothing.
    const qsizetype end = std::ssize(records) - std::clamp<qsizetype>(skip, 0, records.size());
    return {records.begin() + end - std::clamp<qsizetype>(take, 0, end), records.begin() + end};
}

template <typename Record>
std::vector<Record> Window(const std::vector<Record>& records, RecordWindow window)
{
    // kWholeDay in the skip field asks for every record, and the take is then ignored.
    return window.skip == RecordWindow::kWholeDay ? records : Window(records, window.skip, window.take);
}

OrderBookLevels BookOf(const TradingDay& day)
{
    const HisOrderRecord book = day.LastOrderBook();
    return {day.Stock(), book.bids, book.asks};
}

QByteArray CodeTables(const Request& request)
{
    return BuildCodeTables(request.head, request.group);
}

QByteArray Finance(const Request& request)
{
    // Stocks without a finance record are left out, so the list can be shorter than the market.
    std::vector<StockFinance> records;
    for (const StockCode& code : request.market.Codes()) {
        if (const std::optional<FinanceRecord> figures = GetFinanceRecord(code))
            records.push_back({code, *figures});
    }
    return BuildRecordList(request.head, records);
}

/// A stock's finance reports by year, grown from its current figures: the half-year and year-end reports of the last
/// six years, the older the smaller, and the half-year ones at half the year's amounts.
QByteArray FinanceByYear(const Request& request)
{
    const std::optional<FinanceRecord> current = GetFinanceRecord(request.head.stock);
    // A stock without figures is answered with an empty list, not with silence.
    if (!current)
        return BuildRecordList(request.head, std::vector<FinanceRecord>());
    constexpr int kYears = 6;
    constexpr float kGrowth = 0.12F;
    const int lastYear = QDate::currentDate().year() - 1;
    // The sample's figures name capital and a few amounts; the others get values of their kind, from the code.
    FinanceRecord filled = *current;
    // The seed lies between 3 and 99 and depends on the code alone, so a stock gets the same
    // invented figures with each request; a code that is no number gives 3.
    const int seed = request.head.stock.GetCode().toInt() % 97 + 3;
    // Field ids count from 1 and the array from 0. Figures other than zero are kept; with seed 20
    // a missing ratio becomes 30, a per-share figure 0.5 and field 10, which is neither, 740,000.
    for (int field = 1; field <= int(filled.values.size()); ++field) {
        float& value = filled.values[std::size_t(field - 1)];
        if (value != 0)
            continue;
        const bool perShare = field == 20 || field == 34 || field == 35 || field == 36 || field == 37;
        const bool ratio = field == 38 || field == 39;
        value = ratio ? float(seed % 40 + 10) : perShare ? float(seed) / 40 : float(seed * field * 3700);
    }
    std::vector<FinanceRecord> records;
    // Runs from the oldest year to the last, June before December, so the twelve records come out
    // in order of date.
    for (int back = kYears - 1; back >= 0; --back) {
        for (const int monthDay : {630, 1231}) {
            FinanceRecord record = filled;
            // The tag is the report's date as YYYYMMDD: with 2024 as last year and back 1 the two
            // are 20230630 and 20231231.
            record.tag = (lastYear - back) * 10000 + monthDay;
            // Five years back a year-end report has 1 / 1.6 = 0.625 of the current figures and a
            // half-year one 0.3125. The factor applies to every field, the ratios and per-share
            // figures too.
            const float scale = (monthDay == 630 ? 0.5F : 1.0F) / (1.0F + kGrowth * float(back));
            for (float& value : record.values)
                value *= scale;
            records.push_back(record);
        }
    }
    return BuildRecordList(request.head, records);
}

QByteArray ExRights(const Request& request)
{
    std::vector<StockExRights> records;
    for (const StockCode& code : request.market.Codes()) {
        for (const ExRightsRecord& event : GetExRightsList(code))
            records.push_back({code, event});
    }
    return BuildRecordList(request.head, records);
}

/// The archive of the system blocks, unless the terminal has the one of this market day already. It says the date of
/// the code table with which it took its last archive (0 for none, or for a full reload), and rebuilds its block
/// market from every archive it takes: the numbers of its blocks would then follow its own folder, where the blocks
/// that its user made lie among the server's, and no longer the order of this server's blocks.
QByteArray SystemBlockFile(const Request& request)
{
    // The date follows the head directly. A date from before the market day of Shanghai, or 0,
    // gets the archive; the same day or a later one gets no answer.
    const qint32 known = ByteReader(request.packet).At(RequestHead::kSize).I32();
    if (known != 0 && known >= GetMarketDate(kMarketShanghai))
        return {};
    const Result<QByteArray> archive = ReadFile(GetSettingFile("sysblock"));
    return archive ? BeginPacket(request.head).I32(qint32(archive->size())).Bytes(*archive).Take() : QByteArray();
}

QByteArray Time(const Request& request)
{
    return BuildServerTime(request.head);
}

std::vector<StockCode> ListedStocks(const Request& request)
{
    // A packet that doesn't parse counts as one that names no stock, so the callers need no path
    // of their own for it. Several answerers below do likewise with a default-made request.
    return ParseStockRequest(request.packet).value_or(std::vector<StockCode>());
}

/// Quotes of blocks go behind their previous close, which the terminal's records of its blocks lack.
QByteArray WithBlockValues(const Request& request, std::span<const RealTimeEntry> quotes, QByteArray answer)
{
    // The largest answer that is still put into a batch, in bytes; a larger one goes out by
    // itself, without the block values.
    constexpr qsizetype kLargestEntry = 0xFFFF;
    std::vector<BlockValues> blocks;
    for (const RealTimeEntry& entry : quotes) {
        if (IsLongNameMarket(entry.code.marketType))
            blocks.push_back({entry.code, request.market.BlockAverageVolume(entry.code)});
    }
    QByteArray values = BuildBlockValues(request.head, blocks);
    if (values.isEmpty() || answer.isEmpty() || answer.size() > kLargestEntry)
        return answer;
    return BuildBatch(std::array{std::move(values), std::move(answer)});
}

QByteArray Quotes(const Request& request)
{
    const std::vector<RealTimeEntry> quotes = request.market.Select({.stocks = ListedStocks(request)});
    return WithBlockValues(request, quotes, BuildRealTimeAnswer(request.head, quotes));
}

QByteArray Books(const Request& request)
{
    std::vector<OrderBookLevels> books;
    for (const StockCode& code : ListedStocks(request)) {
        if (const TradingDay* day = request.market.Today(code))
            books.push_back(BookOf(*day));
    }
    return BuildRecordList(request.head, books);
}

QByteArray Fields(const Request& request)
{
    const QuoteFieldsRequest asked = ParseQuoteFieldsRequest(request.packet).value_or(QuoteFieldsRequest());
    return BuildQuoteFieldsAnswer(request.head,
                                  {asked.fieldMask, asked.commonMask, request.market.Select(asked.selection)});
}

QByteArray SortedPage(const Request& request)
{
    const SortedPageRequest asked = ParseSortedPageRequest(request.packet).value_or(SortedPageRequest());
    // The whole selection is ranked, not just a page of it, and the answer also carries the size
    // of the selection: a page of 20 rows out of 300 stocks still says 300.
    const std::vector<RealTimeEntry> all = request.market.Select(asked.selection);
    const std::vector<RealTimeEntry> page = RankQuotes(all, asked).rows;
    return WithBlockValues(request, page, BuildRealTimeAnswer(request.head, page, int(all.size())));
}

/// The value by which a stock stands in the ranking of that mask bit; bits 0 and 1, 2 and 3, 4 and 5 share theirs.
double RankingValue(const TradingDay& day, int bit, int minutes)
{
    // A double, so that the divisions below are not done in whole numbers.
    constexpr double kUnit = 10'000;
    const StockRecord& record = *GetStockRecord(day.Stock());
    const KLineRecord& bar = day.DayBar();
    const HisOrderRecord book = day.LastOrderBook();
    const auto bids = double(TotalVolume(book.bids));
    const auto asks = double(TotalVolume(book.asks));
    switch (bit) {
    case 0:
    // From 10,000 to 10,100 is 1 per cent and gives 1,000.
    case 1: return 10 * kUnit * (bar.close - book.prevClose) / book.prevClose; // thousandths of a per cent
    case 2:
    // Compares the close with the price `minutes` before the last book, in hundredths of a per
    // cent: a rise of 1 per cent gives 100.
    case 3: return kUnit * (double(bar.close) / day.PriceAtMinute(book.minute - minutes) - 1);
    case 4:
    // Runs from -10,000, asks alone, to 10,000, bids alone; 300 bid against 100 asked gives 5,000.
    case 5: return kUnit * (bids - asks) / (bids + asks);
    case 6: return kUnit * (bar.high - bar.low) / book.prevClose;
    // Today's volume per minute against the average volume spread over 240 minutes, in hundredths:
    // 48,000 at minute 59 is 800 a minute, and an average of 96,000 is 400, which gives 200. The
    // lower bound of 1 keeps the divisor above zero.
    case 7: return 100.0 * book.volume / (book.minute + 1) / (std::max(record.avgVolume5, 1u) / 240.0);
    default: return 10.0 * bar.amount; // hundreds of yuan
    }
}

QByteArray Rankings(const Request& request)
{
    // Bits 1, 3 and 5 rank from the lowest value up. Each shares its value with the bit below, so
    // a pair gives the top and the bottom of one figure.
    constexpr quint16 kAscendingLists = 0b101010;
    constexpr int kMostRows = 200;
    const RankingsRequest asked = ParseRankingsRequest(request.packet).value_or(RankingsRequest());
    RankingsAnswer answer{quint16(asked.listMask & RankingsRequest::kAllLists),
                          std::clamp(asked.rowsPerList, 0, kMostRows), asked.minutes};
    const std::vector<RealTimeEntry> quotes = request.market.Select({.kind = asked.market});
    // Ends once no bit is left above: mask 0b1001 makes lists for bits 0 and 3 and stops at 4. The
    // lists follow each other in order of bit.
    for (int bit = 0; answer.listMask >> bit; ++bit) {
        if (!(answer.listMask >> bit & 1))
            continue;
        std::vector<RankingRow> rows;
        for (const RealTimeEntry& entry : quotes) {
            if (entry.quote.Latest() > 0) {
                // A request for 0 minutes is reckoned over 5, while the answer repeats the 0.
                const double value =
                    RankingValue(*request.market.Today(entry.code), bit, asked.minutes ? asked.minutes : 5);
                rows.push_back({entry.code, entry.quote.Latest(), RoundToInt(value)});
            }
        }
        // The sort is ascending throughout; the negated value turns it round for the descending
        // lists, and stocks of equal value keep the market's order.
        const qint64 sign = kAscendingLists >> bit & 1 ? 1 : -1;
        std::ranges::stable_sort(rows, {}, [sign](const RankingRow& row) { return sign * row.value; });
        // Also fills up: with 10 rows per list and three stocks, seven empty rows follow. Every
        // list thus takes the same room, and the n-th one, counted from 0, starts at row n times
        // rowsPerList.
        rows.resize(answer.rowsPerList);
        answer.rows.insert(answer.rows.end(), rows.begin(), rows.end());
    }
    return BuildRankingsAnswer(request.head, answer);
}

QByteArray Limits(const Request& request)
{
    const StockRecord* record = request.Today() ? GetStockRecord(request.Today()->Stock()) : nullptr;
    // A tenth up and down for any stock: a previous close of 10,000 gives 11,000 and 9,000.
    return record ? BuildLimitPrices(request.head, {1.1f * record->prevClose, 0.9f * record->prevClose}) : QByteArray();
}

QByteArray Minutes(const Request& request)
{
    const TradingDay* day = request.Today();
    return day ? BuildMinuteSeries(request.head, {day->Quote().common, day->Quote().quote, day->Minutes()})
               : QByteArray();
}

QByteArray TrendOfDay(const Request& request)
{
    const DayTrendRequest asked = ParseDayTrendRequest(request.packet).value_or(DayTrendRequest());
    const std::optional<TradingDay> day = request.market.Day(asked.code, asked.day);
    return day ? BuildDayTrend(request.head, day->Trend()) : QByteArray();
}

/// The auction walks from the previous close to the open.
QByteArray CallAuction(const Request& request)
{
    constexpr int kMinutes = 10;
    const TradingDay* day = request.Today();
    const StockRecord* record = day ? GetStockRecord(day->Stock()) : nullptr;
    if (!record)
        return {};
    const int open = day->DayBar().open;
    std::vector<PreOpenPoint> points;
    // Counts the minutes down to 1, where the factor is 0 and the price is the open. From a close
    // of 10,000 to an open of 10,100 the first point is 10,010. The figure beside the price falls
    // from 10,000 to 1,000.
    for (int before = kMinutes; before > 0; --before)
        points.push_back({before, open + (record->prevClose - open) * (before - 1) / kMinutes, 1000 * before});
    return BuildPreOpenPoints(request.head, points);
}

/// The registrations that ask for an answer at once; those that ask for pushes are the session's.
QByteArray Screening(const Request& request)
{
    return BuildScreeningAnswer(request.market, request.head, request.packet);
}

// Returns at the first kind that fits. Theme functions are recognised by the number at offset 24
// before the packet is parsed as a registration, and a kind that fits nowhere gets empty bytes.
QByteArray Registration(const Request& request)
{
    // The theme and viewpoint service answers each request once.
    if (IsThemeFunction(ByteReader(request.packet).At(24).U16()))
        return BuildThemeAnswer(request.market, request.head, request.packet);
    // The function's own name hides the type, hence the kav:: in front.
    const std::optional<kav::Registration> asked = ParseRegistration(request.packet);
    if (!asked)
        return {};
    if (asked->kind == kBlockIndexList) {
        std::vector<const TradingDay*> indexes;
        for (const StockCode& code : asked->codes) {
            // Codes without a day, or from another market than that of the block indexes, are
            // dropped without a word.
            if (const TradingDay* day = request.market.Today(code);
                day && GetMarketKey(code.marketType) == kMarketBlockIndex)
                indexes.push_back(day);
        }
        return BuildBlockIndexAnswer(request.head, 0, kBlockIndexList, indexes);
    }
    if (asked->kind == kBlockIndexPage)
        return BuildBlockIndexPage(request.market, request.head, request.packet);
    if (asked->kind == std::uint16_t(DdeKind::List))
        return BuildDdeList(request.market, request.head, asked->codes);
    if (asked->kind == std::uint16_t(DdeKind::SortedPage))
        return BuildDdeSortedPage(request.market, request.head, request.packet);
    if (asked->kind == kCapitalFlowKind) {
        // Takes the stock from the head; request.Today() would take the one in the body.
        const TradingDay* day = request.market.Today(request.head.stock);
        return day ? BuildCapitalFlow(request.head, *day, false) : QByteArray();
    }
    if (IsAlertSnapshotKind(asked->kind))
        return BuildAlertSnapshot(request.market, request.head, request.packet);
    if (asked->kind == kBigOrderDaysKind)
        return BuildBigOrderDays(request.market, request.head, request.packet);
    const TradingDay* day = request.market.Today(request.head.stock);
    // The minute history is the one big order stream that is answered at once; the others get
    // empty bytes.
    if (!day || ParseBigOrderRegistration(request.packet) != BigOrderStream::MinuteHistory)
        return {};
    return BuildBigOrderHistory(request.head, BigOrderSeries(*day));
}

QByteArray BigTrades(const Request& request)
{
    return BuildMassData(request.market, request.head);
}

QByteArray StockFigures(const Request& request)
{
    const TradingDay* day = request.Today();
    return day ? BuildStockFigures(request.market, request.head, *day) : QByteArray();
}

QByteArray DayBooks(const Request& request)
{
    const DayDetailRequest asked = ParseDayDetailRequest(request.packet).value_or(DayDetailRequest());
    const std::optional<TradingDay> day = request.market.Day(asked.code, asked.date);
    // The request type must suit the market: HKOrders for Hong Kong, the other type for futures
    // and foreign markets. A mismatch gets no answer. Of the window just the take counts; the skip
    // is not passed on.
    const bool fits = request.head.type == RequestType::HKOrders ? IsHongKong(asked.code.marketType)
                                                                 : IsFuturesOrForeign(asked.code.marketType);
    return day && fits ? BuildDayBooks(request.head, *day, asked.window.take) : QByteArray();
}

/// Files of the settings folder that the server hands out when asked for them by name.
QByteArray ServedFile(const Request& request)
{
    const std::optional<InfoRequest> asked = ParseInfoRequest(request.packet);
    const QString name = asked ? FileNamePart(asked->path) : QString();
    return IsServedFile(name) ? BuildFileAnswer(request.head, name) : QByteArray();
}

QByteArray TicksWithQuote(const Request& request)
{
    const TradingDay* day = request.Today();
    return day ? BuildTickTrend(request.head, {day->Quote().common, day->Quote().quote, day->Ticks()}) : QByteArray();
}

QByteArray AllTicks(const Request& request)
{
    return request.Today() ? BuildRecordList(request.head, request.Today()->Ticks()) : QByteArray();
}

QByteArray NewestTicks(const Request& request)
{
    const LatestTicksRequest asked = ParseLatestTicksRequest(request.packet).value_or(LatestTicksRequest());
    const TradingDay* day = request.market.Today(asked.code);
    return day ? BuildRecordList(request.head, Window(day->Ticks(), 0, asked.count)) : QByteArray();
}

QByteArray DayDetail(const Request& request)
{
    const DayDetailRequest asked = ParseDayDetailRequest(request.packet).value_or(DayDetailRequest());
    const std::optional<TradingDay> day = request.market.Day(asked.code, asked.date);
    if (!day)
        return {};
    // HistoryTicks gets ticks; LargeOrders, the other type that leads here, gets order books. The
    // answer with the books repeats the window and states the date of the day that was found, not
    // the date asked for.
    if (request.head.type == RequestType::HistoryTicks)
        return BuildRecordList(request.head, Window(day->Ticks(), asked.window));
    return BuildOrderHistory(request.head,
                             {asked.window, qint32(day->DayBar().date), Window(day->OrderBooks(), asked.window)});
}

QByteArray IndexSummary(const Request& request)
{
    return request.Today() ? BuildRecordList(request.head, request.Today()->IndexMinutes()) : QByteArray();
}

QByteArray KLines(const Request& request)
{
    const KLineRequestBlock asked = ParseKLineRequest(request.packet).value_or(KLineRequestBlock());
    const std::vector<KLineRecord> bars =
        Window(request.market.Bars(asked.code, asked.baseKind), asked.start, asked.barCount);
    // The last argument says how many bars back the oldest one sent reaches: start 100 and 50 bars
    // give 150. With a history of 120 bars the window holds 20, and the figure is 120.
    return BuildKLineAnswer(request.head, bars, asked.start + int(bars.size()));
}

// The extra minute lines of a fund, by item id: its own book around the price, its basket's book around the IOPV, the
// IOPV itself, which follows the price a few minutes behind, and two cost lines.
enum FundItem : quint16 {
    // The numbers are ids on the wire, and five in a row make one side of a book: 2 to 6 are the
    // fund's bids, 7 to 11 its asks. FundItemValue ends each run at the start of the next, so
    // nothing may be put in between. kFundItemCount bounds the valid ids and must stay one above
    // the last.
    kItemPrice = 0,
    kItemVolume = 1,
    kFirstEtfBid = 2,
    kFirstEtfAsk = 7,
    kFirstBasketBid = 12,
    kFirstBasketAsk = 17,
    kEtfAutoAsk = 22,
    kEtfAutoBid = 23,
    kBasketAutoBid = 24,
    kBasketAutoAsk = 25,
    kItemIopv = 26,
    kCostLine = 27,
    kRecentCostLine = 28,
    kFundItemCount = 29,
};

// Sums in 64 bits, since a day's prices together can exceed 32. The mean is cut toward zero, and
// no minutes give 0.
qint32 AverageOfPrices(std::span<const MinuteItem> minutes)
{
    qint64 sum = 0;
    for (const MinuteItem& minute : minutes)
        sum += minute.price;
    return minutes.empty() ? 0 : qint32(sum / qint64(minutes.size()));
}

// Computes one item for minute `at`, which must lie inside `minutes`. It looks at that minute and
// earlier ones alone, so minutes that come later do not change the value.
qint32 FundItemValue(quint16 id, std::span<const MinuteItem> minutes, qsizetype at)
{
    constexpr qsizetype kIopvLag = 3;
    constexpr qsizetype kRecentMinutes = 30;
    const qint32 price = minutes[at].price;
    // The mean of this minute and up to three before it: minute 10 averages 7 to 10, and minute 0
    // has just itself.
    const qint32 iopv =
        AverageOfPrices(minutes.subspan(std::max<qsizetype>(at - kIopvLag, 0), std::min<qsizetype>(at, kIopvLag) + 1));
    // Level 1 is one price unit away and level 5 five units: id 2 gives price - 1 and id 6 price -
    // 5. The next three branches do the same for the other sides.
    if (id >= kFirstEtfBid && id < kFirstEtfAsk)
        return price - (id - kFirstEtfBid + 1);
    if (id >= kFirstEtfAsk && id < kFirstBasketBid)
        return price + (id - kFirstEtfAsk + 1);
    if (id >= kFirstBasketBid && id < kFirstBasketAsk)
        return iopv - (id - kFirstBasketBid + 1);
    if (id >= kFirstBasketAsk && id < kEtfAutoAsk)
        return iopv + (id - kFirstBasketAsk + 1);
    switch (id) {
    case kItemPrice: return price;
    case kItemVolume: return Saturate<qint32>(minutes[at].volume);
    case kEtfAutoAsk: return price + 1;
    case kEtfAutoBid: return price - 1;
    case kBasketAutoBid: return iopv - 1;
    case kBasketAutoAsk: return iopv + 1;
    case kItemIopv: return iopv;
    // The mean since the first minute; the recent line takes at most 30 minutes, so minute 40
    // averages 11 to 40.
    case kCostLine: return AverageOfPrices(minutes.first(at + 1));
    case kRecentCostLine:
        return AverageOfPrices(minutes.subspan(std::max<qsizetype>(at + 1 - kRecentMinutes, 0),
                                               std::min<qsizetype>(at + 1, kRecentMinutes)));
    default: return 0;
    }
}

/// 0x0306 and 0x0308: the stock, then a count of item ids and the ids. Ids that name no item are left out.
QByteArray FundItems(const Request& request)
{
    const TradingDay* day = request.Today();
    ByteReader in = ByteReader(request.packet).At(kBodyOffset + StockCode::kSize);
    std::vector<quint16> ids;
    const quint16 count = in.U16();
    // Each id is read even if it is then dropped, which keeps the reader in step. Unknown and
    // repeated ids are left out: 3, 3, 99, 0 becomes 3, 0.
    for (quint16 i = 0; i < count; ++i) {
        if (const quint16 id = in.U16(); in.Ok() && id < kFundItemCount && std::ranges::find(ids, id) == ids.end())
            ids.push_back(id);
    }
    // A count larger than the ids that follow makes the reader fail, and the request gets no
    // answer.
    if (!day || !in.Ok())
        return {};
    const std::vector<MinuteItem> minutes = day->Minutes();
    ByteWriter out = BeginPacket(request.head);
    // Both counts come first; the number of ids is that of the ids kept, not of those asked for.
    // Then each id brings one value for each minute, in the order of the request.
    out.U16(quint16(ids.size())).U16(quint16(minutes.size()));
    for (const quint16 id : ids) {
        out.U16(id).U16(0);
        for (qsizetype at = 0; at < std::ssize(minutes); ++at)
            out.I32(FundItemValue(id, minutes, at));
    }
    return out.Take();
}

// What the sample server tells about its stocks, in the place of an information provider.
constexpr const char* kNewsTitles[] = {"关于召开股东大会的通知",       "董事会决议公告", "年度报告摘要",
                                       "关于股东减持股份的提示性公告", "重大合同公告",   "澄清公告"};
constexpr int kNewsItemsPerStock = 3;
/// The news item whose text links to an attachment.
constexpr char kAttachedNewsTitle[] = "年度报告摘要";
/// One stock in so many has report information.
constexpr int kReportInfoEvery = 7;

// Gives 0 for a code that is no number. Such stocks share one seed, and ReportInfoCodes lists
// them, as 0 leaves no remainder.
int CodeNumber(const StockCode& code)
{
    return code.GetTrimmedCode().toInt();
}

QByteArray CompanyInfoIndex(const Request& request, const InfoRequest& asked);

/// The index of a stock's information: three titles, today's during the session and those of the days before.
QByteArray StockInfoIndex(const Request& request)
{
    ByteReader in = ByteReader(request.packet).At(kBodyOffset);
    const InfoRequest asked = InfoRequest::Read(in);
    // A stock without day bars gets no answer here, not even to an F10 request.
    const std::vector<KLineRecord> days = request.market.Bars(request.head.stock, BarKind::Day);
    if (!in.Ok() || days.empty())
        return {};
    if (asked.provider.keyFormat.contains("F10"))
        return CompanyInfoIndex(request, asked);
    // Session items carry the market date and 9:30, 10:30 and 11:30, written as 93000, 103000 and
    // 113000; the others carry the date of a day bar and 17:00.
    const bool intraday = asked.provider.keyFormat.contains("分时");
    ByteWriter items;
    const int seed = CodeNumber(request.head.stock);
    for (int item = 0; item < kNewsItemsPerStock; ++item) {
        // Spreads the items over the last 40 bars by code: seed 7 puts them 7, 12 and 17 bars
        // back. A history too short for one gives a negative index, and that item is dropped.
        const qsizetype dayIndex = intraday ? std::ssize(days) - 1 : std::ssize(days) - 1 - (seed + 5 * item) % 40;
        if (dayIndex < 0)
            continue;
        // The items of the session are today's, before its first trade too.
        InfoTitleRecord record{.date = intraday ? GetMarketDate(request.head.stock.marketType)
                                                : qint32(days[dayIndex].date),
                               .time = intraday ? 93000 + 10000 * item : 170000,
                               .title = kNewsTitles[(seed + item) % std::size(kNewsTitles)],
                               .fileName = QString("%1_n%2.txt").arg(request.head.stock.GetTrimmedCode()).arg(item)};
        record.Write(items);
    }
    return BuildInfoAnswer(request.head, {asked, items.Take()});
}

/// The sections of a stock's company information, and what each says.
constexpr const char* kCompanySections[] = {"公司概况", "股本结构", "财务摘要", "最新公告"};

/// A figure of the stock's finance record, or none when the sample has none for it.
std::optional<double> FinanceFigure(const std::optional<FinanceRecord>& record, int field)
{
    // No record, kNoData and a plain zero all come out as none, which FigureText shows as "--".
    if (!record)
        return std::nullopt;
    const double value = record->GetFieldById(field);
    return value == kNoData || value == 0 ? std::nullopt : std::optional(value);
}

QString FigureText(std::optional<double> value, int decimals, const QString& unit = {})
{
    return value ? QString("%1%2").arg(*value, 0, 'f', decimals).arg(unit) : QString("--");
}

/// The sections' texts agree with the code table and the finance table that the terminal has, so that F10 says what
/// the quote panel beside it says.
QString CompanySectionText(const Request& request, int section)
{
    const StockRecord* stock = GetStockRecord(request.head.stock);
    const QString name = stock ? stock->name : request.head.stock.GetTrimmedCode();
    const std::vector<KLineRecord> days = request.market.Bars(request.head.stock, BarKind::Day);
    const QString code = request.head.stock.GetTrimmedCode();
    const std::optional<FinanceRecord> finance = GetFinanceRecord(request.head.stock);
    enum Field { TotalAssets = 11172, NetProfit = 11192, NetAssetsPerShare = 11196, ReturnOnEquity = 11199 };
    // The cases follow the order of kCompanySections; a section added there needs its case here,
    // or it gets the text of the last one.
    switch (section) {
    case 0: {
        QString text = QString("【%1】%2\r\n\r\n证券代码：%3\r\n证券简称：%2").arg(kCompanySections[0], name, code);
        if (!days.empty())
            text += QString("\r\n最早交易日：%1").arg(days.front().date);
        return text + "\r\n（模拟行情的示例资料）";
    }
    case 1: {
        const bool bShare = IsDomesticSubtype(request.head.stock.marketType, kSubtypeBShare);
        return QString("【%1】%2\r\n\r\n总股本：%3\r\n%4：%5")
            .arg(kCompanySections[1], name, FigureText(FinanceFigure(finance, finance_field::kTotalShares), 2, " 万股"))
            .arg(bShare ? "流通B股" : "流通A股")
            .arg(FigureText(FinanceFigure(finance, bShare ? finance_field::kBShares : finance_field::kTradableAShares),
                            2, " 万股"));
    }
    case 2: {
        QString text =
            QString("【%1】%2\r\n\r\n每股收益：%3 元\r\n每股净资产：%4 元\r\n净资产收益率：%5\r\n"
                    "净利润：%6\r\n总资产：%7\r\n\r\n近期收盘价：")
                .arg(kCompanySections[2], name, FigureText(FinanceFigure(finance, kEarningsPerShareField), 3),
                     FigureText(FinanceFigure(finance, NetAssetsPerShare), 3),
                     FigureText(FinanceFigure(finance, ReturnOnEquity), 2, "%"),
                     FigureText(FinanceFigure(finance, NetProfit), 2, " 万元"),
                     FigureText(FinanceFigure(finance, TotalAssets), 2, " 万元"));
        // Up to five closes, oldest first. Prices are held in thousandths, so 12340 is shown as
        // 12.34.
        for (qsizetype i = std::max<qsizetype>(0, std::ssize(days) - 5); i < std::ssize(days); ++i)
            text += QString("\r\n%1  %2").arg(days[i].date).arg(days[i].close / 1000.0, 0, 'f', 2);
        return text;
    }
    default:
        // Picks the title by the same rule as item 0 of StockInfoIndex, so the notice shown here
        // is a title that the stock's news has too.
        return QString("【%1】%2\r\n\r\n%3")
            .arg(kCompanySections[3], name, kNewsTitles[CodeNumber(request.head.stock) % std::size(kNewsTitles)]);
    }
}

/// The company information of a stock: one item for each section.
QByteArray CompanyInfoIndex(const Request& request, const InfoRequest& asked)
{
    ByteWriter items;
    const QString code = request.head.stock.GetTrimmedCode();
    for (int section = 0; section < int(std::size(kCompanySections)); ++section) {
        // The section's number goes into the file name, as in "600000_2.txt"; InfoItemText reads
        // it back from there to find the text.
        InfoTitleRecord record{.date = GetMarketDate(request.head.stock.marketType),
                               .title = kCompanySections[section],
                               .fileName = QString("%1_%2.txt").arg(code).arg(section)};
        record.Write(items);
    }
    return BuildInfoAnswer(request.head, {asked, items.Take()});
}

/// The number of a commentary item by its title, or none.
std::optional<int> CommentaryNumber(const InfoRequest& asked)
{
    if (asked.provider.section != kCommentaryName)
        return std::nullopt;
    // Looks for the number between the same two characters that CommentaryTitle puts around it;
    // the wording there and the pattern here must change together.
    const QRegularExpressionMatch number = QRegularExpression("第(\\d+)条").match(asked.title);
    return number.hasMatch() ? std::optional(number.captured(1).toInt()) : std::nullopt;
}

/// The section of "InfoTree.ini" under which the terminal asks for the item of a pushed prompt.
constexpr char kPromptSection[] = "_系统信息_";

/// "prompt7" is the item of the seventh prompt.
QString PromptItemTitle(const QString& name)
{
    const QRegularExpressionMatch number = QRegularExpression("^prompt(\\d+)$").match(name);
    return number.hasMatch() ? QString("信息速递第%1条").arg(number.captured(1)) : name;
}

/// The item that a pushed prompt names ("info\\prompt7.txt" names "prompt7"), by its key; the prompts belong to no
/// stock.
QByteArray PromptItemIndex(const Request& request, const InfoRequest& asked)
{
    const QString name = asked.provider.key.trimmed();
    if (name.isEmpty())
        return BuildInfoAnswer(request.head, {asked, {}});
    const QDateTime now = QDateTime::currentDateTime();
    ByteWriter items;
    InfoTitleRecord{.date = now.date().year() * 10000 + now.date().month() * 100 + now.date().day(),
                    .time = now.time().hour() * 10000 + now.time().minute() * 100 + now.time().second(),
                    .title = PromptItemTitle(name),
                    .fileName = name + ".txt"}
        .Write(items);
    return BuildInfoAnswer(request.head, {asked, items.Take()});
}

/// The text of one item: a section of the company information, a news item, or an item of the commentary.
QByteArray InfoItemText(const Request& request)
{
    ByteReader in = ByteReader(request.packet).At(kBodyOffset);
    const InfoRequest asked = InfoRequest::Read(in);
    if (!in.Ok())
        return {};
    // The commentary that the server pushed belongs to no stock.
    if (const std::optional<int> number = CommentaryNumber(asked))
        return BuildInfoAnswer(request.head, {asked, ToGbk(CommentaryText(*number))});
    if (asked.provider.section == kPromptSection)
        return BuildInfoAnswer(
            request.head, {asked, ToGbk(QString("【%1】\r\n\r\n模拟行情的信息速递。").arg(asked.title.trimmed()))});
    // Stands behind the commentary and the prompts, which need no stock. The texts below use the
    // record's name without a further check.
    if (!GetStockRecord(request.head.stock))
        return {};
    const QString file = FileNamePart(asked.path);
    const qsizetype mark = file.lastIndexOf('_');
    // "600000_2.txt" gives section 2; a name without "_" gives -1.
    const int section = mark >= 0 ? file.mid(mark + 1).section('.', 0, 0).toInt() : -1;
    // A news file such as "600000_n1.txt" also yields a number, 0, because "n1" is none; the F10
    // test keeps it from being taken for a section.
    const bool company =
        asked.provider.keyFormat.contains("F10") && section >= 0 && section < int(std::size(kCompanySections));
    QString text = company ? CompanySectionText(request, section)
                           : QString("【%1】\r\n\r\n%2：%1。（模拟行情的示例资讯）")
                                 .arg(asked.title.trimmed(), GetStockRecord(request.head.stock)->name);
    // The annual report's summary comes with its attachment, a text file.
    if (!company && asked.title.trimmed() == kAttachedNewsTitle)
        text += QString("\r\n\r\n附件：&QXINFOATTATCH&%1&0").arg(kAttachedNewsTitle);
    return BuildInfoAnswer(request.head, {asked, ToGbk(text)});
}

/// The attachment of an item (0x0507): a short text that names the item, whatever kind the item calls its file.
QByteArray InfoAttachmentFile(const Request& request)
{
    ByteReader in = ByteReader(request.packet).At(kBodyOffset);
    const InfoRequest asked = InfoRequest::Read(in);
    if (!in.Ok())
        return {};
    return BuildInfoAnswer(
        request.head, {asked, ToGbk(QString("【附件】%1\r\n\r\n模拟行情的示例附件。").arg(asked.title.trimmed()))});
}

/// A file of the provider named by its path (0x0504): a short text that says which one it is.
QByteArray InfoFileText(const Request& request)
{
    ByteReader in = ByteReader(request.packet).At(kBodyOffset);
    const InfoRequest asked = InfoRequest::Read(in);
    const QString name = FileNamePart(asked.path.isEmpty() ? asked.provider.keyFormat : asked.path);
    if (!in.Ok() || name.isEmpty())
        return {};
    return BuildInfoAnswer(request.head, {asked, ToGbk(QString("【%1】\r\n\r\n模拟行情的示例资讯文件。").arg(name))});
}

/// The codes of the stocks with report information, one a line; or the item of a pushed prompt.
QByteArray ReportInfoCodes(const Request& request)
{
    ByteReader in = ByteReader(request.packet).At(kBodyOffset);
    const InfoRequest asked = InfoRequest::Read(in);
    if (!in.Ok())
        return {};
    if (asked.provider.section == kPromptSection)
        return PromptItemIndex(request, asked);
    QStringList codes;
    for (const StockCode& code : request.market.Codes()) {
        // 600005 is a multiple of 7 and is listed, 600000 is not.
        if (CodeNumber(code) % kReportInfoEvery == 0)
            codes << code.GetTrimmedCode();
    }
    return BuildInfoAnswer(request.head, {asked, codes.join("\r\n").toLatin1()});
}

// One string for the process, written by SetInfoColumnSite and read by InfoServiceColumns. Rows
// already sent keep their link when it changes.
QString& InfoColumnSite()
{
    static QString site;
    return site;
}

/// The columns of the sample's information service, from which the terminal builds the server's part of its
/// information tree; the other functions are answered in their own file.
QByteArray InfoServiceColumns(const Request& request)
{
    constexpr int kWrappedBody = 24;
    // The size is tested first because sliced requires an offset within the packet.
    if (request.packet.size() < kWrappedBody + InfoBodyHead::kSize)
        return {};
    ByteReader body(request.packet.sliced(kWrappedBody));
    const InfoBodyHead asked = InfoBodyHead::Read(body);
    if (!body.Ok())
        return {};
    if (asked.function != kInfoServiceListFunction)
        return AnswerInfoServiceFunction(request.packet);
    // Nine names, and each row below must have nine cells in this order, as the cells travel
    // without names.
    const QStringList columns = {"l_service_no", "vc_service_name", "l_color",          "l_title", "vc_service_site",
                                 "c_view_type",  "vc_link",         "l_reservation_no", "l_sum_tb"};
    // Colours are 0x00BBGGRR, written in decimal; each column links to its page on the sample's web site.
    constexpr std::pair<const char*, const char*> kLooks[] = {{"255", "1"}, {"16711680", "1"}, {"32768", "0"}};
    // Looks and columns are paired by index, so a new column needs its look.
    static_assert(std::size(kLooks) == std::size(kInfoColumns));
    std::vector<QStringList> rows;
    for (std::size_t index = 0; index < std::size(kInfoColumns); ++index) {
        const QString number = kInfoColumns[index].number;
        const QString link =
            InfoColumnSite().isEmpty() ? QString("about:blank") : InfoColumnSite() + kInfoColumnPage + "?no=" + number;
        rows.push_back({number, QString::fromUtf8(kInfoColumns[index].name), kLooks[index].first, kLooks[index].second,
                        "", index == 2 ? "2" : "1", link, "0", "20240105"});
    }
    // Everything goes out as one flat list: the two counts, the names, then the rows cell by cell.
    // Three rows make 2 + 9 + 27 = 38 entries, and the counts say where to cut them apart.
    QStringList items{QString::number(columns.size()), QString::number(rows.size())};
    items += columns;
    for (const QStringList& row : rows)
        items += row;
    return BuildInfoServiceAnswer(InfoBodyHead{.function = asked.function, .owner = request.head.owner},
                                  items.join(kInfoSeparator));
}

using enum RequestType;

/// 0x0401: a file of the update folder "Update/" by its name, after the request's first 276 bytes.
QByteArray ProgramFile(const Request& request)
{
    constexpr int kNameOffset = 32;
    constexpr int kNameSize = 256;
    constexpr int kLengthOffset = 276;
    // The name's field ends at 32 + 256 = 288. A packet that holds it is thus longer than the 276
    // bytes which the answer repeats, and first() stays in range.
    ByteReader in = ByteReader(request.packet).At(kNameOffset);
    const QString name = in.Text(kNameSize);
    if (!in.Ok() || !IsSafeName(name))
        return {};
    const Result<QByteArray> content = ReadFile(ProgramPath("Update/" + name));
    ByteWriter out;
    out.Bytes(request.packet.first(kLengthOffset));
    // A file that can't be read is answered with length 0 and no bytes, not with silence.
    const QByteArray data = content ? *content : QByteArray();
    return out.U32(quint32(data.size())).Bytes(data).Take();
}

/// 0x0805: where the seats of a count at offset 16 and four characters each from offset 20 stand in the Hong Kong
/// queues.
QByteArray BrokerSeatQueues(const Request& request)
{
    constexpr int kSeatLength = 4;
    ByteReader in = ByteReader(request.packet).At(kEchoedHeadSize);
    const quint16 count = in.U16();
    in.Skip(2);
    std::vector<QString> seats;
    for (ByteReader seat : in.Records(count, kSeatLength))
        seats.push_back(seat.Text(kSeatLength));
    if (!in.Ok() || seats.empty())
        return {};
    std::vector<const TradingDay*> stocks;
    for (const StockCode& code : request.market.Codes()) {
        if (const TradingDay* day = IsHongKong(code.marketType) ? request.market.Today(code) : nullptr)
            stocks.push_back(day);
    }
    return BuildBrokerSeatAnswer(request.head, seats, stocks);
}

// AnswerRequest goes through the table from the top and takes the first match, so a type belongs
// here once. Types that share a function are told apart in it, where needed, by the head's type.
// Types for which IsMinuteSeriesType is true never get this far.
constexpr std::pair<RequestType, QByteArray (*)(const Request&)> kAnswerers[] = {
    {RequestType::InfoService, InfoServiceColumns},
    {RequestType::ProgramUpdateFile, ProgramFile},
    {CodeTable, CodeTables},
    {FinanceRecords, Finance},
    {RequestType::FinanceHistory, FinanceByYear},
    {ExRightsRecords, ExRights},
    {SystemBlocks, SystemBlockFile},
    {ServerTime, Time},
    {RealTime, Quotes},
    {QuoteFields, Fields},
    {SortedReport, SortedPage},
    {StoredRanking, Rankings},
    {RequestType::LimitPrices, Limits},
    {RequestType::OrderBookLevels, Books},
    {HistoryTrend, TrendOfDay},
    {RequestType::DayTrend, TrendOfDay},
    {RequestType::TickTrend, TicksWithQuote},
    {PreOpenTrend, CallAuction},
    {PushRegistration, Registration},
    {RequestType::ServerScreening, Screening},
    {DetailValues, StockFigures},
    {RequestType::MassData, BigTrades},
    {HKStaticData, StockFigures},
    {StockTableData, StockFigures},
    {HKOrders, DayBooks},
    {FuturesOrders, DayBooks},
    {FileUpdate, ServedFile},
    {TrendItems, FundItems},
    {FundTrendItems, FundItems},
    {RequestType::InfoIndex, StockInfoIndex},
    {RequestType::InfoPath, ReportInfoCodes},
    {RequestType::InfoText, InfoItemText},
    {RequestType::InfoUserFile, InfoFileText},
    {RequestType::InfoAttachment, InfoAttachmentFile},
    {Ticks, AllTicks},
    {RequestType::BrokerSeats, BrokerSeatQueues},
    {LatestTicks, NewestTicks},
    {HistoryTicks, DayDetail},
    {LargeOrders, DayDetail},
    {TickSummary, IndexSummary},
    {KLine, KLines},
    {DayKLine, KLines},
    {KLineWithStart, KLines},
    {KLineHistory, KLines},
};

} // namespace

// Collects the tables of a group, narrowed to `markets` unless that is empty. Markets without
// records are left out, and if no table remains the result is empty bytes rather than a packet
// without markets.
QByteArray BuildCodeTables(const RequestHead& head, MarketType group, std::span<const MarketType> markets, bool pushed)
{
    std::vector<MarketBlock> blocks;
    for (const MarketTable* table : CollectGroupTables(group)) {
        if (!markets.empty() && std::ranges::find(markets, table->GetMarketType()) == markets.end())
            continue;
        MarketBlock block{table->Head()};
        for (const StockRecord* record : table->Records())
            block.records.push_back(*record);
        if (!block.records.empty())
            blocks.push_back(std::move(block));
    }
    return blocks.empty() ? QByteArray() : BuildCodeTableAnswer(head, blocks, pushed);
}

void SetInfoColumnSite(const QString& site)
{
    InfoColumnSite() = site;
}

QByteArray BuildServerTime(const RequestHead& head)
{
    // Seconds since 1970, held at the 32-bit maximum from 2038 on.
    return BeginPacket(head).I32(Saturate<qint32>(Now().toSecsSinceEpoch())).Take();
}

QByteArray BuildAccountAnswer(const RequestHead& head, const QString& user)
{
    constexpr int kTextsSize = 32;
    constexpr int kUserSize = 20;
    constexpr int kDaysLeft = 365;
    return BeginPacket(head).Text(u"模拟账户,演示行情", kTextsSize).Text(user, kUserSize).I32(kDaysLeft).Take();
}

bool IsServedFile(const QString& name)
{
    // The name is compared without regard to case. The ticker's news need no file; the four others
    // are served only while the settings folder has them.
    const QString lower = name.toLower();
    // The news of the ticker are made up as they are asked for.
    return lower == kTickerNewsFile ||
           ((lower == "hkstatic.dat" || lower == "broker.ini" || lower == "clientversion.ini" || lower == "help.chm") &&
            FileExists(GetSettingFile(lower)));
}

QByteArray BuildNewsFile()
{
    const QString now = Now().toString("hh:mm");
    const QStringList lines = {"模拟行情服务器已连接，今日快讯随行情送达。", "样本市场的行情均为模拟，仅供演示。",
                               "盘中快讯：请留意成交量变化。"};
    QString text;
    for (int line = 0; line < lines.size(); ++line)
        text += QString("[%1]\r\ntime=%2\r\ntext=%3\r\n").arg(line + 1).arg(now, lines[line]);
    return ToGbk(text);
}

QString CommentaryTitle(int number)
{
    return QString("盘中直播第%1条").arg(number);
}

QString CommentaryText(int number)
{
    return QString("第%1条：两市成交温和放大，权重板块护盘。").arg(number);
}

QByteArray BuildFileAnswer(RequestHead head, const QString& name)
{
    // The head is a copy whose type is set to FileUpdate, so the answer reads as a file whatever
    // request or push it was made for.
    head.type = RequestType::FileUpdate;
    const Result<QByteArray> content = name.toLower() == kTickerNewsFile ? Result<QByteArray>(BuildNewsFile())
                                                                         : ReadFile(GetSettingFile(name.toLower()));
    return content ? BuildInfoAnswer(head, {{.path = name}, *content}) : QByteArray();
}

// The request refers to `packet` and `market` just for the length of this call. An unknown type
// and a request without data both give empty bytes, so the caller can't tell them apart.
QByteArray AnswerRequest(const LiveMarket& market, QByteArrayView packet, MarketType group)
{
    ByteReader in(packet);
    const Request request{market, packet, RequestHead::Read(in), group};
    if (IsMinuteSeriesType(quint16(request.head.type)))
        return Minutes(request);
    for (const auto& [type, answer] : kAnswerers) {
        if (type == request.head.type)
            return answer(request);
    }
    return {};
}

QByteArray BuildPush(const RequestHead& subscription, std::span<const TradingDay* const> stocks)
{
    // Makes one record for each stock, in the order of `stocks`. front() stands inside decltype
    // and is not evaluated, so the list may be empty here.
    const auto each = [&](auto recordOf) {
        std::vector<decltype(recordOf(*stocks.front()))> records;
        for (const TradingDay* day : stocks)
            records.push_back(recordOf(*day));
        return records;
    };
    // The type of the subscription decides the form of the push; a type that has none gives empty
    // bytes.
    switch (subscription.type) {
    case CodeList:
    case WatchCodeList: return BuildRealTimeAnswer(subscription, each(std::mem_fn(&TradingDay::Quote)));
    case ShortCodeList:
        return BuildRecordList(subscription, each([](const TradingDay& day) { return ShortQuote::Of(day.Quote()); }));
    case OrderBookList: return BuildRecordList(subscription, each(BookOf));
    case HKBrokerQueue: return BuildBrokerQueue(subscription, stocks);
    case TickPush:
        return BuildTickPush(subscription, each([](const TradingDay& day) {
                                 // A Hong Kong trade carries its type letter where others count the trades.
                                 TickRecord trade = day.LastTrade();
                                 // Needs at least one tick in the day, because back() has no value
                                 // on an empty list.
                                 if (IsHongKong(day.Stock().marketType))
                                     trade.countOrInterest = day.Ticks().back().countOrInterest;
                                 return PushedTicks{day.Stock(), {trade}};
                             }));
    default: return {};
    }
}

} // namespace kav
