#pragma once

#include "formula/export.h"

#include <QString>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// The ASCII token that a full-width character stands for; any other character as it is.
char16_t FoldWidth(QChar c);
/// How a number goes on: 1 for an ASCII point, 2 for a full-width digit or point; 0 for any other character, the
/// ASCII digits included, which the reader takes as they are.
int IsNumberChar(QChar c);
/// 1 for a character of two bytes that is no full-width punctuation; 0 for ASCII and for such punctuation.
int IsNameLetter(QChar c);
/// Whether a character of two bytes ends a name: 2 for full-width punctuation and the full-width blank, else 1; 0 for
/// ASCII.
int IsNameBreak(QChar c);
/// "．" and "。" become "." (0), a full-width digit its ASCII digit (1); anything else stays as it is (-1).
int FullWidthDigitToAscii(QChar& c);
/// Full-width digits and points in their ASCII form.
QString NormaliseNumberText(QString text);
/// Capitals, with full-width capitals, digits and points in their ASCII form.
QString NormaliseName(const QString& name);
/// `NormaliseName` without blanks at the ends.
QString NormaliseKey(const QString& name);
/// One of the periods that a reference can name after "#", in any case: "MIN1" to "MIN60", "DAY", "WEEK", "MONTH".
bool IsPeriodName(const QString& word);

/// A cursor over a formula text that reads ASCII and full-width characters alike.
class Scanner {
public:
    explicit Scanner(const QString& text) : m_text(text) {}

    qsizetype Position() const { return m_position; }
    void Seek(qsizetype position) { m_position = position; }
    void Advance(qsizetype count = 1) { m_position += count; }
    bool AtEnd() const { return m_position >= m_text.size(); }
    QStringView Rest() const { return QStringView(m_text).sliced(m_position); }
    /// Folded; 0 past the end.
    char16_t Peek(int ahead = 0) const { return ahead < Rest().size() ? FoldWidth(Rest()[ahead]) : u'\0'; }
    bool Accept(char16_t token);

    /// Comments too. False at one that is never closed.
    bool SkipBlanks();
    /// Whether a minus here is a sign.
    bool AllowsSign() const;
    /// Both give the normal form, or nothing when none starts here.
    QString ReadNumber();
    QString ReadName();
    /// The text before the token, passing both. Without the token: null, and the cursor stays.
    QString ReadUpTo(char16_t token);

private:
    QString m_text;
    qsizetype m_position = 0;
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
