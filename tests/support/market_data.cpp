/*
 * Finds optional CSV files and splits them at every comma, quoted or not.
 */
#include "tests/support/market_data.h"

#include "platform/files.h"

namespace kav {

QString MarketDataPath(const QString& fileName)
{
    const QString path = qEnvironmentVariable("KAV_MARKET_DATA", KAV_SOURCE_DIR "/../shared/market") + '/' + fileName;
    return FileExists(path) ? path : QString();
}

QList<QStringList> ReadMarketData(const QString& fileName)
{
    // An absent file has an empty path, whose failed read ends as no rows.
    QString text = QString::fromUtf8(ReadFile(MarketDataPath(fileName)).ValueOr({}));
    QList<QStringList> rows;
    for (const QString& line : text.remove('\r').split('\n', Qt::SkipEmptyParts))
        rows.append(line.split(','));
    return rows;
}

} // namespace kav
