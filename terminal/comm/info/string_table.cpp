/*
 * Forms table requests from a template with placeholders, and turns answers into columns found by
 * name. `CheckStringTableAnswer` first tests the layers around the text, then gives the text to
 * `ParseStringTableAnswer`; a malformed answer at either stage comes back as a negative status.
 */
#include "comm/info/string_table.h"

#include "comm/info/info_protocol.h"
#include "platform/numbers.h"

namespace kav {
namespace {

/// What the body head holds in place of an owner.
constexpr quint32 kNoOwner = 0x08080808;
constexpr int kCountFields = 2;
constexpr int kMalformedTable = -99;
constexpr char kBadShape[] = "行列返回错误！";

std::optional<QString> FormatValue(QChar letter, const QString& value)
{
    switch (letter.toUpper().unicode()) {
    case 'D': return QString::number(LeadingInt(value));
    case 'S': return value;
    case 'C': return value.isEmpty() ? "0" : value.left(1);
    default: return std::nullopt;
    }
}

StringTableAnswer ParseStringTableAnswer(const InfoBodyHead& head, const QString& text)
{
    const QStringList fields = SplitByText(text, kInfoSeparator);
    if (fields.size() < kCountFields)
        return {kMalformedTable, fields.value(0)};
    const qint64 columns = LeadingInt(fields[0]);
    const qint64 rows = LeadingInt(fields[1]);
    if (columns < 1)
        return {-1, kBadShape};
    // The division rounds down: 3 columns and 1 row accept 6 to 8 fields after the counts. Fewer
    // are refused, which keeps the indexes below in range.
    if (rows < 0 || rows + 1 != (fields.size() - kCountFields) / columns)
        return {kMalformedTable, kBadShape};

    StringTableAnswer answer{head.error};
    for (qint64 column = 0; column < columns; ++column) {
        QStringList values;
        for (qint64 row = 1; row <= rows; ++row)
            values.append(fields[kCountFields + row * columns + column]);
        answer.columns[fields[kCountFields + column]] = values;
    }
    if (head.error != 0)
        answer.errorText = answer.columns.value("error_info").value(0);
    return answer;
}

} // namespace

QByteArray FormatStringTableRequest(const QStringList& values, const QString& format, quint32 owner, int function)
{
    // "2,1,\r\n%s,%d,\r\n" splits into "2,1,\r\n", "s," and "d,\r\n": the first piece is fixed
    // text, and each later one starts with its letter. With fewer values than placeholders the
    // text ends after the last one filled.
    const QStringList pieces = format.split('%', Qt::SkipEmptyParts);
    if (values.isEmpty() || values.size() >= pieces.size())
        return {};
    QString text = pieces[0];
    for (qsizetype index = 0; index < values.size(); ++index) {
        if (values[index].contains(',') || values[index].contains(kInfoSeparator))
            return {};
        const QString& piece = pieces[index + 1];
        if (const std::optional<QString> value = FormatValue(piece[0], values[index]))
            text += *value + piece.mid(1);
    }
    // Commas turn into separators only now, with the values already in place, so a value with a
    // comma had to be refused above.
    text.remove("\r\n").replace(',', kInfoSeparator);
    return WrapInfoRequest(BuildStringTableRequest(function, text), owner);
}

QByteArray BuildStringTableRequest(int function, const QString& text)
{
    return BuildInfoRequestBody(text, function, kNoOwner);
}

StringTableAnswer CheckStringTableAnswer(QByteArrayView bytes)
{
    const InfoPayload payload = InfoPayload::Parse(bytes);
    if (payload.prefixDisagrees)
        return {-2, "Worning!!!!"};
    const StringTableAnswer badLength{-5, "数据包Packet数据长度错误"};
    switch (payload.fault) {
    case InfoPayload::Fault::ShortPrefix: return {-1};
    case InfoPayload::Fault::ShortFrame: return {-3, "数据Tcp头长度错误"};
    case InfoPayload::Fault::CheckWord: return {-4, "数据头校验错误"};
    case InfoPayload::Fault::FrameLength: return badLength;
    case InfoPayload::Fault::None: break;
    }

    if (payload.head.function == InfoBodyHead::kNoticeFunction) {
        if (payload.NoticeText().empty())
            return {-10, "验证(-30000)长度错误"};
        // A notice is parsed like a table; a plain message splits into one field and so comes back
        // as status -99 with the message as error text.
        return ParseStringTableAnswer(payload.head, FromGbk(payload.NoticeText()));
    }
    // The length counts bytes, so it is tested and the text cut before the GBK is decoded.
    if (payload.head.textLength > payload.Rest().size())
        return badLength;
    return ParseStringTableAnswer(payload.head, FromGbk(payload.Rest().first(payload.head.textLength)));
}

} // namespace kav
