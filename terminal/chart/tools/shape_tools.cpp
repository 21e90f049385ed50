/*
 * Draws the tools that are shapes or marks: segments, rectangles, arcs, arrows and text. Curves
 * are broken into short straight pieces clipped to the plot, so they travel the same segment path
 * as lines, while hit tests use the curve's equation. Marks are carried as a whole when grabbed
 * inside their rectangle. The text tool also opens a line edit over the chart; its text comes back
 * through SetText when editing finishes or when a press lands outside the mark.
 */
#include "chart/tools/shape_tools.h"

#include "chart/tools/line_geometry.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "platform/numbers.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kav {

namespace {

// Pieces for half an ellipse, so piece 24 ends a quarter turn from the start.
constexpr int kArcPieces = 48;
constexpr int kTextSize = 256;
constexpr int kTextPadding = 16;
constexpr int kLeastEditSpaces = 18;
constexpr char kPlaceholder[] = "请输入文本";

/// Keeps every key from the chart. Enter and Esc both end the editing.
class CDrawLEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    /// Enter, Delete and Esc, and any key with Ctrl or Shift held, are the edit's own and never shortcuts.
    bool event(QEvent* event) override
    {
        // Qt asks this before it tries shortcuts. Accepting makes the key arrive as an ordinary
        // key press instead.
        if (event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool own = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier) ||
                             key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                             key->key() == Qt::Key_Delete || key->key() == Qt::Key_Escape;
            if (own) {
                event->accept();
                return true;
            }
        }
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Esc takes the same way as Enter, so it keeps the typed text rather than dropping it.
            emit editingFinished();
            // Moving the focus to the parent brings on focusOutEvent, which disposes of the edit.
            parentWidget()->setFocus();
        } else {
            QLineEdit::keyPressEvent(event);
        }
        // QLineEdit ignores keys it has no use for, and an ignored key would travel on to the
        // parent widget.
        event->accept();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // The context menu takes the focus with the popup reason, and the edit has to outlive it.
        // Deletion is deferred because the edit is still handling its own event.
        if (event->reason() != Qt::PopupFocusReason)
            deleteLater();
    }
};

} // namespace

std::optional<QCursor> CSegmentTool::GetHandleCursor(int handle) const
{
    if (handle < 0 || handle == 1 || handle == 2)
        return CLineToolBase::GetHandleCursor(handle);
    return std::nullopt;
}

std::optional<QCursor> CArcTool::GetHandleCursor(int handle) const
{
    if (handle < 0 || handle == 1 || handle == 2)
        return CLineToolBase::GetHandleCursor(handle);
    return std::nullopt;
}

int CMarkTool::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    const int hit = CLineToolBase::HitTestHandle(pos, view, mode);
    if (hit == 0)
        return 0;
    Grab(pos);
    // Zero means a miss. A hit inside the rectangle becomes the whole tool, so the mark is moved,
    // not stretched by a handle.
    return m_rect.Contains(pos) ? kWholeTool : hit;
}

std::optional<QCursor> CRectTool::GetHandleCursor(int handle) const
{
    return handle < 0 ? CLineToolBase::GetHandleCursor(handle) : CQXDrawObj::GetHandleCursor(handle);
}

void CRectTool::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    // Handles from 0 up bypass the line base and go to CQXDrawObj. GetHandleCursor splits them the
    // same way, and the two must agree for the cursor to match the drag.
    if (handle < 0)
        CLineToolBase::MoveHandleTo(handle, pos, view);
    else
        CQXDrawObj::MoveHandleTo(handle, pos, view);
}

CLineToolBase::Segments CRectTool::GetSegments() const
{
    const auto [first, second] = m_anchor;
    // The first corner is repeated to close the outline: five points give four sides.
    const std::array<DataPoint, 5> corners{
        first, {second.index, first.value}, second, {first.index, second.value}, first};
    Segments segments;
    for (std::size_t at = 1; at < corners.size(); ++at)
        AddSegment(segments, {corners[at - 1], corners[at]}, true);
    return segments;
}

void CArcTool::AddHalfEllipse(Segments& segments, QPointF centre, QPointF radii) const
{
    // An ellipse without height or width has no curve to draw.
    if (radii.x() == 0 || radii.y() == 0)
        return;
    const auto pointAt = [&](int piece) {
        const double angle = std::numbers::pi * piece / kArcPieces;
        // Neighbouring pieces compute their shared point alike, so rounding to pixels leaves no
        // gaps. As y grows downwards, a positive vertical radius bows the curve below the centre
        // and a negative one above it.
        return (centre + QPointF(radii.x() * std::cos(angle), radii.y() * std::sin(angle))).toPoint();
    };
    for (int piece = 0; piece < kArcPieces; ++piece) {
        if (const auto line =
                ClipLine({pointAt(piece), pointAt(piece + 1)}, m_figure.GetFigurePlotRect(), false, false))
            segments.push_back({*line});
    }
}

CLineToolBase::Segments CArcTool::GetSegments() const
{
    Segments segments;
    // Centred on the top right corner, the curve reaches the bottom right corner at half its
    // length and ends in the top left one, so it passes through both anchors. Width and height
    // keep their signs.
    AddHalfEllipse(segments, QPointF(m_rect.right, m_rect.top), QPointF(m_rect.Width(), m_rect.Height()));
    return segments;
}

bool CArcTool::IsOnChord(QPoint pos) const
{
    Segments chord;
    AddSegment(chord, m_anchor, true);
    return !chord.empty() && IsNearSegment(chord.front().line, pos);
}

bool CArcTool::IsOnShape(QPoint pos) const
{
    // Compared with the ellipse equation multiplied out, so it is no pixel distance. For radii 100
    // and 50 the curve stands at 25,000,000: a point 110 left of the centre is off by 5,250,000
    // and hits, one 120 left is off by 11,000,000 and misses.
    constexpr std::int64_t kTolerance = 10'000'000;
    if (IsOnChord(pos))
        return true;
    // Products of four lengths pass the 32-bit range already at radii of 300.
    const std::int64_t rx = m_rect.right - m_rect.left;
    const std::int64_t ry = m_rect.bottom - m_rect.top;
    // A flat ellipse would take every point.
    if (rx == 0 || ry == 0)
        return false;
    const std::int64_t dx = pos.x() - m_rect.right;
    const std::int64_t dy = pos.y() - m_rect.top;
    return std::abs(dx * dx * ry * ry + dy * dy * rx * rx - rx * rx * ry * ry) < kTolerance;
}

bool CArcFanTool::IsOnShape(QPoint pos) const
{
    // In squared pixels, which spares a square root. At a radius of 100 it allows about one pixel
    // either way: 99 is off by 199 and hits, 101 by 201 and misses.
    constexpr double kTolerance = 200;
    constexpr int kTestedRatios = 5;
    if (IsOnChord(pos))
        return true;
    const double chord = ChordLength() * ChordLength();
    const QPoint offset = pos - m_rect.TopLeft();
    const double distance = double(offset.x()) * offset.x() + double(offset.y()) * offset.y();
    return std::any_of(m_ratios.begin(), m_ratios.begin() + kTestedRatios, [&](double ratio) {
        return ratio > 0 && std::abs(distance - chord * ratio * ratio) < kTolerance;
    });
}

CArcFanTool::CArcFanTool(const LineToolSetup& setup)
    : CArcTool(setup), m_ratios(LoadRatios({0.666666, 0.611111, 0.5, 0.388888, 0.333333}))
{}

int CArcFanTool::GetHandleCount() const
{
    constexpr int kChordHandles = 3;
    return kChordHandles + int(std::ranges::count_if(m_ratios, [](double ratio) { return ratio > 0; }));
}

std::optional<QPoint> CArcFanTool::GetHandlePoint(int handle) const
{
    return handle == 1 || handle == 2 ? CArcTool::GetHandlePoint(handle) : std::nullopt;
}

void CArcFanTool::MoveHandleTo(int handle, QPoint pos, CQXView* view)
{
    CArcTool::MoveHandleTo(handle, pos, view);
    // Taken after the base has moved the rectangle. Drawing and hit test measure the chord afresh;
    // this copy goes to the archive.
    m_chordLength = ChordLength();
}

double CArcFanTool::ChordLength() const
{
    return std::hypot(m_rect.Width(), m_rect.Height());
}

std::vector<int> GetFanRadii(const LineToolRatios& ratios, double length)
{
    constexpr int kMoreEntries = 4;
    const int whole = TruncateToInt(length);
    const auto positive = std::ranges::count_if(ratios, [](double ratio) { return ratio > 0; });
    // The walk covers as many slots as there are positive ratios plus four, at most the whole
    // table. Five positive ratios among twelve slots mean the first nine are looked at.
    const auto entries = std::min<std::ptrdiff_t>(positive + kMoreEntries, std::ssize(ratios));
    std::vector<int> radii;
    for (auto ratio = ratios.begin(); ratio != ratios.begin() + entries; ++ratio) {
        // Truncated twice: a length of 150.7 counts as 150, and 0.666666 of it is 99.9999, which
        // becomes 99.
        if (*ratio > 0)
            radii.push_back(TruncateToInt(whole * *ratio));
    }
    return radii;
}

CLineToolBase::Segments CArcFanTool::GetSegments() const
{
    Segments segments = CLineToolBase::GetSegments();
    // Nothing but the chord is drawn about a chord out of sight.
    if (segments.empty())
        return segments;
    // The arcs are circles about the first corner, and the sign of the height turns them to the
    // side on which the second corner lies.
    for (const int radius : GetFanRadii(m_ratios, ChordLength()))
        AddHalfEllipse(segments, m_rect.TopLeft(), QPointF(radius, m_rect.Height() < 0 ? -radius : radius));
    return segments;
}

void CArcFanTool::Serialize(ArchiveWriter& out) const
{
    CArcTool::Serialize(out);
    for (const double ratio : m_ratios)
        out.F64(ratio);
    out.F64(m_chordLength);
}

void CArcFanTool::Deserialize(ArchiveReader& in)
{
    CArcTool::Deserialize(in);
    for (double& ratio : m_ratios)
        ratio = in.F64();
    m_chordLength = in.F64();
}

void CArrowTool::DrawShape(CQXDC& dc)
{
    using Outline = std::array<QPoint, 7>;
    // Pixel offsets from the mark's top left corner, with the tips at (6, 4) and (6, 11).
    constexpr Outline kUp{{{4, 14}, {4, 10}, {0, 10}, {6, 4}, {12, 10}, {8, 10}, {8, 14}}};
    constexpr Outline kDown{{{8, 2}, {8, 6}, {11, 6}, {6, 11}, {1, 6}, {4, 6}, {4, 2}}};
    Outline outline = GetKind() == LineToolKind::UpArrow ? kUp : kDown;
    for (QPoint& point : outline)
        point += m_rect.TopLeft();
    dc.Polygon(outline);
}

CTextTool::CTextTool(const LineToolSetup& setup) : CMarkTool(setup), m_szText(kPlaceholder) {}

CTextTool::~CTextTool()
{
    if (m_pEdit) {
        // The deferred deletion lets the edit live a little longer than the tool, and its signal
        // must not reach a tool that is gone.
        m_pEdit->disconnect(this);
        m_pEdit->deleteLater();
    }
}

void CTextTool::SetText(const QString& text)
{
    // Empty text keeps the old one, so the mark cannot lose its size and become impossible to
    // find. The limit is one below the size of the archive field.
    if (!text.isEmpty())
        m_szText = CutToGbkLength(text, kTextSize - 1);
    m_figure.Invalidate();
}

LineToolProperties CTextTool::GetProperties() const
{
    LineToolProperties properties = CMarkTool::GetProperties();
    properties.text = m_szText;
    return properties;
}

void CTextTool::SetProperties(const LineToolProperties& properties)
{
    CMarkTool::SetProperties(properties);
    if (properties.text)
        SetText(*properties.text);
}

QSize CTextTool::GetMarkSize() const
{
    return SchemeFont(FontId::FigureText).TextSize(m_szText) + QSize(kTextPadding, 0);
}

CLineToolBase::Segments CTextTool::GetSegments() const
{
    const Rect plot = m_figure.GetFigurePlotRect();
    const QPoint corners[] = {m_rect.TopLeft(),
                              {m_rect.right, m_rect.top},
                              m_rect.BottomRight(),
                              {m_rect.left, m_rect.bottom},
                              m_rect.TopLeft()};
    Segments sides;
    for (std::size_t at = 1; at < std::size(corners); ++at) {
        const QLine side(corners[at - 1], corners[at]);
        const bool shown = plot.Contains(side.p1()) || plot.Contains(side.p2());
        const std::optional<QLine> visible = shown ? ClipLine(side, plot, false, false) : std::nullopt;
        // A hidden side stays in the list as a null line, so there are four entries whatever
        // shows. DrawShape relies on the first being the top side, and DrawFrame skips the null
        // ones.
        sides.push_back({visible.value_or(QLine())});
    }
    return sides;
}

void CTextTool::DrawFrame(CQXDC& dc)
{
    for (const Segment& side : GetSegments()) {
        if (!side.line.isNull())
            dc.DrawLine(side.line.p1(), side.line.p2());
    }
}

void CTextTool::DrawShape(CQXDC& dc)
{
    // The text hangs from the top side, where that shows.
    const QLine top = GetSegments().front().line;
    if (top.isNull())
        return;
    const QString text = m_szText.trimmed();
    // Drawing starts at the clipped end of the top side, so a mark hanging over the plot's left
    // edge has its text begin at that edge.
    dc.TextOut(top.x1(), top.y1() + 1, ' ' + text);
}

bool CTextTool::OnKeyboard(const KeyEvent& event, CQXView* view)
{
    using enum VirtualKey;
    if (event.key == Left || event.key == Right || event.key == Up || event.key == Down)
        return CMarkTool::OnKeyboard(event, view);
    // The key only decides whether editing starts; its character is not put into the edit. The key
    // counts as handled even when BeginEdit refuses.
    BeginEdit(event.key, view);
    return true;
}

int CTextTool::HitTestHandle(QPoint pos, CQXView* view, HitMode mode)
{
    if (mode == HitMode::Press && m_pEdit && m_pEdit->isVisible() && !m_rect.Contains(pos)) {
        SetText(m_pEdit->text());
        // Read before hiding, and hidden at once because the deletion comes later; until then
        // another press finds the edit invisible and does not store it again.
        m_pEdit->hide();
        m_pEdit->deleteLater();
    }
    return CMarkTool::HitTestHandle(pos, view, mode);
}

bool CTextTool::BeginEdit(VirtualKey key, CQXView* view)
{
    using enum VirtualKey;
    const auto code = static_cast<int>(key);
    // Covers 24 codes from F1 and 15 from PageUp. An edit that is still open also blocks a second
    // one.
    const bool ignored = key == Tab || key == Escape || (code >= int(F1) && code < int(F1) + 24) ||
                         (code >= int(PageUp) && code <= int(PageUp) + 14);
    if (ignored || m_pEdit || !view || !view->GetWindow())
        return false;
    // The placeholder is not offered for editing: the edit opens empty, and if it stays so SetText
    // keeps the placeholder.
    m_pEdit = new CDrawLEdit(m_szText == kPlaceholder ? QString() : m_szText, view->GetWindow());
    // As wide as the text in spaces, and at least eighteen of them; as high as a space.
    const Font& font = SchemeFont(FontId::FigureText);
    m_pEdit->setFont(font.ToQFont());
    m_pEdit->setFrame(false);
    const int space = font.TextWidth(" ");
    // With a space of 6 pixels, 10 characters get the minimum of 108 and 25 get 150, unless the
    // mark itself is wider.
    const int width = std::max({int(m_szText.size()) * space, kLeastEditSpaces * space, m_rect.Width()});
    m_pEdit->setGeometry(m_rect.left, m_rect.top, width, font.TextSize(" ").height());
    connect(m_pEdit, &QLineEdit::editingFinished, this, [this] { SetText(m_pEdit->text()); });
    m_pEdit->show();
    m_pEdit->setFocus();
    return true;
}

void CTextTool::Serialize(ArchiveWriter& out) const
{
    CMarkTool::Serialize(out);
    // The zero fills a 32-bit field that Deserialize skips by its size. Dropping it on one side
    // would shift the text that follows.
    out.I32(0).Text(m_szText, kTextSize);
}

void CTextTool::Deserialize(ArchiveReader& in)
{
    CMarkTool::Deserialize(in);
    in.Skip(sizeof(qint32));
    m_szText = in.Text(kTextSize);
}

} // namespace kav
