/*
 * Measures, places, times and paints a short text in a rounded box on the overlay. GetBox is the
 * centre: the drawing and the old rectangle both come from it, so text, style, rectangle and font
 * together decide where the tip is. With the Delayed style MoveRect starts a timer that shows the
 * tip once the mouse has rested, and a second timer hides it again.
 */
#include "chart/objects/hover_tip.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kav {
namespace {

constexpr int kDelayedOffset = 10;
/// The background of row `row` of a box `height` rows high.
Color RowColor(int row, int height)
{
    // Integer steps: in a box 20 rows high, row 0 is (171, 100, 0) and row 10 is (151, 77, 0). The
    // height must not be zero.
    return Rgb(171 - 41 * row / height, 100 - 47 * row / height, 0);
}
constexpr std::uint32_t kVerticalStyles = TipStyle::Vertical | TipStyle::VerticalRight;

Font TipFont()
{
    return SchemeFont(FontId::FloatingWindow);
}

TextFormat FormatOf(const CHoverTip& tip)
{
    // Measuring and drawing share this format; if they differed, the text could break into lines
    // the box was not measured for.
    return tip.TestStyle(TipStyle::Horizontal | kVerticalStyles) ? TextFlag::SingleLine : TextFlag::WordBreak;
}

} // namespace

CHoverTip::CHoverTip(const Rect& rect) : CQXDrawObj(rect)
{
    m_showTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &CHoverTip::OnShowTimer);
    connect(&m_hideTimer, &QTimer::timeout, this, &CHoverTip::OnHideTimer);
}

void CHoverTip::SetText(const QString& text)
{
    if (text == m_strText)
        return;
    // Needed before and after the change, because the box depends on the text: first the old box
    // is marked, then the new one.
    Invalidate();
    m_strText = text;
    Invalidate();
}

Rect CHoverTip::GetBox() const
{
    if (m_strText.isEmpty())
        return {};
    const Font font = TipFont();
    // The comparison covers all that the box is computed from, the font included, so a changed
    // scheme font leads to a new measurement.
    if (m_measured && m_measured->text == m_strText && m_measured->rect == m_rect && m_measured->style == GetStyle() &&
        m_measured->font == font.ToQFont())
        return m_measured->box;
    Rect box = font.TextBounds(m_strText, m_rect, FormatOf(*this));
    // Flips by the box's own height: a box from 90 to 110 in a rectangle that ends at 100 moves to
    // 70 to 90.
    if (TestStyle(kVerticalStyles) && box.bottom > m_rect.bottom)
        box = box.Translated(0, -box.Height());
    if (TestStyle(TipStyle::Horizontal)) {
        if (TestStyle(TipStyle::AlignRight))
            box = box.Translated(m_rect.right - box.right, 0).Adjusted(-1, 0, 0, 0);
        if (box.right > m_rect.right)
            box = box.Translated(-box.Width(), 0);
    }
    m_measured = MeasuredBox{m_strText, m_rect, GetStyle(), font.ToQFont(), box};
    return box;
}

bool CHoverTip::MoveRect(const Rect& rect, CQXView* view)
{
    if (!view) {
        // Must precede the clearing, since an empty text has an empty box and the old place would
        // not be marked.
        Invalidate();
        m_strText.clear();
        return false;
    }
    if (!TestStyle(TipStyle::Delayed))
        return CQXDrawObj::MoveRect(rect, view);

    SetView(view);
    if (view->GetWindow()) {
        m_ptCursor = QCursor::pos();
        Show(false);
        m_hideTimer.stop();
        // Starting a running timer begins its delay anew, so while the mouse keeps moving the tip
        // stays hidden.
        m_showTimer.start(kShowDelay);
    }
    return CQXDrawObj::MoveRect(rect.Translated(kDelayedOffset, kDelayedOffset), view);
}

void CHoverTip::OnShowTimer()
{
    if (QCursor::pos() == m_ptCursor)
        Show(true);
    m_hideTimer.start(kHideDelay);
}

void CHoverTip::OnHideTimer()
{
    Show(false);
}

void CHoverTip::FillFace(QPainter& painter, const Rect& box)
{
    painter.save();
    QPainterPath shape;
    const qreal radius = box.Height() / 4.0;
    shape.addRoundedRect(box.ToQRect(), radius, radius);
    // Intersecting keeps a clip the painter already has; the restore at the end takes the rounded
    // one off again.
    painter.setClipPath(shape, Qt::IntersectClip);
    // Each row in its own colour, from orange at the top to brown at the bottom.
    const int height = std::max(box.Height(), 1);
    for (int row = 0; row < box.Height(); ++row) {
        const Color colour = RowColor(row, height);
        painter.fillRect(box.left, box.top + row, box.Width(), 1, colour.ToQColor());
    }
    painter.restore();
}

const QImage& CHoverTip::GetFace(QSize size) const
{
    // The size alone is the key, as the face holds neither text nor position; moving a tip of
    // equal size reuses the image.
    if (m_face.size() != size) {
        m_face = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_face.fill(Qt::transparent);
        QPainter painter(&m_face);
        FillFace(painter, Rect::At({0, 0}, size));
    }
    return m_face;
}

void CHoverTip::DrawOverlay(CQXDC& dc, CQXView*)
{
    const Rect box = GetBox();
    if (!IsVisible() || box.IsEmpty() || dc.IsPrinting())
        return;
    const CanvasState state(dc);
    QPainter& painter = dc.Painter();
    // The face, made once for the box's size, is the same pixels wherever whole pixels move it to.
    const QTransform& device = painter.deviceTransform();
    // A shift by (3.0, 5.0) passes and one by (3.5, 5.0) does not; that and any scaling or
    // rotation go to FillFace, which paints at the device's own resolution.
    const bool wholePixels = device.type() <= QTransform::TxTranslate && device.dx() == std::trunc(device.dx()) &&
                             device.dy() == std::trunc(device.dy());
    if (wholePixels && painter.compositionMode() == QPainter::CompositionMode_SourceOver)
        painter.drawImage(box.TopLeft(), GetFace(box.Size()));
    else
        FillFace(painter, box);

    dc.SelectFont(TipFont());
    dc.SetTextColor(kWhite);
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.DrawText(m_strText, box, FormatOf(*this) | TextFlag::Center);
}

} // namespace kav
