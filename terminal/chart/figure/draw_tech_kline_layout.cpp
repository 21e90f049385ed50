// The zoom of a K-line figure, where its bars stand, and how pixels and records map onto each other.

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/kline_data_set.h"
#include "drawbase/settings/public_data.h"

#include <array>
#include <cmath>

namespace kav {

namespace {

using ZoomTable = std::array<float, CDrawTechKLine::kMaxZoomLevel + 1>;

/// The step that stands for "all records".
constexpr float kFitAllStep = 0.01F;
constexpr ZoomTable kSteps{kFitAllStep, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 40, 50, 60, 70, 80};
constexpr ZoomTable kFinanceSteps{20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 123, 140, 150, 160, 170, 180};

constexpr int kFramePixels = 2;
constexpr float kWideBody = 3;
constexpr float kWideBodyShare = 0.75F;

} // namespace

void CDrawTechKLine::ApplyZoomStep(int level)
{
    m_zoomLevel = std::clamp(level, 0, kMaxZoomLevel);
    m_barStep = (IsFinanceMode() ? kFinanceSteps : kSteps)[m_zoomLevel];
    m_fitAll = m_barStep == kFitAllStep;
    ApplyBodyRule(IsFinanceMode());
}

void CDrawTechKLine::ApplyBodyRule(bool finance)
{
    // A narrow body keeps a one-pixel gap until it has grown past three pixels; a wider one leaves a quarter of the
    // step.
    if (finance || m_bodyWidth > kWideBody)
        m_bodyWidth = std::max(kWideBodyShare * m_barStep, 1.0F);
    else
        m_bodyWidth = m_barStep == kFitAllStep ? m_barStep : m_barStep - 1;
}

int CDrawTechKLine::SetZoomLevel(int level, CQXView* view)
{
    if (level < 0)
        return 0;
    ApplyZoomStep(level);
    RecalAxisScalePos();
    if (view)
        Invalidate(view);
    return m_visibleCount + m_indicator->GetMaxParam() - m_dataCount;
}

int CDrawTechKLine::ZoomToFit(const ZoomCommand& command)
{
    if (command.a <= 0)
        return -1;
    int level = -1;
    if (command.kind == ZoomKind::FitBars) {
        // Always from the ordinary steps, snapped down to the nearest level.
        const float step = static_cast<float>(m_drawingRect.Width() - kFramePixels) / command.a;
        if (step == kSteps.back()) {
            m_barStep = step;
        } else {
            level = std::max<int>(std::ranges::upper_bound(kSteps, step) - kSteps.begin() - 1, 0);
            m_barStep = kSteps[level];
        }
        m_zoomLevel = level < 0 ? kMaxZoomLevel : level;
        m_fitAll = m_barStep == kFitAllStep;
        ApplyBodyRule(false);
    }
    m_cursorIndex = TruncateToInt(command.b);
    RecalAxisScalePos();
    Invalidate();
    return level;
}

bool CDrawTechKLine::HasWidestBars() const
{
    return m_barStep >= (IsFinanceMode() ? kFinanceSteps : kSteps).back();
}

void CDrawTechKLine::SetBarStep(float step)
{
    const ZoomTable& steps = IsFinanceMode() ? kFinanceSteps : kSteps;
    // A fit of very many bars would ask for more bar positions than the plot has pixels by orders of magnitude; the
    // narrowest step is the floor.
    m_barStep = std::max(step, kFitAllStep);
    m_fitAll = false;
    m_zoomLevel = std::max<int>(std::ranges::upper_bound(steps, m_barStep) - steps.begin() - 1, 0);
    m_bodyWidth = m_barStep - 1 > kWideBody ? std::trunc(kWideBodyShare * (m_barStep - 1)) : m_barStep - 1;
}

void CDrawTechKLine::ApplyZoomCommand(const ZoomCommand& command)
{
    if (command.a == 0)
        return;
    const int last = TruncateToInt(command.b);
    switch (command.kind) {
    case ZoomKind::FitBars:
        // The bars are fitted into the drawing rectangle, bands included, and the window ends at the cursor.
        SetBarStep(static_cast<float>(m_drawingRect.Width() - kFramePixels) / command.a);
        m_cursorIndex = last;
        break;
    case ZoomKind::SetStep:
        SetBarStep(command.a);
        m_cursorIndex = last;
        break;
    case ZoomKind::ZoomByDelta:
    case ZoomKind::ZoomBothEnds: ZoomByDelta(command); return;
    default: break;
    }
    RecalAxisScalePos();
    Invalidate();
}

bool CDrawTechKLine::ZoomByDelta(const ZoomCommand& command)
{
    const int shown = std::abs(GetVisibleEnd() - m_firstVisible);
    if (shown == 0)
        return false;
    // A stretch past the widest bars, to no width, or one too small to change the step, leaves the figure as it is.
    const float step = m_barStep + command.a / static_cast<float>(shown);
    if (step <= 0 || step > (IsFinanceMode() ? kFinanceSteps : kSteps).back() || step == m_barStep)
        return false;
    SetBarStep(step);
    const Rect plot = GetPainter()->GetPlotRect();
    LayOutBars(plot, false);
    const bool fromRight = HasOption(Option::LayoutFromRight);
    if (fromRight && !m_bars.empty()) {
        // The last bar stands at the right edge of the plot and each one a step left of the next.
        const float shift = static_cast<float>(plot.right) - m_bars.back().x;
        for (BarPosition& bar : m_bars)
            bar.x += shift;
        m_barsLaidOut.reset();
    }
    LayOutRows(plot);
    // The zoom keeps the bar at the window's end in view; past the data, the last one.
    m_cursorIndex = std::max(std::min(TruncateToInt(command.b), m_dataCount - 1), -1);
    if (fromRight)
        m_firstVisible = std::clamp(m_cursorIndex - m_visibleCount, 0, std::max(m_dataCount - 1, 0));
    SetFirstVisible(nullptr, m_firstVisible);
    Invalidate();
    return true;
}

void CDrawTechKLine::RecalAxisScalePos()
{
    CFigurePainter& painter = *GetPainter();
    // Only a K-line figure follows the option's side; the others keep the scale that they were made with.
    if (TestFigureFlag(FigureFlag::KLine))
        painter.ModifyStyle(HasOption(Option::ScaleOnRight) ? PainterStyle::RightScale : PainterStyle::LeftScale,
                            PainterStyle::LeftScale | PainterStyle::RightScale);
    painter.SetRect(m_drawingRect);
    const Rect plot = painter.GetPlotRect();
    LayOutBars(plot, true);
    LayOutRows(plot);
    if (m_visibleCount == 0)
        return;
    SetFirstVisible(nullptr, FirstVisibleAfterLayout());
}

void CDrawTechKLine::LayOutBars(const Rect& plot, bool oddBodies)
{
    const int width = plot.Width() - kFramePixels;
    m_visibleCount = 0;
    if (width <= 0) {
        m_bars.clear();
        m_barsLaidOut.reset();
        return;
    }
    if (m_fitAll) {
        m_barStep = m_dataCount > 0 ? static_cast<float>(width) / static_cast<float>(m_dataCount) : 2;
        m_bodyWidth = m_barStep - 1;
    }
    // The margin keeps a step that was got by division from losing its last bar.
    m_visibleCount = TruncateToInt(static_cast<double>(width) / m_barStep + 0.01);
    // An odd body has its wick in the middle.
    if (oddBodies && m_bodyWidth > 1 && TruncateToInt(m_bodyWidth) % 2 == 0)
        m_bodyWidth -= 1;
    const int firstX = TruncateToInt(m_bodyWidth) / 2 + plot.left + kFramePixels;
    const BarsLaidOut wanted{.firstX = firstX, .step = m_barStep, .count = m_visibleCount};
    if (m_barsLaidOut == wanted)
        return;
    m_bars.clear();
    m_bars.reserve(m_visibleCount + 1);
    for (int position = 0; position <= m_visibleCount; ++position)
        m_bars.push_back({static_cast<float>(firstX + static_cast<double>(m_barStep) * position), position});
    m_barsLaidOut = wanted;
}

void CDrawTechKLine::LayOutRows(const Rect& plot)
{
    // A sub-chart is low, so its rows are only as high as its labels need.
    const int rowHeight = m_indicator->IsMainChart() ? m_rowHeight : SchemeFont(FontId::YAxis).Height() * 4 / 3 + 8;
    if (m_fixedRows && m_rowCount > 0)
        m_rowHeight = plot.Height() / m_rowCount;
    else
        m_rowCount = std::max(plot.Height() / std::max(rowHeight, 1), 1);
    GetPainter()->SetHorzDivisions(m_rowCount);
}

int CDrawTechKLine::FirstVisibleAfterLayout() const
{
    const int lastWindow = m_dataCount - m_visibleCount;
    if (m_centreOnCursor) {
        if (m_cursorIndex < 0 || m_firstVisible + m_visibleCount > m_dataCount)
            return lastWindow;
        const int before = (m_visibleCount + 1) / 2;
        return m_cursorIndex - std::max(0, m_visibleCount - std::min(before, m_dataCount - m_cursorIndex));
    }
    if (m_cursorIndex >= m_firstVisible + m_visibleCount)
        return m_cursorIndex - m_visibleCount + 1;
    return std::min(m_firstVisible, lastWindow);
}

double CDrawTechKLine::GetBarX(int position) const
{
    return position >= 0 && position < std::ssize(m_bars) ? m_bars[position].x : -1.0;
}

float CDrawTechKLine::GetBarXOfRecord(int index) const
{
    const int position = index - m_firstVisible;
    return position >= 0 && position < m_visibleCount ? m_bars[position].x : -1.0F;
}

Rect CDrawTechKLine::GetNewestBarArea() const
{
    const int newest = m_dataCount - 1;
    const float before = GetBarXOfRecord(newest - 1);
    const float x = before >= 0 ? before : GetBarXOfRecord(newest) >= 0 ? float(GetPainter()->GetPlotRect().left) : -1;
    if (x < 0)
        return {};
    // The step before takes in whatever is drawn between the two bars and round the bar before. The bars and lines
    // are drawn within the plot, and its frame's right edge is the last column they may reach: the scale band beyond
    // it changes only with the scale, which has the whole figure drawn again. Nor do they go above or below the
    // frame: the title band above it is the overlay's, and the band below, with the time axis of the figure at
    // the foot, stays as it is while the newest bar keeps its date.
    const Rect plot = GetPainter()->GetPlotRect();
    const int right = std::min(plot.right + 1, m_rect.right);
    return {TruncateToInt(std::floor(x - m_barStep)) - 1, std::max(plot.top - 1, m_rect.top), right,
            std::min(plot.bottom + 2, m_rect.bottom)};
}

int CDrawTechKLine::PointToIndex(QPoint pos, bool exact) const
{
    if (m_bars.empty() || m_barStep <= 0)
        return -1;
    if (!exact) {
        // Left of the first bar the count goes on below it, never held at the window's start.
        const int offset = TruncateToInt(static_cast<float>(pos.x()) - m_bars.front().x + m_barStep / 2);
        return TruncateToInt(offset / m_barStep - (offset < 0 ? 1 : 0) + m_firstVisible);
    }
    const int position = TruncateToInt(std::floor((static_cast<float>(pos.x()) - m_bars.front().x) / m_barStep + 0.5));
    return position >= 0 && position < m_visibleCount ? std::min(m_firstVisible + position, m_dataCount - 1) : -1;
}

DataPoint CDrawTechKLine::PointToIndexValue(QPoint pos) const
{
    return {static_cast<double>(PointToIndex(pos, false)), GetPainter()->PixelToValue(pos.y())};
}

QPoint CDrawTechKLine::IndexValueToPoint(DataPoint point) const
{
    if (GetPainter()->GetScale().IsEmpty() || m_bars.empty())
        return {-1, -1};
    return {TruncateToInt((std::trunc(point.index) - m_firstVisible) * m_barStep + m_bars.front().x),
            GetPainter()->ValueToPixel(point.value)};
}

SeriesWindow CDrawTechKLine::GetSeriesWindow() const
{
    const int count = std::max(GetShownEnd() - m_firstVisible, 0);
    return {*GetPainter(), std::span(m_bars).first(count), m_firstVisible, std::max(TruncateToInt(m_bodyWidth), 1)};
}

SeriesWindow CDrawTechKLine::GetLineWindow(SeriesWindow window, int place) const
{
    const int lines = m_indicator->GetVisibleLineCount();
    if (m_indicator->IsShowAllLines() && lines > 1) {
        window.bodyWidth = std::max(window.bodyWidth / lines, 1);
        window.bodyShift = (2 * place + 1 - lines) * window.bodyWidth / 2;
    }
    return window;
}

} // namespace kav
