/*
 * Shows the bars of a K-line page as table rows. The bars of each answer gather in a map by date,
 * are merged to the page's period and then replace the rows shown. The request block ties the
 * steps together: answers advance its counts, and the next request is built from them. A page key
 * remembers the row that led the page, so that the reload after older bars arrive can keep the
 * reader's place.
 */
#include "reports/detail/bar_detail.h"

#include "datastore/period_merge.h"
#include "drawbase/drawing/window_utils.h"
#include "drawbase/text/number_text.h"
#include "platform/numbers.h"

#include <algorithm>
#include <numeric>

namespace kav {

CGridTechDetail::CGridTechDetail(QWidget* parent) : CGridTableDetailBase(parent, IsSmallScreen() ? 1 : 2)
{
    if (IsSmallScreen())
        ChangeFlags(GridFlag::StretchColumns);
}

void CGridTechDetail::SetPageParam(const PageParam& page)
{
    CGridTableDetailBase::SetPageParam(page);
    m_period = page.ChartPeriod();
    m_block = {};
    // Must follow the reset of the block, which wipes the multiplier and base kind that this call
    // fills in.
    RefreshPeriod();
    m_needMore = true;
    m_received.clear();
    m_shown.clear();
    m_firstRow = kNoRecord;
}

std::vector<ColumnId> CGridTechDetail::GetColumns() const
{
    // The ids from DayTime to DayAverageVolume are taken as one unbroken run, so an id added
    // between them becomes a column here.
    std::vector<ColumnId> ids(Column::DayAverageVolume - Column::DayTime + 1);
    std::iota(ids.begin(), ids.end(), ColumnId(Column::DayTime));
    return ids;
}

void CGridTechDetail::RefreshPeriod()
{
    const PeriodInfo period = GetPeriodName(m_period).value_or(PeriodInfo());
    m_block.multiplier = period.multiplier;
    m_block.baseKind = period.dataKind;
}

RequestList CGridTechDetail::BuildRequests(quint8 requestId)
{
    // A period of several days or minutes means what the settings say now.
    RefreshPeriod();
    constexpr int kFirstScreens = 3;
    constexpr int kTooFewBars = 24;
    constexpr int kBarsInstead = 50;
    // This is a height in pixels, divided by the row height below: two blocks 600 high with rows
    // of 20 give 600 * 2 * 3 / 20 = 180 bars. Once the start has moved, the request asks for as
    // many bars as the grid has rows now.
    const int screens = GetBlockClientRect().height() * ViewState().blockCount * kFirstScreens;
    const int wanted = m_block.start > 0 ? GetRowCount() - GetFixedRowCount() : screens / GetDefaultRowHeight();
    m_block.barCount = wanted < kTooFewBars ? kBarsInstead : wanted;
    m_block.code = Stock().stockCode;
    return {BuildKLineRequest(MakeRequestHead(RequestType::DayKLine, requestId, m_block.code), m_block)};
}

void CGridTechDetail::OnRecords(const Answer& answer)
{
    const RequestType type = answer.head.type;
    const bool ofBars =
        type == RequestType::KLine || type == RequestType::DayKLine || type == RequestType::KLineHistory;
    const std::optional<KLineAnswer> parsed = ofBars ? ParseKLineAnswer(answer.bytes) : std::nullopt;
    if (!parsed)
        return;
    // An answer that parses ends the wish even if it holds no bars, so scrolling stops asking.
    // Local bars are counted apart from the others, and only the others move the start.
    m_needMore = false;
    (answer.isLocal ? m_block.localCount : m_block.start) += int(parsed->bars.size());
    if (m_received.empty())
        m_firstRow = kNoRecord;
    // A later bar of a date replaces the earlier one.
    for (const KLineRecord& bar : parsed->bars) {
        // Bars without a date or with a price of 0 or less are left out of the table, though the
        // count above includes them.
        if (bar.date != 0 && std::min({bar.open, bar.high, bar.low, bar.close}) > 0)
            m_received.insert_or_assign(bar.date, bar);
    }
    std::vector<KLineRecord> bars;
    for (const auto& [_, bar] : m_received)
        bars.push_back(bar);
    // The received bars are kept unmerged, so each answer merges the whole set anew and one period
    // may be pieced together from several answers.
    std::vector<KLineRecord> merged = CDataFileCache::Read(std::move(bars), m_block);
    int added = 0;
    if (!merged.empty()) {
        added = int(merged.size()) - int(m_shown.size());
        m_shown = std::move(merged);
    }
    // The older bars come in front: the page holding the bar before the one that led the page stays in view.
    if (m_firstRow != kNoRecord)
        m_firstRow = std::max(m_firstRow + added - 1, kNoRecord);
    // With 50 bars added in front of a page led by record 0, the row is 0 + 50 - 1 = 49, the
    // newest of the older bars.
    ReloadGrid(m_firstRow);
}

void CGridTechDetail::OnPageKey(Qt::Key key)
{
    const std::optional<PageRange> before = GetCurrentPage();
    // Data indexes count the fixed rows and records do not: a page starting at index 41 under one
    // fixed row is led by record 40. This has to be read before the base call moves the page.
    m_firstRow = before && before->Count() > 0 ? before->first - GetFixedRowCount() : kNoRecord;
    // PageUp on the first page turns into Home, which also meets the test at the end and so asks
    // for older bars.
    if (key == Qt::Key_PageUp && Pages().CurrentIndex() == 0)
        key = Qt::Key_Home;
    else if (key == Qt::Key_PageDown && Pages().CurrentIndex() == Pages().PageCount() - 1)
        key = Qt::Key_End;
    CGridTableDetailBase::OnPageKey(key);
    // Only the bars that come clear the wish for more.
    if (key == Qt::Key_Home || (key == Qt::Key_PageUp && Pages().CurrentIndex() <= 1))
        m_needMore = true;
}

void CGridTechDetail::OnScrolled()
{
    if (m_needMore)
        RequestPageData();
}

template <typename Field>
qint64 CGridTechDetail::AverageOf(int record, Field KLineRecord::* field) const
{
    constexpr int kBars = 5;
    if (record < kBars - 1)
        return m_shown[record].*field;
    qint64 sum = 0;
    // Record 10 averages records 6 to 10, and record 4 is the first with five bars to take.
    for (const KLineRecord& bar : std::span(m_shown).subspan(record + 1 - kBars, kBars))
        sum += bar.*field;
    return sum / kBars;
}

QString CGridTechDetail::FormatCell(int record, int, ColumnId id) const
{
    const auto figure = qint64(GetRecordSortKey(record, id));
    // Cuts a group of decimal digits out of the figure: from one ending in 1430, divisor 100 gives
    // 14 and divisor 1 gives 30.
    const auto digits = [figure](int divisor, int limit = 100) { return int(figure / divisor % limit); };
    switch (id) {
    case Column::DayTime:
        if (m_block.baseKind == BarKind::Day)
            return Sprintf("%04d/%02d/%02d", digits(10'000, 10'000), digits(100), digits(1));
        return Sprintf("%02d/%02d %02d:%02d", digits(1'000'000), digits(10'000), digits(100), digits(1));
    case Column::DayChange:
    case Column::DayAverageClose: return ChangeText(figure);
    case Column::DayVolume: return FormatUIntNumberText(quint32(figure), 0, 1, 0);
    case Column::DayAverageVolume: return FormatIntNumberText(figure, 0, 1, 0);
    default: return PriceText(figure);
    }
}

double CGridTechDetail::GetRecordSortKey(int record, ColumnId id) const
{
    const KLineRecord& bar = m_shown[record];
    switch (id) {
    case Column::DayTime: return bar.date;
    // The change runs from the bar's own open to its close, not from the bar before. The cast
    // comes first so that a fall stays negative whatever integer type the fields have.
    case Column::DayChange: return double(bar.close) - bar.open;
    case Column::DayOpen: return bar.open;
    case Column::DayHigh: return bar.high;
    case Column::DayLow: return bar.low;
    case Column::DayClose: return bar.close;
    case Column::DayVolume: return bar.volume;
    // Averages follow the natural order of the bars, so sorting the table does not change them.
    case Column::DayAverageClose: return double(AverageOf(record, &KLineRecord::close));
    case Column::DayAverageVolume: return double(AverageOf(record, &KLineRecord::volume));
    default: return 0;
    }
}

} // namespace kav
