#pragma once

#include "trend/export.h"

#include "trend/figures/trend_figure.h"

// The sub-charts that show an indicator of the day as a line.

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// One series as a line, on a scale that spans its values and 0.
class TrendLineFigure : public TrendFigure {
public:
    void ResetScale() override { m_lowest = m_highest = 0; }
    /// The units' update: takes the data and widens the scale from `firstChanged` on. A market-breadth or big-order
    /// figure then shows the last point in its legend again.
    void OnUpdate(const TrendData& data, int firstChanged);
    /// The legend follows the slot; -1 is the last.
    void SetCursor(int index) { SetCursorIndex(index); }
    /// The legend row for the cursor.
    void DrawLegend(CQXDC& dc) { DrawLegendRow(dc); }
    void DrawOverlay(CQXDC& dc, CQXView* view) override;

protected:
    struct Look {
        TrendSeries series;
        ColorId line;
        ColorId axisText;
        double unit = 1;
        int decimals = 0;
    };

    TrendLineFigure(const QString& name, const Look& look);

    void FitScale(int firstChanged) override { Span(m_look.series, firstChanged); }
    TrendAxis Axis() const override;
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;
    /// Widens the scale to the series.
    void Span(TrendSeries series, int first);
    /// The line's value, in the unit of its labels.
    double ShownValue(int slot) const { return Data().Slots().Value(m_look.series, slot) / m_look.unit; }

    const Look m_look;
    /// The legend row is left alone on a lower figure.
    int m_legendMinHeight = 0;
    double m_lowest = 0;
    double m_highest = 0;
    bool m_lastOnUpdate = false;
};

class CDrawTVolumeRatio : public TrendLineFigure {
public:
    CDrawTVolumeRatio();

protected:
    std::vector<TrendCaption> OwnLegend(int slot) const override;
};

/// The bid and the ask volume as lines, and their difference as sticks.
class CDrawTBuySellForce : public TrendLineFigure {
public:
    /// The volumes' unit in the scale and the legend.
    static constexpr int kUnit = 1000;

    CDrawTBuySellForce();

protected:
    void FitScale(int firstChanged) override;
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;
    std::vector<TrendCaption> OwnLegend(int slot) const override;
};

/// The open interest of a futures contract; its scale spans only its own values.
class CDrawTTotalHold : public TrendLineFigure {
public:
    CDrawTTotalHold();

protected:
    void FitScale(int firstChanged) override;
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;
    std::vector<TrendCaption> OwnLegend(int slot) const override;
};

class CDrawTRetailCount : public TrendLineFigure {
public:
    CDrawTRetailCount();

protected:
    std::vector<TrendCaption> OwnLegend(int slot) const override;
};

class CDrawTBigAmount : public TrendLineFigure {
public:
    CDrawTBigAmount();

protected:
    void FitScale(int firstChanged) override;
    std::vector<TrendCaption> OwnLegend(int slot) const override;
};

class CDrawTBigNetVolume : public TrendLineFigure {
public:
    CDrawTBigNetVolume();

protected:
    void FitScale(int firstChanged) override;
    std::vector<TrendCaption> OwnLegend(int slot) const override;
};

/// An index's big-order net difference; its legend adds the net amount.
class CDrawTBigOrderBBD : public TrendLineFigure {
public:
    CDrawTBigOrderBBD();

protected:
    std::vector<TrendCaption> OwnLegend(int slot) const override;
};

/// The market's long-short indicator; a flat series shows neither line nor legend.
class CDrawTLongShort : public TrendLineFigure {
public:
    CDrawTLongShort();

protected:
    void DrawSeries(Canvas& dc, const TrendPlot& plot) const override;
    std::vector<TrendCaption> OwnLegend(int slot) const override;
};

/// The advance-decline line.
class CDrawTADL : public TrendLineFigure {
public:
    CDrawTADL();

protected:
    std::vector<TrendCaption> OwnLegend(int slot) const override;
};

} // namespace kav
KAV_TREND_END_EXPORTS
