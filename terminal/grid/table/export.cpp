/*
 * Exports a grid table to files and reads numbers back from its cell text. The CSV export names
 * its own file, while the stock list asks for a path, builds the whole text in memory and then
 * writes it as GBK. The remaining code scales parsed numbers, raises integers to powers and finds
 * the price under a point.
 */
#include "foundation/settings/data_paths.h"
#include "grid/control/cell_text.h"
#include "grid/table/grid_table.h"
#include "platform/gbk.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/trees/folder_dialog.h"

#include <QApplication>
#include <QDir>
#include <QSaveFile>
#include <QScopeGuard>

namespace kav {
namespace {

bool IsPriceColumn(ColumnId id)
{
    constexpr ColumnId kPrices[] = {Column::Open,     Column::Last,   Column::High,      Column::Low,
                                    Column::Bid,      Column::Ask,    Column::PrevClose, Column::BidPrice,
                                    Column::AskPrice, Column::Average};
    const bool ofBook = id >= Column::FirstBidLevel && id < Column::FirstAskLevel + 2 * kBookDepth;
    // Book levels alternate from FirstBidLevel, so offsets 0 and 2 are prices and 1 and 3 are not.
    // This parity needs the ask levels to start at an even offset.
    return ofBook ? (id - Column::FirstBidLevel) % 2 == 0 : std::ranges::count(kPrices, id) > 0;
}

} // namespace

QString CQXGridTable::GetExportFolder() const
{
    return GetDataPath(DataPathKind::SaveGridInfo);
}

bool CQXGridTable::ExportToText()
{
    const QString folder = GetExportFolder();
    QDir().mkpath(folder);
    // Folder and title are joined as they are, so the folder must end in a separator.
    return SaveGridCsv(folder + (GetGridTitle().isEmpty() ? CQXGridCtrl::GetGridTitle() : GetGridTitle()) + ".TXT");
}

// Returns the number of stocks written, where 0 is a valid empty list. Cancelling and failing both
// give -1, but only a failure shows a message.
int CQXGridTable::ExportStockList()
{
    // The kit's save dialog asks before it overwrites and adds ".txt" to a name without an extension.
    CWekFileDialogBase dialog(false, "txt", {}, "文本文件(*.txt)|*.txt||", this);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    const QString path = dialog.GetPathName();
    if (path.isEmpty())
        return -1;
    const int count = WriteStockList(path);
    if (count < 0)
        ShowMessageBox(this, "导出板块失败, 请重试!");
    return count;
}

int CQXGridTable::WriteStockList(const QString& path) const
{
    QString text;
    int lines = 0;
    for (const StockRecord* stock : m_items) {
        if (!stock)
            continue;
        text += QString("%1 %2 %3\n")
                    .arg(qint16(stock->stockCode.marketType))
                    .arg(stock->stockCode.GetCode(), stock->GetName());
        ++lines;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // QSaveFile replaces the target only on commit, so a failed open or write leaves an existing
    // file as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ToGbk(text)) >= 0 && file.commit() ? lines : -1;
}

// Rounds to `decimals` places and drops the point: "12.34" with 2 becomes 1234. The sign comes
// from the comparison alone, so a reference of 12.50 gives -1234. Unreadable text counts as 0.
qint64 CQXGridTable::ParseScaledNumber(const QString& text, double reference, int /*divisor*/, int decimals)
{
    const double value = text.trimmed().toDouble();
    QString digits = QString::number(std::abs(value), 'f', std::max(decimals, 0));
    digits.remove(u'.');
    const qint64 scaled = digits.toLongLong();
    return value < reference ? -scaled : scaled;
}

// Squares the base once per exponent bit: for 3 to the 5th, binary 101, it multiplies 3 by 81 to
// get 243.
double CQXGridTable::IntPow(qint64 base, int exponent)
{
    qint64 power = 1;
    qint64 factor = base;
    for (unsigned rest = unsigned(std::abs(exponent)); rest != 0; rest >>= 1) {
        if (rest & 1)
            power *= factor;
        factor *= factor;
    }
    if (exponent >= 0)
        return double(power);
    // 0 to a negative power has no value; it counts as 0 rather than dividing by zero.
    return power == 0 ? 0.0 : double(1 / power);
}

// A point outside the price columns takes the last price of its row; a cell without text gives no
// result.
std::optional<CQXGridTable::PickedPrice> CQXGridTable::PickStockAndPrice(QPoint point) const
{
    const GridCellId cell = HitTestCell(point);
    const int column = IsPriceColumn(GetColumnId(cell.column)) ? cell.column : GetColumnIndexById(Column::Last);
    const QString text = GetItemText(cell.row, column);
    const StockRecord* stock = GetRowStock(cell.row);
    if (text.isEmpty())
        return std::nullopt;
    return PickedPrice{stock, std::abs(GetCellNumber(text))};
}

} // namespace kav
