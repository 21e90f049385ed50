#include "foundation/system/text_utils.h"

namespace kav {

QStringList SplitString(const QString& text, const QString& delimiters)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !delimiters.contains(text[i]))
            continue;
        if (i > start)
            pieces.append(text.mid(start, i - start));
        start = i + 1;
    }
    return pieces;
}

QString ExtractBetweenMarkers(const QString& text, const QString& startMarker, const QString& endMarker)
{
    const qsizetype found = text.indexOf(startMarker, 0, Qt::CaseInsensitive);
    if (found < 0 || startMarker.size() + endMarker.size() >= text.size())
        return {};
    const qsizetype start = found + startMarker.size();
    const qsizetype end = text.indexOf(endMarker, start, Qt::CaseInsensitive);
    return text.mid(start, end < 0 ? -1 : end - start);
}

} // namespace kav
