/*
 * Holds the stateless functions behind the account service's messages. BuildLoginFrame puts a head
 * before a payload, and TakeLoginFrame cuts one whole frame at a time from a buffer that the
 * caller keeps and fills. AnswerValue and LeadingInteger then read single values from the text.
 */
#include "login/login_protocol.h"

#include "platform/bytes.h"

#include <array>
#include <numeric>

namespace kav {

namespace {

constexpr quint16 kFrameTag = 1974;
constexpr int kFrameHeadSize = 6;

} // namespace

QByteArray LoginStreamCipher(QByteArray data, const QByteArray& key)
{
    // RC4, except that the state starts at 1.
    std::array<quint8, 256> state;
    // The count wraps, so the state holds 1 to 255 and then 0: still each byte value once.
    std::iota(state.begin(), state.end(), quint8(1));
    quint8 j = 0;
    // An empty key skips the mixing, which also avoids a remainder by zero.
    for (int i = 0; i < std::ssize(state) && !key.isEmpty(); ++i) {
        j = quint8(j + state[i] + key[i % key.size()]);
        std::swap(state[i], state[j]);
    }
    quint8 i = j = 0;
    for (char& byte : data) {
        j = quint8(j + state[++i]);
        std::swap(state[i], state[j]);
        // The XOR stream depends on the key alone, so a second pass restores the data. It restarts
        // with each call, so a payload must be passed whole.
        byte = char(byte ^ state[quint8(state[i] + state[j])]);
    }
    return data;
}

QByteArray BuildLoginFrame(const QByteArray& payload)
{
    ByteWriter head;
    head.U16(kFrameTag).I32(qint32(payload.size()));
    return head.Take() + payload;
}

bool IsLoginFrameHead(QByteArrayView buffer)
{
    ByteReader head(buffer);
    const quint16 tag = head.U16();
    const qint32 length = head.I32();
    return head.Ok() && tag == kFrameTag && length > 0;
}

LoginFrame TakeLoginFrame(QByteArray& buffer)
{
    if (buffer.size() < kFrameHeadSize)
        return {};
    // Six bytes are present here, so a failure means a wrong tag or length, not missing data.
    if (!IsLoginFrameHead(buffer)) {
        buffer.clear();
        return {LoginFrame::NotAFrame};
    }
    ByteReader head(buffer);
    head.U16();
    const qint32 length = head.I32();
    // Checked before waiting for the payload; otherwise a huge claimed length would keep the
    // buffer growing.
    if (length > kLargestLoginPayload) {
        buffer.clear();
        return {LoginFrame::TooLong};
    }
    // A length of 10 needs 16 bytes: with 12 the buffer stays untouched, with 20 the last 4 remain
    // for the next call.
    if (buffer.size() < kFrameHeadSize + length)
        return {};
    LoginFrame frame{LoginFrame::Whole, buffer.mid(kFrameHeadSize, length)};
    buffer.remove(0, kFrameHeadSize + length);
    return frame;
}

std::optional<int> LeadingInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = trimmed.startsWith('-') || trimmed.startsWith('+') ? 1 : 0;
    const qsizetype digits = end;
    // isDigit also accepts digits of other scripts, so the limit keeps to ASCII.
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 0x80)
        ++end;
    if (end == digits)
        return std::nullopt;
    bool ok = false;
    const int number = trimmed.left(end).toInt(&ok);
    // "12abc" gives 12; digits beyond the range of int give nothing.
    return ok ? std::optional(number) : std::nullopt;
}

QString ExtractBetween(const QString& text, const QString& start, const QString& end)
{
    if (text.size() <= start.size() + end.size())
        return {};
    const qsizetype at = text.indexOf(start, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    const QString rest = text.mid(at + start.size());
    // When the end marker is missing, indexOf gives -1, and left(-1) returns the whole rest.
    return rest.left(rest.indexOf(end, 0, Qt::CaseInsensitive));
}

QString AnswerValue(const QString& answer, const QString& key)
{
    return ExtractBetween(answer, key + '=', "\r\n");
}

} // namespace kav
