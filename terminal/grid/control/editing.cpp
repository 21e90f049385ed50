/*
 * Edits cells in place and moves data between the grid and the clipboard. CreateCellEditor lays a
 * line edit over the cell, which hands its text and the ending key to a callback; that stores the
 * text, reports the edit and may open the next cell. Copying puts the focus stock's key on the
 * clipboard, while pasting spreads plain text over cells from a target onwards. Cut, clear and
 * paste do nothing unless the grid is editable.
 */
#include "grid/control/grid_ctrl.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QtEndian>

#include <functional>

namespace kav {
namespace {

bool IsMoveKey(int key)
{
    // Relies on the order of Qt's key codes: the four arrows, then page up and page down. Home and
    // End lie just below and do not count.
    return key >= Qt::Key_Left && key <= Qt::Key_PageDown;
}

/// The edit box over a cell. It reports once, with the key that ended it or 0, and deletes itself.
class CQXGridCellEditor : public QLineEdit {
public:
    using Finished = std::function<void(const QString& text, int endKey)>;

    CQXGridCellEditor(QWidget* grid, const QString& initial, bool arrowsEndEdit, Finished finished)
        : QLineEdit(initial, grid), m_initial(initial), m_arrowsEndEdit(arrowsEndEdit), m_finished(std::move(finished))
    {}

protected:
    bool focusNextPrevChild(bool) override
    {
        // Tab would otherwise pass the focus to another widget; here it ends the edit.
        Finish(Qt::Key_Tab);
        return true;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = event->key();
        const bool moves = IsMoveKey(key) && (m_arrowsEndEdit || (event->modifiers() & Qt::ControlModifier));
        // The old text is put back first, because Finish reports whatever the box holds.
        if (key == Qt::Key_Escape)
            setText(m_initial);
        if (moves || key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
            return Finish(key);
        QLineEdit::keyPressEvent(event);
        // The box grows with its text, 5 pixels wider than needed, but not past the grid's right
        // edge.
        resize(std::min(std::max(width(), fontMetrics().horizontalAdvance(text()) + 5), parentWidget()->width() - x()),
               height());
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // The box's own context menu takes the focus with the popup reason and must not end the
        // edit.
        if (event->reason() != Qt::PopupFocusReason && isVisible())
            Finish(0);
    }

private:
    void Finish(int key)
    {
        // Emptying the callback first makes the report happen once: setFocus and hide below can
        // take the focus from the box, which calls Finish again through focusOutEvent.
        const Finished finished = std::exchange(m_finished, {});
        if (!finished)
            return;
        // With key 0 the focus has already gone elsewhere and is not pulled back.
        if (key != 0)
            parentWidget()->setFocus();
        hide();
        deleteLater();
        finished(text(), key);
    }

    QString m_initial;
    bool m_arrowsEndEdit;
    Finished m_finished;
};

} // namespace

QWidget* CQXGridCtrl::CreateCellEditor(GridCellId cell, int firstKey, const QString& typed)
{
    const QString initial = GetItemText(cell.row, cell.column);
    // An edit begun with a key ends at a plain arrow key; one begun without a key leaves the
    // arrows to the text cursor unless Ctrl is held.
    auto* editor = new CQXGridCellEditor(this, initial, firstKey != 0, [this, cell](const QString& text, int key) {
        if (key != Qt::Key_Escape && text != GetItemText(cell.row, cell.column))
            m_flags |= GridFlag::Modified;
        // After Esc the editor holds the text that the cell had when the edit began.
        SetItemTextRedraw(cell.row, cell.column, text);
        emit CellEdited(cell.row, cell.column);
        SendNotify(cell.row, cell.column, GridNotify::EndLabelEdit);
        // Tab, Enter and Esc lie outside this range, so only a move key goes on to edit the next
        // cell.
        if (key >= Qt::Key_Home && key <= Qt::Key_PageDown && OnNavigationKey(static_cast<Qt::Key>(key)))
            BeginCellEdit(m_focus, key, {});
    });
    editor->setGeometry(GetCellRect(cell.row, cell.column));
    // For a cell with "12.5", Backspace opens the box with "12.", a move key selects the whole
    // text, the key 7 replaces it with what was typed, and Enter or no key leaves it as it is.
    if (firstKey == Qt::Key_Backspace)
        editor->backspace();
    else if (firstKey == Qt::Key_Space || firstKey == Qt::Key_Home || firstKey == Qt::Key_End || IsMoveKey(firstKey))
        editor->selectAll();
    else if (firstKey != 0 && firstKey != Qt::Key_Return && firstKey != Qt::Key_Enter)
        editor->setText(typed);
    editor->show();
    editor->setFocus();
    return editor;
}

QMimeData* CQXGridCtrl::CreateDataSource() const
{
    const StockRecord* stock = GetFocusStock();
    if (!stock)
        return nullptr;
    // The stock's key, 8 bytes as plain text: the market word, low byte first, then the 6 code characters.
    QByteArray key(sizeof(MarketType), '\0');
    qToLittleEndian(stock->stockCode.marketType, key.data());
    key.append(stock->stockCode.code.data(), StockCode::kCodeLength);
    auto* data = new QMimeData;
    data->setData("text/plain", key);
    return data;
}

void CQXGridCtrl::CopySelection() const
{
    // Without a focus stock the clipboard keeps its content. Otherwise it takes ownership of the
    // data.
    if (QMimeData* data = CreateDataSource())
        QGuiApplication::clipboard()->setMimeData(data);
}

void CQXGridCtrl::CutSelection()
{
    if (!HasFlag(GridFlag::Editable))
        return;
    CopySelection();
    ClearSelectedCells();
}

void CQXGridCtrl::ClearSelectedCells()
{
    if (!HasFlag(GridFlag::Editable))
        return;
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = 0; column < GetColumnCount(); ++column) {
            GridCell& cell = m_rows[row].cells[column];
            if ((cell.state & CellState::Selected) && !(cell.state & CellState::ReadOnly)) {
                ClearCell(cell, row, column);
                m_flags |= GridFlag::Modified;
            }
        }
    }
    InvalidateGrid();
}

bool CQXGridCtrl::Paste()
{
    if (!HasFlag(GridFlag::Editable))
        return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return false;
    return PasteText(IsValidCell(m_focus) ? m_focus : GetFirstVisibleCell(), data->text());
}

bool CQXGridCtrl::PasteText(GridCellId target, const QString& text)
{
    if (!IsCellWritable(target.row, target.column))
        return false;
    static const QRegularExpression kSeparator("[\t,\n]");
    int row = target.row;
    // A final line break adds no row. Pasting "1\t2\n3,4\n" at row 2, column 1 fills columns 1 and
    // 2 of row 2 with 1 and 2, and those of row 3 with 3 and 4.
    for (const QString& line : text.chopped(text.endsWith('\n') ? 1 : 0).split('\n')) {
        int column = target.column;
        for (const QString& field : line.split(kSeparator)) {
            // Fields beyond the grid's edge are dropped; the grid does not grow. Trimming also
            // removes the carriage return of Windows line ends.
            if (IsValidCell({row, column})) {
                SetItemText(row, column, field.trimmed(), CellWrite::Redraw);
                GetCell(row, column)->state &= ~CellState::Selected;
            }
            ++column;
        }
        ++row;
    }
    m_flags |= GridFlag::Modified;
    InvalidateGrid();
    return true;
}

} // namespace kav
