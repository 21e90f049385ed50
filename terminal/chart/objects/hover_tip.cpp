#include "chart/objects/hover_tip.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"

#include <QLinearGradient>
#include <QPainter>

namespace kav {
namespace {

constexpr int kDelayedOffset = 10;
/// Keeps the text clear of the rounded corners.
constexpr int kSidePadding = 2;
constexpr Color kTopColor = Rgb(171, 100, 0);
constexpr Color kBottomColor = Rgb(130, 53, 0);
constexpr std::uint32_t kVerticalStyles = TipStyle::Vertical | TipStyle::VerticalRight;

Font TipFont()
{
    return SchemeFont(FontId::FloatingWindow);
}

TextFormat FormatOf(const CHoverTip& tip)
{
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
    if (text == m_text)
        return;
    Invalidate();
    m_text = text;
    Invalidate();
}

Rect CHoverTip::GetBox() const
{
    if (m_text.isEmpty())
        return {};
    Rect box =
        TipFont().TextBounds(m_text, m_rect.Deflated(kSidePadding, 0), FormatOf(*this)).Inflated(kSidePadding, 0);
    if (TestStyle(kVerticalStyles) && box.bottom > m_rect.bottom)
        box = box.Translated(0, -box.Height());
    if (TestStyle(TipStyle::Horizontal)) {
        if (TestStyle(TipStyle::AlignRight))
            box = box.Translated(m_rect.right - box.right, 0).Adjusted(-1, 0, 0, 0);
        if (box.right > m_rect.right)
            box = box.Translated(-box.Width(), 0);
    }
    return box;
}

bool CHoverTip::MoveRect(const Rect& rect, CQXView* view)
{
    if (!view) {
        Invalidate();
        m_text.clear();
        return false;
    }
    if (!TestStyle(TipStyle::Delayed))
        return CQXDrawObj::MoveRect(rect, view);

    SetView(view);
    if (view->GetWindow()) {
        m_cursor = QCursor::pos();
        Show(false);
        m_hideTimer.stop();
        m_showTimer.start(kShowDelay);
    }
    return CQXDrawObj::MoveRect(rect.Translated(kDelayedOffset, kDelayedOffset), view);
}

void CHoverTip::OnShowTimer()
{
    if (QCursor::pos() == m_cursor)
        Show(true);
    m_hideTimer.start(kHideDelay);
}

void CHoverTip::OnHideTimer()
{
    Show(false);
}

void CHoverTip::DrawOverlay(CQXDC& dc, CQXView*)
{
    const Rect box = GetBox();
    if (!IsVisible() || box.IsEmpty() || dc.IsPrinting())
        return;
    const CanvasState state(dc);
    QLinearGradient gradient(0, box.top, 0, box.bottom);
    gradient.setStops({{0, kTopColor.ToQColor()}, {1, kBottomColor.ToQColor()}});
    QPainter& painter = dc.Painter();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    const qreal radius = box.Height() / 4.0;
    painter.drawRoundedRect(box.ToQRect(), radius, radius);

    dc.SelectFont(TipFont());
    dc.SetTextColor(kWhite);
    dc.SetBkMode(BackgroundMode::Transparent);
    dc.DrawText(m_text, box, FormatOf(*this) | TextFlag::Center);
}

} // namespace kav
