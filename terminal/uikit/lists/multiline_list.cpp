/*
 * Keeps each cell's text lines in a map beside the tree items and paints them through a delegate,
 * which reads that map, the shared line styles and the colours back from the list. Styles come
 * first: SetCellLine accepts a line number only if a style with that index exists. The row height
 * is summed from the styles and reaches Qt as the delegate's size hint. Painting walks down the
 * cell with the same gaps and glyph heights, so RowHeight and the paint loop have to change
 * together.
 */
#include "uikit/lists/multiline_list.h"

#include "uikit/scroll/skin_scroll_bar.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace kav {
namespace {

// The unit of both RowHeight and the paint loop: the bounding box of one full-width character, not
// the font's own line height.
int LineHeight(const QFont& font)
{
    return QFontMetrics(font).boundingRect(QStringLiteral("一")).height();
}

class MultilineDelegate : public QStyledItemDelegate {
public:
    explicit MultilineDelegate(CMultilineListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Without a usable style RowHeight is 0, and the height from the base delegate stands.
        if (const int height = m_list->RowHeight(); height > 0)
            size.setHeight(height);
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const std::vector<CellLine>* lines = m_list->CellLines(index.row(), index.column());
        const auto& styles = m_list->Styles();
        // A cell without stored lines is left unpainted, background included. The size test keeps
        // styles[j] in range below; fewer lines than styles is normal for a cell filled before a
        // style was added.
        if (!lines || lines->empty() || lines->size() > styles.size())
            return;
        const QRect bounds = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(bounds, (selected ? m_list->SelectedBackground() : m_list->Background()).ToQColor());
        painter->fillRect(QRect(bounds.left(), bounds.bottom(), bounds.width(), 1), m_list->Separator().ToQColor());
        const QRect text = bounds.adjusted(CMultilineListCtrl::kLineGap, 0, -CMultilineListCtrl::kLineGap, 0);
        int y = text.top();
        for (std::size_t j = 0; j < lines->size(); ++j) {
            // The gap is added even for an empty style, because RowHeight counts one gap for each
            // style plus one at the bottom.
            y += CMultilineListCtrl::kLineGap;
            const auto& style = styles[j];
            if (style.lines < 1)
                continue;
            const int bottom = y + style.lines * LineHeight(style.font);
            painter->setFont(style.font);
            painter->setPen((*lines)[j].color.ToQColor());
            painter->drawText(QRect(text.left(), y, text.width(), bottom - y), (*lines)[j].format, (*lines)[j].text);
            y = bottom;
        }
    }

private:
    CMultilineListCtrl* m_list;
};

} // namespace

CMultilineListCtrl::CMultilineListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setItemDelegate(new MultilineDelegate(this));
    SetColors(m_background, m_selected, m_separator);
    CSkinScrollCover::AttachBoth(this);
}

// An index inside the list inserts there and moves the later styles up by one, while stored cell
// lines keep their numbers. With two styles, index 4 adds empty ones at 2 and 3 and puts the new
// one at 4, five in all.
bool CMultilineListCtrl::SetLineStyle(int index, int lines, const QFont& font)
{
    if (index < 0 || lines < 1)
        return false;
    const Style style{lines, font};
    if (index >= GetLineStyleCount()) {
        m_styles.resize(index, Style{0, QFont()});
        m_styles.push_back(style);
    } else {
        m_styles.insert(m_styles.begin() + index, style);
    }
    doItemsLayout();
    return true;
}

// Two styles, one line of 12 pixels and two lines of 10, give 12 + 20 = 32, plus 2 * 5 + 5 for the
// gaps: 47. The result is 0 when no style has lines.
int CMultilineListCtrl::RowHeight() const
{
    int total = 0;
    int lines = 0;
    for (const Style& style : m_styles) {
        if (style.lines < 1)
            continue;
        total += LineHeight(style.font) * style.lines;
        lines += style.lines;
    }
    return total > 0 && lines > 0 ? total + GetLineStyleCount() * kLineGap + kLineGap : 0;
}

bool CMultilineListCtrl::SetCellLine(int row, int column, int line, const QString& text, Color color, int format)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= columnCount() || line < 0 || line >= GetLineStyleCount())
        return false;
    std::vector<CellLine>& lines = m_cells[CellKey(row, column)];
    // One entry per style keeps the line number checked above in range; entries not yet set hold
    // empty text.
    if (lines.size() < m_styles.size())
        lines.resize(m_styles.size());
    lines[line] = {text, color, format};
    viewport()->update(visualRect(indexFromItem(item, column)));
    return true;
}

const std::vector<CellLine>* CMultilineListCtrl::CellLines(int row, int column) const
{
    const auto found = m_cells.find(CellKey(row, column));
    return found == m_cells.end() ? nullptr : &found->second;
}

std::optional<CellLine> CMultilineListCtrl::GetCellLine(int row, int column, int line) const
{
    const std::vector<CellLine>* lines = CellLines(row, column);
    if (!lines || line < 0 || line >= static_cast<int>(lines->size()))
        return std::nullopt;
    return (*lines)[line];
}

void CMultilineListCtrl::SetColumns(const QStringList& headings)
{
    setColumnCount(static_cast<int>(headings.size()));
    setHeaderLabels(headings);
}

int CMultilineListCtrl::InsertItem(int row, const QString& text)
{
    row = std::clamp(row, 0, topLevelItemCount());
    auto* item = new QTreeWidgetItem(QStringList{text});
    // The cells draw the lines; the row's own text stays for the search by keys.
    item->setForeground(0, Qt::transparent);
    insertTopLevelItem(row, item);
    return row;
}

void CMultilineListCtrl::DeleteItem(int row)
{
    // Taking the item hands over its ownership, so it is deleted here. A row out of range yields
    // null, and the delete does nothing.
    delete takeTopLevelItem(row);
}

void CMultilineListCtrl::DeleteAllItems()
{
    clear();
}

void CMultilineListCtrl::SetColors(Color background, Color selected, Color separator)
{
    m_background = background;
    m_selected = selected;
    m_separator = separator;
    // Only the background goes into the palette; the delegate asks the list for the other two
    // colours at each paint.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, background.ToQColor());
    colours.setColor(QPalette::Window, background.ToQColor());
    setPalette(colours);
    viewport()->update();
}

} // namespace kav
