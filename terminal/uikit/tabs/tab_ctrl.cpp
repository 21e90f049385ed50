/*
 * Draws tabs that hang below their pages as trapezoids, wide at the top and narrow at the foot.
 * The slants pass through three steps that must agree: tabSizeHint widens each tab by them,
 * GetItemRect takes them off again, and TabShape lets the top corners reach back out over them.
 * Painting is done wholly here, while Qt still does the tab layout. After each layout the scroll
 * arrows are moved from where Qt put them.
 */
#include "uikit/tabs/tab_ctrl.h"

#include "uikit/support/gdi_set.h"

#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace kav {
namespace {

/// How far a tab's top corners reach beyond its rectangle.
constexpr int kSlant = 7;
constexpr int kImageIndent = 6;

} // namespace

CWekTabCtrl::CWekTabCtrl(QWidget* parent) : QTabWidget(parent)
{
    // Without this the widget would not paint the Window colour set below.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, GetGdiSet().defaultBack.ToQColor());
    setPalette(colours);
}

CWekDrawTabCtrl::CWekDrawTabCtrl(QWidget* parent) : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
    setShape(QTabBar::RoundedSouth);
}

// The corners run from top left down, across and up to top right; DrawTab relies on this order
// when it draws the edges one by one. A box from 7 to 92 gets top corners at 0 and 100 and bottom
// corners at 12 and 88.
QPolygon CWekDrawTabCtrl::TabShape(const QRect& tab)
{
    const int right = tab.right() + 1;
    const int bottom = tab.bottom() + 1;
    return QPolygon({{tab.left() - kSlant, tab.top() + 1},
                     {tab.left() + 5, bottom - 1},
                     {right - 5, bottom - 1},
                     {right + kSlant, tab.top() + 1}});
}

bool CWekTabCtrl::HighlightItem(int index, bool highlight)
{
    if (index < 0 || index >= count())
        return false;
    // An invalid colour gives the caption back the bar's usual text colour.
    tabBar()->setTabTextColor(index, highlight ? GetGdiSet().selection.ToQColor() : QColor());
    return true;
}

QRect CWekDrawTabCtrl::GetItemRect(int index) const
{
    return tabRect(index).adjusted(kSlant, 0, -kSlant, 0);
}

QSize CWekDrawTabCtrl::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    size.setWidth(size.width() + 2 * kSlant);
    return size;
}

QPen CWekDrawTabCtrl::BorderPen() const
{
    return GetBorderPen().value_or(QPen(GetGdiSet().shadow.ToQColor()));
}

// Fills the shape without an outline, then draws the edges singly, because the top one may need
// another colour. `box` is the tab without its slants, as GetItemRect gives it.
void CWekDrawTabCtrl::DrawTab(QPainter& painter, int index, const QRect& box)
{
    const GlobalGdiSet& gdi = GetGdiSet();
    const bool selected = index == currentIndex();
    const QPolygon shape = TabShape(box);
    const QPen border = BorderPen();
    const QColor fill =
        (selected ? GetSelTabBkColor().value_or(gdi.window) : GetTabBkColor().value_or(gdi.face)).ToQColor();
    painter.setBrush(fill);
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(shape);
    painter.setPen(border);
    painter.drawLine(shape[0], shape[1]);
    painter.drawLine(shape[1], shape[2]);
    painter.drawLine(shape[2], shape[3]);
    // The selected tab opens into the area above: its top edge takes its own fill colour.
    QPen top = border;
    if (selected)
        top.setColor(fill);
    painter.setPen(top);
    painter.drawLine(shape[0], shape[3]);

    const QFontMetrics metrics(painter.font());
    const int textTop = box.top() + (box.height() - metrics.boundingRect("A").height()) / 2;
    int left = box.left();
    if (const QIcon icon = tabIcon(index); !icon.isNull()) {
        icon.paint(&painter, QRect(box.left() + kImageIndent, box.top() + (box.height() - 16) / 2, 16, 16));
        left += 16;
    }
    const QString caption = tabText(index);
    // Centres the caption in the box and moves it 2 to the right. In a box 86 wide starting at 7,
    // a caption 40 wide starts at 7 + 23 + 2 = 32, and an icon moves it on by 16 to 48.
    const int start = left + (box.width() - metrics.horizontalAdvance(caption)) / 2 + 2;
    painter.setPen(
        (selected ? GetSelTextColor().value_or(gdi.windowText) : GetTextColor().value_or(gdi.buttonText)).ToQColor());
    painter.drawText(QRect(start, textTop, box.right() + 1 - start + kSlant, box.bottom() + 1 - textTop),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

void CWekDrawTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), GetBkColor().value_or(GetGdiSet().face).ToQColor());
    painter.setPen(BorderPen());
    painter.drawLine(rect().topLeft(), rect().topRight());
    painter.setFont(GetFont().value_or(font()));
    // The first tab closes on the left edge with a short upright line.
    if (count() > 0)
        painter.drawLine(0, 0, 0, GetItemRect(0).height() * 7 / 12 - 1);
    // The current tab is left for last, so its edges lie over those of its neighbours where the
    // corners meet.
    for (int index = 0; index < count(); ++index)
        if (index != currentIndex())
            DrawTab(painter, index, GetItemRect(index));
    if (currentIndex() >= 0)
        DrawTab(painter, currentIndex(), GetItemRect(currentIndex()));
}

void CWekDrawTabCtrl::resizeEvent(QResizeEvent* event)
{
    QTabBar::resizeEvent(event);
    // Has to follow the base class, which puts the arrows in its own places first.
    PlaceScrollArrows();
}

void CWekDrawTabCtrl::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    PlaceScrollArrows();
}

// Squeezes the scroll arrows into a smaller area further right. Two arrows that cover 160 to 199
// with no tab offset are narrowed to 168 to 191, moved to 176 to 199, and given 12 pixels each.
void CWekDrawTabCtrl::PlaceScrollArrows()
{
    if (count() == 0)
        return;
    QList<QToolButton*> arrows;
    // The second test also finds arrows that are not hidden themselves while the window is not yet
    // shown.
    for (QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (button->isVisible() || button->isVisibleTo(this))
            arrows << button;
    if (arrows.isEmpty())
        return;
    // Sorted by position, so the left arrow stays the left one whatever order the children come
    // in.
    std::ranges::sort(arrows, {}, [](const QToolButton* button) { return button->x(); });
    QRect both;
    for (const QToolButton* button : arrows)
        both |= button->geometry();
    // The arrows already lie where an earlier call put them. Without this test each call would
    // narrow and shift them once more.
    if (both == m_placedArrows)
        return;
    // Narrowed by 8 at each side and 2 at top and bottom, then moved right by the tab offset and 8.
    const QRect placed = both.adjusted(8, 2, -8, -2).translated(GetTabOffset().width() + 8, 0);
    // With less than one pixel for each arrow, Qt's own placing is kept.
    if (placed == both || placed.width() < static_cast<int>(arrows.size()))
        return;
    const int width = placed.width() / static_cast<int>(arrows.size());
    for (qsizetype i = 0; i < arrows.size(); ++i) {
        const int left = placed.left() + static_cast<int>(i) * width;
        // The last arrow takes what the division leaves over, so together they cover exactly the
        // area remembered below, and the comparison above works next time.
        const int right = i + 1 == arrows.size() ? placed.right() : left + width - 1;
        arrows[i]->setGeometry(QRect(QPoint(left, placed.top()), QPoint(right, placed.bottom())));
    }
    m_placedArrows = placed;
}

} // namespace kav
