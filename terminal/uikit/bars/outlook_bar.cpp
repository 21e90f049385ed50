/*
 * Runs a stack of folder headers with the selected folder's window in the gap beneath its header.
 * Header places are computed on demand: FolderRectFor gives the settled place, GetFolderRect
 * shifts it during a slide, and painting and hit testing both use the result, while GetInsideRect
 * gives the matching gap. Selecting, maximising and resizing place the window in that gap. A slide
 * is held in m_slideFrom, -1 at rest, and m_slide, which m_slider drives from 0 to 1. Adding a
 * folder shows no window, so one must be selected afterwards.
 */
#include "uikit/bars/outlook_bar.h"

#include "foundation/commands/command_id.h"
#include "uikit/support/control_id.h"
#include "uikit/support/gdi_set.h"
#include "uikit/support/menu.h"

#include <QApplication>
#include <QBitmap>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kav {
namespace {

// The side of the clickable square; slightly larger than the square that HeaderGlyph draws, which
// is 13 by 11 pixels.
constexpr int kBoxSize = 14;
constexpr QSize kGlyphSize(21, 22);
/// The frame delay of the slide to another folder: each frame moves one header height.
constexpr int kSlideMsPerStep = 5;

// The second colour is drawn last and so takes the top-right and bottom-left corners; only the
// top-left corner keeps the first.
void Draw3dRect(QPainter& painter, QRect box, Color topLeft, Color bottomRight)
{
    painter.setPen(topLeft.ToQColor());
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(bottomRight.ToQColor());
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
}

/// The header glyph: a boxed minus, with `plus` a boxed plus, on the key colour.
const QPixmap& HeaderGlyph(bool plus)
{
    static const auto make = [](bool withUpright) {
        QPixmap glyph(kGlyphSize);
        glyph.fill(COrvinCoolOutBarCtrl::kGlyphKey.ToQColor());
        QPainter painter(&glyph);
        painter.setPen(Qt::black);
        painter.drawRect(QRect(1, 5, 12, 10)); // x 1-13, y 5-15
        painter.drawLine(3, 10, 11, 10);
        if (withUpright)
            painter.drawLine(7, 7, 7, 13);
        return glyph;
    };
    // Built on the first call and then shared: a QPixmap needs the application object, so these
    // cannot be globals made at start-up.
    static const QPixmap maximize = make(true);
    static const QPixmap restore = make(false);
    return plus ? maximize : restore;
}

} // namespace

COrvinCoolOutBarCtrl::COrvinCoolOutBarCtrl(QWidget* parent) : QFrame(parent)
{
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget: the
    // contents with its fill, the edge with drawFrame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_slider.setStartValue(0.0);
    m_slider.setEndValue(1.0);
    connect(&m_slider, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_slide = value.toDouble();
        PlaceChild();
        update();
    });
    connect(&m_slider, &QVariantAnimation::finished, this, [this] {
        // Ends the slide before the window is placed, so that GetInsideRect takes its settled
        // branch.
        m_slideFrom = -1;
        PlaceChild();
        update();
    });
}

bool COrvinCoolOutBarCtrl::Create(QWidget* parent, int controlId, std::uint32_t flags)
{
    m_flags = flags;
    // A change of parent hides a widget in Qt, so the caller shows the bar after this.
    setParent(parent);
    SetControlId(this, controlId);
    // The thin sunken edge of a static control.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    return true;
}

void COrvinCoolOutBarCtrl::SetAnimated(bool animated)
{
    m_flags = animated ? m_flags | kAnimatedFlag : m_flags & ~kAnimatedFlag;
}

// The window is later placed in the bar's own coordinates, so it has to be a child of the bar
// already or get the bar as `newParent`. Folder 0 counts as selected from the start, yet its
// window stays hidden until SetSelFolder(0).
int COrvinCoolOutBarCtrl::AddFolderBar(const QString& name, QWidget* child, qint64 data, QWidget* newParent)
{
    if (child && newParent)
        child->setParent(newParent);
    // Not shown before its folder is selected.
    if (child)
        child->hide();
    m_folders.push_back({name, data, child});
    update();
    return GetFolderCount() - 1;
}

QWidget* COrvinCoolOutBarCtrl::GetFolderChild(int index) const
{
    if (index == -1)
        index = m_selected;
    // Also null for a folder without a window or whose window has been destroyed, which the
    // QPointer notices. In an empty bar m_selected is 0 and fails the range check.
    return index >= 0 && index < GetFolderCount() ? m_folders[index].child.data() : nullptr;
}

qint64 COrvinCoolOutBarCtrl::GetFolderData(int index) const
{
    if (index == -1)
        index = m_selected;
    return index >= 0 && index < GetFolderCount() ? m_folders[index].data : 0;
}

QRect COrvinCoolOutBarCtrl::GetFolderRect(int index) const
{
    const QRect settled = FolderRectFor(index, m_selected);
    if (m_slideFrom < 0 || !m_allShown || settled.isEmpty())
        return settled;
    // While sliding, each header moves from where it stood to where it goes.
    const QRect from = FolderRectFor(index, m_slideFrom);
    // The offset shrinks from the whole distance to nothing. With contents in rows 1 to 300 and
    // three folders, going from folder 0 to 2 takes header 1 from row 257 to 22; at half way the
    // offset is 117 and the header stands at 139.
    return settled.translated(0, static_cast<int>((from.top() - settled.top()) * (1.0 - m_slide)));
}

QRect COrvinCoolOutBarCtrl::FolderRectFor(int index, int selected) const
{
    const int count = GetFolderCount();
    if (index < 0 || index >= count)
        return {};
    // The headers above the content start one pixel above the client area, so that their top lines fall
    // on the pixel before; those below end at its bottom.
    const QRect client = contentsRect();
    if (!m_allShown)
        return {client.left(), client.top() - 1, client.width(), kHeaderHeight};
    // With contents in rows 1 to 300, three folders and folder 1 selected, headers 0 and 1 start
    // at rows 0 and 22, and header 2 fills rows 279 to 300.
    if (index <= selected)
        return {client.left(), client.top() + index * kHeaderHeight - 1, client.width(), kHeaderHeight};
    return {client.left(), client.bottom() + 1 - (count - index) * kHeaderHeight, client.width(), kHeaderHeight};
}

QSize COrvinCoolOutBarCtrl::sizeHint() const
{
    const QWidget* child = GetFolderChild();
    const QSize content = child ? child->sizeHint().expandedTo(child->minimumSize()) : QSize();
    const int frame = 2 * frameWidth();
    // Three folders with a 300 x 400 window and a frame of 1 give 302 x 468; maximised, one header
    // counts and the height is 424.
    const int headers = (m_allShown ? GetFolderCount() : std::min(GetFolderCount(), 1)) * kHeaderHeight;
    return {std::max(160, content.width() + frame), std::max(240, headers + content.height() + frame)};
}

QRect COrvinCoolOutBarCtrl::GetInsideRect() const
{
    if (m_slideFrom >= 0 && m_allShown && GetFolderCount() > 0) {
        // The gap between two moving headers. It starts with no height and opens as they part, so
        // the new window grows into view.
        const int top = GetFolderRect(m_selected).bottom() + 1;
        const int next =
            m_selected + 1 < GetFolderCount() ? GetFolderRect(m_selected + 1).top() : contentsRect().bottom() + 1;
        return QRect(contentsRect().left(), top, contentsRect().width(), std::max(0, next - top));
    }
    QRect inside = contentsRect();
    const int count = GetFolderCount();
    if (count == 0)
        return inside;
    if (m_allShown) {
        // Has to agree with FolderRectFor. In its example of rows 1 to 300 the gap runs from row
        // 44 to 278, exactly between headers 1 and 2.
        inside.setTop(inside.top() + (m_selected + 1) * kHeaderHeight - 1);
        inside.setBottom(inside.bottom() - (count - m_selected - 1) * kHeaderHeight);
    } else {
        inside.setTop(inside.top() + kHeaderHeight);
    }
    return inside;
}

QRect COrvinCoolOutBarCtrl::MaximizeBox(int index) const
{
    const QRect header = GetFolderRect(index);
    if (header.isEmpty())
        return {};
    const int right = header.left() + header.width();
    // A header at x 1, 200 wide, has its box at x 180 to 193; DrawFolder puts the raised glyph's
    // square at 180 to 192. Move both together.
    return {right - 21, header.top() + 5, kBoxSize, kBoxSize};
}

int COrvinCoolOutBarCtrl::HitTest(QPoint point, int* index) const
{
    for (int folder = 0; folder < GetFolderCount(); ++folder) {
        // Maximised, the one header slot belongs to the selected folder.
        if (!m_allShown && folder != m_selected)
            continue;
        // The box lies inside the header, so it is tested first; otherwise a click on it would
        // count as a header click.
        const int hit = MaximizeBox(folder).contains(point)     ? HitBox
                        : GetFolderRect(folder).contains(point) ? HitHeader
                                                                : HitNothing;
        if (hit != HitNothing) {
            if (index)
                *index = folder;
            return hit;
        }
    }
    return HitNothing;
}

int COrvinCoolOutBarCtrl::HitFolder(QPoint point, bool* onBox) const
{
    int index = -1;
    const int hit = HitTest(point, &index);
    if (onBox)
        *onBox = hit == HitBox;
    return hit == HitNothing ? -1 : index;
}

// Choosing the folder already selected is not skipped: its window is placed and shown and Notify
// goes out again, which is how folder 0 first appears. An index outside the folders changes
// nothing.
void COrvinCoolOutBarCtrl::SetSelFolder(int index)
{
    if (index < 0 || index >= GetFolderCount())
        return;
    if (QWidget* old = GetFolderChild())
        old->hide();
    const int previous = m_selected;
    // Maximised, no header changes place, so there is nothing to slide.
    if (previous != index && (m_flags & kAnimatedFlag) && m_allShown && isVisible())
        AnimateFolderScroll(previous, index);
    m_selected = index;
    if (QWidget* child = GetFolderChild()) {
        child->setGeometry(GetInsideRect());
        child->show();
    }
    emit Notify(FolderSelected, index);
    update();
}

void COrvinCoolOutBarCtrl::AnimateFolderScroll(int from, int)
{
    // The headers slide from where they stand to their new places, a step each frame; the event loop runs on.
    m_slideFrom = from;
    m_slide = 0.0;
    // Stopping a slide midway emits no `finished`, so the m_slideFrom just set survives.
    m_slider.stop();
    // m_selected is still the old folder here, but the gap has the same height for each selection.
    // A gap of 235 gives 10 steps and 50 ms; one lower than a header still gives one step.
    const int steps = std::max(1, GetInsideRect().height() / kHeaderHeight);
    m_slider.setDuration(steps * kSlideMsPerStep);
    m_slider.start();
}

void COrvinCoolOutBarCtrl::ToggleMaximize(int index)
{
    // Only maximising uses the index; restoring keeps the selected folder. A slide started here
    // runs on unseen, since the rectangles ignore it while maximised.
    if (m_allShown && index != m_selected)
        SetSelFolder(index);
    m_allShown = !m_allShown;
    if (QWidget* child = GetFolderChild()) {
        child->setGeometry(GetInsideRect());
        child->show();
    }
    update();
}

void COrvinCoolOutBarCtrl::PlaceChild()
{
    if (QWidget* child = GetFolderChild())
        child->setGeometry(GetInsideRect());
}

void COrvinCoolOutBarCtrl::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    PlaceChild();
}

void COrvinCoolOutBarCtrl::DrawTransparentBitmap(QPainter& painter, const QPixmap& picture, int x, int y, Color key)
{
    // A copy takes the mask, because the caller's picture may be the shared header glyph.
    QPixmap masked = picture;
    masked.setMask(QBitmap::fromImage(picture.toImage().createMaskFromColor(key.ToQColor().rgb(), Qt::MaskInColor)));
    painter.drawPixmap(x, y, masked);
}

void COrvinCoolOutBarCtrl::DrawFolder(QPainter& painter, int index, QRect box, bool pressed) const
{
    const GlobalGdiSet& gdi = GetGdiSet();
    // The face colour stands for the scroll-bar colour, which the palette does not have.
    box.setBottom(box.bottom() - 1);
    // The fill stops one row short of the header's end; the frame, moved down a row below the
    // line, covers that last row.
    painter.fillRect(box, gdi.face.ToQColor());
    painter.setPen(m_headerLine.ToQColor());
    painter.drawLine(box.left() + (pressed ? 1 : 0), box.top(), box.right(), box.top());
    box.translate(0, 1);
    if (pressed) {
        Draw3dRect(painter, box, gdi.darkShadow, gdi.light);
        box.adjust(1, 1, -1, -1);
        Draw3dRect(painter, box, gdi.highlight, gdi.face);
    } else {
        Draw3dRect(painter, box, gdi.highlight, gdi.light);
    }
    box.adjust(1, 1, -1, -1);
    painter.setPen(gdi.buttonText.ToQColor());
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_folders[index].name);
    // Plus offers to maximise, minus to restore.
    const QPixmap& glyph = HeaderGlyph(m_allShown);
    DrawTransparentBitmap(painter, glyph, box.left() + box.width() - glyph.width(), box.top(), kGlyphKey);
}

void COrvinCoolOutBarCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), m_background.ToQColor());
    for (int index = 0; index < GetFolderCount(); ++index)
        if (m_allShown || index == m_selected)
            DrawFolder(painter, index, GetFolderRect(index), index == m_pressed && m_pressedInside);
    // The hover frame, over the header's rectangle from one pixel below its top.
    if (m_highlighted >= 0 && m_highlighted != m_pressed && (m_allShown || m_highlighted == m_selected)) {
        const GlobalGdiSet& gdi = GetGdiSet();
        Draw3dRect(painter, GetFolderRect(m_highlighted).adjusted(0, 1, 0, 0), gdi.highlight, gdi.shadow);
    }
    // Drawn last, because the top header's line lies on the row of the upper edge and would
    // otherwise cover it.
    drawFrame(&painter);
}

void COrvinCoolOutBarCtrl::HighlightFolder(int index)
{
    // This holds for leaving the bar too: the highlight then stays as it was.
    if (const QWidget* focus = QApplication::focusWidget(); focus && focus != this && isAncestorOf(focus))
        return;
    if (index == m_highlighted)
        return;
    m_highlighted = index;
    update();
}

void COrvinCoolOutBarCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(event);
    // Takes the keyboard out of a folder's window, so that HighlightFolder follows the mouse
    // again.
    setFocus(Qt::MouseFocusReason);
    int index = -1;
    const int hit = HitTest(event->pos(), &index);
    if (hit == HitBox) {
        ToggleMaximize(index);
        return;
    }
    if (hit != HitHeader)
        return;
    m_pressed = index;
    m_pressedInside = true;
    update();
}

void COrvinCoolOutBarCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const int index = HitFolder(event->pos());
    // During a press the hover stays put; the header only looks pressed while the pointer is over
    // it.
    if (m_pressed >= 0) {
        if (const bool inside = index == m_pressed; inside != m_pressedInside) {
            m_pressedInside = inside;
            update();
        }
        return;
    }
    HighlightFolder(index);
}

void COrvinCoolOutBarCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed < 0 || event->button() != Qt::LeftButton)
        return QFrame::mouseReleaseEvent(event);
    // Cleared before the selection, so that listeners of Notify and the repaint find no press in
    // progress.
    m_pressed = -1;
    m_pressedInside = false;
    // Maximised, the one header is the selected folder's, so a click there keeps it.
    const int index = HitFolder(event->pos());
    if (index >= 0 && index != m_selected)
        SetSelFolder(index);
    update();
}

void COrvinCoolOutBarCtrl::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    HighlightFolder(-1);
}

void COrvinCoolOutBarCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // A folder's window is a window of its own: a right click in it reaches the bar only because that window offers
    // no menu, and the bar's menu, which acts on headers, has nothing to do there.
    if (const QWidget* child = GetFolderChild();
        child && child->isVisible() && child->geometry().contains(event->pos()))
        return;
    // A click on empty space keeps the folder of the click before.
    if (int index = -1; HitTest(event->pos(), &index) != HitNothing)
        m_contextIndex = index;
    CWekMenu menu(this);
    QAction* open = menu.AppendMenu(Command::OpenFolder, "打开");
    // The index may be left from an earlier click and name a folder whose header is now out of
    // sight, so m_allShown is checked as well.
    open->setEnabled(m_contextIndex != m_selected && m_allShown);
    menu.AppendMenu(Command::ToggleMaximized, m_allShown ? "最大化" : "还原");
    const int chosen = menu.TrackPopupMenu(event->globalPos());
    // Before any click hit a folder the commands have none to act on.
    if (m_contextIndex < 0 || m_contextIndex >= GetFolderCount())
        return;
    if (chosen == Command::OpenFolder)
        SetSelFolder(m_contextIndex);
    else if (chosen == Command::ToggleMaximized)
        ToggleMaximize(m_contextIndex);
}

} // namespace kav
