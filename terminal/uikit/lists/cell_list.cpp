#include "uikit/lists/cell_list.h"

#include "uikit/support/gdi_set.h"

#include <QPainter>
#include <QStyledItemDelegate>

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
        QRect box = option.rect;
        painter->fillRect(box, style.back.ToQColor());
        int room = kNoImageRoom;
        if (!style.image.isNull()) {
            const int side = std::min(16, box.height());
            style.image.paint(
                painter, QRect(box.right() + 1 - kSpacing - side, box.top() + (box.height() - side) / 2, side, side));
            room = side + kSpacing;
        }
        box.setRight(box.right() - room);
        box.setBottom(box.bottom() - 2);
        if (const QString value = index.data().toString(); !value.isEmpty()) {
            QFont font = option.font;
            font.setBold(style.bold);
            painter->setFont(font);
            painter->setPen(text);
            const auto alignment =
                Qt::Alignment(m_list->headerItem()->textAlignment(index.column()) & Qt::AlignHorizontal_Mask);
            painter->drawText(box.adjusted(2, 0, 0, 0),
                              (alignment ? alignment : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                              QFontMetrics(font).elidedText(value, Qt::ElideRight, box.width() - 2));
        }
        if (index.row() % 2 == 1 && index.column() == m_list->GetColumnCount() - 1) {
            painter->setPen(QPen(kPairLine, 0, Qt::DotLine));
            painter->drawLine(0, option.rect.bottom(), m_list->viewport()->width(), option.rect.bottom());
        }
    }

private:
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
    painter->setPen(gdi.shadow.ToQColor());
    painter->drawLine(rect.left(), rect.bottom() - 1, rect.right(), rect.bottom() - 1);
    painter->setPen(gdi.highlight.ToQColor());
    painter->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    // Headings are blue and centred, whatever the alignment of their column.
    painter->setPen(kHeadingText);
    const QRect box = rect.adjusted(kSpacing, 0, 0, -3);
    painter->drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(model()->headerData(logicalIndex, orientation()).toString(),
                                                        Qt::ElideRight, box.width()));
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

bool CCellListCtrl::SetItemFloat(int row, int column, double value, int decimals)
{
    return SetItemText(row, column, QString::number(value, 'f', std::max(0, decimals)));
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
    viewport()->update(visualRect(indexFromItem(item, column)));
    return true;
}

CellStyle CCellListCtrl::GetCellStyle(int row, int column) const
{
    const GlobalGdiSet& gdi = GetGdiSet();
    const QTreeWidgetItem* item = topLevelItem(row);
    if (!item || !item->data(column, kTextRole).isValid())
        return {gdi.windowText, gdi.window};
    return {Color(item->data(column, kTextRole).toUInt()), Color(item->data(column, kBackRole).toUInt()),
            item->data(column, kBoldRole).toBool(), item->data(column, kImageRole).value<QIcon>()};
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
