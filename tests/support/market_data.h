#pragma once

#include <QStringList>

namespace kav {

/// The path of a file of real market data, which the repository does not hold: it is looked for in $KAV_MARKET_DATA,
/// else in ../shared/market beside the checkout. Empty when absent; the test then skips.
QString MarketDataPath(const QString& fileName);

/// The rows of such a CSV file, its header first; none when it is absent.
QList<QStringList> ReadMarketData(const QString& fileName);

} // namespace kav
