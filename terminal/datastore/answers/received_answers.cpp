#include "datastore/answers/received_answers.h"

#include "comm/records/quotes.h"
#include "comm/request_head.h"
#include "datastore/answers/side_files.h"
#include "datastore/answers/stored_type.h"
#include "datastore/files/file_io.h"
#include "datastore/files/history_file.h"
#include "datastore/files/intraday_file.h"
#include "datastore/files/mass_data_file.h"
#include "datastore/info/commentary.h"
#include "datastore/info/info_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "platform/files.h"

#include <new>

namespace kav {

namespace {

void LogWriteError(const QString& description, std::source_location where = std::source_location::current())
{
    LogStoreError(description, kStoreWriteSource, where);
}

template <typename Record>
QByteArray BytesOf(const std::vector<Record>& records)
{
    ByteWriter out;
    WriteRecords(out, records);
    return out.Take();
}

template <typename Record>
std::vector<Record> ListOf(QByteArrayView answer)
{
    return ParseRecordList<Record>(answer).value_or(std::vector<Record>());
}

void SaveQuote(const RealTimeEntry& entry)
{
    if (CMarketIntradayFile* file = GetIntradayFile(entry.code.marketType)) {
        file->WriteQuote(entry.code, entry.quote, GetRealTimeRecordSize(entry.code));
        file->WriteCommonBlock(entry.code, entry.common);
    }
}

void CopyMasked(std::span<qint32> to, std::span<const qint32> from, quint32 mask)
{
    for (std::size_t i = 0; i < to.size(); ++i) {
        if (mask >> i & 1)
            to[i] = from[i];
    }
}

void SaveQuoteFieldsAnswer(QByteArrayView packet)
{
    const auto answer = ParseQuoteFieldsAnswer(packet).value_or(QuoteFieldsAnswer());
    for (const RealTimeEntry& row : answer.rows) {
        auto stored = IsDomestic(row.code.marketType) && !row.code.IsIndex() ? ReadStoredQuote(row.code) : std::nullopt;
        if (!stored)
            continue;
        auto common = stored->common.ToFields();
        CopyMasked(common, row.common.ToFields(), answer.commonMask);
        CopyMasked(stored->quote.fields, row.quote.fields, answer.fieldMask);
        SaveQuote({stored->code, QuoteCommonBlock::FromFields(common), stored->quote});
    }
}

void SaveRankings(QByteArrayView packet)
{
    const auto answer = ParseRankingsAnswer(packet);
    if (!answer || qint16(answer->listMask) <= 0 || answer->rows.empty())
        return;
    constexpr int kRowsOffset = 24;
    if (!SaveCacheFile(GetRankingsFilePath(PacketStock(packet).marketType, answer->minutes),
                       packet.first(kRowsOffset + std::ssize(answer->rows) * RankingRow::kSize)))
        LogWriteError("打开81文件失败");
}

void SaveMinuteSeries(const StockCode& code, QByteArrayView packet, CMarketIntradayFile& file)
{
    const auto series = ParseMinuteSeries(packet, file.ReadMinutes(code).value_or(std::vector<MinuteItem>()));
    if (!series || series->items.empty())
        return;
    const auto type = TypeOfPacket(packet);
    file.WriteQuote(code, series->quote, std::min(MinuteSeriesQuoteSize(quint16(type)), GetRealTimeRecordSize(code)));
    if (MinuteSeriesHasCommonBlock(quint16(type)))
        file.WriteCommonBlock(code, series->common);
    file.WriteMinutes(code, series->items);
}

void SaveToday(const StockCode& code, DataFileKind kind, HistoryVersion version, QByteArray records)
{
    CHisDataBaseFile(BuildDataFilePath(code, kind), version)
        .WriteEntry({.date = GetMarketDate(code.marketType), .records = std::move(records)});
}

void SaveDayTrend(const StockCode& code, QByteArrayView packet)
{
    auto day = ParseDayTrend(packet);
    if (!day)
        return;
    if (day->date <= 0)
        day->date = GetMarketDate(code.marketType);
    ByteWriter out;
    day->Write(out);
    CHisDataBaseFile(BuildDataFilePath(code, DataFileKind::Trend), HistoryVersion::Trend)
        .WriteEntry({day->date, out.Data().first(DayTrend::kSummarySize), out.Data().sliced(DayTrend::kSummarySize)});
}

void SaveOrderHistory(const StockCode& code, QByteArrayView packet)
{
    const auto history = ParseOrderHistory(packet).value_or(OrderHistory());
    const qint32 today = GetMarketDate(code.marketType);
    const CHisDataBaseFile::Day day{.date = history.date ? history.date : today, .records = BytesOf(history.records)};
    const CHisDataBaseFile file(BuildDataFilePath(code, DataFileKind::OrderHistory), HistoryVersion::OrderBooks);
    const auto stored = day.date == today ? file.ReadEntry(today, today) : std::nullopt;
    if (!stored || stored->records.size() <= day.records.size())
        file.WriteEntry(day);
}

/// The file holds the answer's records and nothing else: a count of 0 leaves it empty.
void SaveRawRecords(const StockCode& code, QByteArrayView packet)
{
    ByteReader in(packet);
    const qint64 size = qint64(std::max<qint16>(in.Seek(16).I16(), 0)) * FinanceRecord::kSize;
    const QByteArrayView records = in.Seek(RequestHead::kSize).Bytes(size);
    if (records.size() != size)
        return;
    // Asked again whenever it is missing, so a file that cannot be written goes unlogged.
    if (const QString path = BuildDataFilePath(code, DataFileKind::Finance); !path.isEmpty())
        if (!SaveFile(path, records, {.flushToDisk = false}))
            return;
}

bool IsIntradayAnswer(RequestType type)
{
    return IsMinuteSeriesType(quint16(type)) || type == RequestType::LatestTicks;
}

void SaveStockAnswer(RequestType type, const StockCode& code, QByteArrayView answer)
{
    switch (type) {
    case RequestType::HistoryTrend:
    case RequestType::DayTrend: return SaveDayTrend(code, answer);
    case RequestType::TickTrend:
        if (const auto trend = ParseTickTrend(answer)) {
            SaveQuote({code, trend->common, trend->quote});
            SaveToday(code, DataFileKind::Ticks, HistoryVersion::Ticks, BytesOf(trend->ticks));
        }
        break;
    case RequestType::Ticks:
        return SaveToday(code, DataFileKind::Ticks, HistoryVersion::Ticks, BytesOf(ListOf<TickRecord>(answer)));
    case RequestType::TickSummary:
        return SaveToday(code, DataFileKind::TickSummary, HistoryVersion::TickSummary,
                         BytesOf(ListOf<IndexMinute>(answer)));
    case RequestType::LargeOrders: return SaveOrderHistory(code, answer);
    case RequestType::FinanceHistory: return SaveRawRecords(code, answer);
    default: break;
    }
}

QString SaveInformation(RequestType type, const StockRecord* stock, QByteArrayView packet)
{
    const auto answer = ParseInfoAnswer(packet);
    if (!answer || (type <= RequestType::InfoPath && !stock))
        return {};
    if (type == RequestType::FileUpdate && ApplyReceivedSideFile(answer->data, FileNamePart(answer->request.path)))
        return {};
    const QString path = SaveInfoFile(type, stock ? stock->stockCode : StockCode(), *answer);
    return type == RequestType::FileUpdate ? path : QString();
}

QString SaveAnswerContent(QByteArrayView answer)
{
    const StockRecord* stock = GetAnswerStockRecord(answer);
    if (answer.isEmpty())
        return {};
    const auto type = TypeOfPacket(answer);
    if (IsInformation(type))
        return SaveInformation(type, stock, answer);
    if (type == RequestType::RealTime || type == RequestType::SortedReport) {
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer))
            SaveQuote(entry);
    } else if (type == RequestType::QuoteFields) {
        SaveQuoteFieldsAnswer(answer);
    } else if (type == RequestType::StoredRanking) {
        SaveRankings(answer);
    } else if (type == RequestType::MassData) {
        WriteMassDataItems(ParseMassDataAnswer(answer).value_or(MassDataAnswer()).trades);
    } else if (type == RequestType::Commentary) {
        const CommentaryAnswer commentary = ParseCommentaryAnswer(answer);
        const CommentaryFolder folder = FindCommentaryFolder(commentary.sourceCode);
        for (const CommentaryItem& item : commentary.items)
            SaveCommentaryItem(item, folder);
    } else if (IsIntradayAnswer(type)) {
        SaveIntradayAnswer(answer);
    } else if (stock) {
        SaveStockAnswer(type, stock->stockCode, answer);
    }
    return {};
}

} // namespace

const StockRecord* GetAnswerStockRecord(QByteArrayView answer)
{
    if (answer.isEmpty()) {
        LogWriteError("实时数据保存:数据头错误");
        return nullptr;
    }
    const StockCode headStock = PacketStock(answer);
    return headStock.marketType != kAnyMarket ? GetStockRecord(headStock) : nullptr;
}

bool SaveIntradayAnswer(QByteArrayView answer)
{
    const StockRecord* stock = GetAnswerStockRecord(answer);
    const auto type = TypeOfPacket(answer);
    CMarketIntradayFile* file =
        stock && IsIntradayAnswer(type) ? GetIntradayFile(stock->stockCode.marketType) : nullptr;
    if (!file)
        return false;
    if (type == RequestType::LatestTicks)
        return file->WriteLatestTicks(stock->stockCode, ListOf<TickRecord>(answer));
    SaveMinuteSeries(stock->stockCode, answer, *file);
    return true;
}

QString SaveReceivedAnswer(QByteArrayView answer)
{
    try {
        return SaveAnswerContent(answer);
    } catch (const std::bad_alloc&) {
        LogWriteError("MemoryException");
    }
    return {};
}

} // namespace kav
