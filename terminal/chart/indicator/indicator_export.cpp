/*
 * Turns an indicator's calculated lines, or the bars' own fields, into tab-separated text and puts
 * it on the clipboard. The two copy methods check that there is something to copy, call the
 * matching formatter and then tell the user. Both formatters write one row per record in record
 * order and read the lines at the record's index, so the records must be the same bars that the
 * lines were calculated from.
 */
#include "chart/indicator/indicator_export.h"

#include "chart/indicator/tech_analysis_obj.h"
#include "drawbase/text/number_text.h"
#include "uikit/dialogs/message_box.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace kav {
namespace {

constexpr char kTimeTitle[] = " 时  间  \t";
constexpr char kFieldTitles[] = "开盘价\t最高价\t最低价\t收盘价\t成交量\t成交额\t";
constexpr char kRowEnd[] = "\r\n";
/// The price unit of a stock that names none.
constexpr int kDefaultPriceUnit = 1000;

QString LineTitles(const CTechAnalysisObj& indicator)
{
    QString text;
    // An unnamed line takes the indicator's name as its title, so there is one title for each cell
    // that LineCells writes.
    for (const FormulaLine& line : indicator.Lines())
        text += (line.name.isEmpty() ? indicator.GetName() : line.name) + '\t';
    return text;
}

QString LineCells(const CTechAnalysisObj& indicator, int index)
{
    QString text;
    for (const FormulaLine& line : indicator.Lines()) {
        // A bar without a valid figure leaves its cell empty; the tab below is still written, so
        // later columns stay under their titles.
        if (const double value = line.data.ValueOrNoData(index); IsValidFigure(value))
            text += QString::number(value, 'f', 6);
        text += '\t';
    }
    return text;
}

/// The raw fields of a record, each a whole number.
QString RawFieldCells(const KLineRecord& bar)
{
    return QString::asprintf("%d\t%d\t%d\t%d\t%u\t%d\t", bar.open, bar.high, bar.low, bar.close, bar.volume,
                             bar.amount);
}

/// The prices in the stock's unit and decimals, measured against 0, and the volume and the amount as they are.
QString FieldCells(const KLineRecord& bar, int priceUnit, int decimals)
{
    QString text;
    for (const std::int32_t price : {bar.open, bar.high, bar.low, bar.close})
        text += FormatIntNumberText(price, 0, priceUnit, decimals) + '\t';
    return text + QString::asprintf("%u\t%d\t", bar.volume, bar.amount);
}

QString DateCell(const KLineRecord& bar)
{
    return QString::number(bar.date) + '\t';
}

} // namespace

QString FormatAllData(const CTechAnalysisObj& indicator, std::span<const KLineRecord> records)
{
    // Without lines the raw fields fill the table; one flag picks both titles and cells, so the
    // two agree.
    const bool fields = indicator.Lines().empty();
    QString text = kTimeTitle + (fields ? QString(kFieldTitles) : LineTitles(indicator)) + kRowEnd;
    for (int i = 0; i < std::ssize(records); ++i)
        text += DateCell(records[i]) + (fields ? RawFieldCells(records[i]) : LineCells(indicator, i)) + kRowEnd;
    return text;
}

QString FormatIntervalData(const CTechAnalysisObj& indicator, std::span<const KLineRecord> records, int first, int last,
                           int priceUnit, int decimals)
{
    QString text = QString(kTimeTitle) + kFieldTitles + LineTitles(indicator) + kRowEnd;
    // The ends are clipped here too: first -3 and last 9 over 5 records give rows 0 to 4.
    for (int i = std::max(first, 0); i <= last && i < std::ssize(records); ++i) {
        text += DateCell(records[i]) + FieldCells(records[i], priceUnit > 0 ? priceUnit : kDefaultPriceUnit, decimals) +
                LineCells(indicator, i) + kRowEnd;
    }
    return text;
}

bool CTechAnalysisObj::CopyAllData(std::span<const KLineRecord> records, QWidget* owner) const
{
    if (records.empty())
        return false;
    QGuiApplication::clipboard()->setText(FormatAllData(*this, records));
    ShowMessageBox(owner, "数据已复制到剪贴板上！");
    return true;
}

bool CTechAnalysisObj::CopyIntervalData(std::span<const KLineRecord> records, int first, int last, int priceUnit,
                                        int decimals, QWidget* owner) const
{
    // Both ends must be real indices, because the message reads their dates. With 100 records, -5
    // to 120 becomes 0 to 99, while 120 to 130 becomes 120 to 99 and copies nothing.
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(records.size()) - 1);
    if (first > last)
        return false;
    QGuiApplication::clipboard()->setText(FormatIntervalData(*this, records, first, last, priceUnit, decimals));
    ShowMessageBox(owner, QString("已复制%1至%2数据到剪贴板上!").arg(records[first].date).arg(records[last].date));
    return true;
}

} // namespace kav
