#pragma once

#include "formula/export.h"

#include <QString>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// The ASCII token that a full-width character stands for; any other character as it is.
char16_t FoldWidth(QChar c);
/// Capitals, with full-width capitals, digits and points in their ASCII form.
QString NormaliseName(const QString& name);
/// `NormaliseName` without blanks at the ends.
QString NormaliseKey(const QString& name);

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
