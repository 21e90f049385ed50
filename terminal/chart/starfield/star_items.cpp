/*
 * Maps stocks, placed by the values of two report columns, to pixels of a scatter plot and back.
 * The ranges from ComputeStarRanges come first, since StarToPoint, StarPointToValues and
 * FindStarsNear all scale by them. A mouse point becomes values in StarPointToValues,
 * FindStarsNear lists the stars around those values, and NearestStar picks one. Two further
 * functions build the quote request for a page's category and the export text. No state is kept
 * between calls.
 */
#include "chart/starfield/star_items.h"

#include "comm/request_type.h"
#include "foundation/markets/market_type.h"
#include "foundation/pages/page_param.h"
#include "foundation/records/stock_record.h"
#include "grid/columns/column_registry.h"
#include "platform/bytes.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kav {
namespace {

// Half and full side of a star's mark in pixels. StarToPoint keeps this margin free inside the
// plot, and the half is also the reach of the search.
constexpr int kMarkHalf = 8;
constexpr int kMarkSize = 16;
constexpr double kChangeLimit = 11.1;
constexpr std::uint16_t kMarketCount = 3;
constexpr std::uint16_t kBlockCount = 56;
constexpr std::uint16_t kListCount = 1;
constexpr std::uint16_t kBlockKind = 0x0400;
constexpr std::uint16_t kListKind = 0x0800;
constexpr int kBlockNameOffset = 36;
constexpr int kBlockNameBytes = 32;
constexpr std::uint16_t kBlockNameWord = 44;
constexpr int kBlockRequestSize = 468;
constexpr int kMarketRequestSize = 44;
constexpr int kListSpare = 12;

constexpr std::array kDefaultX{11151, 11172, 11174, 11173, 11181, 11182, 11182, 11190, 11192, 11199};
constexpr std::array kDefaultY{10055, 10056, 10050, 10057, 10051, 10052, 10067, 10070, 10071, 10072};

bool Within(double value, double low, double high)
{
    return value >= low && value <= high;
}

} // namespace

std::span<const int> DefaultStarAxisColumns(const StarAxisOptions& axis)
{
    return axis.firstCommand == kStarAxisX.firstCommand ? std::span<const int>(kDefaultX)
                                                        : std::span<const int>(kDefaultY);
}

QString StarColumnName(int columnId)
{
    return GetColumnName(ColumnId(columnId));
}

QString StarAxisTitle(int columnId, bool xAxis)
{
    if (xAxis && (columnId == StarColumn::FloatAShares || columnId == StarColumn::FloatShares))
        return QStringLiteral("流通盘(万股)");
    return StarColumnName(columnId);
}

int StarAxisDecimals(int columnId, int figureDecimals)
{
    switch (columnId) {
    case StarColumn::TotalVolume:
    case StarColumn::CurrentVolume:
    case StarColumn::BidAskDifference:
    case StarColumn::TotalShares: return 0;
    default: return figureDecimals;
    }
}

// Both int32 limits convert to double exactly, so comparing with == is reliable; infinities and
// NaN count as no data too.
bool IsStarNoData(double value)
{
    return value == double(std::numeric_limits<std::int32_t>::max()) ||
           value == double(std::numeric_limits<std::int32_t>::min()) || !std::isfinite(value);
}

int GetStarIconIndex(const StarItem& item)
{
    constexpr int kFirst = 91;
    constexpr int kSelectedShift = 3;
    // Trends 0, 1 and 2 give images 91, 92 and 93, or 94, 95 and 96 when selected. Any other trend
    // gives 91, selected or not.
    const int base = item.trend <= 2 ? kFirst + item.trend : kFirst;
    return item.trend <= 2 && item.IsSelected() ? base + kSelectedShift : base;
}

std::uint8_t StarTrend(std::optional<std::int32_t> latest, std::int32_t previousClose)
{
    // A missing quote is tested before the value is read and shares the trend of a rise: with a
    // close of 1000, none and 1001 give 0, 999 gives 1 and 1000 gives 2.
    if (!latest || *latest > previousClose)
        return 0;
    return *latest < previousClose ? 1 : 2;
}

StarRanges ComputeStarRanges(std::span<const StarItem> items, int xColumn, int yColumn, int decimals)
{
    StarRanges ranges;
    const double scale = std::pow(10.0, std::clamp(decimals, 0, 6));
    bool haveX = false;
    bool haveY = false;
    for (const StarItem& item : items) {
        if (!IsStarNoData(item.x)) {
            ranges.xMax = haveX ? std::max(ranges.xMax, item.x) : item.x;
            ranges.xMin = haveX ? std::min(ranges.xMin, item.x) : item.x;
            haveX = true;
        }
        if (!IsStarNoData(item.y)) {
            if (!haveY) {
                ranges.yMax = ranges.yMin = item.y;
            } else if (std::trunc(item.y * scale) > scale * ranges.yMax) {
                ranges.yMax = item.y;
            } else if (std::trunc(item.y * scale) < scale * ranges.yMin) {
                ranges.yMin = item.y;
            }
            haveY = true;
        }
    }
    // Only the range is cut, not the stars: with changes from -3 to 20 the axis runs from -3 to
    // 11.1.
    if (xColumn == StarColumn::ChangePercent) {
        ranges.xMax = std::min(ranges.xMax, kChangeLimit);
        ranges.xMin = std::max(ranges.xMin, -kChangeLimit);
    }
    if (yColumn == StarColumn::ChangePercent) {
        ranges.yMax = std::min(ranges.yMax, kChangeLimit);
        ranges.yMin = std::max(ranges.yMin, -kChangeLimit);
    }
    // A single star at 3 would leave a span of zero, which cannot scale anything; it becomes 3 to
    // 4. Without any data the range 0 to 0 becomes 0 to 1.
    if (ranges.yMax == ranges.yMin)
        ranges.yMax = ranges.yMin + 1;
    if (ranges.xMax == ranges.xMin)
        ranges.xMax = ranges.xMin + 1;
    return ranges;
}

// Pixels grow downwards but values upwards, so y is counted from the bottom: with bottom and
// height 100, a range of 0 to 10 and a point at 25, y is 75 / 100 * 10 = 7.5. Points outside are
// first pulled to the edge, and an axis without extent yields 0.
std::pair<double, double> StarPointToValues(const StarRanges& ranges, const Rect& plot, QPoint point)
{
    double y = 0;
    double x = 0;
    if (plot.Height() > 0) {
        const int py = std::clamp(point.y(), plot.top, plot.bottom);
        y = ranges.yMin + double(plot.bottom - py) / plot.Height() * (ranges.yMax - ranges.yMin);
    }
    if (plot.Width() > 0) {
        const int px = std::clamp(point.x(), plot.left, plot.right);
        x = ranges.xMin + double(px - plot.left) / plot.Width() * (ranges.xMax - ranges.xMin);
    }
    return {x, y};
}

std::vector<int> FindStarsNear(std::span<const StarItem> items, const StarRanges& ranges, const Rect& plot, double x,
                               double y, int xColumn, int yColumn)
{
    std::vector<int> found;
    if (plot.Width() <= 0 || plot.Height() <= 0)
        return found;
    // Eight pixels expressed in values: a range of 0 to 100 over 800 pixels gives 1.
    const double dx = (ranges.xMax - ranges.xMin) * kMarkHalf / plot.Width();
    const double dy = (ranges.yMax - ranges.yMin) * kMarkHalf / plot.Height();
    for (int index = 0; index < int(items.size()); ++index) {
        const StarItem& item = items[std::size_t(index)];
        bool hit = false;
        // Stars past the end of the change axis are drawn at its edge, away from their real value,
        // so the plain distance test below would miss them. Near that edge any value at or beyond
        // the limit counts, if the other axis agrees within 16 pixels.
        if (xColumn == StarColumn::ChangePercent) {
            if (Within(item.y, y - 2 * dy, y + 2 * dy))
                hit = Within(x, ranges.xMax - dx, ranges.xMax + dx)
                          ? item.x >= ranges.xMax
                          : Within(x, ranges.xMin - dx, ranges.xMin + dx) && item.x <= ranges.xMin;
        } else if (yColumn == StarColumn::ChangePercent && Within(item.x, x - 2 * dx, x + 2 * dx)) {
            hit = Within(y, ranges.yMax - 2 * dy, ranges.yMax + 2 * dy)
                      ? item.y >= ranges.yMax
                      : Within(y, ranges.yMin - dy, ranges.yMin + dy) && item.y <= ranges.yMin;
        }
        if (hit)
            found.push_back(index);
        // A star at a clamped edge can be found by both rules, and is then listed twice. Pushes move stars
        // without sorting them again, so every star is looked at.
        if (item.x > x - dx && item.x < x + dx && item.y > y - dy && item.y < y + dy)
            found.push_back(index);
    }
    return found;
}

int NearestStar(std::span<const StarItem> items, std::span<const int> found, double x, double y)
{
    int nearest = -1;
    double best = 0;
    for (const int index : found) {
        const StarItem& item = items[std::size_t(index)];
        // The distance mixes the units of both axes and is not the one seen on screen. An index
        // listed twice changes nothing, as a later one must be strictly nearer.
        const double distance = std::hypot(item.y - y, item.x - x);
        if (nearest < 0 || distance < best) {
            nearest = index;
            best = distance;
        }
    }
    return nearest;
}

std::optional<QPoint> StarToPoint(const StarItem& item, const StarRanges& ranges, const Rect& plot)
{
    if (IsStarNoData(item.x) || IsStarNoData(item.y))
        return std::nullopt;
    const auto usable = [](double range) { return range > -0.000005 && range < 0.00005 ? 1.0 : range; };
    const double rx = usable(ranges.xMax - ranges.xMin);
    const double ry = usable(ranges.yMax - ranges.yMin);
    const auto trunc = [](double value) {
        // Converting a double beyond the range of int is undefined, so the value is limited first;
        // half the range leaves room for the plot offset added afterwards.
        return int(std::clamp(std::trunc(value), double(std::numeric_limits<int>::min() / 2),
                              double(std::numeric_limits<int>::max() / 2)));
    };
    const int py = plot.bottom - trunc((item.y - ranges.yMin) / ry * (plot.Height() - kMarkSize)) - kMarkHalf;
    // With left 0, width 116 and a range of 0 to 10, a value of 5 lands at 50 + 8 = 58. The
    // extremes land 8 pixels inside the plot, so their marks fit.
    const int px = plot.left + trunc((item.x - ranges.xMin) / rx * (plot.Width() - kMarkSize)) + kMarkHalf;
    // The inner max is needed because std::clamp is undefined when its upper bound lies below the
    // lower one.
    return QPoint(std::clamp(px, plot.left, std::max(plot.left, plot.right)),
                  std::clamp(py, plot.top, std::max(plot.top, plot.bottom)));
}

QByteArray BuildStarFieldRequest(const PageParam& page, std::uint8_t requestId, std::uint32_t owner,
                                 const StockCode& stock, std::uint32_t mask1, std::uint32_t mask2,
                                 std::span<const StockCode> list)
{
    const PageFamily family = page.Family();
    const bool isList = family == PageFamily::UserBlock;
    const bool isBlock = family == PageFamily::SystemBlock;
    if (isList && list.empty())
        return {};
    ByteWriter out;
    out.U16(quint16(RequestType::QuoteFields)).U8(requestId).U8(0).U32(owner);
    stock.Write(out);
    out.U16(isList ? kListCount : isBlock ? kBlockCount : kMarketCount).U16(0).U32(mask1).U32(mask2);
    if (isList) {
        out.U16(kListKind).U16(quint16(std::min<std::size_t>(list.size(), 0xFFFF)));
        for (const StockCode& code : list.first(std::min<std::size_t>(list.size(), 0xFFFF)))
            code.Write(out);
        out.Zeros(kListSpare);
    } else if (isBlock) {
        out.U16(kBlockKind).U16(kBlockNameWord).U32(0);
        out.PadTo(kBlockNameOffset).FullText(page.GetKeyText(), kBlockNameBytes).PadTo(kBlockRequestSize);
    } else {
        const std::uint16_t market = page.stock.marketType;
        // Masking with 0xBF drops the all-of-market bit together with the high byte before the
        // flag for both exchanges goes in: 0x0143 is reduced to 0x03.
        out.U16((market & kStarAllOfMarketBit) != 0 ? std::uint16_t((market & 0xBF) | kMarketBothExchanges) : market);
        out.U16(0);
        page.stock.Write(out);
        out.PadTo(kMarketRequestSize);
    }
    return out.Take();
}

QString StarExportText(std::span<const StarItem> items, const StarExportInfo& info)
{
    const QString time = QLocale(QLocale::Chinese, QLocale::China).toString(info.time, "yyyy-MM-dd dddd HH:mm");
    QString text = QString("标    题:星空图数据文本导出文件\r\n导出时间:%1\r\n分类名称:%2; 总:%3个\r\n横轴(X) :%4\r\n"
                           "纵轴(Y) :%5\r\n\r\n代码   \t名称   \t\t横轴数值\t纵轴数值\r\n")
                       .arg(time, info.category)
                       .arg(items.size())
                       .arg(StarColumnName(info.xColumn), StarColumnName(info.yColumn));
    for (const StarItem& item : items) {
        // An item without a stock has no code or name and gets no row, though the total in the
        // heading counts it. The name is passed as UTF-8 because asprintf decodes %s that way.
        if (item.stock)
            text += QString::asprintf("%s\t%s\t%.2f\t%.2f\r\n", qPrintable(item.stock->stockCode.GetCode()),
                                      item.stock->name.toUtf8().constData(), item.x, item.y);
    }
    return text;
}

} // namespace kav
