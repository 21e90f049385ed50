#pragma once

#include <QStringList>

namespace kav {

/// The common indicators (常用指标), in the order of their menu commands: the sub-chart indicators that new regions
/// start with come first.
QStringList GetCommonIndicators();
/// Those of them that are drawn in a region of their own.
QStringList GetBottomIndicators();
/// The neighbour of a name among these, wrapping round; for an unknown name the last or the first.
QString GetAdjacentBottomIndexName(const QString& name, bool forward);

} // namespace kav
