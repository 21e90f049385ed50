#include "uikit/bars/outlook_bar.h"

#include "foundation/commands/command_id.h"
#include "uikit/support/gdi_set.h"
#include "uikit/support/menu.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>

namespace kav {
namespace {

constexpr int kBoxSize = 14;
/// How long the slide to another folder takes for each header that it passes.
constexpr int kSlideMsPerHeader = 60;

void Draw3dRect(QPainter& painter, QRect box, Color topLeft, Color bottomRight)
{
    painter.setPen(topLeft.ToQColor());
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(bottomRight.ToQColor());
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
}

} // namespace

COrvinCoolOutBarCtrl::COrvinCoolOutBarCtrl(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_slider.setStartValue(0.0);
    m_slider.setEndValue(1.0);
    connect(&m_slider, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_slide = value.toDouble();
        PlaceChild();
        update();
    });
    connect(&m_slider, &QVariantAnimation::finished, this, [this] {
        m_slideFrom = -1;
        PlaceChild();
        update();
    });
}

int COrvinCoolOutBarCtrl::AddFolderBar(const QString& name, QWidget* child, qint64 data)
{
    if (child) {
        child->setParent(this);
        child->hide();
    }
    m_folders.push_back({name, data, child});
    PlaceChild();
    update();
    return GetFolderCount() - 1;
}

QWidget* COrvinCoolOutBarCtrl::GetFolderChild(int index) const
{
    if (index == -1)
        index = m_selected;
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
    return settled.translated(0, static_cast<int>((from.top() - settled.top()) * (1.0 - m_slide)));
}

QRect COrvinCoolOutBarCtrl::FolderRectFor(int index, int selected) const
{
    const int count = GetFolderCount();
    if (index < 0 || index >= count)
        return {};
    const QRect client = rect();
    if (!m_allShown)
        return index == selected ? QRect(0, client.top(), client.width(), kHeaderHeight) : QRect();
    if (index <= selected)
        return {0, client.top() + index * kHeaderHeight, client.width(), kHeaderHeight};
    return {0, client.bottom() + 1 - (count - index) * kHeaderHeight, client.width(), kHeaderHeight};
}

QRect COrvinCoolOutBarCtrl::GetInsideRect() const
{
    if (m_slideFrom >= 0 && m_allShown && GetFolderCount() > 0) {
        const int top = GetFolderRect(m_selected).bottom() + 1;
        const int next = m_selected + 1 < GetFolderCount() ? GetFolderRect(m_selected + 1).top() : rect().bottom() + 1;
        return QRect(0, top, width(), std::max(0, next - top));
    }
    QRect inside = rect();
    const int count = GetFolderCount();
    if (count == 0)
        return inside;
    if (m_allShown) {
        inside.setTop(inside.top() + (m_selected + 1) * kHeaderHeight);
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
    return {header.right() + 1 - 21, header.top() + (kHeaderHeight - kBoxSize) / 2, kBoxSize, kBoxSize};
}

int COrvinCoolOutBarCtrl::HitFolder(QPoint point, bool* onBox) const
{
    for (int index = 0; index < GetFolderCount(); ++index) {
        if (!GetFolderRect(index).contains(point))
            continue;
        if (onBox)
            *onBox = MaximizeBox(index).contains(point);
        return index;
    }
    return -1;
}

void COrvinCoolOutBarCtrl::SetSelFolder(int index)
{
    if (index < 0 || index >= GetFolderCount())
        return;
    if (QWidget* old = GetFolderChild())
        old->hide();
    const int previous = m_selected;
    m_selected = index;
    if (previous != index && m_animated && m_allShown && isVisible()) {
        m_slideFrom = previous;
        m_slide = 0.0;
        m_slider.stop();
        m_slider.setDuration(std::abs(index - previous) * kSlideMsPerHeader + kSlideMsPerHeader);
        m_slider.start();
    }
    PlaceChild();
    emit Notify(FolderSelected, index);
    update();
}

void COrvinCoolOutBarCtrl::ToggleMaximize(int index)
{
    if (m_allShown && index >= 0 && index < GetFolderCount() && index != m_selected)
        SetSelFolder(index);
    m_allShown = !m_allShown;
    PlaceChild();
    update();
}

void COrvinCoolOutBarCtrl::PlaceChild()
{
    for (int index = 0; index < GetFolderCount(); ++index)
        if (QWidget* child = m_folders[index].child)
            child->setVisible(index == m_selected);
    if (QWidget* child = GetFolderChild())
        child->setGeometry(GetInsideRect());
}

void COrvinCoolOutBarCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceChild();
}

void COrvinCoolOutBarCtrl::DrawFolder(QPainter& painter, int index, QRect box, bool pressed) const
{
    const GlobalGdiSet& gdi = GetGdiSet();
    painter.fillRect(box, gdi.face.ToQColor());
    painter.setPen(m_headerLine.ToQColor());
    painter.drawLine(box.topLeft(), box.topRight());
    QRect inner = box.adjusted(0, 1, 0, 0);
    if (pressed) {
        Draw3dRect(painter, inner, gdi.darkShadow, gdi.light);
        inner.adjust(1, 1, -1, -1);
        Draw3dRect(painter, inner, gdi.highlight, gdi.face);
    } else {
        Draw3dRect(painter, inner, gdi.highlight, gdi.shadow);
    }
    if (index == m_highlighted && !pressed)
        Draw3dRect(painter, inner.adjusted(1, 1, -1, -1), gdi.highlight, gdi.shadow);
    painter.setPen(gdi.buttonText.ToQColor());
    painter.setFont(font());
    const QRect textBox = inner.adjusted(4, 0, -24, 0);
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_folders[index].name, Qt::ElideRight, textBox.width()));
    static const QIcon maximize(":/kav/uikit/maximize.svg");
    static const QIcon restore(":/kav/uikit/restore.svg");
    (m_allShown ? maximize : restore).paint(&painter, MaximizeBox(index));
}

void COrvinCoolOutBarCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background.ToQColor());
    for (int index = 0; index < GetFolderCount(); ++index)
        if (const QRect box = GetFolderRect(index); !box.isEmpty())
            DrawFolder(painter, index, box, index == m_pressed && m_pressedInside);
}

void COrvinCoolOutBarCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    bool onBox = false;
    const int index = HitFolder(event->pos(), &onBox);
    if (index < 0)
        return;
    if (onBox) {
        ToggleMaximize(index);
        return;
    }
    m_pressed = index;
    m_pressedInside = true;
    update();
}

void COrvinCoolOutBarCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const int index = HitFolder(event->pos());
    if (m_pressed >= 0) {
        if (const bool inside = index == m_pressed; inside != m_pressedInside) {
            m_pressedInside = inside;
            update();
        }
        return;
    }
    if (index != m_highlighted) {
        m_highlighted = index;
        update();
    }
}

void COrvinCoolOutBarCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed < 0 || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = -1;
    m_pressedInside = false;
    // In maximised mode the one header is the selected folder's, so a click there keeps it.
    const int index = HitFolder(event->pos());
    if (index >= 0 && index != m_selected)
        SetSelFolder(index);
    update();
}

void COrvinCoolOutBarCtrl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_highlighted = -1;
    update();
}

void COrvinCoolOutBarCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = HitFolder(event->pos());
    CWekMenu menu(this);
    QAction* open = menu.AppendMenu(Command::OpenFolder, "打开");
    open->setEnabled(index >= 0 && index != m_selected && m_allShown);
    menu.AppendMenu(Command::ToggleMaximized, m_allShown ? "最大化" : "还原");
    const int chosen = menu.TrackPopupMenu(event->globalPos());
    if (chosen == Command::OpenFolder)
        SetSelFolder(index);
    else if (chosen == Command::ToggleMaximized)
        ToggleMaximize(index);
}

} // namespace kav
