#pragma once

#include "chart/export.h"

#include "chart/figure/interval_statistics.h"
#include "chart/indicator/tech_analysis_obj.h"
#include "chart/objects/minute_figure.h"
#include "chart/painter/chart_figure_painter.h"
#include "chart/painter/series_window.h"

#include <memory>
#include <optional>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class KLineHost;
struct KLineDataSet;

/// Arithmetic on the values of the figures and their sub-charts; each gives a new plain number.
inline FormulaNumber AddIntToFormulaNumber(int n, const FormulaNumber& v)
{
    return AddValue(v, n);
}
inline FormulaNumber ValueDiff(const FormulaNumber& a, const FormulaNumber& b)
{
    return SubtractValue(a, b);
}
inline FormulaNumber ValueDiffFromDouble(double d, const FormulaNumber& v)
{
    return {d - v.value};
}
inline FormulaNumber MulFormulaNumber(const FormulaNumber& v, double d)
{
    return MultiplyValue(v, d);
}

/// The calendar fields of a bar's date key; the day of the week is left 0.
struct BarDate {
    int year = 0;
    int month = 0;
    int dayOfWeek = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

/// Decodes a date key of the period (1-5 minute periods, 6-9 day-based ones) into `out`, which is cleared first.
/// Answers date / 10000 for those periods, period - 1 for any other. The key is unsigned: minute keys from 2012 on
/// are past the range of an int.
int DecodeBarDate(int period, std::uint32_t date, BarDate& out);

/// One plot of a technical-analysis panel: the bars of a stock, or an indicator over them. It keeps the zoom, the
/// window of visible bars and the value scale. The first figure of a region leads it and draws the frame, the grid
/// and the scale; those stacked on it draw only their series.
class CDrawTechKLine : public CQXMinuteFigure {
public:
    static constexpr int kDefaultZoomLevel = 4;
    static constexpr int kMaxZoomLevel = 16;

    /// `formulaName` is a formula of that kind or a keyword of ChartKind. With `copyFrom` the figure starts with that
    /// one's zoom, window and cursor.
    CDrawTechKLine(const QString& formulaName, FormulaKind kind, KLineDataSet& set,
                   const CDrawTechKLine* copyFrom = nullptr);
    ~CDrawTechKLine() override;

    CChartFigurePainter* GetPainter() const { return static_cast<CChartFigurePainter*>(GetPainterPort()); }
    KLineDataSet& GetDataSet() const { return *m_set; }
    /// Never null.
    CTechAnalysisObj* GetIndicator() const override { return m_indicator.get(); }
    void SetIndicator(std::unique_ptr<CTechAnalysisObj> indicator, CQXView* view);
    bool ShowsFormula(const CExpression& formula, bool exact) const override;
    bool HasIndicatorKind(std::uint32_t mask) const override { return m_indicator->HasKind(mask); }
    /// Whether another figure leads its region.
    bool IsOverlayFigure() const override;
    /// The plot and its title rows, which Draw fills before all else.
    Rect GetOpaqueRect() const override;
    /// Close above open, or a doji that closes at or above the bar before it; the first bar's doji counts as up.
    bool IsUpBar(int index) const;
    void SetSelected(bool selected);
    /// Shows or hides the bars of the panel's main chart, as a formula drawn over it asks.
    void SetMainReferenceFlag(bool shown);
    bool IsSelected() const { return m_indicator->IsSelected() && IsVisible(); }
    /// For a main chart; without a text, its stock's name.
    void SetTitle(const QString& title) override;

    /// The records of the data set have changed: calculates the indicator anew. The window moves to `first` where
    /// given, the first bar that the caller scrolls all figures to next, so that its range is worked out over that
    /// window and not over the one it leaves; in pan mode the figure keeps its window, from which the scroll moves it.
    void SetData(CQXView* view, std::optional<int> first = std::nullopt);
    /// Calculates the indicator over all records and its range over the window anew.
    void RecalcIndicator(CQXView* view);
    /// The period has changed: the indicator takes the parameters that the settings keep for it under the key.
    void NotifyIndicator(const QString& key);
    /// A double click that no line tool takes opens the indicator's parameters; once they are taken, the indicator is
    /// calculated anew.
    void OnDragHook(int handle, CQXView* view) override;
    /// A count of 0 also takes the cursor away.
    void SetDataCount(int count) override;
    /// Where the newest record, having changed, is painted anew: from the bar before it to the right edge of the
    /// plot's frame, or nothing when the window does not show it.
    Rect GetNewestBarArea() const;
    void NotifyUpdate(CQXView* view, const UpdateHint& hint = {}) override;
    /// The open of the first bar in the window; kNoValue without one.
    int GetReferencePrice() const;
    /// The ends of the figure's scale before the panel's stretch, the pan mode's drag and the flip: signals take
    /// those of the main chart, a figure on the price scale of a percentage panel its range against the panel's
    /// bounds, any other its indicator's own range.
    FormulaNumber GetMinValue() const;
    FormulaNumber GetMaxValue() const;

    // Zoom and layout
    float GetBarStep() const { return m_barStep; }
    float GetBodyWidth() const { return m_bodyWidth; }
    int GetZoomLevel() const { return m_zoomLevel; }
    /// Level 0 fits all records into the plot. Answers how many more records the window and the indicator could use;
    /// a level below 0 does nothing and answers 0.
    int SetZoomLevel(int level, CQXView* view);
    /// Fits the command's number of bars (FitBars) with the step of the nearest ordinary level below; the cursor goes
    /// to the command's index. Answers the level, or -1 when the step is untouched or the widest.
    int ZoomToFit(const ZoomCommand& command);
    /// The continuous zoom of a wheel or a drag by the command's pixels; false when it is refused.
    bool ZoomByDelta(const ZoomCommand& command);
    /// Whether the window holds all records, whatever their number.
    bool FitsAllBars() const { return m_fitAll; }
    /// Level 0 is of use only while there are more records than the window holds.
    bool CanZoomTo(int level) const { return level > 0 || m_dataCount >= m_visibleCount; }
    void ApplyZoomCommand(const ZoomCommand& command) override;
    void RecalAxisScalePos() override;

    // The window and the cursor
    void SetFirstVisible(CQXView* view, int first);
    /// Paging: the window starts at `first` and the scale is taken anew over it.
    void ShowWindowRange(int first);
    /// How many more records the window and the longest look-back among the panel's indicators could use.
    int GetBarsWanted();
    /// The vertical scroll of the pan mode: the range of all records is `GetScrollExtent` pixels high at the scale
    /// shown, whose lower end stands `GetScrollTop` pixels and upper end `GetScrollBottom` pixels above the value 0.
    /// An extent of 0 has the scroll off.
    int GetScrollExtent() const { return m_scrollExtent; }
    float GetScrollTop() const { return static_cast<float>(m_scrollTop); }
    float GetScrollBottom() const { return static_cast<float>(m_scrollBottom); }
    /// Shows minimum to maximum, within the indicator's present range, over the plot's height; true when the range
    /// can then be scrolled. A StretchVertical command keeps the scroll as it is.
    bool SetValueRange(double minimum, double maximum, ZoomKind kind = ZoomKind::None) override;
    void Scroll(CQXView* view, int value, ZoomKind kind) override;
    /// The window follows a cursor that leaves it; -1 takes the cursor away.
    void MoveCursorTo(int index, CQXView* view);
    /// Draws the values at the cursor anew; the cursor drawn becomes the previous one.
    void RedrawCursor();

    // Pixels and data. GetBarX takes a position in the window, all others the index of a record.
    double GetBarX(int position) const override;
    /// -1 outside the window.
    float GetBarXOfRecord(int index) const;
    int PointToIndex(QPoint pos, bool exact) const override;
    DataPoint PointToIndexValue(QPoint pos) const override;
    QPoint IndexValueToPoint(DataPoint point) const override;
    SeriesWindow GetSeriesWindow() const;

    void Draw(CQXDC& dc, CQXView* view) override;
    /// The title, with the values at the cursor.
    void DrawOverlay(CQXDC& dc, CQXView* view) override;
    /// Draws the bars or lines round the record `centre` into `rect` at the step of level 8, without bands, over the
    /// given scale or else the range of the bars drawn, and a dotted line through the centre. The figure is left as
    /// it was. Answers the scale that it used.
    ValueScale DrawPreview(CQXDC& dc, int centre, const Rect& rect, const std::optional<ValueScale>& scale = {});
    /// Where the title was last drawn.
    Rect GetLegendRect() const { return m_legend; }
    /// The preview is drawn at the scale of the figure's pixels.
    static double GetPreviewScale() { return 1.0; }

    // Mouse and commands (figure/commands.h). The panel offers a click to the figures of the region under it.
    /// Opens the period menu, picks the title or a line, or starts the drag of the pan mode.
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnLButtonDblClk(const MouseEvent& event, CQXView* view) override;
    /// Starts the drag that marks bars. True when the title or a line was picked, for OnRButtonUp to show its menu.
    bool OnRButtonDown(const MouseEvent& event, CQXView* view) override;
    bool OnRButtonUp(const MouseEvent& event, CQXView* view) override;
    /// Whether the mouse is over the title.
    bool OnMouseMove(const MouseEvent& event, CQXView* view) override;
    bool OnRangeSelected(QPoint from, QPoint to, ZoomKind kind) override;
    bool DragScroll(Qt::MouseButton button, QPoint from, QPoint to, ZoomKind kind) override;
    bool OnCommand(CommandId command, int argument = 0) override;

    // Tips and statistics
    /// The position of the line under the point among the indicator's, or CFigurePainter::kBarsLineId.
    std::optional<int> HitTestLines(QPoint pos) const;
    /// Whether the point lies on the curve at the window position `index` with that value, widened towards the
    /// neighbours' values (0 or less: none there).
    bool HitTestLine(int x, int y, int index, int value, int prevValue, int nextValue) const;
    /// False when the point is on no bar, line or mark.
    bool GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos) override;
    /// The bars that the last drag has marked.
    BarRange GetMarkedRange() const { return m_markedRange; }
    /// The figures of the bars between the record's dates, or of the marked bars when both are -1, within the
    /// window. False when that leaves no bar.
    bool GetIntervalStatistics(IntervalStats& stats) const;
    /// Write the figures into the controls of the interval-statistics dialog, by their place in its array: those of
    /// the marked bars, or of the bars between the dates of its pickers (places 20 and 21).
    bool FillIntervalDialog(std::span<QWidget* const> controls) const;
    bool FillIntervalDialogByDates(std::span<QWidget* const> controls) const;
    /// The record of exactly that date; see kav::FindDateIndex.
    int FindDateIndex(std::uint32_t date, int* near = nullptr) const;
    int CountBarsBetweenDates(std::uint32_t from, std::uint32_t to) const override;
    /// The highest high of the valid records in [from, to), and in `low` their lowest low; 0 for none.
    int ScanHighLow(int from, int to, double& low) const;
    /// The lowest low and the highest high of the records with prices in [from, to), with their indexes, and their
    /// volume: the scan of the main chart's extremes.
    PriceExtremes ScanRange(int from, int to) const;
    /// How far the window rises above and falls below the open of its first bar, in per cent; false, with both 0,
    /// without that open.
    bool GetAmplitude(double& up, double& down) const;

    // The history replay runs from the first record to the end of the present window.
    void StartReplay() override;
    void StopReplay() override;
    void StepReplay(int bars) override;
    void SetReplayPosition(int position) override;
    std::optional<std::uint32_t> GetReplayDate(int index) const override;
    int FindReplayIndex(std::uint32_t date) const override;
    void DrawReplay(CQXDC& dc, CQXView* view) override { Draw(dc, view); }

private:
    /// The painter's selected line while the title is picked.
    static constexpr int kTitleLineId = CFigurePainter::kBarsLineId + 1;

    /// The end of the window, or of those of its bars that a replay has reached.
    int GetShownEnd() const;
    /// Where the drawn line at that place stands: side by side with the others if the formula asks for that.
    SeriesWindow GetLineWindow(SeriesWindow window, int place) const;
    std::vector<CDrawTechKLine*> GetPanelFigures();
    /// A click on the value scale is consumed; it opens the period menu on the period box and the scale menu for
    /// the right button, neither in the finance mode.
    bool ClickScale(const MouseEvent& event, CQXView& view);
    /// The value scale, the cursor line, the title and the band buttons: whether the click was theirs.
    bool HitTestAreas(const MouseEvent& event, CQXView& view);
    /// Selects the title, and makes where it stands the painter's cursor rectangle, which the other figures of the
    /// panel give up; the cursor line at its left edge then follows the title as it is drawn.
    void PickTitle();
    /// A click of either button on the painter's cursor line opens the menu of the main chart or of the indicator.
    bool ClickCursorLine(const MouseEvent& event, CQXView& view);
    /// Runs what a double click on a mark icon of a main chart asks for.
    bool ClickMark(const MouseEvent& event, CQXView& view);
    bool PickAt(QPoint pos, const CQXView& view);
    /// A button of the band: the close button deletes the figure, the others go to the view.
    bool PressBandButton(QPoint pos, CQXView& view);
    bool StretchBars(int pixels, ZoomKind kind);
    /// Moves the scale of the pan mode up by `pixels`, or only one of its ends when it `stretches`.
    void ScrollVertically(int pixels, bool stretches);
    void ClearVerticalScroll();
    bool GetMarkTip(DataTipTexts& texts, int index, QPoint pos) const;
    bool IsFinanceMode() const;
    /// The bars are as wide as a zoom makes them.
    bool HasWidestBars() const;
    /// The main chart of a whole page.
    bool FeedsCostDistribution() const;
    void InvalidateCostFigure() const;
    void SetBarStep(float step);
    /// The step and body of a zoom level, without a new layout.
    void ApplyZoomStep(int level);
    /// The body width of a level's step, which depends on the width before.
    void ApplyBodyRule(bool finance);
    /// A layout makes even bodies odd, a continuous zoom does not.
    void LayOutBars(const Rect& plot, bool oddBodies);
    void LayOutRows(const Rect& plot);
    int FirstVisibleAfterLayout() const;
    void UpdateValueRange();
    /// Hands the painter the scale that the figure shares with the others of its region.
    void ApplyScale();
    ValueScale GetValueScale(std::span<CQXMinuteFigure* const> region, const CDrawTechKLine& leader) const;
    const CDrawTechKLine& GetLeader() const;
    /// The same, given the figures of this figure's region.
    const CDrawTechKLine& GetLeader(std::span<CQXMinuteFigure* const> regionFigures) const;
    std::vector<const CTechAnalysisObj*> GetColorRules() const;

    void DrawPeriodSeparators(CQXDC& dc) const;
    void DrawMainChart(CQXDC& dc, const SeriesWindow& window) const;
    /// The bars of a main chart in the colours of the figure: its indicator's colour entry (true then, for an overlaid
    /// stock), else those of the colour rules of its region, else the rising and falling ones.
    bool DrawKLineBars(CQXDC& dc, const SeriesWindow& bars) const;
    /// One line of the indicator, or its sticks, where the repaint reaches.
    void DrawStickBars(CQXDC& dc, const SeriesWindow& window, const FormulaLine& line) const;
    /// The hit test of one line of the indicator drawn over `window`: the painter's answer, none before the records.
    std::optional<int> DrawSeries(const SeriesWindow& window, const FormulaLine& line, int lineId, QPoint pos) const;
    /// The hit test of the bars of a main chart: CFigurePainter::kBarsLineId over a bar, none without records.
    std::optional<int> DrawSeriesMarks(const SeriesWindow& window, QPoint pos) const;
    void DrawLines(CQXDC& dc, const SeriesWindow& window) const;
    void DrawStickBars(CQXDC& dc, const SeriesWindow& window, const FormulaLine& line, int place) const;
    void DrawSignals(CQXDC& dc, const SeriesWindow& window) const;
    void DrawSelection(CQXDC& dc, const SeriesWindow& window) const;
    void DrawTitle(CQXDC& dc);

    KLineDataSet* m_set;
    std::unique_ptr<CTechAnalysisObj> m_indicator;
    float m_barStep = 0;
    float m_bodyWidth = 0;
    bool m_fitAll = false;
    /// What the positions of `m_bars` were laid out from, while they are as laid out: a switch of stock lays the
    /// bars out again at the step and in the plot they already have.
    struct BarsLaidOut {
        int firstX = 0;
        float step = 0;
        int count = 0;
        bool operator==(const BarsLaidOut&) const = default;
    };
    std::optional<BarsLaidOut> m_barsLaidOut;
    bool m_centreOnCursor = false;
    bool m_panning = false; ///< the scale then spans all records
    int m_scrollExtent = 0;
    double m_scrollTop = 0;
    double m_scrollBottom = 0;
    double m_valuePerPixel = 0;
    BarRange m_markedRange;
    Rect m_legend;
};

} // namespace kav
KAV_CHART_END_EXPORTS
