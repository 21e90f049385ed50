/*
 * Maps between pixels and data for a figure, and passes drawing, highlighting and drags on to its
 * painter and its view. The setters store a value and then call RecalAxisScalePos, which does
 * nothing here; an override fills the bar positions and the scale that the mapping methods read.
 * Until that has happened the mappings answer with -1 or a similar fallback. Painter, view and
 * panel may all be absent, and the methods that use them test for that first.
 */
#include "chart/objects/minute_figure.h"

#include "chart/indicator/tech_analysis_obj.h"
#include "chart/objects/cut_base.h"
#include "chart/objects/figure_drag.h"
#include "chart/objects/series_scan.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_view.h"
#include "platform/numbers.h"

#include <cmath>
#include <utility>

namespace kav {
namespace {

/// The points keep one pixel clear of the frame on each side.
constexpr int kFramePixels = 2;

} // namespace

CQXMinuteFigure::CQXMinuteFigure() : m_maxValue(kNoValue), m_minValue(kNoValue) {}

// Both ends of the scale start at 0, so the range is 0 and IndexValueToPoint answers (-1, -1)
// until a scale is set.
CQXMinuteFigure::CQXMinuteFigure(const Rect& rect, const QMargins& margins)
    : CQXDrawObj(rect), m_maxValue(0), m_minValue(0)
{
    AddStyle(ObjectStyle::NotHittable);
    SetDrawingRect(rect.Adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom()));
    m_lineProperty.style.id = static_cast<qint16>(ColorId::CursorLine);
    m_lineProperty.style.color = SchemeColor(ColorId::CursorLine).Stored();
    // The painters are built on the figures, so the figure that draws through one hands it over once it is made.
}

CQXMinuteFigure::~CQXMinuteFigure() = default;

CCutBase* CQXMinuteFigure::GetPanel() const
{
    return dynamic_cast<CCutBase*>(GetOwner());
}

void CQXMinuteFigure::ModifyPainterStyle(std::uint32_t add, std::uint32_t remove)
{
    if (m_painter)
        m_painter->ModifyStyle(add, remove);
}

Rect CQXMinuteFigure::GetFigurePlotRect() const
{
    return m_painter ? m_painter->GetPlotRect() : m_drawingRect;
}

void CQXMinuteFigure::SetDrawingRect(const Rect& rect)
{
    m_drawingRect = rect;
    // Each axis is handled by itself: margins of 10 on a rectangle whose right edge is 4 give -6,
    // and the width then collapses to 0 at x 0 while the height is kept.
    if (rect.right < 0)
        m_drawingRect.left = m_drawingRect.right = 0;
    if (rect.bottom < 0)
        m_drawingRect.top = m_drawingRect.bottom = 0;
}

bool CQXMinuteFigure::MoveRect(const Rect& rect, CQXView* view)
{
    CQXDrawObj::MoveRect(rect, view);
    // The new rectangle has to be stored before the layout is computed, because an override of
    // RecalAxisScalePos works from it. The constructor's margins are not kept, so the whole of
    // `rect` is used.
    SetDrawingRect(rect);
    RecalAxisScalePos();
    return true;
}

bool CQXMinuteFigure::SetFigureRect(const Rect& rect, CQXView* view, bool repaint)
{
    if (!rect.IsEmpty())
        return MoveRect(rect, view);
    RecalAxisScalePos();
    if (repaint)
        Invalidate(view);
    return true;
}

void CQXMinuteFigure::SetDataCount(int count)
{
    m_dataCount = count;
    RecalAxisScalePos();
}

void CQXMinuteFigure::SetRowHeight(int pixels)
{
    m_rowHeight = pixels;
    RecalAxisScalePos();
}

void CQXMinuteFigure::SetRows(int count, bool fixed)
{
    m_fixedRows = fixed;
    m_rowCount = count;
    // The division drops the remainder: 205 pixels in 4 rows give a height of 51. A count of 0
    // leaves the former height in place.
    if (count != 0)
        m_rowHeight = m_drawingRect.Height() / count;
    RecalAxisScalePos();
}

void CQXMinuteFigure::SetValueFormat(int divisor, int decimals, bool limit)
{
    m_priceDivisor = divisor;
    m_priceDecimals = limit ? std::min(decimals, GetPublicData()->GetMaxPriceDecimals()) : decimals;
}

std::optional<double> CQXMinuteFigure::ValuePerRow(int range) const
{
    return m_rowCount > 0 ? std::optional(static_cast<double>(range) / m_rowCount) : std::nullopt;
}

double CQXMinuteFigure::GetBarX(int index) const
{
    // The data count and the number of positions are tested separately, since the positions cover
    // just the visible window and one more.
    return index >= 0 && index < m_dataCount && index < std::ssize(m_bars) ? m_bars[index].x : -1.0;
}

int CQXMinuteFigure::GetGridValueAt(int index) const
{
    const bool exists = index >= 0 && index <= m_visibleCount && index < std::ssize(m_columnPositions);
    return exists ? TruncateToInt(m_columnPositions[index]) : -1;
}

/// The distance between two points spread over the drawing rectangle; 0 when there are not two.
double CQXMinuteFigure::EvenStep() const
{
    if (m_bars.empty() || m_dataCount <= 1)
        return 0;
    // N points have N - 1 gaps between them: 241 points in a width of 482 give (482 - 2) / 240 = 2
    // pixels.
    return static_cast<double>(m_drawingRect.Width() - kFramePixels) / (m_dataCount - 1);
}

int CQXMinuteFigure::PointToIndex(QPoint pos, bool exact) const
{
    if (exact) {
        Rect cell = m_drawingRect;
        for (int index = 0; index < std::ssize(m_bars); ++index) {
            const int x = TruncateToInt(m_bars[index].x);
            // A cell reaches from the x of the position before it to just past its own, the first
            // one from the left edge. A point exactly on x gets this index, because this cell is
            // tested before the next.
            cell.right = x + 1;
            if (cell.Contains(pos))
                return index;
            cell.left = x;
        }
        return -1;
    }
    const double step = EvenStep();
    if (step <= 0)
        return -1;
    const double distance = pos.x() - static_cast<double>(m_bars.front().x);
    // Truncation rounds towards zero, so a point left of the first bar needs one less: with a step
    // of 4, a distance of 10 gives 2, and -3 gives 0 - 1 = -1. Nothing limits the index on the
    // right.
    return TruncateToInt(distance / step) - (distance < 0 ? 1 : 0);
}

DataPoint CQXMinuteFigure::PointToIndexValue(QPoint pos) const
{
    const Rect plot = GetFigurePlotRect();
    // The bottom of the plot stands for the minimum and the top for the maximum: on a scale of 10
    // to 20 over 200 pixels, a point 50 above the bottom is 12.5.
    const double value =
        plot.Height() > 0 ? m_minValue + (plot.bottom - pos.y()) * (m_maxValue - m_minValue) / plot.Height() : 0;
    return {static_cast<double>(PointToIndex(pos, false)), value};
}

QPoint CQXMinuteFigure::IndexValueToPoint(DataPoint point) const
{
    const double range = m_maxValue - m_minValue;
    if (range == 0)
        return {-1, -1};
    const double rise = std::abs(range) < 1 ? 0 : (point.value - m_minValue) * m_drawingRect.Height() / range;
    const int y = TruncateToInt(m_drawingRect.bottom - std::trunc(rise));
    if (m_bars.empty() || m_dataCount <= 1)
        return {-1, y};
    // The half step puts the point in the middle of its step, so that PointToIndex finds the same
    // index again: with a step of 2, index 3 lies 7 pixels from the first bar, and 7 / 2 truncates
    // to 3.
    return {TruncateToInt(std::trunc(EvenStep() * (point.index + 0.5)) + m_bars.front().x), y};
}

Rect CQXMinuteFigure::DataRectToPixelRect(const DataRect& rect) const
{
    return Rect::Between(IndexValueToPoint(rect.first), IndexValueToPoint(rect.second));
}

DataRect CQXMinuteFigure::PixelRectToDataRect(const Rect& rect) const
{
    return {PointToIndexValue(rect.TopLeft()), PointToIndexValue(rect.BottomRight())};
}

Rect CQXMinuteFigure::GetIndexRangeRect(int other, int index) const
{
    Rect strip = m_drawingRect;
    if (m_bars.empty())
        return strip;
    const auto xOf = [this](int at) { return TruncateToInt(m_bars[std::clamp<int>(at, 0, m_bars.size() - 1)].x); };
    // For index 5 and other 8 the strip runs from position 4 to 8, with a pixel more on each side.
    // Index 0 has none before it, and xOf clamps numbers outside the positions to the nearest one.
    const int before = index > 0 ? index - 1 : index;
    strip.left = std::max(xOf(std::min(before, other)) - 1, strip.left);
    strip.right = std::min(xOf(std::max(before, other)) + 1, strip.right);
    return strip;
}

std::optional<int> CQXMinuteFigure::FindMarkPosition(std::span<const BarPosition> marks, float width, QPoint pos) const
{
    const int count = std::min<int>(m_visibleCount, marks.size());
    if (count <= 0 || width == 0 || pos.y() < GetFigurePlotRect().top)
        return std::nullopt;
    // The search starts a little before the place that even spacing by `width` suggests. With a
    // width of 10 and the first mark at 5, x 47 gives 3; mark 3 at 35 is too far, and mark 4 at 45
    // is returned. Marks must therefore rise in x and lie no further apart than `width`, or the
    // start can pass the right one.
    const int start = std::max(TruncateToInt((pos.x() - marks.front().x - 1) / width - 1), 0);
    for (int at = start; at < count; ++at) {
        if (std::abs(marks[at].x - pos.x()) <= width / 2)
            return at;
    }
    return std::nullopt;
}

int CQXMinuteFigure::FindMarkAt(std::span<const BarPosition> marks, float width, QPoint pos) const
{
    const std::optional<int> at = FindMarkPosition(marks, width, pos);
    return at ? marks[*at].index : -1;
}

void CQXMinuteFigure::SetFigureName(const QString& prefix)
{
    m_figureName = prefix + QString::number(GetFigureIndex());
}

void CQXMinuteFigure::SetTitle(const QString& title)
{
    m_lineProperty.name = title;
}

bool CQXMinuteFigure::CanDraw() const
{
    return View() && !View()->TestViewStyle(ViewStyle::TrendOnly) && !m_lineProperty.name.isEmpty();
}

void CQXMinuteFigure::Draw(CQXDC& dc, CQXView*)
{
    if (!m_painter || !CanDraw())
        return;
    m_painter->BeginDraw(dc);
    m_titleEnd = m_painter->DrawOwnerTitle();
    m_painter->EndDraw();
}

void CQXMinuteFigure::SetMainReferenceFlag(bool shown)
{
    const CCutBase* panel = GetPanel();
    const auto* main = panel ? dynamic_cast<CQXMinuteFigure*>(panel->FindFigureById(FixedId::MainFigure)) : nullptr;
    if (CTechAnalysisObj* result = main ? main->GetIndicator() : nullptr)
        result->SetDisplayed(shown);
}

void CQXMinuteFigure::ClearHighlight()
{
    const bool hadLine = m_painter && m_painter->ClearSelectedLine();
    // Both results are stored before they are tested, because a short-circuiting || would leave
    // the indicator's marks in place whenever a line had been selected.
    const bool hadMarks = ClearIndicatorHighlight();
    if (TestStyle(FigureStyle::Highlighted) && View())
        View()->InvalidateObject(nullptr);
    else if (hadLine || hadMarks)
        Invalidate();
    RemoveStyle(FigureStyle::Highlighted);
}

std::optional<Rect> CQXMinuteFigure::GetDragLimitRect(QPoint) const
{
    const Rect plot = GetFigurePlotRect();
    return plot.IsEmpty() ? std::nullopt : std::optional(plot);
}

bool CQXMinuteFigure::TrackMouse(Qt::MouseButton button, QPoint pos, ZoomKind mode)
{
    std::optional<Rect> limit = GetDragLimitRect(pos);
    if (!View() || !limit)
        return false;
    // A drag on the time axis takes place below the plot, so its limit is extended by the
    // painter's bottom band.
    if (mode != ZoomKind::None && m_painter)
        limit->bottom += m_painter->GetBottomBand();
    View()->StartTracking(*this, std::make_unique<FigureDrag>(*this, *View(), button, pos, mode, *limit));
    return true;
}

} // namespace kav
