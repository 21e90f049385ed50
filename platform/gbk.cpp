#include "platform/gbk.h"

#include <QStringDecoder>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <memory>

namespace kav {
namespace {

constexpr int kFirstTrail = 0x40;
constexpr int kLastTrail = 0xFE;
constexpr char16_t kAsciiEnd = 0x80;

/// Both directions as tables, filled once from Qt's converter: that is too slow to open for every short name, and
/// cannot be shared between threads.
struct GbkTables {
    std::array<char16_t, 0x10000> toUnicode{};
    std::array<quint16, 0x10000> toGbk{};

    GbkTables()
    {
        // Every pair of a lead byte, each on a line of its own: a pair that decodes to one character is a character
        // of the set. The rows are written in place and their lines walked, the start of every program waits for it.
        QStringDecoder decoder("GBK");
        constexpr int kTrails = kLastTrail - kFirstTrail + 1;
        QByteArray row(3 * kTrails, '\n');
        for (int lead = 0x81; IsGbkLeadByte(quint8(lead)); ++lead) {
            for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
                row[3 * (trail - kFirstTrail)] = char(lead);
                row[3 * (trail - kFirstTrail) + 1] = char(trail);
            }
            const QString decoded = decoder.decode(row);
            int code = lead << 8 | kFirstTrail;
            qsizetype begin = 0;
            while (begin <= decoded.size()) {
                qsizetype end = decoded.indexOf(u'\n', begin);
                if (end < 0)
                    end = decoded.size();
                if (const QChar character = end - begin == 1 ? decoded[begin] : QChar();
                    character != QChar::ReplacementCharacter && character.unicode() >= kAsciiEnd) {
                    toUnicode[code] = character.unicode();
                    toGbk[character.unicode()] = quint16(code);
                }
                ++code;
                begin = end + 1;
            }
        }
    }
};

const GbkTables& Tables()
{
    static const GbkTables tables;
    return tables;
}

/// One byte, or the lead byte above the trail byte.
quint16 GbkCode(QChar character)
{
    if (character.unicode() < kAsciiEnd)
        return character.unicode();
    const quint16 code = Tables().toGbk[character.unicode()];
    return code ? code : '?';
}

int GbkSize(QChar character)
{
    return GbkCode(character) > 0xFF ? 2 : 1;
}

} // namespace

QString FromGbk(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    text.truncate(FromGbk(bytes, text.data()));
    return text;
}

qsizetype FromGbk(QByteArrayView bytes, QChar* out)
{
    QChar* const start = out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = quint8(bytes[i]);
        char16_t character = byte < kAsciiEnd ? byte : char16_t(QChar::ReplacementCharacter);
        if (IsGbkLeadByte(byte)) {
            if (i + 1 == bytes.size())
                break;
            if (const char16_t pair = Tables().toUnicode[byte << 8 | quint8(bytes[i + 1])]) {
                character = pair;
                ++i;
            }
        }
        *out++ = character;
    }
    return out - start;
}

QString FromGbkField(QByteArrayView field)
{
    return FromGbk(field.first(std::find(field.begin(), field.end(), '\0') - field.begin()));
}

QByteArray ToGbk(QStringView text)
{
    return ToGbk(text, text.size() * 2);
}

QByteArray ToGbk(QStringView text, qsizetype maxBytes)
{
    QByteArray bytes;
    bytes.reserve(std::clamp<qsizetype>(maxBytes, 0, text.size() * 2));
    for (QChar character : text) {
        if (bytes.size() + GbkSize(character) > maxBytes)
            break;
        const quint16 code = GbkCode(character);
        if (code > 0xFF)
            bytes.append(char(code >> 8));
        bytes.append(char(code));
    }
    return bytes;
}

qsizetype GbkLength(QStringView text)
{
    qsizetype length = 0;
    for (QChar character : text)
        length += GbkSize(character);
    return length;
}

QString CutToGbkLength(QStringView text, qsizetype maxBytes)
{
    qsizetype count = 0;
    while (count < text.size() && (maxBytes -= GbkSize(text[count])) >= 0)
        ++count;
    return text.first(count).toString();
}

QString ToTraditionalChinese(QStringView text)
{
    if (text.isEmpty())
        return {};
    // A transliterator is not to be shared between threads; each thread makes its own on first use.
    thread_local const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Hans-Hant", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!transliterator)
        return text.toString();
    icu::UnicodeString converted(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    transliterator->transliterate(converted);
    return QString(reinterpret_cast<const QChar*>(converted.getBuffer()), converted.length());
}

} // namespace kav
