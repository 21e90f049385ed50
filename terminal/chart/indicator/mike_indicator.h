#pragma once

#include "chart/export.h"

#include "chart/indicator/tech_analysis_obj.h"

#include <array>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The built-in MIKE indicator, reckoned in whole price units from the highs, lows and closes of the N bars before
/// each bar. It has no formula and draws nothing itself: its seven series are read back.
class CTechAnalysisMIKE : public CTechAnalysisObj {
public:
    static constexpr int kDefaultWindow = 25;
    enum Series {
        WeakResistance,
        MediumResistance,
        StrongResistance,
        WeakSupport,
        MediumSupport,
        StrongSupport,
        Close
    };
    static constexpr int kSeriesCount = 7;

    CTechAnalysisMIKE();

    /// N, its one parameter.
    int GetWindow() const { return m_parameters.front(); }
    void SetWindow(int window) { m_parameters.front() = window; }
    /// Makes every series `length` zeros.
    void BuildSeries(int length);
    /// Fills the series at the bars from `end` up to `count`; 0 unless 0 <= end < count <= the series' length, and
    /// the parameter's index when the window is below 1. Otherwise the number of bars filled.
    int Recalc(std::span<const KLineRecord> records, int end, int count);
    std::span<const std::int32_t> GetSeries(Series series) const { return m_series[series]; }

    /// MIKE has no formula whose parameters could be edited.
    bool EditParams(QWidget*) override { return false; }
    /// The range stays as it is.
    void CalcValueRange(std::span<const KLineRecord>, int, int, bool) override {}

private:
    std::array<std::vector<std::int32_t>, kSeriesCount> m_series;
};

} // namespace kav
KAV_CHART_END_EXPORTS
