#include "uikit/lists/cell_list.h"

#include "uikit/support/gdi_set.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace kav {
namespace {

enum Role { kTextRole = Qt::UserRole + 10, kBackRole, kBoldRole, kImageRole, kEnabledRole };
/// The room at the right of a cell without a picture.
constexpr int kSpacing = 2;
constexpr int kNoImageRoom = kSpacing + 8;
/// The dotted line under every second row.
const QColor kPairLine(10, 0, 255);
const QColor kHeadingText(0, 0, 255);

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(CCellListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const CellStyle style = m_list->GetCellStyle(index.row(), index.column());
        const QColor text = m_list->IsRowEnabled(index.row()) ? style.text.ToQColor() : GetGdiSet().greyText.ToQColor();
        QRect box = m_list->GetCellRect(index.row(), index.column());
        if (box.isEmpty())
            box = option.rect;
        painter->fillRect(box, style.back.ToQColor());
        box.setRight(box.right() - ImageRoom(*painter, box, style));
        box.setBottom(box.bottom() - 2);
        painter->fillRect(box, style.back.ToQColor());
        if (const QString value = index.data().toString(); !value.isEmpty()) {
            QFont font = option.font;
            font.setBold(style.bold);
            painter->setFont(font);
            painter->setPen(text);
            const auto alignment =
                Qt::Alignment(m_list->headerItem()->textAlignment(index.column()) & Qt::AlignHorizontal_Mask);
            painter->save();
            painter->setClipRect(box);
            painter->drawText(box, (alignment ? alignment : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                              value);
            painter->restore();
        }
        if (index.row() % 2 == 1 && index.column() == m_list->GetColumnCount() - 1) {
            painter->setPen(QPen(kPairLine, 0, Qt::DotLine));
            painter->drawLine(0, option.rect.bottom(), m_list->viewport()->width(), option.rect.bottom());
        }
    }

private:
    /// Draws the cell's image at its right end and answers the room it takes from the text.
    int ImageRoom(QPainter& painter, const QRect& box, const CellStyle& style) const
    {
        if (style.image == -1)
            return kNoImageRoom;
        const std::vector<QPixmap>& images = m_list->GetSmallImageList();
        if (images.empty() || style.image < 0 || std::size_t(style.image) >= images.size())
            return 0;
        const QPixmap& image = images[std::size_t(style.image)];
        if (box.width() - kSpacing <= 0)
            return 0;
        painter.save();
        painter.setClipRect(box);
        painter.drawPixmap(box.right() + 1 - kSpacing - image.width(), box.top() + (box.height() - image.height()) / 2,
                           image);
        painter.restore();
        return image.width() + kSpacing;
    }

    CCellListCtrl* m_list;
};

} // namespace

CRukHeaderCtrl::CRukHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    SetLocked(true);
}

void CRukHeaderCtrl::SetLocked(bool locked)
{
    m_locked = locked;
    setSectionResizeMode(locked ? Fixed : Interactive);
}

void CRukHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const GlobalGdiSet& gdi = GetGdiSet();
    painter->fillRect(rect, gdi.face.ToQColor());
    if (!m_locked && visualIndex(logicalIndex) < count() - 1) {
        painter->setPen(gdi.shadow.ToQColor());
        painter->drawLine(rect.right() - 1, rect.top() + 2, rect.right() - 1, rect.bottom() - 2);
        painter->setPen(gdi.highlight.ToQColor());
        painter->drawLine(rect.right(), rect.top() + 2, rect.right(), rect.bottom() - 2);
    }
    QRect box = rect.adjusted(kSpacing, 0, 0, -3);
    // The image at the left, at the size of the list's first one and no wider than the item.
    const int image = m_itemImages.value(logicalIndex, 0);
    if (image > 0 && image < static_cast<int>(m_images.size()) && box.width() > 0) {
        const int width = std::min(m_imageSize.width(), box.width());
        const int top = box.top() + (box.height() - m_imageSize.height()) / 2;
        painter->drawPixmap(QRect(box.left(), top, width, m_imageSize.height()), m_images[image],
                            QRect(0, 0, width, m_imageSize.height()));
        box.setLeft(box.left() + m_imageSize.width() + kSpacing);
    }
    // The bitmap at the right, only where it fits whole.
    if (const QPixmap bitmap = m_itemBitmaps.value(logicalIndex); !bitmap.isNull() && box.width() >= bitmap.width()) {
        const int top = box.top() + (box.height() - bitmap.height()) / 2;
        painter->drawPixmap(box.right() + 1 - bitmap.width(), top, bitmap);
        box.setRight(box.right() - bitmap.width() - kSpacing);
    }
    // Headings are blue and centred, whatever the alignment of their column.
    const QString text = model()->headerData(logicalIndex, orientation()).toString();
    if (text.isEmpty())
        return;
    painter->setPen(kHeadingText);
    painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
}

void CRukHeaderCtrl::SetImageList(std::vector<QPixmap> images)
{
    m_images = std::move(images);
    m_imageSize = m_images.empty() ? QSize() : m_images.front().size();
    viewport()->update();
}

void CRukHeaderCtrl::SetItemImage(int logicalIndex, int image)
{
    m_itemImages.insert(logicalIndex, image);
    updateSection(logicalIndex);
}

void CRukHeaderCtrl::SetItemBitmap(int logicalIndex, const QPixmap& bitmap)
{
    m_itemBitmaps.insert(logicalIndex, bitmap);
    updateSection(logicalIndex);
}

void CRukHeaderCtrl::paintEvent(QPaintEvent* event)
{
    const GlobalGdiSet& gdi = GetGdiSet();
    {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), gdi.face.ToQColor());
    }
    QHeaderView::paintEvent(event);
    if (length() <= 0)
        return;
    // Across the items, and at least across the window that holds the list.
    const QWidget* owner = parentWidget() ? parentWidget() : this;
    const int right = std::max(owner->width(), length() - offset());
    QPainter painter(viewport());
    const int bottom = viewport()->height() - 1;
    painter.setPen(gdi.shadow.ToQColor());
    painter.drawLine(0, bottom - 1, right, bottom - 1);
    painter.setPen(gdi.highlight.ToQColor());
    painter.drawLine(0, bottom, right, bottom);
}

CCellListCtrl::CCellListCtrl(QWidget* parent) : QTreeWidget(parent), m_header(new CRukHeaderCtrl(this))
{
    setHeader(m_header);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setItemDelegate(new CellDelegate(this));
}

void CCellListCtrl::SetColumns(const QStringList& headings)
{
    setColumnCount(static_cast<int>(headings.size()));
    setHeaderLabels(headings);
}

int CCellListCtrl::InsertItem(int row, const QString& text)
{
    const GlobalGdiSet& gdi = GetGdiSet();
    return InsertItem(row, text, gdi.windowText, gdi.window);
}

int CCellListCtrl::InsertItem(int row, const QString& text, Color textColor, Color backColor)
{
    if (row < 0)
        return -1;
    row = std::min(row, topLevelItemCount());
    auto* item = new QTreeWidgetItem(QStringList{text});
    insertTopLevelItem(row, item);
    const GlobalGdiSet& gdi = GetGdiSet();
    for (int column = 0; column < columnCount(); ++column)
        SetCellStyle(row, column, {column == 0 ? textColor : gdi.windowText, column == 0 ? backColor : gdi.window});
    item->setData(0, kEnabledRole, true);
    return row;
}

bool CCellListCtrl::SetItemText(int row, int column, const QString& text)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= columnCount())
        return false;
    item->setText(column, text);
    return true;
}

bool CCellListCtrl::SetItemFloat(int row, int column, float value, int decimals)
{
    return SetItemText(row, column, QString::asprintf(QString("%.%1f").arg(decimals).toLatin1().constData(), value));
}

QRect CCellListCtrl::GetCellRect(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= columnCount())
        return {};
    QRect cell = visualRect(indexFromItem(item, column));
    if (column == 0 && columnCount() >= 2)
        cell.setRight(header()->sectionViewportPosition(1) - 1);
    return cell;
}

bool CCellListCtrl::InvalidateCell(int row, int column)
{
    const QRect cell = GetCellRect(row, column);
    if (cell.isNull())
        return false;
    viewport()->repaint(cell);
    return true;
}

void CCellListCtrl::SetSmallImageList(std::vector<QPixmap> images)
{
    m_images = std::move(images);
    viewport()->update();
}

bool CCellListCtrl::SetCellStyle(int row, int column, const CellStyle& style)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= columnCount())
        return false;
    item->setData(column, kTextRole, style.text.Stored());
    item->setData(column, kBackRole, style.back.Stored());
    item->setData(column, kBoldRole, style.bold);
    item->setData(column, kImageRole, style.image);
    viewport()->update(GetCellRect(row, column));
    return true;
}

CellStyle CCellListCtrl::GetCellStyle(int row, int column) const
{
    const GlobalGdiSet& gdi = GetGdiSet();
    const QTreeWidgetItem* item = topLevelItem(row);
    if (!item || !item->data(column, kTextRole).isValid())
        return {gdi.windowText, gdi.window};
    return {Color(item->data(column, kTextRole).toUInt()), Color(item->data(column, kBackRole).toUInt()),
            item->data(column, kBoldRole).toBool(), item->data(column, kImageRole).toInt()};
}

void CCellListCtrl::SetRowEnabled(int row, bool enabled)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setData(0, kEnabledRole, enabled);
}

bool CCellListCtrl::IsRowEnabled(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return !item || item->data(0, kEnabledRole).toBool();
}

void CCellListCtrl::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (topLevelItemCount() > 0)
        return;
    QPainter painter(viewport());
    const QRect area = viewport()->rect().adjusted(0, 10, 0, 0);
    painter.fillRect(viewport()->rect(), GetGdiSet().window.ToQColor());
    painter.setPen(GetGdiSet().windowText.ToQColor());
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, kEmptyPrompt);
}

void CCellListCtrl::scrollContentsBy(int dx, int dy)
{
    QTreeWidget::scrollContentsBy(dx, dy);
    if (dx != 0)
        emit HorizontallyScrolled();
}

} // namespace kav
