/*
 * Turns a folder of comma-separated files into instruments, stopping at the first row that makes
 * no sense. ReadRows splits a file and hands the fields to a callback; ReadDatedRows wraps that
 * callback in the checks on dates and numbers that bars and ex-rights days share. The list of
 * codes is read first, since its codes give the names of the history files. Whatever was read
 * before a failure is dropped, so a caller gets the full list or a reason.
 */
#include "tools/market/csv_import.h"

#include "foundation/time/dates.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/paths.h"

#include <map>

namespace kav {
namespace {

constexpr int kPriceUnit = 1000;
constexpr int kSharesPerLot = 100;

/// `take` gives false for a row that makes no sense.
Status ReadRows(const QString& path, int fieldCount, const std::function<bool(const QStringList&)>& take)
{
    const Result<QByteArray> content = ReadFile(path);
    if (!content)
        return Failure{content.Reason()};
    const QStringList lines = QString::fromUtf8(*content).remove('\r').split('\n');
    // Index 0 is the header, and i + 1 is the line number an editor shows. Empty lines, such as
    // the one after a final line break, are skipped. Quotes mean nothing here: a comma inside a
    // name gives five fields instead of four and fails the row.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(',');
        if (!lines[i].isEmpty() && (fields.size() != fieldCount || !take(fields)))
            return Failure{QString("%1:%2: cannot read \"%3\"").arg(path).arg(i + 1).arg(lines[i])};
    }
    return {};
}

/// For a file that need not exist, of a date and numbers that are not negative.
Status ReadDatedRows(const QString& path, int fieldCount, const std::function<bool(std::span<const double>)>& take)
{
    double lastDate = 0;
    const auto takeNumbers = [&](const QStringList& fields) {
        std::vector<double> numbers;
        for (const QString& field : fields) {
            bool isNumber = false;
            numbers.push_back(field.toDouble(&isNumber));
            // Written as a negation so that NaN, which compares false with everything, is refused
            // too.
            if (!isNumber || !(numbers.back() >= 0))
                return false;
        }
        // The exchange compares with the previous date and stores the new one, so dates must rise
        // strictly: a repeated day fails.
        if (!ToQDate(TruncateToInt(numbers[0])).isValid() || numbers[0] <= std::exchange(lastDate, numbers[0]))
            return false;
        return take(numbers);
    };
    return FileExists(path) ? ReadRows(path, fieldCount, takeNumbers) : Status();
}

std::optional<Instrument> ParseCode(const QStringList& row)
{
    static const std::map<QString, MarketType> kExchanges{{"SH", kMarketShanghai}, {"SZ", kMarketShenzhen}};
    static const std::map<QString, MarketType> kKinds{{"index", kSubtypeIndex},
                                                      {"a", kSubtypeAShare},
                                                      {"b", kSubtypeBShare},
                                                      {"fund", kSubtypeFund},
                                                      {"growth", GetMarketSubtypeIndex(kMarketShenzhenGrowthBoard)}};
    if (!kExchanges.contains(row[0]) || !kKinds.contains(row[2]) || row[1].size() != StockCode::kCodeLength ||
        !IsSafeName(row[1]))
        return std::nullopt;
    const StockCode code(MarketType(kExchanges.at(row[0]) | kKinds.at(row[2])), row[1]);
    // The close is a starting price for an invented history, in thousandths: 12 becomes 12000.
    return Instrument{{.stockCode = code, .name = row[3], .prevClose = (code.IsIndex() ? 3000 : 12) * kPriceUnit}};
}

Status ReadHistory(Instrument& share, const QString& pathStart)
{
    const Status days = ReadDatedRows(pathStart + "-day.csv", 7, [&](std::span<const double> row) {
        const auto price = [&](int field) { return RoundToInt(row[field] * kPriceUnit); };
        // The record takes thousands of yuan before lots, while the file has shares before yuan:
        // 1,234,500 shares and 15,000,000 yuan become 15000 and 12345.
        const KLineRecord bar{quint32(row[0]),
                              price(1),
                              price(2),
                              price(3),
                              price(4),
                              RoundToInt(row[6] / 1000),
                              Saturate<quint32>(row[5] / kSharesPerLot)};
        share.bars.push_back(bar);
        return bar.low <= std::min(bar.open, bar.close) && bar.high >= std::max(bar.open, bar.close);
    });
    if (!days)
        return days;
    return ReadDatedRows(pathStart + "-exrights.csv", 3, [&](std::span<const double> row) {
        share.events.push_back(
            {.date = int(row[0]), .bonusShares = float(row[1] / 10), .dividend = float(row[2] / 10)});
        return true;
    });
}

} // namespace

Result<std::vector<Instrument>> ImportCsvFolder(const QString& folder)
{
    std::vector<Instrument> instruments;
    Status status = ReadRows(folder + "/codes.csv", 4, [&](const QStringList& row) {
        const std::optional<Instrument> instrument = ParseCode(row);
        if (instrument)
            instruments.push_back(*instrument);
        return instrument.has_value();
    });
    for (Instrument& instrument : instruments) {
        // Other kinds, indexes among them, leave here without bars.
        if (status && IsDomesticShare(instrument.record.stockCode.marketType))
            status = ReadHistory(instrument, folder + '/' + instrument.record.GetCode());
    }
    if (!status)
        return Failure{status.Reason()};
    return instruments;
}

} // namespace kav
