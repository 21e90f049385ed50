#pragma once

#include "chart/export.h"

#include "platform/gui/rect.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct PageParam;
struct StockCode;
struct StockRecord;

/// The columns that the star field knows by name, and those its drawing and search treat apart.
namespace StarColumn {
enum : int {
    Latest = 10049,
    TotalVolume = 10051,
    CurrentVolume = 10052,
    ChangePercent = 10057,
    BidAskDifference = 10072,
    TotalShares = 11151,
    FloatShares = 11155,
    FloatAShares = 11157,
};
} // namespace StarColumn

/// A bit of a page's market word: the category spans the sub-type on both exchanges.
inline constexpr std::uint16_t kStarAllOfMarketBit = 0x40;

/// One stock of the star field.
struct StarItem {
    static constexpr std::uint16_t kSelected = 0x0100;

    double x = 0;
    double y = 0;
    std::uint8_t trend = 0; ///< 0 up or no quote, 1 down, 2 level
    std::uint16_t flags = 0;
    const StockRecord* stock = nullptr;

    bool IsSelected() const { return (flags & kSelected) != 0; }
};

/// The value ranges of the plot.
struct StarRanges {
    double xMin = 0;
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
};

/// The profile sections of the two axes and their command ranges.
struct StarAxisOptions {
    const char* section;
    int firstCommand;
    int lastCommand;
    int defaultColumn;
};
inline constexpr StarAxisOptions kStarAxisX{"星空图X", 29190, 29209, StarColumn::FloatAShares};
inline constexpr StarAxisOptions kStarAxisY{"星空图Y", 29211, 29230, StarColumn::Latest};

/// The ten entries written to an axis section that holds fewer than two keys.
std::span<const int> DefaultStarAxisColumns(const StarAxisOptions& axis);
/// The display name of a report column, as its axis menu shows it.
QString StarColumnName(int columnId);
/// The title of an axis: the float columns read "流通盘(万股)" on the X axis.
QString StarAxisTitle(int columnId, bool xAxis);
/// Decimals of an axis: none for the counting columns.
int StarAxisDecimals(int columnId, int figureDecimals);

/// Whether a value is one of the two no-data values of the formula layer.
bool IsStarNoData(double value);
/// The image of a star in the shared strip.
int GetStarIconIndex(const StarItem& item);
/// Trend of a stock from its latest price against its previous close, both raw.
std::uint8_t StarTrend(std::optional<std::int32_t> latest, std::int32_t previousClose);

/// The ranges over all items; degenerate ranges are widened by one and the change column is kept
/// within +-11.1. No-data values do not enter.
StarRanges ComputeStarRanges(std::span<const StarItem> items, int xColumn, int yColumn, int decimals);
/// `plot` is the plot rectangle less 8 pixels a side.
std::pair<double, double> StarPointToValues(const StarRanges& ranges, const Rect& plot, QPoint point);
/// The items within 8 pixels of the values; one at a clamped edge of the change column may be listed twice.
/// Nothing in a plot without width or height.
std::vector<int> FindStarsNear(std::span<const StarItem> items, const StarRanges& ranges, const Rect& plot, double x,
                               double y, int xColumn, int yColumn);
/// Of the found items the one nearest in value space, the first on ties; -1 for none.
int NearestStar(std::span<const StarItem> items, std::span<const int> found, double x, double y);
/// Where a star's icon is centred in the painter's plot rectangle; none for no-data values.
std::optional<QPoint> StarToPoint(const StarItem& item, const StarRanges& ranges, const Rect& plot);

/// Request 0x0202 for the category of the page: a market (44 bytes), a block (468) or a list (8n + 44).
/// Empty for a list without stocks.
QByteArray BuildStarFieldRequest(const PageParam& page, std::uint8_t requestId, std::uint32_t owner,
                                 const StockCode& stock, std::uint32_t mask1, std::uint32_t mask2,
                                 std::span<const StockCode> list);

/// The text of the export, before it is turned into GBK.
struct StarExportInfo {
    QDateTime time;
    QString category;
    int xColumn = 0;
    int yColumn = 0;
};
QString StarExportText(std::span<const StarItem> items, const StarExportInfo& info);

} // namespace kav
KAV_CHART_END_EXPORTS
