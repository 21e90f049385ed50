/*
 * Places a drawing on a figure by two data points and turns them into pixels each time it is drawn
 * or hit-tested. Draw and HitTestHandle first move the anchors along with the pinned bar, then
 * take the pixel rectangle from them; a change made in pixels goes back through Refresh, which
 * renews pin, value range and rectangle together. Segments are clipped afresh on each request, so
 * drawing and hit-testing see the same lines. Pen and open ends are also kept in a settings
 * section, from which the next drawing of that section starts.
 */
#include "chart/tools/line_tool_base.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/kline_data_set.h"
#include "chart/tools/line_geometry.h"
#include "chart/tools/line_properties.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/damaged_files.h"
#include "foundation/time/dates.h"
#include "platform/archive.h"
#include "platform/ini.h"
#include "platform/numbers.h"

#include <QCursor>

#include <cmath>
#include <cstdlib>

namespace kav {

namespace {

// Bounds of the arrow-key step in pixels; a step read from a record is clamped to them as well.
constexpr int kLeastKeyStep = 4;
constexpr int kLargestKeyStep = 30;
// Part of the stored record: Serialize and Deserialize must pass the same size.
constexpr int kNameSize = 32;
constexpr int kWidestPen = 20;
/// A line's label stands in the box of this height above its lower end.
constexpr int kLabelHeight = 20;

IniFile Settings()
{
    return IniFile(GetSettingFile("SollenStar.ini"));
}

// Empty for a figure that is not a CDrawTechKLine. PinToBar then leaves the date at 0, and
// FollowPinnedBar lets the drawing stay where its anchors are. The span does not own the records,
// so it is fetched again for each use.
std::span<const KLineRecord> BarsOf(const CQXMinuteFigure& figure)
{
    const auto* chart = dynamic_cast<const CDrawTechKLine*>(&figure);
    return chart ? chart->GetDataSet().records : std::span<const KLineRecord>();
}

} // namespace

// The open ends of the setup must be added before LoadPenSettings, because a stored LeftOpen or
// RightOpen overrides them. The pin is taken from the anchor, which the initializer list has
// already converted from pixels.
CLineToolBase::CLineToolBase(const LineToolSetup& setup)
    : CLineTool(setup.kind, setup.rect), m_figure(setup.figure), m_anchor(setup.figure.PixelRectToDataRect(setup.rect)),
      m_section(setup.section), m_keyStep(kLeastKeyStep), m_grabPoint(setup.rect.TopLeft()), m_grabRect(setup.rect)
{
    AddStyle(ObjectStyle::FollowsMouse | ObjectStyle::Movable | ObjectStyle::ShowsHandles | setup.openEnds);
    LoadPenSettings();
    PinToBar();
    TakeValueRange();
}

void CLineToolBase::TakeValueRange()
{
    m_rangeHigh = TruncateToInt(m_figure.GetAxisMaximum());
    m_rangeLow = TruncateToInt(m_figure.GetAxisMinimum());
}

// Day keys are checked as calendar dates, so 20240315 passes and 20241399 does not. From
// 100,000,000 up the size alone decides.
bool CLineToolBase::IsDateKey(std::uint32_t key)
{
    constexpr std::uint32_t kFirstMinuteKey = 100'000'000;
    return key >= kFirstMinuteKey || (key > 0 && ToQDate(int(key)).isValid());
}

// Takes the larger index of the two anchors, cut to a whole number and held within the loaded
// bars: anchors at 12 and 40.6 over 30 bars pin bar 29. Without bars the old pin stays.
void CLineToolBase::PinToBar()
{
    if (const std::span<const KLineRecord> bars = BarsOf(m_figure); !bars.empty()) {
        m_pinIndex =
            std::clamp<int>(TruncateToInt(std::max(m_anchor.first.index, m_anchor.second.index)), 0, bars.size() - 1);
        m_pinDate = bars[m_pinIndex].date;
    }
}

// Finds the pinned date by binary search, so the bars must be in ascending order of date. If 200
// older bars were loaded in front of a pin at index 50, the date is found at 250 and both anchors
// move by 200. A date missing between two bars settles on the next later one; a date before the
// first bar or after the last gives false and leaves the anchors alone.
bool CLineToolBase::FollowPinnedBar()
{
    if (m_pinDate == 0) {
        PinToBar();
        return true;
    }
    const std::span<const KLineRecord> bars = BarsOf(m_figure);
    const auto found = std::ranges::lower_bound(bars, m_pinDate, {}, &KLineRecord::date);
    if (found == bars.end() || (found == bars.begin() && found->date != m_pinDate))
        return false;
    const int index = int(found - bars.begin());
    // The exchange stores the new index while handing out the old one, so a second call over the
    // same bars shifts by 0. Draw and HitTestHandle both rely on that.
    const double shift = double(index) - std::exchange(m_pinIndex, index);
    m_anchor.first.index += shift;
    m_anchor.second.index += shift;
    return true;
}

std::optional<CLineTool::BarPin> CLineToolBase::GetBarPin() const
{
    if (m_pinDate == 0)
        return std::nullopt;
    return BarPin{.date = m_pinDate, .index = m_pinIndex};
}

// The index must be the one the anchors were counted with, since the next FollowPinnedBar shifts
// them by the difference to the bar's present index. An unusable pin is ignored and the current
// one kept.
void CLineToolBase::SetBarPin(const BarPin& pin)
{
    if (!IsDateKey(pin.date) || pin.index < 0)
        return;
    m_pinDate = pin.date;
    m_pinIndex = pin.index;
}

void CLineToolBase::LoadPenSettings()
{
    // One snapshot serves all the reads, so the values belong together.
    const std::shared_ptr<const IniDocument> ini = Settings().Snapshot();
    m_pen = {Color(std::uint32_t(ini->Int(m_section, "PenColor", int(m_pen.color.Stored())))),
             std::clamp(ini->Int(m_section, "PenWidth", 1), 0, kWidestPen),
             PenStyleFromStored(ini->Int(m_section, "PenStyle"))};
    for (const auto& [key, bit] :
         {std::pair("LeftOpen", LineToolStyle::LeftOpen), {"RightOpen", LineToolStyle::RightOpen}}) {
        // A missing key leaves the bit as the setup gave it; a present one sets it for "1" and
        // clears it for anything else.
        if (const std::optional<QString> value = ini->Value(m_section, key))
            value == "1" ? AddStyle(bit) : RemoveStyle(bit);
    }
}

// All five values go into one edit. A failed save is reported, but the drawing keeps its new pen.
void CLineToolBase::SavePenSettings() const
{
    const IniFile settings = Settings();
    const Status saved = settings.Edit([&](IniDocument& ini) {
        ini.SetInt(m_section, "PenStyle", int(m_pen.style));
        ini.SetInt(m_section, "PenWidth", m_pen.width);
        ini.SetInt(m_section, "PenColor", m_pen.color.Stored());
        ini.Set(m_section, "LeftOpen", TestStyle(LineToolStyle::LeftOpen) ? "1" : "0");
        ini.Set(m_section, "RightOpen", TestStyle(LineToolStyle::RightOpen) ? "1" : "0");
    });
    if (!saved)
        ReportUnsavedFile(settings.Path(), saved.Reason());
}

// Entries that are not above 0 are left out, so gaps close up: 0.25, 0, 0.5 becomes
// "0.250000;0.500000;", and LoadRatios returns 0.5 in the second place.
void CLineToolBase::SaveRatios(const Ratios& ratios) const
{
    QString text;
    for (const double ratio : ratios) {
        if (ratio > 0)
            text += QString::asprintf("%lf;", ratio);
    }
    Settings().Set(m_section, "Percent", text);
}

LineToolProperties CLineToolBase::GetProperties() const
{
    using enum LineToolKind;
    static constexpr LineToolKind kRunOn[] = {Segment,        StraightLine,      Arc, Regression,
                                              RegressionBand, RegressionChannel, Text};
    LineToolProperties properties{.pen = m_pen};
    // For these kinds a value of 0 means that both ends are closed; for the others the optional
    // stays empty, and SetProperties then leaves the bits untouched.
    if (std::ranges::find(kRunOn, GetKind()) != std::end(kRunOn))
        properties.openEnds = GetStyle() & LineToolStyle::BothOpen;
    return properties;
}

void CLineToolBase::SetProperties(const LineToolProperties& properties)
{
    m_pen = properties.pen;
    m_pen.width = std::clamp(m_pen.width, 1, kWidestPen);
    if (properties.openEnds) {
        // AddStyle only sets bits, so both are cleared first; otherwise changing from left to
        // right would leave the line open at both ends.
        RemoveStyle(LineToolStyle::BothOpen);
        AddStyle(*properties.openEnds & LineToolStyle::BothOpen);
    }
    SavePenSettings();
}

void CLineToolBase::OnDragHook(int, CQXView* view)
{
    ShowProperties(view);
}

bool CLineToolBase::ShowProperties(CQXView* parent)
{
    if (!parent || !ShowLineProperties(*this, parent->GetWindow()))
        return false;
    Refresh(parent);
    return true;
}

// The defaults apply only when the key is missing, and then as a whole. A shorter list is filled
// up with 0, and entries after the twelfth are ignored.
CLineToolBase::Ratios CLineToolBase::LoadRatios(const Ratios& defaults) const
{
    const std::optional<QString> text = Settings().Value(m_section, "Percent");
    if (!text)
        return defaults;
    const QStringList numbers = text->split(';');
    Ratios ratios;
    for (int at = 0; at < std::ssize(ratios); ++at)
        ratios[at] = std::atof(numbers.value(at).toLatin1().constData()); // a number's leading part counts
    return ratios;
}

void CLineToolBase::WriteAnchor(ArchiveWriter& out, const DataRect& anchor)
{
    out.F64(anchor.first.index).F64(anchor.first.value).F64(anchor.second.index).F64(anchor.second.value);
}

// Braced initializers are evaluated from left to right, which keeps the four reads in the order of
// WriteAnchor. An infinite or NaN coordinate fails the archive.
DataRect CLineToolBase::ReadAnchor(ArchiveReader& in)
{
    const DataRect anchor{{in.F64(), in.F64()}, {in.F64(), in.F64()}};
    for (const double value : {anchor.first.index, anchor.first.value, anchor.second.index, anchor.second.value}) {
        if (!std::isfinite(value))
            in.Fail();
    }
    return anchor;
}

// The order and width of the fields are the file format; Deserialize must change in step,
// including the zero and the kind, which it skips.
void CLineToolBase::Serialize(ArchiveWriter& out) const
{
    CLineTool::Serialize(out);
    out.I32(int(m_pen.style))
        .I32(m_pen.width)
        .I32(0)
        .U32(m_pen.color.Stored())
        .I32(m_grabPoint.x())
        .I32(m_grabPoint.y());
    WriteAnchor(out, GetStoredAnchor());
    out.I32(m_keyStep).Text(m_displayName, kNameSize).I32(int(GetKind()));
    out.I32(m_rangeHigh).I32(m_rangeLow);
}

void CLineToolBase::Deserialize(ArchiveReader& in)
{
    CLineTool::Deserialize(in);
    m_pen.style = PenStyleFromStored(in.I32());
    m_pen.width = std::clamp(in.I32(), 0, kWidestPen);
    in.Skip(sizeof(qint32));
    m_pen.color = Color(in.U32());
    m_grabPoint = {in.I32(), in.I32()};
    m_anchor = ReadAnchor(in);
    m_keyStep = std::clamp(in.I32(), kLeastKeyStep, kLargestKeyStep);
    m_displayName = in.Text(kNameSize);
    in.Skip(sizeof(qint32)); // the kind
    const std::int32_t high = in.I32();
    const std::int32_t low = in.I32();
    // The anchors are indexes into the bars that the drawing first meets. Files of earlier versions kept the date and
    // index of the bar at the drawing's right end in place of the value range; such a drawing is put back on its bar.
    m_pinDate = 0;
    // The test of low also keeps negative value ranges out: a high of -5 becomes a huge unsigned
    // number and passes as a key, but its low, say -20, does not.
    if (IsDateKey(std::uint32_t(high)) && low >= 0) {
        m_pinDate = std::uint32_t(high);
        m_pinIndex = low;
    } else {
        m_rangeHigh = high;
        m_rangeLow = low;
    }
}

// OnAnchorMoved comes first so that a derived tool can react before the pin and the rectangle are
// taken from the anchors. The pin is renewed because another bar may now be the rightmost.
void CLineToolBase::Refresh(CQXView* view)
{
    OnAnchorMoved();
    PinToBar();
    TakeValueRange();
    m_rect = GetPixelRect();
    m_figure.Invalidate(view);
}

// False means that the rectangle is unchanged and nothing was converted or redrawn.
bool CLineToolBase::MoveRect(const Rect& rect, CQXView* view)
{
    if (rect == m_rect)
        return false;
    m_anchor = m_figure.PixelRectToDataRect(rect);
    Refresh(view);
    return true;
}

// Points are converted to pixels before clipping. With an open end, a line whose points both lie
// outside can still appear where its extension crosses the plot.
CSegment2D CLineToolBase::ClipSegment(const DataRect& ends, std::uint32_t flags) const
{
    const QLine line(m_figure.IndexValueToPoint(ends.first), m_figure.IndexValueToPoint(ends.second));
    const Rect plot = m_figure.GetFigurePlotRect();
    // A line that starts and ends outside the plot is not shown, even where it crosses it.
    const bool openStart = flags & LineToolStyle::LeftOpen;
    const bool openEnd = flags & LineToolStyle::RightOpen;
    if (!openStart && !openEnd && !plot.Contains(line.p1()) && !plot.Contains(line.p2()))
        return {};
    const std::optional<QLine> visible = ClipLine(line, plot, openStart, openEnd);
    return visible ? CSegment2D(*visible) : CSegment2D();
}

// Hidden lines are left out, so segment numbers count visible lines only: with the first of three
// hidden, the second answers to number 1.
void CLineToolBase::AddSegment(Segments& segments, const DataRect& ends, bool open, const QString& label) const
{
    const CSegment2D visible = ClipSegment(ends, open ? GetStyle() : 0);
    if (!visible.IsEmpty())
        segments.push_back({QLine(visible.From(), visible.To()), label});
}

CLineToolBase::Segments CLineToolBase::GetSegments() const
{
    Segments segments;
    AddSegment(segments, m_anchor, true);
    return segments;
}

CSegment2D CLineToolBase::GetSegment(int index) const
{
    const Segments segments = GetSegments();
    if (index < 1 || index > std::ssize(segments))
        return {};
    return CSegment2D(segments[index - 1].line);
}

void CLineToolBase::Draw(CQXDC& dc, CQXView*)
{
    // While the pinned bar is not among the loaded bars, the drawing is neither shown nor, in
    // HitTestHandle, hit.
    if (!FollowPinnedBar())
        return;
    m_rect = GetPixelRect();
    dc.SelectPen(m_pen);
    dc.SelectBrush({m_pen.color});
    dc.SelectFont(SchemeFont(FontId::FigureText));
    dc.SetTextColor(m_pen.color);
    DrawShape(dc);
    for (int handle = 1; m_figure.IsActiveTool(this) && handle <= GetHandleCount(); ++handle) {
        if (const std::optional<QPoint> point = GetHandlePoint(handle))
            DrawHandleMark(dc, *point);
    }
}

// Labels start at the left end and hang on the lower one: a line from (10, 100) to (60, 40) has
// its label at (10, 80). Without a view they are shown.
void CLineToolBase::DrawShape(CQXDC& dc)
{
    const bool labelled = !View() || !View()->TestViewStyle(ViewStyle::HideRatioLabels);
    for (const auto& [line, label] : GetSegments()) {
        dc.DrawLine(line.p1(), line.p2());
        if (labelled && !label.isEmpty())
            dc.TextOut(std::min(line.x1(), line.x2()), std::max(line.y1(), line.y2()) - kLabelHeight, label);
    }
}

// MoveHandleTo writes handle 1 to the first anchor and handle 2 to the second; a tool with other
// handles has to override both methods consistently.
std::optional<QPoint> CLineToolBase::GetHandlePoint(int handle) const
{
    if (handle == 1 || handle == 2)
        return handle == 1 ? m_rect.TopLeft() : m_rect.BottomRight();
    return std::nullopt;
}

std::optional<QCursor> CLineToolBase::GetHandleCursor(int handle) const
{
    return QCursor(handle < 0 ? Qt::SizeAllCursor : handle <= 2 ? Qt::SizeFDiagCursor : Qt::SizeVerCursor);
}

bool CLineToolBase::IsOnShape(QPoint pos) const
{
    return std::ranges::any_of(GetSegments(),
                               [pos](const Segment& segment) { return IsNearSegment(segment.line, pos); });
}

// Handles are tried before segments, so an end point can be grabbed although the line runs through
// it. The rectangle and the point are remembered here for the drag that MoveHandleTo carries out.
// Segment 1 and kWholeTool share the answer -1, and any negative answer moves the whole drawing.
int CLineToolBase::HitTestHandle(QPoint pos, CQXView*, HitMode)
{
    if (!FollowPinnedBar())
        return 0;
    m_grabRect = m_rect = GetPixelRect();
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        if (GetHandleRect(handle).Contains(pos))
            return handle;
    }
    m_grabPoint = pos;
    for (int segment = 1; segment <= GetHandleCount(); ++segment) {
        if (GetSegment(segment).Contains(pos))
            return -segment;
    }
    return IsOnShape(pos) ? kWholeTool : 0;
}

void CLineToolBase::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    if (handle < 0) {
        // Each step starts from the grabbed rectangle, not the last one: pressed at (100, 50) and
        // now at (130, 45), it lies 30 right of and 5 above its starting place.
        MoveRect(m_grabRect.Translated(pos - m_grabPoint), view);
    } else if (handle == 1 || handle == 2) {
        (handle == 1 ? m_anchor.first : m_anchor.second) = m_figure.PointToIndexValue(pos);
        Refresh(view);
    }
}

bool CLineToolBase::OnKeyboard(const KeyEvent& event, CQXView* view)
{
    if (event.text == "+" || event.text == "=" || event.text == "-") {
        m_keyStep = std::clamp(m_keyStep + (event.text == "-" ? -1 : 1), kLeastKeyStep, kLargestKeyStep);
        return true;
    }
    // Sideways by at least one bar, or the anchor would snap back.
    const int across = std::max(m_keyStep, m_figure.DataRectToPixelRect({{0, 0}, {1, 0}}).Width());
    QPoint step;
    switch (event.key) {
    case VirtualKey::Left: step = {-across, 0}; break;
    case VirtualKey::Right: step = {across, 0}; break;
    case VirtualKey::Up: step = {0, -m_keyStep}; break;
    case VirtualKey::Down: step = {0, m_keyStep}; break;
    default: return false;
    }
    const Rect rect = GetPixelRect();
    // With Ctrl only the right and bottom edges move, which reshapes the drawing instead of
    // shifting it.
    return MoveRect(event.Ctrl() ? rect.Adjusted(0, 0, step.x(), step.y()) : rect.Translated(step), view);
}

} // namespace kav
