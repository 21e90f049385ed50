/*
 * Draws and lays out the dark scroll bars through one shared style, used both by CSkinScrollBar
 * and by the built-in bars of scroll areas. UprightRect is the single source of geometry:
 * painting, Qt's hit testing, GetThumbRect and the end of a page repeat all rest on it. Horizontal
 * bars are computed as vertical ones and then mirrored. CSkinScrollBar also sets its own repeat
 * timing and stops a held repeat when there is no more to do.
 */
#include "uikit/scroll/skin_scroll_bar.h"

#include "platform/gui/color.h"
#include "platform/gui/rect.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCommonStyle>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionSlider>

namespace kav {
namespace {

constexpr Color kOuterFrame = Rgb(130, 130, 130);
constexpr Color kInnerFrame = Rgb(30, 30, 30);
constexpr Color kMarks = Rgb(140, 140, 140);
constexpr int kShadeCount = 32;
constexpr int kArrowExtra = 3;
constexpr int kMinThumb = 10;
constexpr int kMinLengthWithThumb = 46;
constexpr int kRepeatDelayMs = 500;
constexpr int kRepeatIntervalMs = 100;

/// Lays the bar out and draws it. All the work is done for a vertical bar; a horizontal one is its
/// mirror image in the diagonal.
class SkinScrollStyle : public QCommonStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The thickness is the same for covered bars, so scroll areas reserve the right strip for
        // them.
        return metric == PM_ScrollBarExtent ? CSkinScrollBar::kThickness
                                            : QCommonStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* out) const override
    {
        return hint == SH_ScrollBar_ContextMenu ? 0 : QCommonStyle::styleHint(hint, option, widget, out);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar)
            return QCommonStyle::subControlRect(control, option, part, widget);
        const Rect upright = UprightRect(*bar, part, IsCover(widget));
        // Swapping x with y mirrors the rectangle back for a horizontal bar; the painter transform
        // in drawComplexControl does the same, so the picture and the clickable parts agree.
        return (IsVertical(*bar) ? upright : Rect{upright.top, upright.left, upright.bottom, upright.right}).ToQRect();
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar) {
            QCommonStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // A covered bar with nothing to scroll shows no picture.
        const bool cover = IsCover(widget);
        // Leaves before painter->save, so nothing is left to restore.
        if (cover && bar->minimum >= bar->maximum)
            return;
        painter->save();
        const bool vertical = IsVertical(*bar);
        if (!vertical)
            painter->setTransform(QTransform(0, 1, 1, 0, 0, 0), true);
        // Raised parts are dark at the left of a vertical bar and light at the top of a horizontal one.
        DrawShade(*painter, UprightRect(*bar, SC_ScrollBarGroove, cover), !vertical);
        for (const SubControl part : {SC_ScrollBarSubLine, SC_ScrollBarAddLine, SC_ScrollBarSlider})
            DrawShade(*painter, UprightRect(*bar, part, cover), vertical);
        DrawMarks(*painter, *bar, cover);
        painter->restore();
    }

private:
    static bool IsVertical(const QStyleOptionSlider& bar) { return bar.orientation == Qt::Vertical; }
    /// The own scroll bar of a list or view, covered by CSkinScrollCover: its arrows are square.
    static bool IsCover(const QWidget* widget) { return !qobject_cast<const CSkinScrollBar*>(widget); }

    // Splits the bar along its length into arrow, page area, thumb, page area and arrow. An own
    // bar 16 wide and 200 long has arrows of 19 and a track of 162. With range 0 to 90 and page
    // 10, the thumb is 162 * 10 / 100 = 16 long, and at position 45 it starts at 19 + 73 = 92.
    static Rect UprightRect(const QStyleOptionSlider& bar, SubControl part, bool cover)
    {
        const QSize size = IsVertical(bar) ? bar.rect.size() : bar.rect.size().transposed();
        const int length = size.height();
        // A covered bar of width 16 has arrows of 16 from length 33 on; at length 30 they shrink
        // to 14 and leave a track of 2. An own bar's arrows are three longer than its width, up to
        // half the length.
        const int arrow = cover ? (length < 2 * size.width() + 1 ? (length - 1) / 2 : size.width())
                                : std::min(size.width() + kArrowExtra, length / 2);
        const int track = length - 2 * arrow;
        // Computed in 64 bits, since a range across most of int would overflow. The page counts as
        // at least 1, so the division below never meets zero.
        const qint64 content = qint64{bar.maximum} - bar.minimum + std::max(bar.pageStep, 1);
        const auto share = static_cast<int>(track * qint64{std::max(bar.pageStep, 1)} / content);
        // The smallest thumb still has to fit the track: an own bar 46 long has a track of 8, so
        // its thumb is 8 and not 10. Below 46 there is no thumb.
        const int thumb = length < kMinLengthWithThumb ? 0 : std::min(std::max(share, kMinThumb), track);
        const int thumbTop =
            arrow + sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition, track - thumb);

        const auto between = [&](int top, int bottom) { return Rect{0, top, size.width(), bottom}; };
        switch (part) {
        case SC_ScrollBarSubLine: return between(0, arrow);
        case SC_ScrollBarAddLine: return between(length - arrow, length);
        case SC_ScrollBarGroove: return between(arrow, length - arrow);
        case SC_ScrollBarSubPage: return between(arrow, thumbTop);
        case SC_ScrollBarAddPage: return between(thumbTop + thumb, length - arrow);
        case SC_ScrollBarSlider: return between(thumbTop, thumbTop + thumb);
        default: return {};
        }
    }

    // Draws two one-pixel frames and then a face of one-pixel columns running from dark to light,
    // or the other way round. A part too small for an inner layer simply goes without it.
    static void DrawShade(QPainter& painter, const Rect& part, bool darkFirst)
    {
        if (part.IsEmpty())
            return;
        painter.fillRect(part.ToQRect(), kOuterFrame.ToQColor());
        if (const Rect inner = part.Deflated(1, 1); !inner.IsEmpty())
            painter.fillRect(inner.ToQRect(), kInnerFrame.ToQColor());
        const Rect face = part.Deflated(2, 2);
        for (int x = face.left; x < face.right && !face.IsEmpty(); ++x) {
            // Takes x as the distance from the part's edge, which holds because UprightRect starts
            // each part at 0. At width 16, column 2 has shade 4, so grey 26 with the dark side
            // first and 118 otherwise.
            const int shade = x * kShadeCount / part.Width();
            const int grey = 10 + 4 * (darkFirst ? shade : kShadeCount - 1 - shade);
            painter.fillRect(x, face.top, 1, face.Height(), QColor(grey, grey, grey));
        }
    }

    static void DrawMarks(QPainter& painter, const QStyleOptionSlider& bar, bool cover)
    {
        const Rect thumb = UprightRect(bar, SC_ScrollBarSlider, cover);
        // No grip lines on a thumb under 10 long, where they would crowd the frames.
        if (thumb.Height() >= kMinThumb) {
            for (const int offset : {-2, 0, 2})
                painter.fillRect(4, thumb.Center().y() + offset, thumb.Width() - 7, 1, kMarks.ToQColor());
        }

        const Rect last = UprightRect(bar, SC_ScrollBarAddLine, cover);
        const int centre = last.Center().x();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kMarks.ToQColor(), 2));
        // The first pair has its tip nearer the start of the bar and points up; the second has it
        // nearer the end and points down. The mirroring turns them into left and right.
        for (const auto& [tip, ends] : {std::pair(7, 11), std::pair(last.bottom - 7, last.bottom - 11)}) {
            const QPoint chevron[] = {{centre + 4, ends}, {centre, tip}, {centre - 4, ends}};
            painter.drawPolyline(chevron, 3);
        }
    }
};

// One style object serves all bars, because setStyle does not take ownership. The application owns
// it, and the guarded pointer turns null when it dies, so a later application object would get a
// fresh style.
QStyle* SkinStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new SkinScrollStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

CSkinScrollBar::CSkinScrollBar(Qt::Orientation orientation, QWidget* parent) : CNotifyScrollBar(orientation, parent)
{
    setStyle(SkinStyle());
    // The base constructor connected OnAction earlier, so this slot runs second and sees any
    // position that a receiver of scrolled has set.
    connect(this, &QAbstractSlider::actionTriggered, this, &CSkinScrollBar::StopRepeatAtEnd);
}

void CSkinScrollBar::StopRepeatAtEnd(int action)
{
    // Actions from keys or the wheel have no repeat running and need no check.
    if (repeatAction() == SliderNoAction)
        return;
    bool stop = false;
    if (action == SliderSingleStepSub) {
        stop = sliderPosition() == minimum();
    } else if (action == SliderSingleStepAdd) {
        // The range's own maximum, which a page of more than one line never lets the position reach.
        stop = sliderPosition() == GetScrollInfo().maximum;
    } else if (action == SliderPageStepSub || action == SliderPageStepAdd) {
        QStyleOptionSlider option;
        // The option carries the slider position after the step, so the page area is measured
        // against the thumb's new place. Once the thumb covers the cursor, the area no longer
        // contains it and the repeat ends.
        initStyleOption(&option);
        const QStyle::SubControl area =
            action == SliderPageStepSub ? QStyle::SC_ScrollBarSubPage : QStyle::SC_ScrollBarAddPage;
        stop = !style()->subControlRect(QStyle::CC_ScrollBar, &option, area, this).contains(m_cursor);
    }
    if (stop)
        setRepeatAction(SliderNoAction);
}

// Asks the style with the bar's current state, so the answer matches what is painted, in the
// widget's own coordinates.
QRect CSkinScrollBar::GetThumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void CSkinScrollBar::mousePressEvent(QMouseEvent* event)
{
    // Must come before the base call, which already performs the first step and so runs
    // StopRepeatAtEnd with this point.
    m_cursor = event->position().toPoint();
    CNotifyScrollBar::mousePressEvent(event);
    // The first step may have ended the repeat already; starting it again here would scroll on
    // past that stop. Otherwise the next step follows after 500 ms and then one every 100 ms.
    if (repeatAction() != SliderNoAction)
        setRepeatAction(repeatAction(), kRepeatDelayMs, kRepeatIntervalMs);
}

void CSkinScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    // Kept up to date during a held press, so a page repeat chases the cursor where it is now.
    m_cursor = event->position().toPoint();
    CNotifyScrollBar::mouseMoveEvent(event);
}

void CSkinScrollBar::mouseDoubleClickEvent(QMouseEvent*)
{
    // Swallowed, so that a double click scrolls once.
}

bool CSkinScrollCover::Attach(QAbstractScrollArea* target, Qt::Orientation bar)
{
    // Only the look changes. As these bars are no CSkinScrollBar, the style treats them as covered
    // ones, with square arrows.
    if (target)
        (bar == Qt::Vertical ? target->verticalScrollBar() : target->horizontalScrollBar())->setStyle(SkinStyle());
    return target != nullptr;
}

bool CSkinScrollCover::Follow(QAbstractScrollArea* target, Qt::Orientation bar)
{
    if (!target)
        return false;
    (bar == Qt::Vertical ? target->verticalScrollBar() : target->horizontalScrollBar())->update();
    return true;
}

void CSkinScrollCover::AttachBoth(QAbstractScrollArea* target)
{
    Attach(target, Qt::Horizontal);
    Attach(target, Qt::Vertical);
}

} // namespace kav
