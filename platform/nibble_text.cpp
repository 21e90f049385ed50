#include "platform/nibble_text.h"

namespace kav {

QByteArray EncodeNibbleText(QByteArrayView bytes)
{
    QByteArray text;
    for (const char byte : bytes)
        text.append(char('A' + (byte & 0xF))).append(char('A' + (static_cast<signed char>(byte) >> 4)));
    return text;
}

QByteArray DecodeNibbleText(QByteArrayView text)
{
    QByteArray bytes;
    for (qsizetype at = 0; at + 1 < text.size(); at += 2)
        bytes.append(char((text[at] - 'A') + 16 * (text[at + 1] - 'A')));
    return bytes;
}

} // namespace kav
