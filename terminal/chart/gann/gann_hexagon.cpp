/*
 * Lays out, draws and marks the hexagon of numbers. Recompute turns the scaled body into a centre
 * and a radius, and SetRing gives the six sides of a ring their vertices and consecutive numbers.
 * Draw shifts the stored points by the origin, and each number drawn records its text box.
 * MarkCellAt tests clicks against those boxes, so picking a cell relies on an earlier draw.
 */
#include "chart/gann/gann_hexagon.h"

#include "drawbase/objects/object_types.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/system/run_log.h"

#include <cmath>
#include <numbers>

namespace kav {
namespace {

constexpr Color kHighlightedText = Rgb(255, 0, 0);
constexpr Color kHexagonSelected = Rgb(255, 0, 0);

constexpr double kDegree = std::numbers::pi / 180;
const Color kDateCrossColor = Color::Rgb(30, 116, 162);
const Color kDatePairColor = Color::Rgb(255, 255, 0);

/// The box of a text beside the point, on the side away from the centre.
Rect BoxAwayFrom(QPoint point, QPoint centre, QSize size)
{
    // With the centre at (100, 100), a 20 x 10 text at (150, 80) gets left 150 and top 70, so it
    // grows to the right and upwards.
    const int left = point.x() > centre.x()    ? point.x()
                     : point.x() == centre.x() ? point.x() - size.width() / 2
                                               : point.x() - size.width();
    const int top = point.y() > centre.y()    ? point.y()
                    : point.y() == centre.y() ? point.y() - size.height() / 2
                                              : point.y() - size.height();
    return {left, top, left + size.width(), top + size.height()};
}

QPoint PointAt(QPoint centre, double length, double degrees)
{
    // Screen y grows downwards, so subtracting the sine makes angles run counterclockwise. The
    // casts drop fractions: length 160 at 60 degrees gives 80 to the right and 138 up.
    return {centre.x() + int(length * std::cos(degrees * kDegree)),
            centre.y() - int(length * std::sin(degrees * kDegree))};
}

/// The length from the centre to the outline of a hexagon of radius r with vertices at 0, 60, ... degrees.
double ToOutline(double radius, double degrees)
{
    // delta becomes the angle to the middle of the nearest side, at 30, 90, ... degrees; fmod
    // keeps the sign of its argument, hence the correction. For radius 100, an angle of 0 gives
    // delta 30 and length 100, 30 gives 0 and 86.6, and 45 gives 15 and about 89.7.
    double delta = std::fmod(degrees - 30, 60);
    if (delta < 0)
        delta += 60;
    delta = std::min(delta, 60 - delta);
    return radius * std::cos(30 * kDegree) / std::cos(delta * kDegree);
}

} // namespace

void GannHexagonCell::CycleMark()
{
    switch (flags & (kMarkOne | kMarkTwo)) {
    case 0: flags |= kMarkOne; break;
    case kMarkOne: flags = (flags & ~kMarkOne) | kMarkTwo; break;
    case kMarkTwo: flags &= ~kMarkTwo; break;
    default: break;
    }
}

void GannHexagonCell::Draw(CQXDC& dc, const Rect& clip, QPoint point, QPoint centre, Color text)
{
    // Ring 15 holds 721 to 816, so its sides appear as the outer outline without numbers.
    if (!clip.Contains(point) || number > CDrawGannHexagon::kLastNumber)
        return;
    const QString label = QString::number(number);
    const Rect box = BoxAwayFrom(point, centre, dc.GetTextExtent(label));
    const Color previous = dc.SetTextColor((flags & kHighlighted) != 0 ? kHighlightedText : text);
    dc.DrawText(label, box, TextFlag::SingleLine | TextFlag::Bottom | TextFlag::NoClip);
    dc.SetTextColor(previous);
    // The box already contains the origin offset, so MarkCellAt can compare it with the click
    // point directly.
    rect = box.Inflated(1, 1);
    if ((flags & kMarkOne) != 0)
        dc.FrameRect(rect, SchemeColor(ColorId::Up));
    if ((flags & kMarkTwo) != 0)
        dc.FrameRect(rect, SchemeColor(ColorId::Down));
}

void GannHexagonSide::Resize(int count)
{
    cells.assign(std::size_t(count), GannHexagonCell{});
}

void GannHexagonSide::Set(QPoint from, QPoint to, int highlighted, int first, int count)
{
    // Resize wipes the flags, so it runs only for a new count. Ring r always passes r + 1, and its
    // marks therefore survive zooming and new parameters.
    if (count != int(cells.size()))
        Resize(count);
    start = from;
    end = to;
    for (int i = 0; i < count; ++i) {
        GannHexagonCell& cell = cells[std::size_t(i)];
        cell.number = first + i;
        if (cell.number == highlighted)
            cell.flags |= GannHexagonCell::kHighlighted;
        else
            cell.flags &= ~GannHexagonCell::kHighlighted;
    }
}

void GannHexagonSide::Draw(CQXDC& dc, const Rect& clip, QPoint offset, QPoint centre, Color text)
{
    const int n = int(cells.size());
    if (n > 0) {
        const double stepX = double(end.x() - start.x()) / n;
        const double stepY = double(end.y() - start.y()) / n;
        // The last number sits on the end vertex.
        for (int e = 1; e <= n; ++e) {
            // Multiplying the fractional step by e keeps cut-off fractions from adding up. The
            // start vertex is left out, as it carries the last number of the side before.
            const QPoint point(start.x() + int(e * stepX), start.y() + int(e * stepY));
            cells[std::size_t(e - 1)].Draw(dc, clip, point + offset, centre, text);
        }
    }
    dc.DrawLine(end + offset, start + offset);
}

CDrawGannHexagon::CDrawGannHexagon()
{
    m_selectedColor = kHexagonSelected;
    SetFixedId(FixedId::GannHexagon, DragMode::Both);
    SetName("[江恩六角]");
}

bool CDrawGannHexagon::Recompute()
{
    if (CDrawGannBase::Recompute())
        return true;
    const Font& item = SchemeFont(FontId::XAxis);
    if (m_zoom * 0.1 <= 1) {
        StoredFont small = item.Stored();
        small.height = 12;
        small.width = 4;
        small.weight = StoredFont::kNormal;
        small.charSet = 0;
        small.outPrecision = small.clipPrecision = small.quality = small.pitchAndFamily = 0;
        m_font = Font(small);
    } else {
        m_font = item;
    }
    // Adding 0.5 before the cut rounds a positive product: price 126 at factor 0.1 gives 12.6 and
    // highlights 13. Above 720 no visible number is highlighted.
    const int highlighted = int(std::trunc(double(m_startPrice) * double(m_factor) + 0.5));
    const Rect body = GetScaledBody();
    if (body.IsEmpty())
        return false;
    m_centre = {body.left + body.Width() / 2, body.top + body.Height() / 2};
    m_radius = std::min(body.Width(), body.Height()) / 2;
    for (int ring = 0; ring < kRings; ++ring) {
        // Ring r has 6 * (r + 1) numbers, so the rings inside it hold 3 * r * (r + 1): ring 0
        // starts at 1, ring 1 at 7, ring 2 at 19. The radius is multiplied before it is divided,
        // to lose less to integer division.
        if (!SetRing(ring, (ring + 1) * m_radius / kRings, ring + 1, 1 + 3 * ring * (ring + 1), highlighted))
            break;
    }
    if (m_startDate == -1) {
        m_dateAngle = 0;
    } else {
        const int month = (m_startDate % 10000) / 100;
        const int day = m_startDate % 100;
        // A month counts 30 degrees and a day one, with 21 March at 0: month 6, day 21 gives 180 +
        // 21 - 111 = 90, the spoke labelled 21/6. 1 January gives -80; negative angles are fine
        // for the drawing.
        m_dateAngle = month * 30 + day - 111;
    }
    return false;
}

bool CDrawGannHexagon::SetRing(int ring, int radius, int count, int first, int highlighted)
{
    std::array<QPoint, 6> vertices;
    for (int k = 0; k < 6; ++k)
        vertices[std::size_t(k)] = PointAt(m_centre, radius, k * 60 + m_rotation);
    for (int k = 0; k < 6; ++k) {
        GannHexagonSide& side = m_rings[std::size_t(ring)][std::size_t(k)];
        // The last side closes the ring at vertex 0, so the ring's highest number lies there: 6,
        // 18, 36 and so on, in a row to the right of the centre.
        side.Set(vertices[std::size_t(k)], vertices[std::size_t((k + 1) % 6)], highlighted, first + k * count, count);
    }
    return true;
}

const GannHexagonCell* CDrawGannHexagon::FindCell(int number) const
{
    for (const auto& ring : m_rings) {
        for (const GannHexagonSide& side : ring) {
            for (const GannHexagonCell& cell : side.cells) {
                if (cell.number == number)
                    return &cell;
            }
        }
    }
    return nullptr;
}

void CDrawGannHexagon::Draw(CQXDC& dc, CQXView* view)
{
    // Has to come first, since it brings the layout and m_font up to date. With an empty body the
    // font can still be unset, hence the fallback below.
    CDrawGannBase::Draw(dc, view);
    const BackgroundMode previousMode = dc.SetBkMode(BackgroundMode::Transparent);
    const Pen previousPen = dc.SelectPen(Pen{m_lineColor, 1, PenStyle::Solid});
    const Font previousFont = dc.SelectFont(m_font.value_or(SchemeFont(FontId::XAxis)));
    FillBackground(dc);
    {
        const CanvasState state(dc);
        dc.IntersectClip(GetBody());
        DrawSpokes(dc);
        const Rect clip = GetBody();
        for (int ring = 0; ring < kRings; ++ring)
            DrawRing(dc, clip, ring);
    }
    DrawTitleBar(dc);
    dc.SelectFont(previousFont);
    dc.SelectPen(previousPen);
    dc.SetBkMode(previousMode);
}

void CDrawGannHexagon::DrawRing(CQXDC& dc, const Rect& clip, int ring)
{
    if (clip.IsEmpty())
        return;
    // The stored vertices already contain m_centre, so the offset is the origin alone, while the
    // centre for placing texts needs both.
    for (GannHexagonSide& side : m_rings[std::size_t(ring)])
        side.Draw(dc, clip, m_origin, GetOrigin(), m_textColor);
}

void CDrawGannHexagon::DrawSpokes(CQXDC& dc)
{
    const QPoint centre = GetOrigin();
    const Pen previous = dc.SelectPen(Pen{m_lineColor, 1, PenStyle::Solid});
    const Color previousText = dc.SetTextColor(SchemeColor(ColorId::NameText));
    for (int i = 0; i < 12; ++i) {
        // Even spokes end in a vertex, odd ones in the middle of a side, which is nearer to the
        // centre by the factor cos 30.
        const double length = i % 2 == 0 ? m_radius : m_radius * std::cos(30 * kDegree);
        const QPoint end = PointAt(centre, length, i * 30 + m_rotation);
        dc.DrawLine(centre, end);
        const int month = (i + 3) % 12 == 0 ? 12 : (i + 3) % 12;
        const QString label = QString("21/%1").arg(month);
        dc.DrawText(label, BoxAwayFrom(end, centre, dc.GetTextExtent(label)), kTextLeft | TextFlag::NoClip);
    }
    dc.SelectPen(Pen{kDateCrossColor, 2, PenStyle::Solid});
    for (int k = 0; k < 4; ++k) {
        const double angle = m_dateAngle + k * 90;
        dc.DrawLine(centre, PointAt(centre, ToOutline(m_radius, angle), angle));
    }
    dc.SelectPen(Pen{kDatePairColor, 2, PenStyle::Solid});
    // With the first arm of the cross, these two lines cut the circle into thirds.
    for (const int turn : {120, 240}) {
        const double angle = m_dateAngle + turn;
        dc.DrawLine(centre, PointAt(centre, ToOutline(m_radius, angle), angle));
    }
    dc.SetTextColor(previousText);
    dc.SelectPen(previous);
}

bool CDrawGannHexagon::MarkCellAt(int, QPoint point)
{
    for (auto& ring : m_rings) {
        for (GannHexagonSide& side : ring) {
            for (GannHexagonCell& cell : side.cells) {
                if (cell.rect.Contains(point)) {
                    cell.CycleMark();
                    Redraw();
                    return true;
                }
            }
        }
    }
    return false;
}

QString CDrawGannHexagon::GetTitle() const
{
    // The first pass fills in the decimals and halves the doubled percent signs: with m_decimals
    // at 2 it leaves %d, %.2f and %.3f for the second pass, whose arguments must keep that order.
    const QString format = QString::asprintf("江恩六角  起始时间:%%d   起始价格:%%.%df   变换系数:%%.3f", m_decimals);
    return QString::asprintf(qPrintable(format), m_startDate, double(m_startPrice), double(m_factor));
}

bool CDrawGannHexagon::EditParameters()
{
    const GannParameterEditors& editors = GetGannParameterEditors();
    if (!View() || !editors.hexagon)
        return false;
    GannHexagonParams params{.startPrice = m_startPrice, .factor = m_factor, .startDate = m_startDate};
    if (!editors.hexagon(DialogParent(), params))
        return false;
    // Worked out before the members are overwritten, and in float: 0.1 as a double differs from
    // the stored 0.1F, so the same factor typed again would otherwise count as a change.
    const bool changed =
        float(params.startPrice) != m_startPrice || float(params.factor) != m_factor || params.startDate != m_startDate;
    m_startPrice = float(params.startPrice);
    m_factor = float(params.factor);
    m_startDate = params.startDate;
    m_startTime = -1;
    if (changed) {
        InvalidateLayout();
        Redraw();
    }
    return changed;
}

} // namespace kav
