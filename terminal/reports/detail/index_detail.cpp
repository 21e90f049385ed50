/*
 * Builds an index's table from running totals by minute. An answer replaces the rows, and later
 * quotes append to them, both thinned to the page's step. Rows keep the totals as received; the
 * amount and volume of a single row are worked out on demand by subtracting the row before, so the
 * rows must stay in time order.
 */
#include "reports/detail/index_detail.h"

#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"

#include <algorithm>
#include <numeric>

namespace kav {

CGridMajorIndexDetail::CGridMajorIndexDetail(QWidget* parent) : CGridTableDetailBase(parent, 1)
{
    ChangeFlags(GridFlag::StretchColumns);
}

std::vector<ColumnId> CGridMajorIndexDetail::GetColumns() const
{
    std::vector<ColumnId> ids(Column::IndexVolume - Column::IndexTime + 1);
    std::iota(ids.begin(), ids.end(), ColumnId(Column::IndexTime));
    return ids;
}

RequestList CGridMajorIndexDetail::BuildRequests(quint8 requestId)
{
    return {BuildStockRequest(MakeRequestHead(RequestType::TickSummary, requestId, Stock().stockCode))};
}

void CGridMajorIndexDetail::Append(int minute, const IndexMinute& totals)
{
    Row row{totals, minute};
    // A value of 0 is filled from the row before, or from the previous close at the start, so that
    // the table shows no fall to zero.
    if (row.value == 0)
        row.value = m_rows.empty() ? Stock().prevClose : m_rows.back().value;
    m_rows.push_back(row);
}

void CGridMajorIndexDetail::OnRecords(const Answer& answer)
{
    if (answer.head.type != RequestType::TickSummary)
        return;
    ByteReader in = answer.Body();
    const int count = in.I16();
    // This field is not used but must be read, or the records would start two bytes early.
    in.I16();
    const std::vector<IndexMinute> minutes = ReadRecords<IndexMinute>(in, count);
    // Checked before the rows are cleared, so an answer cut short leaves the table as it was.
    if (!in.Ok())
        return;
    m_rows.clear();
    for (int minute = 0; minute < std::ssize(minutes); ++minute) {
        const IndexMinute& totals = minutes[minute];
        // The position in the answer is the minute. At step 5, twelve records keep minutes 0, 5,
        // 10 and the last, 11, unless their volume or amount is 0.
        if ((minute % Step() == 0 || minute == std::ssize(minutes) - 1) && totals.volume != 0 && totals.amount != 0)
            Append(minute, totals);
    }
    ReloadGrid();
}

void CGridMajorIndexDetail::OnQuote(const RealTimeEntry& entry)
{
    const auto quote = entry.quote.As<IndexQuoteRecord>();
    // Minute -1 stands for no row yet, so that a first quote at minute 0 is not taken for a
    // repeat.
    const Row last = m_rows.empty() ? Row{.minute = -1} : m_rows.back();
    // The first quote that brings new volume makes the row of its minute; later ones in that
    // minute are passed over. At step 5 a quote of minute 7 adds nothing.
    if (quote.volume == last.volume || entry.common.minute == last.minute || entry.common.minute % Step() != 0)
        return;
    Append(entry.common.minute, {quote.latest, quote.volume, quote.amount, quote.risingCount, quote.fallingCount});
    UpdateRows();
}

QString CGridMajorIndexDetail::FormatCell(int record, int, ColumnId id) const
{
    const Row& row = m_rows[record];
    const double figure = GetRecordSortKey(record, id);
    const int decimals = GetPriceDecimals(Stock().stockCode);
    switch (id) {
    case Column::IndexTime: return MinuteText(row.minute);
    case Column::IndexValue: return PriceText(row.value);
    case Column::IndexChange: return ChangeText(qint64(figure));
    case Column::IndexChangePercent:
        // The previous close serves as the divisor: a rise of 30 on 3000 gives 30 * 100 / 3000 = 1
        // percent.
        return FormatNumberText(Stock().prevClose > 0 ? figure * 100 : 0, 0, Stock().prevClose, decimals);
    case Column::IndexTotalAmount: return FormatNumberText(figure * 100, 0, 10'000, decimals);
    case Column::IndexAmount: return FormatNumberText(figure, 0, 10'000, decimals);
    case Column::IndexTotalVolume:
    // A total lower than the row before gives a negative difference, which is raised to 0 before
    // the unsigned cast.
    case Column::IndexVolume: return FormatUIntNumberText(quint64(std::max(figure, 0.0)), 0, 100, 0);
    default: return FormatNumberText(figure, 0, 1, 0);
    }
}

double CGridMajorIndexDetail::GetRecordSortKey(int record, ColumnId id) const
{
    const Row& row = m_rows[record];
    // The row before in time, whatever the sort. Totals of 100 at minute 5 and 160 at minute 10
    // give 60 for the later row.
    const Row before = record > 0 ? m_rows[record - 1] : Row();
    switch (id) {
    case Column::IndexTime: return row.minute;
    case Column::IndexValue: return row.value;
    case Column::IndexChange:
    // The plain change can sort the percentage column too, because one previous close divides all
    // the rows.
    case Column::IndexChangePercent: return double(row.value) - Stock().prevClose;
    case Column::IndexRising: return row.risingCount;
    case Column::IndexFalling: return row.fallingCount;
    case Column::IndexTotalAmount: return row.amount;
    case Column::IndexAmount: return double(row.amount) - before.amount;
    case Column::IndexTotalVolume: return row.volume;
    case Column::IndexVolume: return double(row.volume) - before.volume;
    default: return 0;
    }
}

} // namespace kav
