#pragma once

#include "bars/export.h"

#include <QSplitter>

KAV_BARS_BEGIN_EXPORTS
namespace kav {

/// A splitter of panes in rows (one column) or in columns (one row), whose panes can be swapped for others in
/// place.
class CMultiSplitterWnd : public QSplitter {
    Q_OBJECT

public:
    /// `rows` x `columns`, one of them 1; a handle of `handle` pixels in `handleColour` between the panes.
    CMultiSplitterWnd(int rows, int columns, QWidget* parent, const QColor& handleColour, int handle = 3);

    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    /// The pane at that place; null where there is none.
    QWidget* GetPaneAt(int row, int column) const;
    /// Puts `pane` at that place, `size` high (a row) or wide (a column), and deletes the pane that stood there.
    void ReplacePane(int row, int column, QWidget* pane, int size);
    /// The height of the row or the width of the column; the last pane takes the rest.
    int GetPaneSize(int index) const;
    void SetPaneSize(int index, int size);

private:
    int IndexOf(int row, int column) const;

    int m_rows;
    int m_columns;
};

} // namespace kav
KAV_BARS_END_EXPORTS
