/*
 * Builds and parses the packets of one relayed service and turns two of its record kinds into
 * table cells. A request names a sub-function and an item; ParsePyrAnswer reads the sub-function
 * of the answer and fills the part of PyrAnswer that belongs to it. The Write functions mirror the
 * parser field by field, so order and widths must change on both sides together, along with the
 * record's kSize.
 */
#include "infoservice/theme/pyr_records.h"

#include "comm/request_type.h"
#include "platform/bytes.h"
#include "platform/gbk.h"

#include <cmath>

namespace kav {
namespace {

constexpr int kConnectionByte = 4; ///< connection kind 1 in bits 2-7
constexpr int kFunctionOffset = 20;
// Record answers hold a two-byte count here and the records from 24; text answers hold a four-byte
// number here and the text from 26.
constexpr int kBodyOffset = 22;
constexpr int kRecordsOffset = 24;
constexpr int kTextOffset = 26;
constexpr std::uint8_t kUp = 1;
constexpr std::uint8_t kDown = 255;

/// A text of a fixed field, up to its first zero.
QString FieldText(ByteReader& in, int width)
{
    // The width is cut to what is left of the input. A field without a zero is taken whole.
    QByteArray raw = in.Bytes(std::min<qsizetype>(width, std::max<qsizetype>(in.Remaining(), 0))).toByteArray();
    if (const qsizetype end = raw.indexOf('\0'); end >= 0)
        raw.truncate(end);
    return FromGbk(raw);
}

void WriteField(ByteWriter& out, const QString& text, int width)
{
    const QByteArray bytes = ToGbk(text, width - 1);
    // Fills the field to exactly its width, so that the next one starts in place: 6 bytes of text
    // in a field of 20 get 14 zeros.
    out.Bytes(bytes).Zeros(width - int(bytes.size()));
}

QString SignedPercent(float value, bool zeroBelowEpsilon)
{
    // At 0.0000001 the flag gives the dash, while the exact comparison lets the value through as
    // "+0.00%". A negative value brings its own minus sign.
    if (zeroBelowEpsilon ? std::fabs(value) < 0.000001f : value == 0)
        return " －";
    return QString::asprintf(value > 0 ? "+%.2f%%" : "%.2f%%", double(value));
}

QString Marked(const QString& text, std::uint8_t mark)
{
    if (mark == kUp)
        return '+' + text + "↑";
    if (mark == kDown)
        return '-' + text + "↓";
    return text;
}

} // namespace

QByteArray BuildPyrRequest(PyrFunction function, std::uint8_t requestId, std::uint32_t owner, std::int32_t item)
{
    return PyrRequest{.function = function, .requestId = requestId, .owner = owner, .item = item}.Write();
}

QByteArray PyrRequest::Write() const
{
    ByteWriter out;
    out.U16(std::uint16_t(RequestType::PushRegistration)).U8(requestId).U8(kConnectionByte).U32(owner).Zeros(8);
    // Behind the 16-byte head the function lands at byte 24 and the item at 28, unlike in an
    // answer, which has its function at 20.
    out.U16(2).U16(0).U32(0).U16(std::uint16_t(function)).U16(1).I32(item).U32(0);
    QByteArray packet = out.Take();
    packet.resize(kSize, '\0');
    return packet;
}

QString ViewpointRecord::Code() const
{
    // Widening before llabs keeps the lowest 32-bit value from overflowing. 1000001 leaves 1,
    // which becomes "000001".
    const std::int64_t digits = std::llabs(std::int64_t(number)) % 1000000;
    return QString::number(digits).rightJustified(6, '0');
}

std::optional<PyrAnswer> ParsePyrAnswer(QByteArrayView bytes)
{
    ByteReader in(bytes);
    if (in.U16() != std::uint16_t(RequestType::PushRegistration))
        return std::nullopt;
    PyrAnswer answer;
    // The number is not checked against the enum: an unknown one matches no case below and comes
    // back as an answer with nothing filled in.
    answer.function = PyrFunction(in.At(kFunctionOffset).U16());
    if (!in.Ok())
        return std::nullopt;
    const auto records = [&](int size) {
        const int count = in.At(kBodyOffset).U16();
        in.Seek(kRecordsOffset);
        // The announced count is only an upper limit. With 5 announced, 300 bytes left and records
        // of 112, two are read and the partial third is dropped.
        return std::min<qsizetype>(count, std::max<qsizetype>(in.Remaining(), 0) / size);
    };
    switch (answer.function) {
    case PyrFunction::NoData: answer.noDataFunction = in.At(kBodyOffset).U16(); break;
    case PyrFunction::Themes:
        for (qsizetype i = 0, n = records(ThemeRecord::kSize); i < n; ++i) {
            // A reader of its own keeps each record's fields inside its bytes, while the outer
            // reader moves on by the full record size. The braces evaluate their reads from left
            // to right, so time comes before id.
            ByteReader item(in.Bytes(ThemeRecord::kSize));
            ThemeRecord record{.time = item.I32(), .id = item.I32()};
            record.title = FieldText(item, 84);
            record.percent1 = item.F32();
            record.percent2 = item.F32();
            record.percent3 = item.F32();
            record.count = item.I32();
            record.count2 = item.I32();
            answer.themes.push_back(record);
        }
        break;
    case PyrFunction::AffectedStocks:
        for (qsizetype i = 0, n = records(StockCode::kSize); i < n; ++i)
            answer.stocks.push_back(StockCode::Read(in));
        break;
    case PyrFunction::Tracking:
        for (qsizetype i = 0, n = records(TrackingRecord::kSize); i < n; ++i) {
            ByteReader item(in.Bytes(TrackingRecord::kSize));
            // The first six bytes are skipped; WriteTrackingRecord fills them with zeros.
            item.Seek(6);
            TrackingRecord record{.date = item.I32(), .articleId = item.I32()};
            record.title = FieldText(item, 150);
            answer.tracking.push_back(record);
        }
        break;
    case PyrFunction::Viewpoints:
        for (qsizetype i = 0, n = records(ViewpointRecord::kSize); i < n; ++i) {
            ByteReader item(in.Bytes(ViewpointRecord::kSize));
            ViewpointRecord record{.number = item.I32(), .date = item.I32()};
            record.text1 = FieldText(item, 20);
            record.text2 = FieldText(item, 20);
            record.text3 = FieldText(item, 20);
            record.value1 = item.F32();
            record.rangeLow = item.F32();
            record.rangeHigh = item.F32();
            record.attention = item.F32();
            record.mark1 = item.U8();
            record.rangeMark = item.U8();
            record.mark3 = item.U8();
            record.description = FieldText(item, 49);
            // Steps over one unused byte, without which the last two fields would be read one
            // place too early.
            item.U8();
            record.colourClass = item.U8();
            record.sign3 = item.U8();
            answer.viewpoints.push_back(record);
        }
        break;
    case PyrFunction::Background:
    case PyrFunction::Article:
        // The number only tells whether there is a text and is not used as its length: the text
        // runs to its first zero or the end. Otherwise the optional stays unset, which differs
        // from an empty text.
        if (in.At(kBodyOffset).I32() > 0) {
            in.Seek(kTextOffset);
            answer.text = FieldText(in, int(std::max<qsizetype>(in.Remaining(), 0)));
        }
        break;
    }
    if (!in.Ok())
        return std::nullopt;
    return answer;
}

QByteArray BuildPyrAnswer(const QByteArray& requestHead16, PyrFunction function, const QByteArray& body)
{
    ByteWriter out;
    // The request's head brings the type that ParsePyrAnswer tests. Padding to 20 puts the
    // function at its offset and the body at 22, so the body has to begin with its own count or
    // number.
    out.Bytes(requestHead16.left(16)).PadTo(20).U16(std::uint16_t(function)).Bytes(body);
    return out.Take();
}

QByteArray WriteThemeRecord(const ThemeRecord& record)
{
    ByteWriter out;
    out.I32(record.time).I32(record.id);
    WriteField(out, record.title, 84);
    out.F32(record.percent1).F32(record.percent2).F32(record.percent3).I32(record.count).I32(record.count2);
    return out.Take();
}

QByteArray WriteTrackingRecord(const TrackingRecord& record)
{
    ByteWriter out;
    out.Zeros(6).I32(record.date).I32(record.articleId);
    WriteField(out, record.title, 150);
    return out.Take();
}

QByteArray WriteViewpointRecord(const ViewpointRecord& record)
{
    ByteWriter out;
    out.I32(record.number).I32(record.date);
    WriteField(out, record.text1, 20);
    WriteField(out, record.text2, 20);
    WriteField(out, record.text3, 20);
    out.F32(record.value1).F32(record.rangeLow).F32(record.rangeHigh).F32(record.attention);
    out.U8(record.mark1).U8(record.rangeMark).U8(record.mark3);
    WriteField(out, record.description, 49);
    out.U8(0).U8(record.colourClass).U8(record.sign3);
    return out.Take();
}

QStringList ThemeCells(const ThemeRecord& record)
{
    const auto time = std::uint32_t(record.time);
    // 93005 gives 9 and 3005 / 100 = 30, shown as "09:30".
    return {QString::asprintf("%02u:%02u", time / 10000, time % 10000 / 100),
            record.title,
            SignedPercent(record.percent1, false),
            SignedPercent(record.percent2, true),
            QString::number(record.count),
            std::fabs(record.percent3) < 0.000001f ? QString(" －")
                                                   : QString::asprintf("%.0f%%", double(record.percent3)),
            record.count2 == 0 ? QString("New") : QString::number(record.count2)};
}

ViewpointCells FormatViewpointCells(const ViewpointRecord& record)
{
    const auto date = std::uint32_t(record.date);
    QString text3 = record.text3;
    // Sign and arrow come from separate fields and may disagree, so Marked, which draws both from
    // one mark, does not fit here.
    if (record.sign3 == kUp)
        text3 = '+' + text3;
    else if (record.sign3 == kDown)
        text3 = '-' + text3;
    if (record.mark3 == kUp)
        text3 += "↑";
    else if (record.mark3 == kDown)
        text3 += "↓";
    // 20240315 / 100 % 100 is 3 and 20240315 % 100 is 15, shown as "03-15".
    return {.date = QString::asprintf("%02u-%02u", date / 100 % 100, date % 100),
            .text1 = record.text1,
            .text2 = record.text2,
            .attention = QString::asprintf("%.0f次关注", double(record.attention)),
            .text3 = text3,
            .value1 = Marked(QString::asprintf("%.3f", double(record.value1)), record.mark1),
            .range = Marked(QString::asprintf("%.2f~%.2f", double(record.rangeLow), double(record.rangeHigh)),
                            record.rangeMark)};
}

} // namespace kav
