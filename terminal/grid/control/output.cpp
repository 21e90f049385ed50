/*
 * Writes the grid out as tab-separated text, CSV or a picture, and prints it page by page. Both
 * text forms build the whole string in memory and hand it to SaveText. For printing, PrintTo has
 * BeginPrintJob fill m_printPages, draws each entry with PrintPage and clears the list in
 * EndPrintJob. BeginPrintJob and PrintPage each work out the sheet from the paper and the visible
 * columns, so these must stay the same during a job.
 */
#include "drawbase/drawing/window_utils.h"
#include "drawbase/settings/public_data.h"
#include "grid/control/cell_text.h"
#include "grid/control/grid_ctrl.h"
#include "platform/gbk.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/print/print_margins.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

namespace kav {
namespace {

QString QuoteCsv(QString text)
{
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
        return text;
    // The field a"b,c comes out as "a""b,c".
    return '"' + text.replace('"', "\"\"") + '"';
}

/// The sheet in the grid's own units: as wide as the columns, with four characters on either side.
struct Sheet {
    // The members are initialized in the order of their declaration, and each of the last two
    // needs the one before it. A grid 920 wide with a margin of 40 gives a width of 1000; paper of
    // 2000 x 3000 then gives a height of 1500. The product is taken in 64 bits because it can
    // exceed an int.
    Sheet(QSize paper, int gridWidth)
        : line(SchemeFont(FontId::PrintTitle).Height()), margin(4 * PrintCharWidth()),
          width(std::max(gridWidth + 2 * margin, 1)),
          height(static_cast<int>(qint64(width) * paper.height() / std::max(paper.width(), 1)))
    {}

    /// The mean width of the letters in the print font.
    static int PrintCharWidth()
    {
        static const QString kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";
        return std::max(SchemeFont(FontId::PrintTitle).TextWidth(kLetters) / int(kLetters.size()), 1);
    }

    int line;
    int margin;
    int width;
    int height;
};

Font BoldOf(const Font& font)
{
    QFont bold = font.ToQFont();
    bold.setBold(true);
    return Font(bold);
}

} // namespace

bool CQXGridCtrl::SaveText(const QString& path, const QString& text, bool textMode)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier file as it
    // was. Text mode turns "\n" into the platform's line end; a caller that writes "\r\n" itself
    // must pass false, or Windows would get a doubled "\r".
    QSaveFile file(path);
    if (!file.open(textMode ? QIODevice::WriteOnly | QIODevice::Text : QIODevice::WriteOnly)) {
        ShowMessageBox(this, file.errorString());
        return false;
    }
    if (file.write(ToGbk(text)) >= 0 && file.commit())
        return true;
    ShowMessageBox(this, "Unable to save grid list");
    return false;
}

// Returns 1 when saved, 0 when the text could not be written and -1 when the picture could not.
// The user has been told of a failure by then.
int CQXGridCtrl::SaveGridList(const QString& path, int kind)
{
    if (kind == kSavePicture) {
        if (SaveAsBitmap(path))
            return 1;
        ShowMessageBox(this, "保存失败");
        return -1;
    }
    QString text;
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int column = 0; column < GetColumnCount(); ++column)
            text += GetItemText(row, column) + '\t';
        text += "\r\n";
    }
    return SaveText(path, text, false) ? 1 : 0;
}

bool CQXGridCtrl::SaveGridCsv(const QString& path)
{
    if (QFile::exists(path) && !AskYesNo(this, QString("文件\"%1\"已经存在，确定覆盖吗(Y/N)？").arg(path), "提示："))
        return false;
    QString text;
    for (int row = 0; row < GetRowCount(); ++row) {
        QStringList fields;
        for (int column = 0; column < GetColumnCount(); ++column)
            fields << QuoteCsv(GetItemText(row, column));
        text += fields.join(',') + '\n';
    }
    return SaveText(path, text, true);
}

bool CQXGridCtrl::SaveAsBitmap(const QString& path)
{
    // The picture holds just what the widget shows at its present size, while the text forms take
    // in all rows and columns.
    return SaveDibToFile(path, BitmapToDib(grab().toImage()));
}

void CQXGridCtrl::PrintGrid()
{
    QPrinter printer;
    printer.setDocName(QCoreApplication::applicationName());
    QPrintDialog dialog(&printer, this);
    // Neither a selection nor a page range nor a file: the whole list goes to the printer.
    dialog.setOptions(QAbstractPrintDialog::PrintCollateCopies);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!printer.isValid()) {
        ShowMessageBox(this, "装入打印机失败！");
        return;
    }
    if (!PrintTo(printer))
        printer.abort();
}

bool CQXGridCtrl::PrintTo(QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QSize paper(device.width(), device.height());
    const auto pages = std::ssize(BeginPrintJob(paper));
    bool printed = true;
    for (int page = 1; page <= pages && printed; ++page) {
        // Starting the painter already opened the first page, so a new one is asked for only from
        // the second on.
        if (page > 1 && !device.newPage())
            printed = false;
        else
            PrintPage(painter, paper, page);
    }
    EndPrintJob();
    // The painter is ended first in this test, so that happens even after a failed page and before
    // PrintGrid aborts the job.
    return painter.end() && printed;
}

void CQXGridCtrl::EndPrintJob()
{
    m_printPages.clear();
}

std::vector<PageRange> CQXGridCtrl::BeginPrintJob(QSize paper)
{
    const Sheet sheet(paper, GetFixedColumnWidth() +
                                 SumWidths(GetFirstVisibleCell().column, GetVisibleCellRange().last.column + 1));
    // Of the six lines, three lie above the heading rows, two hold the footer and one is spare.
    // The heading rows repeat on each page, so their height comes off too: 1500 - 6 x 20 - 30
    // leaves 1350 for data.
    m_printPages = SplitRowsIntoPages(sheet.height - 6 * sheet.line - SumFixedRowHeights());
    return m_printPages;
}

std::vector<PageRange> CQXGridCtrl::SplitRowsIntoPages(int dataHeight) const
{
    std::vector<PageRange> pages;
    int used = 0;
    for (int row = m_fixedRows; row < GetRowCount(); ++row) {
        // With 100 to fill, rows of 40, 40 and 40 split into two and one. A row taller than the
        // page gets a page to itself, so no page is ever empty.
        if (pages.empty() || used + m_rows[row].height > dataHeight) {
            pages.push_back({row, row});
            used = 0;
        }
        used += m_rows[row].height;
        pages.back().last = row;
    }
    return pages;
}

void CQXGridCtrl::PrintPage(QPainter& painter, QSize paper, int page)
{
    // Splits the rows here when no job was begun, so that a single page can be drawn on its own.
    if (m_printPages.empty())
        BeginPrintJob(paper);
    const std::vector<PageRange>& pages = m_printPages;
    if (page < 1 || page > std::ssize(pages))
        return;
    const auto [first, last] = GetVisibleCellRange();
    const Sheet sheet(paper, GetFixedColumnWidth() + SumWidths(first.column, last.column + 1));
    const PrintMargins& margins = GetPrintMargins();
    painter.save();
    // One factor serves both directions, since the sheet has the proportions of the paper: 2000 /
    // 1000 doubles everything.
    painter.scale(qreal(paper.width()) / sheet.width, qreal(paper.width()) / sheet.width);
    painter.translate(sheet.margin + margins.left, 0);
    const int bandWidth = sheet.width - sheet.margin;
    PrintPageHeader(painter, {0, margins.top, bandWidth, 2 * sheet.line});
    int y = PrintHeadingRows(painter, margins.top + 3 * sheet.line);
    for (int row = pages[page - 1].first; row <= pages[page - 1].last; ++row)
        y = PrintGridRow(painter, row, y);
    PrintPageFooter(painter, {0, sheet.height - 2 * sheet.line, bandWidth, 2 * sheet.line}, page, int(pages.size()));
    painter.restore();
}

void CQXGridCtrl::PrintPageHeader(QPainter& painter, const QRect& band)
{
    const Font& font = SchemeFont(FontId::PrintTitle);
    const QString& title = GetPrintMargins().title;
    DrawCellText(painter, band, title.isEmpty() ? GetGridTitle() : title, CellFormat::Center, font, Qt::black);
    DrawCellText(painter, band, GetPrintHeaderRightText(), CellFormat::Right, BoldOf(font), Qt::black);
    painter.setPen(Qt::black);
    painter.drawLine(band.bottomLeft(), band.bottomRight());
}

int CQXGridCtrl::PrintHeadingRows(QPainter& painter, int y)
{
    for (int row = 0; row < m_fixedRows; ++row)
        y = PrintGridRow(painter, row, y);
    return y;
}

int CQXGridCtrl::PrintGridRow(QPainter& painter, int row, int y)
{
    const auto [first, last] = GetVisibleCellRange();
    // A QRect of width 0 at x = 0 has right() == -1, so right() + 1 puts the first column at 0.
    QRect rect(0, y, 0, m_rows[row].height);
    // Columns scrolled out between the fixed ones and the first visible one are skipped, so the
    // print shows the columns on screen.
    for (int column = 0; column <= std::min(last.column, GetColumnCount() - 1); ++column) {
        if (column >= m_fixedColumns && column < first.column)
            continue;
        rect.setRect(rect.right() + 1, y, m_widths[column], rect.height());
        DrawAnyCell(painter, row, column, rect, true);
        painter.setPen(Qt::black);
        // Only the cell at the left edge draws a left line; the others rely on the right line of
        // their neighbour.
        if (rect.left() == 0)
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
        if (HasFlag(GridFlag::RowLines | GridFlag::BothLines))
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (HasFlag(GridFlag::ColumnLines | GridFlag::BothLines))
            painter.drawLine(rect.topRight(), rect.bottomRight());
    }
    return y + rect.height();
}

void CQXGridCtrl::PrintPageFooter(QPainter& painter, const QRect& band, int page, int pageCount)
{
    painter.setPen(Qt::black);
    painter.drawLine(band.topLeft(), band.topRight());
    const Font font = BoldOf(SchemeFont(FontId::PrintFooter));
    const QRect text = band.translated(0, SchemeFont(FontId::PrintTitle).Height() / 2);
    // The clock is read once, so the date and time parts belong to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    DrawCellText(painter, text, QString::asprintf("第 %d 页,共 %d 页", page, pageCount), CellFormat::Left, font,
                 Qt::black);
    DrawCellText(painter, text,
                 QString::asprintf("%04i/%02i/%02i-%02i:%02i:%02i", now.date().year(), now.date().month(),
                                   now.date().day(), now.time().hour(), now.time().minute(), now.time().second()),
                 CellFormat::Right, font, Qt::black);
}

} // namespace kav
