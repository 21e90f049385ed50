#include "uikit/lists/drag_list_box.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "platform/gui/canvas.h"
#include "platform/gui/image_strip.h"
#include "uikit/support/window_helpers.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kav {
namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kIndent = 18;
/// The frame of the selected row.
const QColor kFrame(0, 125, 250);

class DragListDelegate : public QStyledItemDelegate {
public:
    explicit DragListDelegate(CDragListBoxEx* list) : QStyledItemDelegate(list), m_list(list) {}

    /// A line of the list's font with its leading.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics metrics(m_list->font());
        return {QStyledItemDelegate::sizeHint(option, index).width(), metrics.height() + metrics.leading()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const qint64 data = index.data(kDataRole).toLongLong();
        if (data == 0 || data == -1)
            return;
        QRect box = option.rect;
        if (m_list->GetMode() == DragListMode::IndicatorList) {
            Canvas dc(*painter);
            DrawImageListItem(GetPublicData()->GetImageList(), dc, SharedIcon::Indicator, box.topLeft());
            box.setLeft(box.left() + kIndent);
        }
        if (const QString text = index.data().toString(); !text.isEmpty()) {
            painter->setPen(Qt::black);
            painter->setFont(m_list->font());
            painter->drawText(box.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
        if (option.state & QStyle::State_Selected) {
            painter->setPen(kFrame);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }

private:
    CDragListBoxEx* m_list;
};

} // namespace

CDragListBoxEx::CDragListBoxEx(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new DragListDelegate(this));
    setDragDropMode(InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setSelectionMode(SingleSelection);
}

int CDragListBoxEx::AddString(const QString& text, qint64 data)
{
    auto* item = new QListWidgetItem(text, this);
    item->setData(kDataRole, data);
    return count() - 1;
}

qint64 CDragListBoxEx::GetItemData(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(kDataRole).toLongLong() : 0;
}

QString CDragListBoxEx::GetText(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->text() : QString();
}

void CDragListBoxEx::Dropped(int source, int destination)
{
    if (source < 0 || source >= count() || destination < 0 || destination == source || destination == source + 1)
        return;
    QListWidgetItem* moving = takeItem(source);
    if (source < destination)
        --destination;
    insertItem(std::min(destination, count()), moving);
    setCurrentItem(moving);
}

int CDragListBoxEx::DropRowAt(QPoint pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return count();
    const QRect box = visualRect(index);
    return pos.y() >= box.center().y() ? index.row() + 1 : index.row();
}

void CDragListBoxEx::dropEvent(QDropEvent* event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    Dropped(currentRow(), DropRowAt(event->position().toPoint()));
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void CDragListBoxEx::mousePressEvent(QMouseEvent* event)
{
    if (m_mode == DragListMode::ApplyBeforeLeaving && event->button() == Qt::LeftButton) {
        const int previous = currentRow();
        const QModelIndex hit = indexAt(event->pos());
        if (previous >= 0 && hit.isValid() && hit.row() != previous)
            emit ApplyRequested(previous);
    }
    QListWidget::mousePressEvent(event);
}

void CDragListBoxEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (m_mode == DragListMode::MoveToOther || m_mode == DragListMode::IndicatorList)
        emit MoveRequested();
}

} // namespace kav
