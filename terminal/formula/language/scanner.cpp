/*
 * Reads formula text through a cursor that treats ASCII and full-width characters alike.
 * Punctuation and blanks are folded as they are looked at, while the held text stays as typed.
 * Numbers and names are put into normal form only once they are cut out. A read that finds nothing
 * leaves the cursor where it was.
 */
#include "formula/language/scanner.h"

namespace kav {
namespace {

// The two strings run in parallel: 》 and 〉 both fold to the > at their own index. A new pair must
// go in at the same place in both, as the assertion compares only the lengths.
constexpr QStringView kWideTokens = u"＋－＊／！（）｜；，：＞》〉＜《〈＝．。＄＃　＂“”＇‘’";
constexpr QStringView kAsciiTokens = u"+-*/!()|;,:>>><<<=..$# \"\"\"'''";
static_assert(kWideTokens.size() == kAsciiTokens.size());
/// What ends a name besides the full-width blank. The curved single quotes are not among them.
constexpr QStringView kWidePunctuation = u"！＠＃＄％＾＆＊（）｜｛｝：；＇＂“”＜＞《》〈〉，．。／？－＋＝";
// The full-width ＆ is listed itself because kWideTokens lacks it, so folding leaves it as it is.
constexpr QStringView kBeforeSign = u"(,&|!-=><＆";
// Full-width capitals lie at this same distance from the ASCII ones, so NormaliseName uses it too.
constexpr int kWideOffset = u'０' - u'0';

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool IsDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９');
}

bool IsWideDigit(QChar c)
{
    return c >= u'０' && c <= u'９';
}

} // namespace

int IsNumberChar(QChar c)
{
    if (c.unicode() < 0x80)
        return c == u'.' ? 1 : 0;
    return IsWideDigit(c) || FoldWidth(c) == u'.' ? 2 : 0;
}

int IsNameLetter(QChar c)
{
    return c.unicode() >= 0x80 && IsNameBreak(c) == 1 ? 1 : 0;
}

int IsNameBreak(QChar c)
{
    if (c.unicode() < 0x80)
        return 0;
    return c == u'　' || kWidePunctuation.contains(c) ? 2 : 1;
}

int FullWidthDigitToAscii(QChar& c)
{
    if (c == u'．' || c == u'。') {
        c = u'.';
        return 0;
    }
    if (IsWideDigit(c)) {
        c = QChar(c.unicode() - kWideOffset);
        return 1;
    }
    return -1;
}

QString NormaliseNumberText(QString text)
{
    for (QChar& c : text) {
        if (c.unicode() >= 0x80)
            FullWidthDigitToAscii(c);
    }
    return text;
}

char16_t FoldWidth(QChar c)
{
    const qsizetype index = c.unicode() < 0x80 ? -1 : kWideTokens.indexOf(c);
    return (index < 0 ? c : kAsciiTokens[index]).unicode();
}

QString NormaliseName(const QString& name)
{
    // Raising comes first, as the range test below knows only capitals: "ｍａ５" becomes "ＭＡ５", then
    // "MA5".
    QString normal = name.toUpper();
    for (QChar& c : normal) {
        if (c >= u'Ａ' && c <= u'Ｚ')
            c = QChar(c.unicode() - kWideOffset);
        FullWidthDigitToAscii(c);
    }
    return normal;
}

QString NormaliseKey(const QString& name)
{
    return NormaliseName(name).trimmed();
}

bool Scanner::Accept(char16_t token)
{
    const bool found = Peek() == token;
    m_position += found;
    return found;
}

bool Scanner::SkipBlanks()
{
    for (;;) {
        while (IsBlank(Peek()))
            Advance();
        const QStringView rest = Rest();
        qsizetype length = 0;
        // Openers are matched unfolded, so full-width slashes start no comment. The newline stays
        // for the next round's blanks.
        if (rest.startsWith(u"//")) {
            const qsizetype end = rest.indexOf(u'\n');
            length = end < 0 ? rest.size() : end;
        } else if (rest.startsWith(u"/*")) {
            const qsizetype end = rest.indexOf(u"*/", 2);
            length = end < 0 ? 0 : end + 2;
        } else if (rest.startsWith(u'{')) {
            // Without a closing brace this is -1 + 1 = 0, which returns false below with the
            // cursor still on the opener.
            length = rest.indexOf(u'}') + 1;
        } else {
            return true;
        }
        if (length == 0)
            return false;
        Advance(length);
    }
}

bool Scanner::AllowsSign() const
{
    // The nearest character before the cursor that is not blank decides: the minus in "(-1" is a
    // sign, that in "A - 1" is not.
    for (qsizetype i = m_position - 1; i >= 0; --i) {
        if (const char16_t c = FoldWidth(m_text[i]); !IsBlank(c))
            return kBeforeSign.contains(c);
    }
    return m_position == 0;
}

QString Scanner::ReadNumber()
{
    const qsizetype start = m_position;
    // Points are not counted, so "1.2.3" is taken whole.
    while (!AtEnd() && ((Peek() >= u'0' && Peek() <= u'9') || IsNumberChar(Rest()[0]) > 0))
        Advance();
    return NormaliseNumberText(m_text.sliced(start, m_position - start));
}

QString Scanner::ReadName()
{
    const qsizetype start = m_position;
    // A name starts with a letter, or a character of two bytes that is no punctuation and no digit.
    if (AtEnd() || IsDigit(Peek()) || !(Peek() < 0x80 ? QChar(Peek()).isLetter() : IsNameLetter(Rest()[0]) == 1))
        return {};
    // A character of two bytes goes on until one that breaks a name.
    while (!AtEnd() && (Rest()[0].unicode() < 0x80 ? Rest()[0].isLetterOrNumber() : IsNameBreak(Rest()[0]) == 1))
        Advance();
    return NormaliseName(m_text.sliced(start, m_position - start));
}

QString Scanner::ReadUpTo(char16_t token)
{
    for (qsizetype i = m_position; i < m_text.size(); ++i) {
        if (FoldWidth(m_text[i]) == token) {
            // Built from a pointer and a length so that an empty text before the token is empty
            // but not null, unlike a missing token.
            const QString text(m_text.constData() + m_position, i - m_position);
            m_position = i + 1;
            return text;
        }
    }
    return {};
}

} // namespace kav
