/*
 * Keeps the dated notes of one stock in its index file and shows them in a dialog that adds and
 * deletes them. Loading turns fixed-size records into notes; saving writes the whole list back in
 * the same order. The dialog holds the list in memory, and both edits go the same way: change a
 * copy, save it, take it over, then refill the list.
 */
#include "infoview/memo/memo_dialog.h"

#include "foundation/codes/stock_index_file.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gbk.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kav {
namespace {

// A record: the text in GBK up to the date, the date, then zeros.
constexpr int kDateOffset = 195;
// One byte short of the date's offset, so a text of full length still has a zero byte between it
// and the date.
constexpr int kTextBytes = kDateOffset - 1;

// Splits yyyymmdd by division: 20240315 gives 2024, then 202403 % 100 = 3, then 15. A zero date
// gives an invalid QDate, whose text is empty, so the row shows the note alone.
QDate ToDate(quint32 date)
{
    return QDate(int(date / 10000), int(date / 100 % 100), int(date % 100));
}

} // namespace

std::vector<MemoNote> LoadMemoNotes(const StockCode& stock)
{
    std::vector<MemoNote> notes;
    for (const QByteArray& record : LoadStockIndexFile(stock)) {
        ByteReader in(record);
        // A record must hold at least 199 bytes: 195 for the text field and 4 for the date read
        // after it.
        const QString text = FromGbkField(QByteArrayView(record).first(kDateOffset)).trimmed();
        notes.push_back({in.At(kDateOffset).U32(), text});
    }
    return notes;
}

bool SaveMemoNotes(const StockCode& stock, const std::vector<MemoNote>& notes)
{
    const QString path = GetStockIndexFilePath(stock);
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    ByteWriter out;
    for (const MemoNote& note : notes) {
        QByteArray text = ToGbk(note.text, kTextBytes);
        text.resize(kDateOffset, '\0');
        // The 195 text bytes, the 4 date bytes and the zeros add up to kStockIndexRecordSize, so
        // the records follow one another at a fixed distance.
        out.Bytes(text).U32(note.date).Zeros(kStockIndexRecordSize - kDateOffset - 4);
    }
    return SaveFile(path, out.Data()).Ok();
}

CDlgMemo::CDlgMemo(const StockRecord& stock, QWidget* parent)
    : QDialog(parent), m_stock(stock), m_notes(LoadMemoNotes(stock.stockCode)), m_list(new QListWidget(this)),
      m_date(new QDateEdit(QDate::currentDate(), this)), m_text(new QLineEdit(this))
{
    setWindowTitle(QString("备忘录 - %1 %2").arg(stock.stockCode.GetTrimmedCode(), stock.name));
    // Closing deletes the dialog, so a pointer from ShowMemoDlg is good only until then.
    setAttribute(Qt::WA_DeleteOnClose);
    m_date->setDisplayFormat("yyyy-MM-dd");
    m_date->setCalendarPopup(true);
    m_text->setPlaceholderText("备忘内容");
    auto* add = new QPushButton("添加", this);
    auto* remove = new QPushButton("删除", this);
    auto* close = new QPushButton("关闭", this);
    auto* fields = new QHBoxLayout;
    fields->addWidget(m_date);
    fields->addWidget(m_text, 1);
    fields->addWidget(add);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(remove);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(460, 320);
    connect(add, &QPushButton::clicked, this, &CDlgMemo::AddNote);
    connect(m_text, &QLineEdit::returnPressed, this, &CDlgMemo::AddNote);
    connect(remove, &QPushButton::clicked, this, [this] { DeleteNote(m_list->currentRow()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    Refill();
}

void CDlgMemo::Refill()
{
    m_list->clear();
    for (const MemoNote& note : m_notes)
        m_list->addItem(ToDate(note.date).toString("yyyy-MM-dd") + "  " + note.text);
}

bool CDlgMemo::AddNote()
{
    const QString text = m_text->text().trimmed();
    if (text.isEmpty())
        return false;
    const QDate day = m_date->date();
    std::vector<MemoNote> notes = m_notes;
    // 2024-03-15 becomes 20240000 + 300 + 15 = 20240315. The text is cut to the file's limit here,
    // before the note goes into the list, so that the list does not show more than the file can
    // keep.
    notes.push_back({quint32(day.year() * 10000 + day.month() * 100 + day.day()), CutToGbkLength(text, kTextBytes)});
    if (!SaveMemoNotes(m_stock.stockCode, notes)) {
        QMessageBox::warning(this, "备忘录", "备忘录无法保存。");
        return false;
    }
    m_notes = std::move(notes);
    m_text->clear();
    Refill();
    return true;
}

bool CDlgMemo::DeleteNote(int row)
{
    // currentRow() is -1 while no row is current. Otherwise the row is the note's index, since
    // Refill adds the notes in order.
    if (row < 0 || row >= std::ssize(m_notes))
        return false;
    std::vector<MemoNote> notes = m_notes;
    notes.erase(notes.begin() + row);
    if (!SaveMemoNotes(m_stock.stockCode, notes))
        return false;
    m_notes = std::move(notes);
    Refill();
    return true;
}

CDlgMemo* ShowMemoDlg(QWidget* frame, const StockRecord* stock)
{
    if (!stock)
        return nullptr;
    auto* dialog = new CDlgMemo(*stock, frame ? frame->window() : nullptr);
    // It comes up with the keys, so that a note can be typed at once.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

} // namespace kav
