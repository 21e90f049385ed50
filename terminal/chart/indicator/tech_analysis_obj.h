#pragma once

#include "chart/export.h"

#include "formula/language/evaluator.h"
#include "formula/records/line_style.h"
#include "formula/values/formula_line.h"
#include "foundation/commands/command_id.h"
#include "foundation/records/kline_record.h"
#include "platform/gui/rect.h"

#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
class QWidget;

namespace kav {

struct CExpression;
class CFigurePainter;
class CQXDC;
class CQXMinuteFigure;
struct ValueScale;

/// How the main chart draws its bars. The numbers are the commands of the main-chart menu.
enum class ChartKind : int {
    None = -1,
    Candles = Command::CandleChart,      ///< "KLINE"
    CloseLine = Command::CloseLineChart, ///< "CLOSE"
    Bars = 28726,                        ///< "BAR"
    Tower = 28727,                       ///< "TWR"
    EquiVolume = 28728,                  ///< "CNDEQV"
    NoBars = Command::ToggleBars,        ///< "NEWPRICE"
    OxColumns = Command::LastChartKind,  ///< "XO"
};

/// Bits of an indicator's kind word; the low ones are its FormulaKind.
namespace IndicatorKind {
enum : std::uint32_t {
    Ordinary = 0x1,
    /// Screening conditions, trading systems and colour rules: they mark the main chart and have no lines.
    Special = 0xE,
    /// Trading systems and colour rules.
    Indication = 0xC,
    Highlights = 0xE0000000,
};
} // namespace IndicatorKind

// Comparisons and arithmetic of formula numbers by their values; the results carry no attachment.

inline bool NumberEqual(const FormulaNumber& a, const FormulaNumber& b)
{
    return a.value == b.value;
}
inline bool NumberLess(const FormulaNumber& a, const FormulaNumber& b)
{
    return a.value < b.value;
}
inline bool NumberLessThanValue(const FormulaNumber& a, double x)
{
    return a.value < x;
}
inline bool ValueLessThanNumber(double x, const FormulaNumber& a)
{
    return x < a.value;
}
inline bool NumberGreater(const FormulaNumber& a, const FormulaNumber& b)
{
    return a.value > b.value;
}
inline bool ValueGreaterThanNumber(double x, const FormulaNumber& a)
{
    return x > a.value;
}
inline bool NumberGreaterThanInt(const FormulaNumber& a, int n)
{
    return a.value > n;
}
inline FormulaNumber MultiplyNumber(const FormulaNumber& a, int n)
{
    return {a.value * n};
}
inline FormulaNumber DivideNumber(const FormulaNumber& a, int n)
{
    return {a.value / n};
}

/// The ends of a value scale.
struct ValueBounds {
    double minimum = kFormulaNoData;
    double maximum = kLowerMarker;

    bool IsEmpty() const { return minimum > maximum; }
    void Include(double value);
};

/// What the hit test of a result asks of the figure that draws it.
class LineHitTarget {
public:
    virtual ~LineHitTarget() = default;
    /// The bars of a main chart under the point.
    virtual bool HitsBars() const = 0;
    /// A drawn line under the point; `place` counts the drawn lines before it.
    virtual bool HitsLine(const FormulaLine& line, int index, int place) const = 0;
};

/// What the drawing of a result asks of the figure that draws it.
class LineDrawTarget {
public:
    virtual ~LineDrawTarget() = default;
    /// The bars of a main chart, in its chart kind.
    virtual void DrawKLineBars() = 0;
    /// A drawn line; `place` counts the drawn lines before it.
    virtual void DrawStickBars(const FormulaLine& line, int place) = 0;
};

/// The calculated lines of one formula and their value range, as a K-line figure shows them. The figure does the
/// drawing. Without a figure: SetFormulaByName, Recalc, GetLine.
class CTechAnalysisObj {
public:
    CTechAnalysisObj() = default;
    virtual ~CTechAnalysisObj() = default;

    CQXMinuteFigure* GetFigure() const { return m_figure; }
    void SetFigure(CQXMinuteFigure* figure) { m_figure = figure; }

    // The formula

    /// A result keeps its formula for life: the same name and kind reload it, any other is refused. A formula that
    /// does not exist yet is accepted, and looked for again by every Recalc.
    bool SetFormulaByName(const QString& name, FormulaKind kind = FormulaKind::Tech);
    bool SetFormula(const CExpression* formula);
    /// Null for a main chart and for a formula that is missing.
    CExpression* GetExpression() const;
    /// For an ordinary formula drawn over the main chart: 1 when the candles stay shown with it, 0 when it hides
    /// them; -1 for any other name.
    static int MainChartShownFor(const QString& name);
    const QString& GetName() const { return m_property.name; }
    LineProperty& Property() { return m_property; }
    const LineProperty& Property() const { return m_property; }
    /// "12,26,9"
    static QString GetParamText(const CExpression* formula);
    /// The largest parameter value, or the largest below a limit: how many bars the formula looks back.
    int GetMaxParam(double below = std::numeric_limits<double>::infinity()) const;
    /// The result's own parameters, such as MIKE's window; a formula keeps its parameters itself.
    const std::vector<int>& GetParameters() const { return m_parameters; }
    /// Replaces the first parameters by the list that the settings keep under the result's settings name and the key,
    /// and remembers the key. A main chart has none.
    virtual void LoadParams(const QString& key);
    /// Whether the formula is drawn on the main chart's scale.
    bool IsDrawnOverMainChart() const { return m_overMainChart; }

    bool HasKind(std::uint32_t mask) const { return (m_kindWord & mask) != 0; }
    /// Marks a text of the result as hit (IndicatorKind::Highlights); the panel clears the marks.
    void AddHighlight(std::uint32_t mark) { m_kindWord |= mark & IndicatorKind::Highlights; }
    /// Cleared, the figure does not draw the result.
    bool IsDisplayed() const { return m_displayed; }
    void SetDisplayed(bool on) { m_displayed = on; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool on) { m_selected = on; }
    /// The title's selected bit: 2048 while selected, else 0.
    std::uint32_t GetSelectedFlag() const { return m_selected ? kSelectedTitle : 0; }
    static constexpr std::uint32_t kSelectedTitle = 2048;
    /// The lines share the width of each bar.
    bool IsShowAllLines() const { return m_showAllLines; }

    virtual bool IsMainChart() const { return false; }
    virtual ChartKind GetChartKind() const { return ChartKind::None; }
    /// Only a main chart has a kind.
    virtual void SetChartKind(ChartKind) {}
    virtual bool IsChartKind(ChartKind) const { return false; }
    /// Lines of 32-bit integers in place of values; no result of ours keeps them.
    virtual bool IsIntegerSeries() const { return false; }

    // The lines: one for each output of the formula. Those with the style FormulaLine::Drawn are shown.

    std::span<const FormulaLine> Lines() const { return m_lines; }
    /// Null out of range.
    const FormulaLine* GetLine(int index) const;
    int GetDataLength() const { return m_length; }
    /// The values of a "REFLINE" output, to be drawn as labelled dotted lines in place of the horizontal grid.
    std::span<const double> GetScaleValues() const { return m_scaleValues; }

    /// Makes every line `length` missing values.
    void BuildLines(int length);
    /// Drops lines from the end until at most `count` are left.
    void TrimLines(int count);
    void DeleteLines();
    /// No lines, no data and an empty range.
    void FreeBuffers();
    /// Calculates all lines over the bars of the source, and takes their count as the data length.
    void Recalc(CQXDataSource& source);

    // The value range

    /// Takes the range of the records from `from` up to `to`; without `reset` the range only widens.
    virtual void CalcValueRange(std::span<const KLineRecord> records, int from, int to, bool reset = true);
    /// A main chart finds the extremes and the volume of its window.
    virtual void UpdateExtremes(std::span<const KLineRecord> /*records*/, int /*from*/, int /*to*/) {}
    const ValueBounds& GetRange() const { return m_range; }
    double GetOwnMinValue() const { return m_range.minimum; }
    double GetOwnMaxValue() const { return m_range.maximum; }
    /// The lines that took part in the range.
    int GetVisibleLineCount() const { return m_visibleLines; }
    /// The scale to draw on; 0 for an empty range. A main chart and the formulas drawn over it share theirs, in
    /// price units for the main chart and in prices for the formulas.
    double GetMinValue() const;
    double GetMaxValue() const;
    /// Both ends of that scale at once, found in one look at the figures that share it.
    ValueBounds GetScaleBounds() const;
    /// The same, given the figures of the region of the result's own figure (`GetRegionFigures`).
    ValueBounds GetScaleBounds(std::span<CQXMinuteFigure* const> regionFigures) const;
    /// The value that lies `percent` above the figure's reference price, which is given in price units.
    double GetPercentValue(double referencePrice, double percent) const;
    /// The ends of a percentage scale: the lower and the upper percentage of the chart settings.
    double GetPercentMinValue(double referencePrice, double percent) const
    {
        return GetPercentValue(referencePrice, percent);
    }
    double GetPercentMaxValue(double referencePrice, double percent) const
    {
        return GetPercentValue(referencePrice, percent);
    }

    // Commands of the indicator's menus

    /// "复制数据" copies all the data; the usage notes, the parameters and the formula open the formula's windows, as
    /// the chart host does for an indicator. False without a chart host that has a frame window.
    bool OnCommand(CommandId command, std::span<const KLineRecord> records, QWidget* owner);
    /// Opens the editor of the formula's parameters ("调整指标参数"); false without a chart host that has a frame
    /// window. A main chart has no parameters and answers true.
    virtual bool EditParams(QWidget* owner);
    /// These copy the table of the records and the lines, and tell the user; false when there is nothing to copy.
    bool CopyAllData(std::span<const KLineRecord> records, QWidget* owner) const;
    /// The records from `first` to `last`, both included, with prices in the stock's unit and decimals.
    bool CopyIntervalData(std::span<const KLineRecord> records, int first, int last, int priceUnit, int decimals,
                          QWidget* owner) const;

    /// Has the figure draw each drawn line, in line order, over the bars from `from`; nothing for a window that is not
    /// within the data, nor for a result that marks the main chart. A main chart has its bars drawn.
    virtual void Draw(LineDrawTarget& target, int from, int count) const;
    /// Draws the name, the parameters and the lines' values at a record into the title strip of its figure (a result
    /// that marks the main chart shows no lines there), and keeps in its line property whether this title shows the
    /// cursor's values. The x where the title ends; 0 without a figure.
    /// The title through the figure's painter: from `start` pixels right of the plot's left edge, with the values at
    /// the record `index`. Returns the x where it ends.
    struct TitleInput {
        int index = -1;
        int decimals = 3;
        int start = 0;
    };
    int DrawTitle(CQXDC& dc, CFigurePainter& painter, const TitleInput& input, bool cursorTitle);
    /// The first drawn line under the point, in line order: its index. None for a window of bars from `from` that is
    /// not within the data, or while the scale has no range. A main chart asks for its bars first
    /// (CFigurePainter::kBarsLineId).
    virtual std::optional<int> HitTestLines(const LineHitTarget& target, int from, int count) const;
    /// Gives the painter, when there is one, the scale to draw the result on.
    void SetPainterScale(CFigurePainter* painter, const ValueScale& scale) const;

    // Texts

    /// "MACD.DIFF" and the suffix, for each line.
    QString GetLineNames(const QString& suffix) const;
    /// Each line's value at the index and the separator; only the separator for a missing value.
    QString GetValuesText(int index, const QString& separator) const;

protected:
    ValueBounds m_range;
    LineProperty m_property;
    std::vector<int> m_parameters;
    QString m_settingsName; ///< the section of its parameters in the settings
    QString m_paramKey;     ///< the key that they were last loaded from

private:
    bool HasChartHost() const;
    bool OpenFormulaWindow(CommandId command, QWidget* owner) const;
    void BindLines();
    void ApplyAttributes(FormulaLine& line, std::span<const double> attributes, int& nextColor);
    /// `resized`: the lines still have the length of before, and each is sized as it is calculated.
    void Calculate(CQXDataSource& source, bool geometryOnly, bool resized = false);
    ValueBounds SharedBounds(std::span<CQXMinuteFigure* const> figures) const;

    CQXMinuteFigure* m_figure = nullptr;
    std::shared_ptr<const CompiledFormula> m_formula;
    std::vector<FormulaLine> m_lines;
    std::vector<double> m_scaleValues;
    int m_length = 0;
    int m_visibleLines = 0;
    std::uint32_t m_kindWord = 0;
    bool m_displayed = true;
    bool m_selected = false;
    bool m_showAllLines = false;
    bool m_overMainChart = false;
    /// The window [from, to) whose range `m_range` and the lines' extremes hold, until the lines change.
    std::optional<std::pair<int, int>> m_rangeWindow;
};

/// The lowest low and the highest high of the records in [from, to) that have prices, each with its index (-1 for
/// none), and their total volume.
struct PriceExtremes {
    MinMaxValue lowestLow;
    MinMaxValue highestHigh;
    double totalVolume = 0;
};
PriceExtremes ScanPriceExtremes(std::span<const KLineRecord> records, int from, int to);

/// The main chart: the bars themselves. Its range is that of their prices, with a margin at both ends.
class CTechAnalysisKLine : public CTechAnalysisObj {
public:
    explicit CTechAnalysisKLine(ChartKind kind = ChartKind::Candles);

    bool IsMainChart() const override { return true; }
    ChartKind GetChartKind() const override { return m_kind; }
    void SetChartKind(ChartKind kind) override { m_kind = kind; }
    /// None stands for any kind.
    bool IsChartKind(ChartKind kind) const override { return kind == ChartKind::None || kind == m_kind; }

    /// Also updates the extremes, over the same records.
    void CalcValueRange(std::span<const KLineRecord> records, int from, int to, bool reset = true) override;
    void UpdateExtremes(std::span<const KLineRecord> records, int from, int to) override;
    bool EditParams(QWidget*) override { return true; }
    void LoadParams(const QString&) override {}
    std::optional<int> HitTestLines(const LineHitTarget& target, int from, int count) const override;
    void Draw(LineDrawTarget& target, int, int) const override { target.DrawKLineBars(); }
    /// The index is -1 while the window has no bar.
    const MinMaxValue& GetLowestLow() const { return m_lowestLow; }
    const MinMaxValue& GetHighestHigh() const { return m_highestHigh; }

    /// The one colour that an overlaid stock is drawn in.
    const std::optional<LineStyle>& GetColorEntry() const { return m_colorEntry; }
    void SetColorEntry(std::optional<LineStyle> entry) { m_colorEntry = std::move(entry); }

private:
    ChartKind m_kind;
    MinMaxValue m_lowestLow;
    MinMaxValue m_highestHigh;
    double m_totalVolume = 0;
    std::optional<LineStyle> m_colorEntry;
};

/// A main chart for the keywords of ChartKind, in any case. For any other name a result that has no formula yet or,
/// with `mainOnly`, null.
std::unique_ptr<CTechAnalysisObj> CreateIndicator(const QString& name, bool mainOnly = false);

} // namespace kav
KAV_CHART_END_EXPORTS
