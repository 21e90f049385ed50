#pragma once

#include "infoview/export.h"

#include "foundation/records/stock_record.h"

#include <QDialog>

KAV_INFOVIEW_BEGIN_EXPORTS
class QDateEdit;
class QLineEdit;
class QListWidget;

namespace kav {

/// One note of a stock: the day it is about and its text, as the stock's memo file keeps it beside the chart's marks.
struct MemoNote {
    quint32 date = 0; ///< yyyymmdd
    QString text;
    friend bool operator==(const MemoNote&, const MemoNote&) = default;
};
std::vector<MemoNote> LoadMemoNotes(const StockCode& stock);
/// Replaces the file whole; false when it cannot be written or the code cannot name a file.
bool SaveMemoNotes(const StockCode& stock, const std::vector<MemoNote>& notes);

/// The memo dialog: the notes of a stock, to add and delete.
class CDlgMemo : public QDialog {
    Q_OBJECT

public:
    CDlgMemo(const StockRecord& stock, QWidget* parent = nullptr);

    /// Adds the note of the fields; false for an empty text or a note that could not be saved.
    bool AddNote();
    bool DeleteNote(int row);
    const std::vector<MemoNote>& Notes() const { return m_notes; }
    QLineEdit* TextField() const { return m_text; }
    QDateEdit* DateField() const { return m_date; }

private:
    void Refill();

    StockRecord m_stock;
    std::vector<MemoNote> m_notes;
    QListWidget* m_list;
    QDateEdit* m_date;
    QLineEdit* m_text;
};

/// Opens the memo dialog for the stock; null without one.
CDlgMemo* ShowMemoDlg(QWidget* frame, const StockRecord* stock);

} // namespace kav
KAV_INFOVIEW_END_EXPORTS
