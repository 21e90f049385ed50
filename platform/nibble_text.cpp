/*
 * Converts bytes to letter pairs and back by signed arithmetic on 'A'.
 */
#include "platform/nibble_text.h"

namespace kav {

QByteArray EncodeNibbleText(QByteArrayView bytes)
{
    QByteArray text;
    for (const char byte : bytes) {
        const int value = static_cast<signed char>(byte);
        // 0x61 gives "BG" (1, then 6). 0xFF is -1 and gives "@A", which decodes to -1 + 0, the
        // same byte.
        text.append(char('A' + value % 16)).append(char('A' + value / 16));
    }
    return text;
}

QByteArray DecodeNibbleText(QByteArrayView text)
{
    QByteArray bytes;
    // A zero where a pair begins ends the text.
    for (qsizetype at = 0; at + 1 < text.size() && text[at] != '\0'; at += 2)
        bytes.append(char((text[at] - 'A') + 16 * (text[at + 1] - 'A')));
    return bytes;
}

} // namespace kav
