/*
 * Small text routines for numbers, separated lists, byte-limited captions and file names; the two
 * file name functions share one check that replaces an unusable name.
 */
#include "formula/records/text_helpers.h"

#include "platform/files.h"
#include "platform/nibble_text.h"

#include <QDir>

#include <algorithm>

namespace kav {
namespace {

// One forbidden character replaces the whole name. The separators are among them, so a path given
// as a name also becomes the default.
QString ValidOrDefaultName(const QString& name)
{
    constexpr QStringView kInvalid = u"\\/:*\"<>|";
    const bool invalid = name.isEmpty() || std::ranges::any_of(name, [&](QChar c) { return kInvalid.contains(c); });
    return invalid ? QString("临时.tmp") : name;
}

} // namespace

QString TrimNumberText(QString text)
{
    qsizetype stop = text.size() - 1;
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        // Measured while the point is still there, so 1 means a single character before it:
        // "0.000" becomes "0.", then "0", and the test below empties it. A plain "0" has stop 0
        // and stays.
        stop = text.size() - 1;
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (stop == 1 && text.startsWith(u'0'))
        text.remove(0, 1);
    return text;
}

QStringList SplitText(const QString& text, const QString& separators)
{
    QStringList pieces;
    qsizetype start = 0;
    // Runs one step past the end so that the last piece is closed without a separator after it.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !separators.contains(text[i]))
            continue;
        if (i > start)
            pieces << text.sliced(start, i - start);
        start = i + 1;
    }
    return pieces;
}

QString CutText(const QString& text, int& byteBudget, QString* rest)
{
    QString taken;
    QString left;
    int bytes = 0;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            continue;
        // The budget is tested before the character is added, so a budget of 3 takes two Chinese
        // characters and comes back as 4. Once it is used up, everything that follows goes to the
        // rest.
        if (bytes < byteBudget) {
            taken += c;
            bytes += c.unicode() < 0x80 ? 1 : 2;
        } else {
            left += c;
        }
    }
    byteBudget = bytes;
    if (rest)
        *rest = left;
    return taken;
}

FileNameParts SplitFileName(const QString& name)
{
    const QString valid = ValidOrDefaultName(name);
    const qsizetype dot = valid.lastIndexOf(u'.');
    // Only the last dot counts: "a.b.txt" gives "a.b" and "txt".
    return dot < 0 ? FileNameParts{valid, {}} : FileNameParts{valid.first(dot), valid.sliced(dot + 1)};
}

QString MakeUniqueFileName(const QString& name, const QString& folder)
{
    const QDir directory(folder);
    const auto [base, extension] = SplitFileName(name);
    QString candidate = ValidOrDefaultName(name);
    // Each try starts again from the base, so a taken "a.txt" leads to "a1.txt", then "a2.txt".
    for (int number = 1; FileExists(directory.absoluteFilePath(candidate)); ++number)
        candidate = base + QString::number(number) + u'.' + extension;
    return candidate;
}

QString EncodeBytesAsText(QByteArrayView bytes)
{
    // The same code as the request texts of the information addresses.
    return QString::fromLatin1(EncodeNibbleText(bytes));
}

} // namespace kav
