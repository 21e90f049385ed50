#include "datastore/answers/local_answers.h"

#include "comm/request_head.h"
#include "datastore/answers/sorted_report.h"
#include "datastore/answers/stored_type.h"
#include "datastore/files/file_io.h"
#include "datastore/files/history_file.h"
#include "datastore/files/intraday_file.h"
#include "datastore/files/mass_data_file.h"
#include "datastore/info/info_files.h"
#include "datastore/kline_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "platform/files.h"

#include <QtEndian>

#include <cstring>
#include <set>

#include <immintrin.h>

namespace kav {

namespace {

/// Real-time answers have this much room for each row, and for one more.
constexpr int kLongestRow = 296;

struct Request {
    QByteArrayView packet;
    RequestHead head;
};

QByteArray WithType(QByteArray packet, RequestType type)
{
    return packet.replace(0, sizeof type, ByteWriter().U16(quint16(type)).Data());
}

QByteArray BuildPaddedRows(const RequestHead& head, std::span<const RealTimeEntry> rows, std::size_t count)
{
    ByteWriter out;
    out.Bytes(BuildRealTimeAnswer(head, rows)).PadTo(kBodyOffset + qsizetype(count + 1) * kLongestRow);
    out.PatchU16(kEchoedHeadSize, quint16(count));
    return out.Take();
}

std::optional<CHisDataBaseFile::Day> ReadDay(const StockCode& code, DataFileKind kind, HistoryVersion version,
                                             qint32 selector = 0, RecordWindow window = {})
{
    if (!FindMarketTable(code.marketType))
        return std::nullopt;
    return CHisDataBaseFile(BuildDataFilePath(code, kind), version)
        .ReadEntry(selector, GetMarketDate(code.marketType), window);
}

template <typename Record>
std::vector<Record> RecordsOf(const std::optional<CHisDataBaseFile::Day>& day)
{
    ByteReader in = day ? ByteReader(day->records) : ByteReader();
    return ReadRecords<Record>(in, in.Size() / Record::kSize);
}

template <typename Record>
QByteArray ListIfAny(const Request& request, const std::vector<Record>& records)
{
    return records.empty() ? QByteArray() : BuildRecordList(request.head, records);
}

QByteArray AnswerMarketIndexes(const Request&)
{
    std::vector<ShortQuote> quotes;
    for (int kind : {index_kind::kShanghaiComposite, index_kind::kShenzhenComponent}) {
        // Without an index's market nothing is answered. An index that the code table lacks, or whose market has no
        // intraday file, is left out; one without an entry is sent with its code alone.
        const std::optional<StockCode> code = GetIndexKindCode(kind);
        if (code && !FindMarketTable(code->marketType))
            return {};
        if (!code || !GetStockRecord(*code))
            continue;
        const CMarketIntradayFile* file = GetIntradayFile(code->marketType);
        if (!file)
            continue;
        const std::optional<RealTimeEntry> entry = file->ReadEntry(*code);
        quotes.push_back(entry ? ShortQuote::Of(*entry) : ShortQuote{.code = *code});
    }
    quotes.resize(2);
    return WithType(BuildRecordList(RequestHead(), quotes), RequestType::ShortCodeList);
}

QByteArray AnswerRealTimeQuotes(const Request& request)
{
    const auto stocks = ParseStockRequest(request.packet);
    if (!stocks || stocks->empty())
        return {};
    std::vector<RealTimeEntry> rows;
    for (const StockCode& code : *stocks) {
        if (const CMarketIntradayFile* file = GetIntradayFile(code.marketType))
            rows.push_back(file->ReadEntry(code).value_or(RealTimeEntry{.code = code}));
    }
    return BuildPaddedRows(request.head, rows, stocks->size());
}

QByteArray AnswerQuoteFields(const Request& request)
{
    const auto asked = ParseQuoteFieldsRequest(request.packet);
    auto rows = asked ? SelectStoredQuotes(asked->selection) : std::vector<RealTimeEntry>();
    if (rows.empty())
        return {};
    return BuildQuoteFieldsAnswer(request.head, {asked->fieldMask, asked->commonMask, std::move(rows)});
}

QByteArray AnswerSortedReport(const Request& request)
{
    const auto asked = ParseSortedPageRequest(request.packet);
    const SortedReportPage page = asked ? RankStoredQuotes(*asked) : SortedReportPage();
    if (page.rows.empty())
        return {};
    RequestHead head = request.head;
    head.stock = page.firstCollected;
    return BuildPaddedRows(head, page.rows, page.rows.size());
}

QByteArray AnswerStoredAnswerFile(const Request& request)
{
    const auto asked = ParseRankingsRequest(request.packet);
    if (!asked || asked->rowsPerList <= 0 || asked->listMask == 0)
        return {};
    const QString path = GetRankingsFilePath(asked->market, asked->minutes);
    const Result<QByteArray> stored = ReadFile(path);
    const char* fault = nullptr;
    if (!stored)
        fault = FileExists(path) ? "读入81文件:%1失败" : "打开81文件:%1失败";
    else if (stored->isEmpty())
        fault = "81文件长度<=于0:%1失败";
    else if (stored->size() % RankingRow::kSize != 8)
        fault = "81文件长度不合法:%1失败";
    if (!fault) {
        QByteArray answer = *stored;
        CopyAnswerHead(answer, &request.packet);
        return answer;
    }
    LogStoreError(QString(fault).arg(path));
    return {};
}

/// The stock's minutes, in the layout of the request's type.
QByteArray AnswerStoredMinutes(const Request& request)
{
    const StockCode code = ParseRequestStock(request.packet).value_or(StockCode());
    const auto entry = ReadStoredQuote(code);
    auto items = entry ? GetIntradayFile(code.marketType)->ReadMinutes(code) : std::nullopt;
    return items ? BuildMinuteSeries(request.head, {entry->common, entry->quote, std::move(*items)}) : QByteArray();
}

/// 0x0301 and 0x0302: the stored values, the quote, and price and volume of each minute.
QByteArray AnswerMinuteItems(const Request& request)
{
    return AnswerStoredMinutes(request);
}

/// 0x0303: the bid and ask volumes of each minute.
QByteArray AnswerMinuteVolumes(const Request& request)
{
    return AnswerStoredMinutes(request);
}

/// 0x060B: the open interest of each minute.
QByteArray AnswerOpenInterest(const Request& request)
{
    return AnswerStoredMinutes(request);
}

/// 0x0702-0x0706: the index quote and the minutes in the type's layout; the family's other types answer nothing.
QByteArray AnswerMinuteSeries(const Request& request)
{
    return IsMinuteSeriesType(quint16(request.head.type)) ? AnswerStoredMinutes(request) : QByteArray();
}

QByteArray AnswerHeadRecords(const Request& request)
{
    const auto asked = ParseLatestTicksRequest(request.packet);
    const CMarketIntradayFile* file = asked ? GetIntradayFile(asked->code.marketType) : nullptr;
    if (!file || asked->count <= 0)
        return {};
    // The slots that no trade has filled yet are not trades: a stock of few trades answers only those it had.
    std::vector<TickRecord> ticks = file->ReadLatestTicks(asked->code);
    ticks.resize(std::min<std::size_t>(ticks.size(), asked->count));
    return ListIfAny(request, ticks);
}

QByteArray AnswerHistoryTrend(const Request& request)
{
    const auto asked = ParseDayTrendRequest(request.packet);
    const auto day =
        asked ? ReadDay(asked->code, DataFileKind::Trend, HistoryVersion::Trend, asked->day) : std::nullopt;
    if (!day)
        return {};
    const QByteArray answer = BeginPacket(request.head).Bytes(day->summary).Bytes(day->records).Take();
    return ParseDayTrend(answer) ? answer : QByteArray();
}

std::vector<TickRecord> TodaysTicks(const StockCode& code)
{
    return RecordsOf<TickRecord>(ReadDay(code, DataFileKind::Ticks, HistoryVersion::Ticks));
}

QByteArray AnswerTickTrend(const Request& request)
{
    const StockCode code = ParseRequestStock(request.packet).value_or(StockCode());
    const CMarketIntradayFile* file = GetIntradayFile(code.marketType);
    if (!file)
        return {};
    const RealTimeEntry entry = file->ReadEntry(code).value_or(RealTimeEntry{.code = code});
    const TickTrend trend{entry.common, entry.quote, TodaysTicks(code)};
    const bool traded =
        entry.quote.Latest() > 0 || entry.quote.Volume() != 0 || entry.quote.As<StockQuoteRecord>().amount > 0.0005f;
    return traded || !trend.ticks.empty() ? BuildTickTrend(request.head, trend) : QByteArray();
}

QByteArray AnswerTicks(const Request& request)
{
    return ListIfAny(request, TodaysTicks(ParseRequestStock(request.packet).value_or(StockCode())));
}

QByteArray AnswerDayTicks(const Request& request)
{
    const auto asked = ParseDayDetailRequest(request.packet).value_or(DayDetailRequest());
    return ListIfAny(request, RecordsOf<TickRecord>(ReadDay(asked.code, DataFileKind::Ticks, HistoryVersion::Ticks,
                                                            std::max(asked.date, 0), asked.window)));
}

QByteArray AnswerLargeOrders(const Request& request)
{
    const auto asked = ParseDayDetailRequest(request.packet).value_or(DayDetailRequest());
    const auto day =
        ReadDay(asked.code, DataFileKind::OrderHistory, HistoryVersion::OrderBooks, asked.date, asked.window);
    return day ? BuildOrderHistory(request.head, {asked.window, day->date, RecordsOf<HisOrderRecord>(day)})
               : QByteArray();
}

QByteArray AnswerTickSummary(const Request& request)
{
    const StockCode code = ParseRequestStock(request.packet).value_or(StockCode());
    return ListIfAny(request,
                     RecordsOf<IndexMinute>(ReadDay(code, DataFileKind::TickSummary, HistoryVersion::TickSummary)));
}

QByteArray AnswerChartValues(const Request& request)
{
    return BuildChartValues(request.head, {});
}

/// Each record moved up over the eight bytes that the file keeps behind the one before it, in place. A record of the
/// answer is as wide as the widest registers of most processors: one load and one store where they have them. A
/// record's load comes before its store, and what a store covers has been read.
[[gnu::target("avx")]] void MoveRecordsUpWide(char* body, qsizetype count)
{
    static_assert(KLineRecord::kWireSize == sizeof(__m256i));
    for (qsizetype i = 1; i < count; ++i) {
        const __m256i record = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(body + i * KLineRecord::kFileSize));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(body + i * KLineRecord::kWireSize), record);
    }
}

void MoveRecordsUp(char* body, qsizetype count)
{
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
        return MoveRecordsUpWide(body, count);
    for (qsizetype i = 1; i < count; ++i)
        std::memmove(body + i * KLineRecord::kWireSize, body + i * KLineRecord::kFileSize, KLineRecord::kWireSize);
}

/// The answer's records are the files' records without their last eight bytes: the file is read behind the answer's
/// head and its records moved up in place.
QByteArray AnswerFromKLineFile(QByteArrayView head, QByteArray stored)
{
    const qsizetype count = (stored.size() - kBodyOffset) / KLineRecord::kFileSize;
    CopyAnswerHead(stored, &head);
    char* data = stored.data();
    qToLittleEndian(quint16(RequestType::KLineHistory), data);
    qToLittleEndian(qint32(count), data + kEchoedHeadSize);
    MoveRecordsUp(data + kBodyOffset, count);
    stored.truncate(kBodyOffset + count * KLineRecord::kWireSize);
    return stored;
}

QByteArray AnswerFullKLine(const Request& request)
{
    const auto block = ParseKLineRequest(request.packet);
    if (!block || block->barCount == 0 || block->localCount != 0)
        return {};
    // The period's own file as it is, without merging: a period that has no file is not answered.
    Result<QByteArray> stored = ReadFileBehind(GetKLineFilePath(*block), kBodyOffset);
    if (!stored)
        return {};
    const qsizetype size = stored->size() - kBodyOffset;
    const bool whole = size > 0 && size % KLineRecord::kFileSize == 0;
    return whole ? AnswerFromKLineFile(request.packet, std::move(*stored)) : QByteArray();
}

QByteArray AnswerInfoFile(const Request& request)
{
    const auto asked = ParseInfoRequest(request.packet);
    const auto data = asked ? ReadInfoFile(TypeOfPacket(request.packet), request.head.stock, *asked) : std::nullopt;
    return data ? BuildInfoAnswer(request.head, {{{}, asked->provider, asked->title, asked->path}, *data})
                : QByteArray();
}

QByteArray AnswerFinance(const Request& request)
{
    const QByteArray stored = ReadFile(BuildDataFilePath(request.head.stock, DataFileKind::Finance)).ValueOr({});
    ByteReader in(stored);
    return ListIfAny(request, ReadRecords<FinanceRecord>(in, in.Size() / FinanceRecord::kSize));
}

QByteArray AnswerMassData(const Request& request)
{
    const auto asked = ParseMassDataRequest(request.packet).value_or(MassDataRequest());
    MassDataAnswer answer{asked.serverBlock};
    std::set<MarketType> read;
    for (MarketType market : asked.markets) {
        if (read.insert(GetMarketKey(market)).second)
            std::ranges::copy(ReadMassDataFile(market), std::back_inserter(answer.trades));
    }
    return answer.trades.empty() ? QByteArray() : BuildMassDataAnswer(request.head, answer);
}

using Answerer = QByteArray (*)(const Request&);

constexpr std::pair<RequestType, Answerer> kAnswerers[] = {
    {RequestType::CodeTable, AnswerMarketIndexes},
    {RequestType::Trend, AnswerMinuteItems},
    {RequestType::OverlayTrend, AnswerMinuteItems},
    {RequestType::TrendVolumes, AnswerMinuteVolumes},
    {RequestType::OpenInterestTrend, AnswerOpenInterest},
    {RequestType::RealTime, AnswerRealTimeQuotes},
    {RequestType::QuoteFields, AnswerQuoteFields},
    {RequestType::SortedReport, AnswerSortedReport},
    {RequestType::StoredRanking, AnswerStoredAnswerFile},
    {RequestType::HistoryTrend, AnswerHistoryTrend},
    {RequestType::TickTrend, AnswerTickTrend},
    {RequestType::Ticks, AnswerTicks},
    {RequestType::LargeOrders, AnswerLargeOrders},
    {RequestType::LatestTicks, AnswerHeadRecords},
    {RequestType::HistoryTicks, AnswerDayTicks},
    {RequestType::TickSummary, AnswerTickSummary},
    {RequestType::DetailValues, AnswerChartValues},
    {RequestType::FinanceHistory, AnswerFinance},
    {RequestType::MassData, AnswerMassData},
};

Answerer FindAnswerer(RequestType type)
{
    if (IsInformation(type))
        return AnswerInfoFile;
    if (IsKLine(type))
        return AnswerFullKLine;
    const auto found = std::ranges::find(kAnswerers, type, &std::pair<RequestType, Answerer>::first);
    if (found != std::end(kAnswerers))
        return found->second;
    return IsMinuteSeriesFamily(type) ? AnswerMinuteSeries : nullptr;
}

} // namespace

void CopyAnswerHead(QByteArray& answer, const QByteArrayView* request)
{
    if (answer.size() < kEchoedHeadSize)
        answer.resize(kEchoedHeadSize);
    const QByteArrayView source =
        request ? request->first(std::min<qsizetype>(request->size(), kEchoedHeadSize)) : QByteArrayView();
    std::memset(answer.data(), 0, kEchoedHeadSize);
    if (!source.isEmpty())
        std::memcpy(answer.data(), source.data(), source.size());
}

QByteArray AnswerLocalRequest(QByteArrayView request, LocalReadMode mode)
{
    const auto type = TypeOfPacket(request);
    const int count = ByteReader(request).At(kEchoedHeadSize).I16();
    // Without quotes only information files, and the commentary, which has no local answer, go on.
    if (mode == LocalReadMode::InformationOnly && !IsInformation(type) && type != RequestType::Commentary)
        return {};
    const Answerer answer = FindAnswerer(type);
    if (!answer || request.size() < kBodyOffset + kBodyUnit * (count < 0 ? 1 : count))
        return {};
    ByteReader in(request);
    return answer({request, RequestHead::Read(in)});
}

bool DispatchLocalRequest(QByteArrayView packet, LocalReadMode mode,
                          const std::function<void(const QByteArray&)>& deliver)
{
    std::vector<QByteArrayView> requests{packet};
    if (TypeOfPacket(packet) == RequestType::Batch) {
        requests.clear();
        ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
        const int count = std::max<int>(in.I16(), 0);
        for (ByteReader length : in.Records(count, sizeof(quint16)))
            requests.push_back(in.Bytes(length.U16()));
        if (!in.Ok())
            return false;
    }
    for (QByteArrayView request : requests) {
        if (const QByteArray answer = AnswerLocalRequest(request, mode); !answer.isEmpty())
            deliver(answer);
    }
    return true;
}

} // namespace kav
