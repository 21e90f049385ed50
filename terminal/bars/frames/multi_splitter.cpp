/*
 * Lays out panes along a single axis on top of QSplitter, turning a row and column into one
 * splitter index. Pane swaps and size changes both read the current size list, alter it and hand
 * it back whole through setSizes.
 */
#include "bars/frames/multi_splitter.h"

namespace kav {

CMultiSplitterWnd::CMultiSplitterWnd(int rows, int columns, QWidget* parent, const QColor& handleColour, int handle)
    : QSplitter(rows > 1 ? Qt::Vertical : Qt::Horizontal, parent), m_rows(std::max(rows, 1)),
      m_columns(std::max(columns, 1))
{
    setHandleWidth(handle);
    setChildrenCollapsible(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, handleColour);
    setPalette(colours);
    setAutoFillBackground(true);
}

int CMultiSplitterWnd::IndexOf(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return -1;
    // The longer axis gives the index: in a 3 x 1 grid (2, 0) is 2, as is (0, 2) in a 1 x 3 grid.
    return m_rows > 1 ? row : column;
}

QWidget* CMultiSplitterWnd::GetPaneAt(int row, int column) const
{
    const int index = IndexOf(row, column);
    return index >= 0 && index < count() ? widget(index) : nullptr;
}

void CMultiSplitterWnd::ReplacePane(int row, int column, QWidget* pane, int size)
{
    const int index = IndexOf(row, column);
    if (index < 0 || !pane)
        return;
    QList<int> sizes = this->sizes();
    if (index < count()) {
        QWidget* old = replaceWidget(index, pane);
        // replaceWidget hands the old pane back without a parent, so nothing else would delete it;
        // it gives null if `pane` is already a child.
        delete old;
    } else {
        insertWidget(index, pane);
        // The list read earlier has no entry for the added pane.
        sizes = this->sizes();
    }
    pane->show();
    if (size > 0 && index < sizes.size()) {
        sizes[index] = size;
        setSizes(sizes);
    }
}

int CMultiSplitterWnd::GetPaneSize(int index) const
{
    const QList<int> all = sizes();
    return index >= 0 && index < all.size() ? all[index] : 0;
}

void CMultiSplitterWnd::SetPaneSize(int index, int size)
{
    QList<int> all = sizes();
    if (index < 0 || index >= all.size() || all.size() < 2)
        return;
    const int total = (orientation() == Qt::Vertical ? height() : width()) - handleWidth() * (all.size() - 1);
    all[index] = size;
    int rest = total;
    // With a height of 306, two handles of 3 and three rows of 100, setting row 0 to 150 leaves
    // 300 - 150 - 100 = 50 for the last.
    for (int i = 0; i < all.size() - 1; ++i)
        rest -= all[i];
    all.back() = std::max(rest, 0);
    if (index == all.size() - 1)
        all.front() = std::max(total - size, 0);
    setSizes(all);
}

} // namespace kav
