#pragma once

#include "foundation/export.h"

#include <QString>
#include <QStringList>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// The non-empty pieces between any of the delimiter characters.
QStringList SplitString(const QString& text, const QString& delimiters);

/// The text between the first start marker and the next end marker (or the end of the text);
/// markers are found whatever their case.
QString ExtractBetweenMarkers(const QString& text, const QString& startMarker, const QString& endMarker);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
