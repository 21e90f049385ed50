#include "formula/language/scanner.h"

namespace kav {
namespace {

constexpr QStringView kWideTokens = u"＋－＊／！（）｜；，：＞》〉＜《〈＝．。＄＃　＂“”＇‘’";
constexpr QStringView kAsciiTokens = u"+-*/!()|;,:>>><<<=..$# \"\"\"'''";
static_assert(kWideTokens.size() == kAsciiTokens.size());
constexpr QStringView kOtherWidePunctuation = u"＠％＾＆｛｝？";
constexpr QStringView kBeforeSign = u"(,&|!-=><＆";
constexpr int kWideOffset = u'０' - u'0';

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool IsDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９');
}

bool IsLetter(char16_t folded)
{
    return folded < 0x80 ? QChar(folded).isLetter() : !kOtherWidePunctuation.contains(folded);
}

} // namespace

char16_t FoldWidth(QChar c)
{
    const qsizetype index = c.unicode() < 0x80 ? -1 : kWideTokens.indexOf(c);
    return (index < 0 ? c : kAsciiTokens[index]).unicode();
}

QString NormaliseName(const QString& name)
{
    QString normal = name.toUpper();
    for (QChar& c : normal) {
        if ((c >= u'Ａ' && c <= u'Ｚ') || (c >= u'０' && c <= u'９'))
            c = QChar(c.unicode() - kWideOffset);
        else if (FoldWidth(c) == u'.')
            c = u'.';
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
        if (rest.startsWith(u"//")) {
            const qsizetype end = rest.indexOf(u'\n');
            length = end < 0 ? rest.size() : end;
        } else if (rest.startsWith(u"/*")) {
            const qsizetype end = rest.indexOf(u"*/", 2);
            length = end < 0 ? 0 : end + 2;
        } else if (rest.startsWith(u'{')) {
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
    for (qsizetype i = m_position - 1; i >= 0; --i) {
        if (const char16_t c = FoldWidth(m_text[i]); !IsBlank(c))
            return kBeforeSign.contains(c);
    }
    return m_position == 0;
}

QString Scanner::ReadNumber()
{
    const qsizetype start = m_position;
    while (IsDigit(Peek()) || Peek() == u'.')
        Advance();
    return NormaliseName(m_text.sliced(start, m_position - start));
}

QString Scanner::ReadName()
{
    const qsizetype start = m_position;
    if (IsDigit(Peek()))
        return {};
    while (IsLetter(Peek()) || IsDigit(Peek()))
        Advance();
    return NormaliseName(m_text.sliced(start, m_position - start));
}

QString Scanner::ReadUpTo(char16_t token)
{
    for (qsizetype i = m_position; i < m_text.size(); ++i) {
        if (FoldWidth(m_text[i]) == token) {
            const QString text(m_text.constData() + m_position, i - m_position);
            m_position = i + 1;
            return text;
        }
    }
    return {};
}

} // namespace kav
