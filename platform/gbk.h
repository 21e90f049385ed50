#pragma once

#include "platform/export.h"

#include <QByteArray>
#include <QString>

// Files and packets hold GBK. The second byte of a character can be '|', '\', '[' or '@', so decode a text before
// searching or splitting it.
KAV_PLATFORM_BEGIN_EXPORTS
namespace kav {

/// Bytes that form no character become U+FFFD; half a character at the end is dropped.
QString FromGbk(QByteArrayView bytes);
/// The same into `out`, which has room for `bytes.size()` characters; how many it wrote.
qsizetype FromGbk(QByteArrayView bytes, QChar* out);

/// A fixed-size field: the text ends at the first zero byte, or with the field.
QString FromGbkField(QByteArrayView field);

/// Characters that GBK lacks become '?'.
QByteArray ToGbk(QStringView text);

/// As many whole characters as fit into `maxBytes`.
QByteArray ToGbk(QStringView text, qsizetype maxBytes);

qsizetype GbkLength(QStringView text);

/// The longest start of the text that takes at most `maxBytes` in GBK.
QString CutToGbkLength(QStringView text, qsizetype maxBytes);

/// The text with its simplified Chinese characters written as traditional ones; other characters stay.
QString ToTraditionalChinese(QStringView text);

constexpr bool IsGbkLeadByte(quint8 byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace kav
KAV_PLATFORM_END_EXPORTS
