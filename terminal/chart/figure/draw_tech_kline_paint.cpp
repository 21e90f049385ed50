// How a K-line figure paints itself.

#include "chart/cost/cost_figure.h"
#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/kline_data_set.h"
#include "chart/objects/cut_base.h"
#include "chart/objects/figure_group.h"
#include "chart/painter/bar_styles.h"
#include "chart/painter/figure_title.h"
#include "chart/painter/formula_items.h"
#include "chart/painter/series_hits.h"
#include "chart/painter/value_line.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "platform/gui/image_strip.h"

namespace kav {

namespace {

constexpr int kLeastSeparatorDistance = 20;
constexpr int kPreviewZoomLevel = 8;
constexpr Pen kPreviewCentrePen{Rgb(255, 255, 0), 1, PenStyle::Dot};
constexpr int kTitleIndent = 3;

// A zero value counts as not holding, and so does any value of a line without the Drawn style.
// Colour rules and signals share this test.
bool Holds(const FormulaLine& line, int index)
{
    return line.TestStyle(FormulaLine::Drawn) && line.GetValue(index) != 0;
}

/// The last line that holds gives the colour; a bar for which none does is drawn as if it fell.
BarColors ColorByRules(std::span<const CTechAnalysisObj* const> rules, int index, bool up)
{
    BarColors colors{BarColors::Down().line, (up ? BarColors::Up() : BarColors::Down()).fill};
    for (const CTechAnalysisObj* rule : rules) {
        for (const FormulaLine& line : rule->Lines()) {
            if (!Holds(line, index))
                continue;
            // There is no break here, so a later line overwrites an earlier one. If a red line and
            // then a blue one hold, a falling bar ends up blue in outline and fill, while a rising
            // bar gets the blue outline and keeps its usual fill.
            colors.line = Color(line.lineStyle.color);
            colors.fill = up ? BarColors::Up().fill : colors.line;
        }
    }
    return colors;
}

} // namespace

// Empty for an overlay, because Draw paints no background for it and whatever lies beneath must
// still be painted.
Rect CDrawTechKLine::GetOpaqueRect() const
{
    const CFigurePainter* painter = GetPainter();
    if (!painter || painter->GetPlotRect().IsEmpty() || IsOverlayFigure())
        return {};
    return painter->GetPlotBackgroundRect().Intersected(GetRect());
}

// Paints from back to front: background, frame, separators, grid and scale, then the series, the
// selection marks and the line tools. An overlay starts at the series, since a background of its
// own would cover the figure it lies on.
void CDrawTechKLine::Draw(CQXDC& dc, CQXView* view)
{
    CFigurePainter& painter = *GetPainter();
    if (painter.GetPlotRect().IsEmpty() || !dc.GetClipBox().Intersects(GetRect()))
        return;
    ApplyScale();
    if (!IsOverlayFigure()) {
        painter.BeginDraw(dc);
        painter.DrawPlotBackground();
        // The rounded frame fills the plot, so the separators come after it.
        painter.DrawRoundFrame(GetChartBackgroundColor(), painter.GetFrameColor());
        if (HasOption(Option::KLinePeriodSeparators))
            DrawPeriodSeparators(dc);
        // The fixed levels of the indicator stand in place of the rows, for this paint.
        painter.AddScaleValue(0, true);
        for (const double level : m_indicator->GetScaleValues())
            painter.AddScaleValue(level, false);
        painter.DrawGridAndScale();
        painter.DrawBandIcons(m_figureFlags);
        painter.EndDraw();
    }
    // DrawOverlay returns at once when printing, so on paper the title has to come from here.
    if (dc.IsPrinting())
        DrawTitle(dc);

    const CanvasState state(dc);
    // The clip leaves the first pixel column of the plot alone. It stays in force for the line
    // tools, which are drawn even when the indicator is not displayed.
    dc.IntersectClip(painter.GetPlotRect().Adjusted(1, 0, 0, 0));
    if (m_indicator->IsDisplayed()) {
        const SeriesWindow window = GetSeriesWindow();
        if (m_indicator->HasKind(IndicatorKind::Special))
            DrawSignals(dc, window);
        else
            DrawLines(dc, window);
        DrawSelection(dc, window);
    }
    DrawLineTools(dc, view);
}

// Paints a small chart around the bar centre by lending the figure's own layout and painter to the
// job. Whatever the preview changes has to be saved at the top and put back at the end, or the
// next normal paint would run with the preview's zoom and bars. The scale used is returned, so
// that it can be passed as scale to another preview.
ValueScale CDrawTechKLine::DrawPreview(CQXDC& dc, int centre, const Rect& rect, const std::optional<ValueScale>& scale)
{
    CFigurePainter& painter = *GetPainter();
    const std::uint32_t style = painter.GetStyle();
    const float step = m_barStep;
    const float body = m_bodyWidth;
    const int level = m_zoomLevel;
    const bool fitAll = m_fitAll;
    const int first = m_firstVisible;
    const int visible = m_visibleCount;
    std::vector<BarPosition> bars = m_bars;
    const std::optional<BarsLaidOut> laidOut = m_barsLaidOut;

    painter.ModifyStyle(PainterStyle::Preview, PainterStyle::AllBands);
    painter.SetRect(rect);
    ApplyZoomStep(kPreviewZoomLevel);
    LayOutBars(painter.GetPlotRect(), true);
    // With 41 bars visible and centre 100 the window starts at 80. Centre 10 would give -10 and is
    // held at 0, so that bar then stands left of the middle. The inner max keeps the upper bound
    // at zero or above when there are no data, as std::clamp requires.
    m_firstVisible = std::clamp(centre - (m_visibleCount - 1) / 2, 0, std::max(m_dataCount - 1, 0));
    if (scale) {
        painter.SetScale(*scale);
    } else {
        // The range of the bars shown alone: the other figures of the region span their own windows.
        m_indicator->CalcValueRange(m_set->records, m_firstVisible, GetShownEnd());
        const ValueBounds range = m_indicator->GetRange();
        const ValueScale own = painter.GetScale();
        painter.SetScale({range.minimum, range.maximum, {}, own.divisor, own.decimals});
    }
    const ValueScale used = painter.GetScale();
    {
        const CanvasState state(dc);
        dc.IntersectClip(rect);
        if (m_indicator->IsDisplayed() && !painter.GetScale().IsEmpty()) {
            const SeriesWindow window = GetSeriesWindow();
            // A main chart goes straight to the painter here, without the colour rules, signal
            // marks and high-low labels that DrawMainChart would add. A special indicator shows no
            // series in a preview.
            if (m_indicator->IsMainChart())
                GetPainter()->DrawCandles(dc, window, *m_set,
                                          static_cast<const CTechAnalysisKLine&>(*m_indicator).GetChartKind());
            else if (!m_indicator->HasKind(IndicatorKind::Special))
                DrawLines(dc, window);
        }
        // A negative x means that the centre bar has no place in this layout, and then no line is
        // drawn.
        if (const float x = GetBarXOfRecord(centre); x >= 0) {
            dc.SelectPen(kPreviewCentrePen);
            dc.DrawLine(TruncateToInt(x), rect.top, TruncateToInt(x), rect.bottom);
        }
    }

    // The first argument sets flags and the second clears them, so the saved style with its
    // complement brings back exactly the old flags.
    painter.ModifyStyle(style, ~style);
    m_barStep = step;
    m_bodyWidth = body;
    m_zoomLevel = level;
    m_fitAll = fitAll;
    m_firstVisible = first;
    m_visibleCount = visible;
    m_bars = std::move(bars);
    m_barsLaidOut = laidOut;
    painter.SetRect(m_drawingRect);
    // Comes last because it needs the restored window and rectangle. The indicator's range and the
    // painter's scale are not among the saved values, so they are worked out again.
    UpdateValueRange();
    return used;
}

void CDrawTechKLine::DrawOverlay(CQXDC& dc, CQXView*)
{
    if (dc.IsPrinting() || GetFigurePlotRect().IsEmpty())
        return;
    DrawTitle(dc);
    if (FeedsCostDistribution() && HasOption(Option::CostInMainChart) && m_set->host->IsDailyPeriod())
        DrawCostDistribution(dc, *this, *m_set, GetFigurePlotRect(), true);
}

// A title starts where the ones before it ended, so titles must be drawn in region order: this one
// reads m_legend of the earlier figures and leaves its own right edge there for the later ones.
void CDrawTechKLine::DrawTitle(CQXDC& dc)
{
    // The titles of a region follow one another.
    Rect strip = GetPainter()->GetTitleRect().Adjusted(kTitleIndent, 0, 0, 0);
    for (const CQXMinuteFigure* figure : GetRegionFigures(this)) {
        if (figure == this)
            break;
        if (const auto* before = dynamic_cast<const CDrawTechKLine*>(figure); before && before->IsVisible())
            strip.left = std::max(strip.left, before->m_legend.right);
    }
    // Without a cursor the title describes the last bar shown, which during a replay is the last
    // one revealed. The start is relative to the plot: a strip at 120 in a plot beginning at 10
    // gives 109.
    const CTechAnalysisObj::TitleInput input{
        .index = m_cursorIndex >= 0 ? m_cursorIndex : GetShownEnd() - 1,
        .decimals = GetPriceDecimals(),
        .start = strip.left - GetPainter()->GetPlotRect().left - 1,
    };
    m_legend = strip;
    m_legend.right = m_titleEnd = m_indicator->DrawTitle(dc, *GetPainter(), input, true);
}

void CDrawTechKLine::DrawPeriodSeparators(CQXDC& dc) const
{
    if (!m_set->host)
        return;
    const CanvasState state(dc);
    dc.SelectPen({SchemeColor(ColorId::KLineGridVertical), 1, PenStyle::DashDot});
    const Rect plot = GetFigurePlotRect();
    // Distances run from the last separator drawn, not from the last label. With the plot's left
    // edge at 0 and labels at 12, 25, 40 and 46, the lines at 25 and 46 are drawn; 12 is too near
    // the edge and 40 is 15 pixels after 25.
    int lastX = plot.left;
    // The loop relies on GetTimeLabel giving a label at or after the index asked for; asking again
    // from one past the last label is what moves it on.
    for (auto label = m_set->host->GetTimeLabel(m_firstVisible); label && label->index < GetVisibleEnd();
         label = m_set->host->GetTimeLabel(label->index + 1)) {
        if (const int x = TruncateToInt(GetBarXOfRecord(label->index)); x - lastX >= kLeastSeparatorDistance) {
            dc.DrawLine(x, plot.top, x, plot.bottom);
            lastX = x;
        }
    }
}

// The order of the region's figures is kept and decides which rule wins, as ColorByRules lets
// later ones overwrite earlier ones. The pointers are borrowed from the figures.
std::vector<const CTechAnalysisObj*> CDrawTechKLine::GetColorRules() const
{
    std::vector<const CTechAnalysisObj*> rules;
    for (const CQXMinuteFigure* figure : GetRegionFigures(this)) {
        const CTechAnalysisObj* other = figure->GetIndicator();
        if (other && figure->IsVisible() && other->Property().Kind() == FormulaKind::KColor)
            rules.push_back(other);
    }
    return rules;
}

void CDrawTechKLine::DrawMainChart(CQXDC& dc, const SeriesWindow& window) const
{
    const auto& chart = static_cast<const CTechAnalysisKLine&>(*m_indicator);
    // Bars that are drawn each by itself need only be drawn where the repaint reaches; towers, point-and-figure
    // columns and equivolume bars take their shapes from the bars before them or from the whole window.
    const ChartKind kind = chart.GetChartKind();
    const bool eachByItself = kind == ChartKind::Candles || kind == ChartKind::Bars || kind == ChartKind::CloseLine;
    // True means that the chart has a single colour of its own, and signal marks and high-low
    // labels are then left out. Otherwise these get the whole window, even when the bars were cut
    // down to the clip.
    if (DrawKLineBars(dc, eachByItself ? WithinClip(window, dc.GetClipBox()) : window))
        return;
    CFigurePainter& painter = *GetPainter();
    painter.BeginDraw(dc);
    painter.DrawSignalMarks(window, *m_set);
    // Each label is placed from its own bar: the painter has them from the main chart.
    painter.DrawHighLowLabels(window, painter.GetOwnerLineSet(0), nullptr);
    painter.DrawHighLowLabels(window, nullptr, painter.GetOwnerLineSet(1));
    painter.EndDraw();
}

bool CDrawTechKLine::DrawKLineBars(CQXDC& dc, const SeriesWindow& bars) const
{
    const auto& chart = static_cast<const CTechAnalysisKLine&>(*m_indicator);
    const ChartKind kind = chart.GetChartKind();
    if (const std::optional<LineStyle>& entry = chart.GetColorEntry()) {
        const Color color = Color(entry->color);
        GetPainter()->DrawCandles(dc, bars, *m_set, kind, [color](int, bool up) {
            return BarColors{color, up ? BarColors::Up().fill : color};
        });
        return true;
    }
    const std::vector<const CTechAnalysisObj*> rules = GetColorRules();
    // Without rules the painter is given no colours and the choice is left to it. That differs
    // from having rules of which none holds, where ColorByRules still returns a set with the
    // falling outline.
    GetPainter()->DrawCandles(dc, bars, *m_set, kind, [&rules](int index, bool up) {
        return rules.empty() ? std::nullopt : std::optional(ColorByRules(rules, index, up));
    });
    return false;
}

void CDrawTechKLine::DrawStickBars(CQXDC& dc, const SeriesWindow& window, const FormulaLine& line) const
{
    GetPainter()->DrawValueLine(dc, WithinClip(window, dc.GetClipBox()), line, *m_set);
}

// Control passes to the indicator and comes back: its Draw calls the target, which forwards to the
// figure with the canvas and window it holds. Being local to a member function, the struct may use
// the figure's private members.
void CDrawTechKLine::DrawLines(CQXDC& dc, const SeriesWindow& window) const
{
    // The result says what is drawn: its lines in their order, or a main chart's bars.
    struct Target : LineDrawTarget {
        const CDrawTechKLine& figure;
        CQXDC& dc;
        const SeriesWindow& window;
        Target(const CDrawTechKLine& owner, CQXDC& on, const SeriesWindow& bars) : figure(owner), dc(on), window(bars)
        {}
        void DrawKLineBars() override { figure.DrawMainChart(dc, window); }
        void DrawStickBars(const FormulaLine& line, int place) override
        {
            figure.DrawStickBars(dc, window, line, place);
        }
    } target(*this, dc, window);
    m_indicator->Draw(target, window.first, window.End() - window.first);
}

void CDrawTechKLine::DrawStickBars(CQXDC& dc, const SeriesWindow& window, const FormulaLine& line, int place) const
{
    // The share is what a plain line is drawn in; the item geometry further down is built from the
    // whole window instead.
    const SeriesWindow share = GetLineWindow(window, place);
    if (line.TestStyle(LineShape::Hidden))
        return;
    if (!line.TestStyle(FormulaLine::DrawItems))
        return DrawStickBars(dc, share, line);
    const auto drawCandle = [&dc](bool up, int x, int high, int low, const Rect& body) {
        DrawCandle(dc, x, high, low, body.Adjusted(0, 0, 1, 1), up ? BarColors::Up() : BarColors::Down());
    };
    const auto barX = [this](int index) { return static_cast<float>(IndexValueToPoint({double(index), 0}).x()); };
    const auto valueY = [&window](double value) { return window.Y(value); };
    const ItemGeometry geometry{GetFigurePlotRect(),
                                window.bodyWidth,
                                window.first,
                                window.End(),
                                barX,
                                valueY,
                                drawCandle,
                                line.TestStyle(LineShape::SolidBar)};
    DrawFormulaItems(dc, geometry, line, MakePen(line.lineStyle));
}

// Marks sit on the highs when the bars are selected, and on the line's values when a line is. An
// id that GetLine does not find marks nothing.
void CDrawTechKLine::DrawSelection(CQXDC& dc, const SeriesWindow& window) const
{
    const int selected = GetPainter()->GetSelectedLine();
    if (selected == CFigurePainter::kBarsLineId)
        DrawSelectionMarks(dc, window, [this](int index) { return m_set->records[index].high; });
    else if (const FormulaLine* line = m_indicator->GetLine(selected))
        DrawSelectionMarks(dc, window, [line](int index) { return line->data.ValueOrNoData(index); });
}

void CDrawTechKLine::DrawSignals(CQXDC& dc, const SeriesWindow& window) const
{
    // Colour rules have no icons of their own; they show in the bars of the main chart, which
    // collects them through GetColorRules.
    const FormulaKind kind = m_indicator->Property().Kind();
    if (kind == FormulaKind::KColor)
        return;
    const ImageStrip& icons = GetPublicData()->GetImageList();
    dc.SelectFont(SchemeFont(FontId::FigureText));
    for (const FormulaLine& line : m_indicator->Lines()) {
        dc.SetTextColor(Color(line.lineStyle.color));
        const bool sells = line.name.compare("EXITLONG", Qt::CaseInsensitive) == 0;
        for (int index = window.first; index < window.End(); ++index) {
            if (!Holds(line, index))
                continue;
            const QPoint low = window.At(index, m_set->records[index].low);
            const QPoint high = window.At(index, m_set->records[index].high);
            if (kind == FormulaKind::Explorer) {
                icons.Draw(dc, SharedIcon::Condition, low + QPoint(-1, 1));
            } else if (sells) {
                // Sell marks stack upwards from the high, buy marks downwards from the low. With
                // the high at y 200 the sell icon goes to 183 and its text to 166; with the low at
                // 300 the buy icon goes to 302 and its text to 317.
                icons.Draw(dc, SharedIcon::Sell, high + QPoint(-9, -17));
                dc.TextOut(high + QPoint(-7, -34), "卖");
            } else {
                icons.Draw(dc, SharedIcon::Buy, low + QPoint(-6, 2));
                dc.TextOut(low + QPoint(-6, 17), "买");
            }
        }
    }
}

} // namespace kav
