/*
 * Packs the download requests of the quote server and takes its answers apart. A request begins
 * with the 22-byte head from BeginDownloadPacket, and the builders pad or append to the fixed
 * layout behind it. ParseDownloadAnswer checks the packet type, reads the operation word and
 * passes its reader by value to the parser for lists, K-lines or today's files, which goes by
 * absolute offsets. A malformed answer gives nullopt. The byte views in a result need the caller's
 * buffer to stay alive.
 */
#include "download/protocol/download_packets.h"

#include "comm/request_type.h"
#include "platform/bytes.h"
#include "platform/paths.h"

namespace kav {
namespace {

constexpr int kRequestSize = 62;
constexpr std::uint16_t kListCount = 5;
constexpr std::uint16_t kModifyCount = 298;
constexpr int kModifyHeadSize = 308;
constexpr int kModifyTailSize = 17;
constexpr int kMarketEntrySize = 66;
constexpr int kMarketNameSize = 64;
constexpr int kFileNameSize = 256;
constexpr int kTrailSize = 16;

ByteWriter BeginDownloadPacket(quint32 owner, std::uint16_t count, DownloadOperation operation)
{
    ByteWriter out;
    out.U16(quint16(RequestType::DataDownload)).U8(0).U8(0).U32(owner).Zeros(8).U16(count).Zeros(2);
    out.U16(quint16(operation));
    return out;
}

/// A field of that size that holds a terminated plain name.
std::optional<QString> ReadPlainName(ByteReader& in, qsizetype fieldSize)
{
    // The zero has to lie within the field: TerminatedText then stops there, and a reader over
    // this field alone cannot run on into the bytes behind it.
    const QByteArrayView field = in.Bytes(fieldSize);
    if (!in.Ok() || !field.contains('\0'))
        return std::nullopt;
    ByteReader text(field);
    QString name = text.TerminatedText();
    return IsSafeName(name) ? std::optional(std::move(name)) : std::nullopt;
}

std::optional<DownloadAnswer> ParseMarketList(ByteReader in)
{
    const quint32 count = in.At(22).U32();
    in.Seek(26);
    MarketList list;
    // Dividing the bytes left avoids the overflow that count * 66 could have in 32 bits. With 200
    // bytes left, 3 entries pass and 4 are refused before any record is read.
    if (count > quint32(in.Remaining() / kMarketEntrySize))
        return std::nullopt;
    for (ByteReader entry : in.Records(count, kMarketEntrySize)) {
        DownloadMarket market{.type = entry.U16()};
        market.name = entry.Text(kMarketNameSize);
        list.markets.push_back(std::move(market));
    }
    return in.Ok() ? std::optional<DownloadAnswer>(std::move(list)) : std::nullopt;
}

std::optional<DownloadAnswer> ParseKLines(ByteReader in, DownloadOperation operation)
{
    KLineDownload answer{.operation = operation};
    ByteReader code = in.At(8);
    answer.stock = StockCode::Read(code);
    answer.period = DownloadPeriod(in.At(18).U16());
    const quint32 length = in.At(22).U32();
    in.Seek(26);
    if (!in.Ok() || !code.Ok() || !IsPlainCode(answer.stock))
        return std::nullopt;
    // An answer cut short is still the stock's: its file is then left as it is, and the window says so.
    answer.cutShort = quint64(length) > quint64(in.Remaining());
    // The length is clamped so that a short answer still yields its bytes: with 400 announced and
    // 100 left, data holds 100 and cutShort is set.
    answer.data = in.Bytes(answer.cutShort ? in.Remaining() : qsizetype(length));
    return answer;
}

std::optional<DownloadAnswer> ParseTodayFile(ByteReader in)
{
    const quint32 length = in.At(22).U32();
    in.Seek(26);
    std::optional<QString> name = ReadPlainName(in, kFileNameSize);
    // Unlike K-lines, a file that is short of its length is refused whole, by the in.Ok() test
    // below. The data begins at 282, after the 256-byte name.
    const QByteArrayView data = in.Bytes(qsizetype(length));
    if (!name || !in.Ok())
        return std::nullopt;
    return TodayFile{std::move(*name), data};
}

} // namespace

std::uint32_t TimeToMinuteTime(const QDateTime& time)
{
    if (!time.isValid())
        return 0;
    const QDateTime local = time.toLocalTime();
    const QDate date = local.date();
    const QTime clock = local.time();
    // 15 March 2024, 09:31 local time gives 3403150931: 34 years, then 03, 15, 09 and 31 in two
    // digits each.
    return std::uint32_t(date.year() - 1990) * 100000000u + std::uint32_t(date.month()) * 1000000u +
           std::uint32_t(date.day()) * 10000u + std::uint32_t(clock.hour()) * 100u + std::uint32_t(clock.minute());
}

std::uint32_t DayStartMinuteTime(const QDate& date)
{
    const std::uint32_t value = TimeToMinuteTime(QDateTime(date, QTime(0, 0)));
    // The last four digits are hour and minute; taking them off leaves 3403150000 for 15 March
    // 2024. An invalid date gives 0.
    return value - value % 10000;
}

QByteArray BuildDownloadListRequest(quint32 owner)
{
    ByteWriter out = BeginDownloadPacket(owner, kListCount, DownloadOperation::List);
    return out.PadTo(kRequestSize).Take();
}

QByteArray BuildDownloadRequest(const DataDownloadRequest& request)
{
    const auto count = std::uint32_t(request.items.size());
    ByteWriter out = BeginDownloadPacket(request.owner, std::uint16_t(count + 5), request.operation);
    // These fields fill 22 to 46: the flag byte lands at 38 and the item count at 42, with the
    // 8-byte codes behind it. The order of the writes is the layout.
    out.U32(std::uint32_t(request.period)).U32(request.start).U32(request.end).Zeros(4);
    out.U8(kDownloadAlwaysSet | (request.noToday ? kDownloadNoToday : 0)).Zeros(3).U32(count);
    for (const DownloadItem& item : request.items)
        item.code.Write(out);
    return out.Zeros(kTrailSize).Take();
}

QByteArray BuildModifyRequest(quint32 owner, DownloadPeriod period, const StockCode& stock,
                              std::span<const KLineRecord> bars)
{
    ByteWriter out = BeginDownloadPacket(owner, kModifyCount, DownloadOperation::Modify);
    out.U32(std::uint32_t(period)).PadTo(46);
    stock.Write(out);
    // The head is padded to 304 so that its last four bytes hold the byte length of the bars: two
    // bars of 40 bytes give 80.
    out.PadTo(kModifyHeadSize - 4).U32(std::uint32_t(bars.size() * KLineRecord::kFileSize));
    for (const KLineRecord& bar : bars)
        bar.WriteFile(out);
    return out.Zeros(kModifyTailSize).Take();
}

std::optional<DownloadAnswer> ParseDownloadAnswer(QByteArrayView answer)
{
    ByteReader in(answer);
    if (RequestType(in.U16()) != RequestType::DataDownload)
        return std::nullopt;
    const auto operation = DownloadOperation(in.At(16).U16());
    if (answer.size() < 18)
        return std::nullopt;
    switch (operation) {
    case DownloadOperation::List: return ParseMarketList(in);
    case DownloadOperation::Download:
    case DownloadOperation::Merge: return ParseKLines(in, operation);
    case DownloadOperation::TodayFiles: return ParseTodayFile(in);
    case DownloadOperation::Delete: {
        ByteReader code = in.At(8);
        const StockCode stock = StockCode::Read(code);
        return code.Ok() ? std::optional<DownloadAnswer>(ServerDeleted{stock}) : std::nullopt;
    }
    case DownloadOperation::EndOfRun: return EndOfRun{};
    default: return UnknownDownload{};
    }
}

std::optional<QString> ParseNoticeAnswer(QByteArrayView answer)
{
    ByteReader in(answer);
    if (RequestType(in.U16()) != RequestType::Notice)
        return std::nullopt;
    const quint32 length = in.At(16).U32();
    in.Seek(20);
    const QByteArrayView text = in.Bytes(qsizetype(length));
    if (length == 0 || !in.Ok())
        return std::nullopt;
    return ByteReader(text).Text(text.size());
}

bool IsPlainCode(const StockCode& code)
{
    // An empty code stands for a whole market, so it names no stock file.
    return !code.IsEmpty() && IsSafeName(code.GetTrimmedCode());
}

} // namespace kav
