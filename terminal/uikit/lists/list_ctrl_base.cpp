#include "uikit/lists/list_ctrl_base.h"

#include "drawbase/settings/public_data.h"
#include "platform/gbk.h"
#include "uikit/support/gdi_set.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kav {
namespace {

constexpr int kDataRole = Qt::UserRole;
/// Odd rows of the shaded kinds.
constexpr Color kShade = Rgb(240, 240, 255);
/// The frame round the first column's label of a selected row.
constexpr Color kSelectionFrame = Rgb(218, 218, 218);
constexpr int kImageWidth = 16;

/// The rows of an owner-drawn list.
class OwnerDrawnRows : public QStyledItemDelegate {
public:
    explicit OwnerDrawnRows(CWekListCtrlBase& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const int column = index.column();
        const QTreeWidgetItem* row = m_list.topLevelItem(index.row());
        // Columns are drawn while their texts are not empty.
        for (int before = 0; row && before < column; ++before)
            if (row->text(before).isEmpty())
                return;

        // The focus frame comes first; the row's fill covers what it overlaps.
        if (item.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(&m_list);
            focus.rect = item.rect;
            m_list.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, &m_list);
        }
        painter->save();
        painter->fillRect(item.rect, m_list.palette().color(QPalette::Base));
        const bool first = column == 0;
        const bool hasImage = first && (item.features & QStyleOptionViewItem::HasCheckIndicator ||
                                        item.features & QStyleOptionViewItem::HasDecoration);
        const int imageRight = hasImage ? kImageWidth : 0;
        const auto drawImage = [&] {
            if (!hasImage)
                return;
            const QRect image(item.rect.left(), item.rect.top(), kImageWidth, item.rect.height());
            if (item.features & QStyleOptionViewItem::HasCheckIndicator) {
                QStyleOptionViewItem check = item;
                check.rect = image;
                check.state = check.state & ~QStyle::State_HasFocus;
                check.state |= item.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
                m_list.style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, &m_list);
            } else {
                item.icon.paint(painter, image);
            }
        };
        drawImage();

        const QString text = row ? row->text(column) : QString();
        const int margin = first ? 4 : 6;
        const QFontMetrics metrics(item.font);
        if (first && (item.state & QStyle::State_Selected)) {
            const int width =
                std::min(imageRight + metrics.horizontalAdvance(text) + imageRight / 2, item.rect.width());
            const QRect label(item.rect.left() + imageRight, item.rect.top(), width - imageRight, item.rect.height());
            painter->setPen(kSelectionFrame.ToQColor());
            painter->drawRect(label.adjusted(0, 0, -1, -1));
            drawImage();
        }
        const int room = item.rect.width() - margin - (first ? imageRight : 0);
        painter->setFont(item.font);
        painter->setPen(m_list.palette().color(QPalette::Text));
        const QRect place(item.rect.left() + margin + (first ? imageRight : 0), item.rect.top() + 2, std::max(room, 0),
                          item.rect.height() - 2);
        painter->setClipRect(place);
        // A column that centres its texts says so in its items' alignment.
        painter->drawText(place, (item.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine,
                          CWekListCtrlBase::CutText(metrics, text, room));
        painter->restore();
    }

private:
    CWekListCtrlBase& m_list;
};

} // namespace

QString CWekListCtrlBase::CutText(const QFontMetrics& metrics, const QString& text, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    qsizetype fits = 0;
    while (fits < text.size() && metrics.horizontalAdvance(text.first(fits + 1)) <= width)
        ++fits;
    // Four bytes more make room for the dots.
    qsizetype keep = fits;
    qsizetype dropped = 0;
    while (keep > 1 && dropped < 4) {
        dropped += GbkLength(text.sliced(keep - 1, 1));
        --keep;
    }
    return text.first(std::max<qsizetype>(keep, 1)) + "...";
}

void CWekListCtrlBase::SetOwnerDraw(bool ownerDraw)
{
    setItemDelegate(ownerDraw ? new OwnerDrawnRows(*this) : new QStyledItemDelegate(this));
}

CWekListCtrlBase::CWekListCtrlBase(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(SingleSelection);
    setTextElideMode(Qt::ElideRight);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(true);
    SetListStyle(ListKind::None);
}

void CWekListCtrlBase::SetListStyle(ListKind kind)
{
    m_kind = kind;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, GetGdiSet().ListBackground().ToQColor());
    colours.setColor(QPalette::AlternateBase, kShade.ToQColor());
    setPalette(colours);
    const bool fullRow = kind == ListKind::PassKeys || kind == ListKind::Shaded || kind == ListKind::ShadedData;
    setAllColumnsShowFocus(fullRow);
    setSelectionBehavior(fullRow ? SelectRows : SelectItems);
    setAlternatingRowColors(kind == ListKind::Shaded || kind == ListKind::ShadedData);
    header()->setSectionsMovable(kind != ListKind::PassKeys);
    for (int row = 0; row < GetItemCount(); ++row)
        if (IsCheckKind() && !topLevelItem(row)->data(0, Qt::CheckStateRole).isValid())
            SetCheck(row, false);
}

void CWekListCtrlBase::SetColumns(const QStringList& headings)
{
    setColumnCount(static_cast<int>(headings.size()));
    setHeaderLabels(headings);
}

int CWekListCtrlBase::InsertItem(int row, const QString& text, qint64 data)
{
    row = std::clamp(row, 0, GetItemCount());
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, kDataRole, data);
    // The list toggles the marks itself, by the rules of its kind.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (IsCheckKind())
        item->setCheckState(0, Qt::Unchecked);
    insertTopLevelItem(row, item);
    return row;
}

void CWekListCtrlBase::SetItemText(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(column, text);
}

QString CWekListCtrlBase::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void CWekListCtrlBase::SetItemData(int row, qint64 data)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setData(0, kDataRole, data);
}

qint64 CWekListCtrlBase::GetItemData(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, kDataRole).toLongLong() : 0;
}

int CWekListCtrlBase::GetSelectionMark() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void CWekListCtrlBase::SetSelectionMark(int row)
{
    setCurrentItem(topLevelItem(row));
}

bool CWekListCtrlBase::GetCheck(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

void CWekListCtrlBase::SetCheck(int row, bool checked)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

std::vector<NamedValue> CWekListCtrlBase::GetMarkedItems() const
{
    std::vector<NamedValue> marked;
    for (int row = 0; row < GetItemCount(); ++row)
        if (GetCheck(row))
            marked.push_back({GetItemText(row).left(255), static_cast<int>(GetItemData(row))});
    return marked;
}

void CWekListCtrlBase::Toggle(int row)
{
    if (!topLevelItem(row))
        return;
    SetCheck(row, !GetCheck(row));
    emit CheckToggled(row, GetCheck(row));
}

void CWekListCtrlBase::SetAllChecks(bool checked)
{
    for (int row = 0; row < GetItemCount(); ++row) {
        SetCheck(row, checked);
        emit CheckToggled(row, checked);
    }
}

bool CWekListCtrlBase::OnCheckBox(int row, QPoint pos) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = indexFromItem(topLevelItem(row), 0);
    option.rect = visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this).contains(pos);
}

void CWekListCtrlBase::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_dragging && key == Qt::Key_Escape) {
        EndDrag();
        return;
    }
    if (IsCheckKind()) {
        const auto modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        if (key == Qt::Key_Space) {
            Toggle(GetSelectionMark());
            return;
        }
        if (key == Qt::Key_A && modifiers == Qt::ControlModifier) {
            SetAllChecks(true);
            return;
        }
        if (key == Qt::Key_A && modifiers == Qt::ShiftModifier) {
            SetAllChecks(false);
            return;
        }
    }
    if (m_kind == ListKind::PassKeys) {
        emit KeyPassed(key, event->text());
        return;
    }
    // The shaded list keeps its own moves and hands the rest, letters included, to the page.
    const bool navigation = key == Qt::Key_Space || (key >= Qt::Key_Home && key <= Qt::Key_PageDown);
    if (m_kind == ListKind::Shaded && !navigation)
        emit KeyPassed(key, event->text());
    QTreeWidget::keyPressEvent(event);
}

void CWekListCtrlBase::mousePressEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::RightButton) {
        EndDrag();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        emit Notify(ListCode::LeftButton, 0);
        const int row = indexOfTopLevelItem(itemAt(event->pos()));
        if (row >= 0 && IsCheckKind() && (m_kind == ListKind::CheckList || OnCheckBox(row, event->pos()))) {
            QTreeWidget::mousePressEvent(event);
            Toggle(row);
            return;
        }
    }
    QTreeWidget::mousePressEvent(event);
}

bool CWekListCtrlBase::CanDrag() const
{
    return m_dragEnabled && m_kind != ListKind::KeyedText && m_kind != ListKind::Text &&
           m_kind != ListKind::ToGrandParent && m_kind != ListKind::Shaded;
}

bool CWekListCtrlBase::TrackDrag(Qt::MouseButtons, QPoint pos)
{
    m_dragging = true;
    m_lastMovePos = pos;
    m_lastStep = {};
    return false;
}

void CWekListCtrlBase::EndDrag()
{
    m_dragging = false;
    unsetCursor();
}

void CWekListCtrlBase::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    if (m_dragging ||
        ((event->buttons() & Qt::LeftButton) && CanDrag() && currentItem() && currentItem()->isSelected())) {
        if (!m_dragging && TrackDrag(event->buttons(), pos)) {
            ReportDoubleClick();
            return;
        }
        m_lastStep = pos - m_lastMovePos;
        m_lastMovePos = pos;
        const bool inside = rect().contains(pos);
        setCursor(GetPublicData()->GetCursor(inside ? CursorId::ListDragInside : CursorId::ListDragOutside));
        if (!inside && m_kind == ListKind::DragOut)
            emit DraggedOut(event->globalPosition().toPoint());
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CWekListCtrlBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        const QPoint pos = event->pos();
        const QPoint step = pos != m_lastMovePos ? pos - m_lastMovePos : m_lastStep;
        EndDrag();
        if (!rect().contains(pos) && step.x() != 0 && step.y() != 0 && m_kind == ListKind::DragOut)
            emit DroppedOut(event->globalPosition().toPoint());
    }
    if (event->button() == Qt::RightButton && m_kind == ListKind::PassKeys)
        emit RightButtonUp(event->pos());
    QTreeWidget::mouseReleaseEvent(event);
}

void CWekListCtrlBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    ReportDoubleClick();
}

void CWekListCtrlBase::ReportDoubleClick()
{
    const int row = GetSelectionMark();
    if (row < 0)
        return;
    switch (m_kind) {
    case ListKind::Plain:
    case ListKind::DragOut: emit Notify(ListCode::DoubleClick, 10); break;
    case ListKind::DataOnDoubleClick: emit Notify(2, GetItemData(row)); break;
    case ListKind::KeyedText:
    case ListKind::Text: emit Notify(ListCode::DoubleClick, GetItemText(row)); break;
    case ListKind::ToGrandParent:
    case ListKind::CheckList:
    case ListKind::CheckBoxList:
    case ListKind::Shaded: emit Notify(ListCode::DoubleClick, GetItemData(row)); break;
    case ListKind::ShadedData: emit Notify(22, GetItemData(row)); break;
    case ListKind::Simple: emit Notify(23, 0); break;
    default: break;
    }
}

void CWekListCtrlBase::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeWidget::currentChanged(current, previous);
    const int row = current.isValid() ? current.row() : -1;
    if (row < 0 || current.parent().isValid())
        return;
    const int kind = static_cast<int>(m_kind);
    switch (m_kind) {
    case ListKind::KeyedText:
    case ListKind::DragOut: emit Notify(static_cast<int>((GetItemData(row) << 16) + kind), GetItemText(row)); break;
    case ListKind::ToGrandParent:
    case ListKind::Shaded: emit Notify(kind, GetItemData(row)); break;
    case ListKind::DataOnDoubleClick:
    case ListKind::ShadedData:
    case ListKind::None: break;
    default: emit Notify(kind, GetItemText(row)); break;
    }
}

} // namespace kav
