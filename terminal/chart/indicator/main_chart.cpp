/*
 * Gives the main chart its price range and extremes, and chooses the indicator object for a name.
 * CTechAnalysisKLine::CalcValueRange clips the window, has ScanPriceExtremes find the lowest and
 * highest price and the total volume, stores them, and widens m_range by a margin. CreateIndicator
 * maps the chart keywords to this class and other names to the general one.
 */
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/objects/series_scan.h"
#include "chart/painter/figure_painter.h"

#include <algorithm>

namespace kav {
namespace {

constexpr double kRangeMargin = 0.05;

constexpr std::pair<const char*, ChartKind> kChartKeywords[] = {
    {"KLINE", ChartKind::Candles},   {"BAR", ChartKind::Bars},     {"CLOSE", ChartKind::CloseLine},
    {"TWR", ChartKind::Tower},       {"XO", ChartKind::OxColumns}, {"CNDEQV", ChartKind::EquiVolume},
    {"NEWPRICE", ChartKind::NoBars},
};

bool HasPrices(const KLineRecord& bar)
{
    // A bar counts if it has a date, a valid close and a high or low other than zero; a bar of
    // zeros would pull the range down to 0.
    return bar.date != 0 && IsSeriesValue(bar.date) && IsSeriesValue(bar.close) && (bar.high != 0 || bar.low != 0);
}

} // namespace

CTechAnalysisKLine::CTechAnalysisKLine(ChartKind kind) : m_kind(kind)
{
    m_property.name = "KLINE";
}

void CTechAnalysisKLine::CalcValueRange(std::span<const KLineRecord> records, int from, int to, bool reset)
{
    to = std::min(to, static_cast<int>(records.size()));
    if (!records.empty() && (from < 0 || from >= to))
        return;
    if (reset || records.empty())
        m_range = {};
    UpdateExtremes(records, from, to);
    // No bar in the window has prices, so there is nothing to add to the range.
    if (m_lowestLow.index < 0)
        return;
    // The lower margin is taken from the span already widened at the top: 100 to 110 gives a top
    // of 110.5 and a bottom of 100 - 10.5 x 0.05 = 99.475.
    const double top = m_highestHigh.value + (m_highestHigh.value - m_lowestLow.value) * kRangeMargin;
    m_range.Include(top);
    m_range.Include(m_lowestLow.value - (top - m_lowestLow.value) * kRangeMargin);
}

PriceExtremes ScanPriceExtremes(std::span<const KLineRecord> records, int from, int to)
{
    ValueRange prices;
    PriceExtremes extremes;
    for (int i = std::max(from, 0); i < std::min(to, static_cast<int>(records.size())); ++i) {
        if (!HasPrices(records[i]))
            continue;
        // Both go into both ends: inverted prices have their high below their low.
        prices.Include(records[i].high, i);
        prices.Include(records[i].low, i);
        extremes.totalVolume += records[i].volume;
    }
    if (!prices.IsEmpty()) {
        extremes.lowestLow = {prices.minimumIndex, prices.minimum};
        extremes.highestHigh = {prices.maximumIndex, prices.maximum};
    }
    return extremes;
}

void CTechAnalysisKLine::UpdateExtremes(std::span<const KLineRecord> records, int from, int to)
{
    const PriceExtremes extremes = ScanPriceExtremes(records, from, to);
    m_lowestLow = extremes.lowestLow;
    m_highestHigh = extremes.highestHigh;
    m_totalVolume = extremes.totalVolume;
}

std::optional<int> CTechAnalysisKLine::HitTestLines(const LineHitTarget& target, int from, int count) const
{
    // The bars have an id of their own and are tested ahead of the lines.
    if (target.HitsBars())
        return CFigurePainter::kBarsLineId;
    return CTechAnalysisObj::HitTestLines(target, from, count);
}

std::unique_ptr<CTechAnalysisObj> CreateIndicator(const QString& name, bool mainOnly)
{
    for (const auto& [keyword, kind] : kChartKeywords) {
        // Keywords match in any case. With mainOnly any other name gives null, which the caller
        // must handle.
        if (name.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return std::make_unique<CTechAnalysisKLine>(kind);
    }
    return mainOnly ? nullptr : std::make_unique<CTechAnalysisObj>();
}

} // namespace kav
