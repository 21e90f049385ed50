/*
 * Draws a flat tool bar button and, on a left press, drops a menu for the button's command. One
 * builder, shared by all these buttons, fills the menu at each press, so it must be set before a
 * press can open anything. The hover flag, kept by the enter and leave handlers and corrected
 * after a menu closes, decides the colours at the next paint.
 */
#include "uikit/buttons/drop_menu_button.h"

#include "foundation/commands/command_id.h"
#include "uikit/support/color_adjust.h"
#include "uikit/support/gdi_set.h"
#include "uikit/support/menu.h"
#include "uikit/support/scoped_gdi.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace kav {
namespace {

constexpr Color kHighlightedCaption = Rgb(255, 0, 0);
constexpr Color kHoverCaption{0xF0F0F0};
constexpr QColor kArrowPressed(0xB4, 0xB4, 0xB4);

// A static inside the function is constructed on the first call, so the builder can be set at any
// point of the program's start.
CDropMenuButton::MenuBuilder& Builder()
{
    static CDropMenuButton::MenuBuilder builder;
    return builder;
}

} // namespace

CDropMenuButton::MenuBuilder CDropMenuButton::SetMenuBuilder(MenuBuilder builder)
{
    // Hands back the previous builder, so a caller can put it back later.
    return std::exchange(Builder(), std::move(builder));
}

CDropMenuButton::CDropMenuButton(int command, const QString& text, QWidget* parent)
    : QAbstractButton(parent), m_command(command)
{
    setText(text);
    setAttribute(Qt::WA_Hover);
}

namespace {
constexpr int kIconGap = 4; ///< pixels left of and beside the picture
} // namespace

QSize CDropMenuButton::sizeHint() const
{
    // A caption of 50 x 14 gives 62 x 22; a 16 x 16 picture widens that to 62 + 16 + 4 = 82 and
    // leaves the height at 22.
    const QSize caption = fontMetrics().size(Qt::TextSingleLine, text()) + QSize(12, 8);
    if (icon().isNull())
        return caption;
    // The picture stands left of the caption, as on the bar's other buttons.
    return {caption.width() + iconSize().width() + kIconGap, std::max(caption.height(), iconSize().height() + 4)};
}

void CDropMenuButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hover = true;
    update();
}

void CDropMenuButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

void CDropMenuButton::paintEvent(QPaintEvent*)
{
    const GlobalGdiSet& gdi = GetGdiSet();
    const bool pressed = isDown();
    const bool lit = isEnabled() && (m_hover || pressed);
    const Color pen = lit ? gdi.selection : AdjustColor(gdi.face, 20, 0);
    // An unlit button is filled in the pen's own colour, so its frame does not show.
    const Color fill = !lit ? pen : pressed ? AdjustColor(gdi.selection, 50, -50) : AdjustColor(gdi.selection, 80, -66);
    // The browser command keeps its red under the mouse; being disabled or pressed overrides it.
    Color caption = m_command == Command::Browser ? kHighlightedCaption : gdi.buttonText;
    if (!isEnabled())
        caption = gdi.greyText;
    else if (pressed)
        caption = kHoverCaption;
    else if (m_hover && m_command != Command::Browser)
        caption = kBlack;

    Canvas target(this);
    CBufferDC dc(target, Rect::From(rect()));
    const ScopedStockFont font(dc, StockFont::DefaultGui);
    {
        const ScopedPen frame(dc, pen);
        const ScopedBrush brush(dc, fill);
        dc.Rectangle(Rect::From(rect()));
    }
    dc.SetBkMode(BackgroundMode::Transparent);
    QRect area = rect();
    if (!icon().isNull()) {
        const QSize size = iconSize();
        const QRect picture(QPoint(kIconGap, (height() - size.height()) / 2), size);
        icon().paint(&dc.Painter(), picture, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // The right edge of a QRect is its last column: a 16 pixel picture covers 4 to 19 and the
        // caption's area starts at 20.
        area.setLeft(picture.right() + 1);
    }
    if (m_hover) {
        dc.SetTextColor(Color(kArrowPressed));
        dc.DrawText(text(), Rect::From(area.translated(1, 1)), kTextCenter);
        dc.SetTextColor(caption);
        dc.DrawText(text(), Rect::From(area.translated(-1, -1)), kTextCenter);
    } else {
        dc.SetTextColor(caption);
        dc.DrawText(text(), Rect::From(area), kTextCenter);
    }
}

void CDropMenuButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !Builder())
        return QAbstractButton::mousePressEvent(event);
    CWekMenu menu(this);
    Builder()(m_command, menu);
    // With no items this is an ordinary button press, handled by the base class.
    if (menu.isEmpty())
        return QAbstractButton::mousePressEvent(event);
    // The base class does not see this press, so the pushed look is set and cleared by hand around
    // the menu.
    setDown(true);
    const int chosen = menu.TrackPopupMenu(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)), this);
    setDown(false);
    // The menu had the mouse, so no leave event came when it moved away.
    m_hover = rect().contains(mapFromGlobal(QCursor::pos()));
    update();
    if (chosen != 0)
        emit MenuChosen(chosen, menu.GetMenuString(chosen));
}

} // namespace kav
