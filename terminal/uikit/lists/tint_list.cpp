/*
 * Combines a header that paints its own gradient with a list whose text colours are looked up for
 * each cell. While drawing, the delegate asks the list for the colour and the row height, so the
 * setters only store values or start a new layout. Colours are kept by row and column number
 * beside the items, not in them. Background and frame colours go through the list's palette, each
 * setter changing only its own roles in a copy of the current one.
 */
#include "uikit/lists/tint_list.h"

#include "drawbase/settings/public_data.h"
#include "platform/gui/font.h"
#include "uikit/scroll/skin_scroll_bar.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace kav {
namespace {

// The row goes in the upper 16 bits and the column in the lower: row 2, column 3 gives 0x00020003.
// Numbers that are 65536 apart share a key.
std::uint32_t CellKey(int row, int column)
{
    return (std::uint32_t(row) & 0xFFFF) << 16 | (std::uint32_t(column) & 0xFFFF);
}

class TintDelegate : public QStyledItemDelegate {
public:
    explicit TintDelegate(CTintListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

    // The colours are set after the base call, because that call may put the item's own foreground
    // into the palette.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor text = m_list->TextColorOf(index.row(), index.column()).ToQColor();
        // The selection changes the background only.
        option->palette.setColor(QPalette::Text, text);
        option->palette.setColor(QPalette::HighlightedText, text);
        option->textElideMode = Qt::ElideRight;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A row height of 0 or less keeps the natural height from the base delegate.
        if (m_list->RowHeight() > 0)
            size.setHeight(m_list->RowHeight());
        return size;
    }

private:
    CTintListCtrl* m_list;
};

} // namespace

CTintHeaderCtrl::CTintHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    SetFont(12, 0);
}

void CTintHeaderCtrl::SetFont(int height, int width)
{
    StoredFont stored;
    stored.height = height;
    stored.width = width;
    stored.faceName = "宋体";
    setFont(stored.ToQFont());
    // The header's height hint follows from the font, so the layout has to ask for it again.
    updateGeometry();
}

void CTintHeaderCtrl::SetBackColor(int red, int green, int blue, int step)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_step = step;
    viewport()->update();
}

// Each channel falls by m_step per pixel and is held within 0 to 255. A start of 100 with step 3
// gives 70 at y = 10 and 0 from y = 34 on; a negative step brightens instead.
Color CTintHeaderCtrl::GradientAt(int y) const
{
    const auto channel = [&](int start) { return std::clamp(start - y * m_step, 0, 255); };
    return Rgb(channel(m_red), channel(m_green), channel(m_blue));
}

QSize CTintHeaderCtrl::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // The fraction is cut off: a height of 21 with a ratio of 1.5 becomes 31.
    size.setHeight(static_cast<int>(size.height() * m_heightRatio));
    return size;
}

void CTintHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The gradient counts from the top of the section. Its lines start one pixel in, leaving the
    // left pixel column to the frame when that is drawn.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        painter->setPen(GradientAt(y - rect.top()).ToQColor());
        painter->drawLine(rect.left() + 1, y, rect.right(), y);
    }
    if (m_drawFrame) {
        painter->setPen(m_frame.ToQColor());
        painter->setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the size it is given. For a section 100 wide
        // at x = 0, the reduced width of 99 puts the right edge at x = 99, still inside.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    // A heading without a horizontal alignment, including one with no alignment data (0), is
    // centred below.
    const auto alignment =
        Qt::Alignment(model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).toInt());
    QRect text = rect.adjusted(3, 0, -3, 0);
    painter->setPen(m_text.ToQColor());
    painter->setFont(font());
    painter->drawText(text,
                      (alignment & Qt::AlignHorizontal_Mask ? alignment & Qt::AlignHorizontal_Mask : Qt::AlignHCenter) |
                          Qt::AlignVCenter | Qt::TextSingleLine,
                      model()->headerData(logicalIndex, orientation()).toString());
}

void CTintHeaderCtrl::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // viewport; two must not be active at once.
        QPainter painter(viewport());
        // The right end of the sections in viewport coordinates: a length of 300 scrolled by 50
        // ends at 250.
        const int used = length() - offset();
        for (int y = 0; y < height(); ++y) {
            painter.setPen(GradientAt(y).ToQColor());
            painter.drawLine(std::max(0, used), y, width(), y);
        }
    }
    QHeaderView::paintEvent(event);
    // The last heading is the last in visual order; without sections the result is -1 and no line
    // is drawn.
    const int last = logicalIndex(count() - 1);
    if (m_drawFrame && last >= 0 && !isSectionHidden(last)) {
        // The line that closes the last heading, just right of it.
        QPainter painter(viewport());
        const int x = sectionViewportPosition(last) + sectionSize(last);
        painter.setPen(m_frame.ToQColor());
        painter.drawLine(x, 0, x, height() - 1);
    }
}

CTintListCtrl::CTintListCtrl(QWidget* parent) : QTreeWidget(parent), m_header(new CTintHeaderCtrl(this))
{
    setHeader(m_header);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setItemDelegate(new TintDelegate(this));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    SetFrameColor(m_frameColor);
    // A new tree widget starts with one column. Removing it lets InsertColumn count from an empty
    // list.
    setColumnCount(0);
    SetItemFontSize(m_itemFontHeight, m_itemFontWidth);
    // The dark bars of the kit; the list never scrolls sideways.
    AttachScrollBars();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The flag makes a second call do nothing, so the covers are attached once.
void CTintListCtrl::AttachScrollBars()
{
    if (m_barsAttached)
        return;
    CSkinScrollCover::AttachBoth(this);
    m_barsAttached = true;
}

// Two layers go under the rows: the shared background colour over the whole exposed area, then the
// list's own base colour down to the bottom of the last row. Space below the rows therefore keeps
// the shared colour, as does the whole list when it is empty. The painter must be closed before
// the base class draws the items.
void CTintListCtrl::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), GetPublicData()->ColorItem(ColorId::Background).GetColor().ToQColor());
        if (QTreeWidgetItem* last = topLevelItemCount() ? topLevelItem(topLevelItemCount() - 1) : nullptr) {
            const QRect rows(0, 0, viewport()->width(), visualItemRect(last).bottom() + 1);
            painter.fillRect(rows & event->rect(), palette().color(QPalette::Base));
        }
    }
    QTreeWidget::paintEvent(event);
}

// Headings and alignments are copied out first, extended at the clamped position and written back
// once the column count has grown.
void CTintListCtrl::InsertColumn(int position, const QString& heading, Qt::Alignment alignment, int width)
{
    QTreeWidgetItem* head = headerItem();
    const int count = columnCount();
    position = std::clamp(position, 0, count);
    QStringList headings;
    std::vector<int> alignments;
    for (int column = 0; column < count; ++column) {
        headings << head->text(column);
        alignments.push_back(head->textAlignment(column));
    }
    headings.insert(position, heading);
    alignments.insert(alignments.begin() + position, static_cast<int>(alignment));
    setColumnCount(count + 1);
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        // Moves texts from the right end so that none is overwritten before it is copied. With
        // three columns and position 1, column 3 takes 2, column 2 takes 1, and column 1 is then
        // emptied.
        for (int column = count; column > position; --column)
            item->setText(column, item->text(column - 1));
        item->setText(position, {});
    }
    setHeaderLabels(headings);
    for (int column = 0; column <= count; ++column)
        head->setTextAlignment(column, alignments[column]);
    setColumnWidth(position, width);
}

// An empty optional leaves that part as it is. Cells hold an alignment of their own, so a new one
// is also written to the existing rows.
bool CTintListCtrl::SetColumn(int index, const std::optional<QString>& heading, std::optional<Qt::Alignment> alignment)
{
    if (index < 0 || index >= columnCount())
        return false;
    QTreeWidgetItem* head = headerItem();
    if (heading)
        head->setText(index, *heading);
    if (alignment) {
        head->setTextAlignment(index, static_cast<int>(*alignment));
        for (int row = 0; row < topLevelItemCount(); ++row)
            topLevelItem(row)->setTextAlignment(index, static_cast<int>(*alignment));
    }
    return true;
}

int CTintListCtrl::InsertItem(int row, const QString& text)
{
    row = std::clamp(row, 0, topLevelItemCount());
    insertTopLevelItem(row, new QTreeWidgetItem(QStringList{text}));
    return row;
}

void CTintListCtrl::SetItemText(int row, int column, const QString& text)
{
    // A row out of range yields a null item, and the call does nothing. The cell takes the
    // alignment its heading has at this moment.
    if (QTreeWidgetItem* item = topLevelItem(row); item && column >= 0 && column < columnCount()) {
        item->setText(column, text);
        item->setTextAlignment(column, headerItem()->textAlignment(column));
    }
}

void CTintListCtrl::AddColumnTextColor(int column, Color color)
{
    m_columnColors.emplace_back(column, color);
}

// The arguments are column then row, the reverse of CellKey. The colour belongs to the place in
// the list, not to the item there.
void CTintListCtrl::SetCellColor(int column, int row, Color color)
{
    m_cellColors[CellKey(row, column)] = color;
}

// A cell colour beats a column colour, which beats the general text colour. Among entries for the
// same column, the one added first wins.
Color CTintListCtrl::TextColorOf(int row, int column) const
{
    if (const auto cell = m_cellColors.find(CellKey(row, column)); cell != m_cellColors.end())
        return cell->second;
    for (const auto& [which, color] : m_columnColors)
        if (which == column)
            return color;
    return m_textColor;
}

void CTintListCtrl::SetBackground(Color color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, color.ToQColor());
    colours.setColor(QPalette::Window, color.ToQColor());
    setPalette(colours);
}

void CTintListCtrl::SetRowHeight(int height)
{
    m_rowHeight = height;
    // Makes the view ask the delegate for its size hints again.
    doItemsLayout();
}

void CTintListCtrl::SetItemFont(const QFont& font)
{
    setFont(font);
    m_header->setFont(m_header->font());
    doItemsLayout();
}

// An empty face name keeps the current face. Width comes first here but second in SetItemFontSize.
void CTintListCtrl::SetItemFont(int width, int height, const QString& faceName)
{
    if (!faceName.isEmpty())
        m_itemFace = faceName;
    SetItemFontSize(height, width);
}

// Builds the whole font anew from the size and the remembered face, so it replaces a font set
// through the QFont overload.
void CTintListCtrl::SetItemFontSize(int height, int width)
{
    m_itemFontHeight = height;
    m_itemFontWidth = width;
    StoredFont stored;
    stored.height = height;
    stored.width = width;
    stored.faceName = m_itemFace;
    setFont(stored.ToQFont());
    doItemsLayout();
}

void CTintListCtrl::DeleteAllItems()
{
    clear();
    // Cell colours are kept by place, so new rows would otherwise take on those of the old ones.
    // Column colours stay.
    m_cellColors.clear();
}

void CTintListCtrl::SetFrameColor(Color color)
{
    // A plain box frame is drawn in the text colour of the window.
    m_frameColor = color;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color.ToQColor());
    setPalette(colours);
    // The frame lies outside the viewport, so the widget itself is repainted.
    update();
}

} // namespace kav
