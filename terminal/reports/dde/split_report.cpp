/*
 * Fills a grid of DDE figures from server answers and tells listeners which stock has the focus.
 * An unsorted page asks for the records of its rows, for quotes of rows outside the domestic test
 * and for pushes; a page sorted by the server first asks for the order and then for the same data
 * as an unsorted one. Answers are parsed in OnCommData and end in WriteDdeRow, whether they fill a
 * list, a sorted page or a push. The sort column in the view state steers both directions, so it
 * is briefly set to -1 where the unsorted requests are wanted. Focus changes go through a delayed
 * follower instead of being passed on at once.
 */
#include "reports/dde/split_report.h"

#include "comm/records/packet_body.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "platform/numbers.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <map>

namespace kav {
namespace {

using namespace std::chrono_literals;

constexpr ColumnId kTurnover = Column::Turnover;
constexpr ColumnId kVolumeRatio = Column::VolumeRatio;
/// The cells of a push flash until the next redraw.
constexpr int kPushedCell = CellWrite::Redraw | CellWrite::Flash;
constexpr auto kPushRedraw = 2000ms;

// BuildPageRequest asks no quotes for codes that pass this test, and UpdateRowsRealTime drops
// theirs. Both must use the same test, or a row could be asked for quotes that are then thrown
// away.
bool IsDomesticRow(const StockCode& code)
{
    return (code.marketType & 0x1000) && (code.marketType & 0x0100) && GetMarketGroup(code.marketType) != 0x5000;
}

bool IsDomesticGroup(const StockRecord& stock)
{
    return GetMarketGroup(stock.stockCode.marketType) == kGroupDomestic;
}

/// The stock of the focused row, when it is a data row.
const StockRecord* FocusedStock(const CQXGridTable& grid)
{
    // A focus on a header row or past the last row gives null, so callers need no range check of
    // their own.
    const int row = grid.GetFocusCell().row;
    return row >= grid.GetFixedRowCount() && row < grid.GetRowCount() ? grid.GetRowStock(row) : nullptr;
}

} // namespace

// The callback runs once the timer has expired, with the paging flag of the latest Note. The
// lambda keeps this, which holds because the connection ends with the timer that the follower
// owns.
FocusFollower::FocusFollower(std::function<void(bool paging)> pass)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelay);
    QObject::connect(&m_timer, &QTimer::timeout, [this, pass = std::move(pass)] { pass(m_paging); });
}

// Tells whether a key is about to turn the page, and nullopt for keys that the follower ignores.
// It compares the focus as it stands before the key is handled: with one header row and 20 data
// rows, Down pages from row 20 if a later page exists, and merely moves from row 19.
std::optional<bool> FocusFollower::PagingOfKey(const CQXGridCtrl& grid, int key)
{
    const int focus = grid.GetFocusCell().row;
    const PageTable& pages = grid.Pages();
    switch (key) {
    case Qt::Key_Up: return focus == grid.GetFixedRowCount() && pages.CurrentIndex() > 0;
    case Qt::Key_Down: return focus == grid.GetRowCount() - 1 && pages.CurrentIndex() < pages.PageCount() - 1;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return std::nullopt;
    }
}

void FocusFollower::Note(bool paging)
{
    m_paging = paging;
    // Starting a running timer begins its delay again, so a held arrow key passes one stock after
    // it comes to rest, not one for each step.
    m_timer.start();
}

QString FormatDdeFigure(double value)
{
    // The test is on the rounded text, so that -0.004, which prints as -0.00, is shown as an
    // unsigned zero.
    const QString number = QString::asprintf("%.2f", value);
    if (number == "0.00" || number == "-0.00")
        return " 0.00";
    return value > 0 ? "++" + number : "-" + number;
}

// Yields volume per ten-thousandth of the capital. A capital of at most 10000 is divided by as it
// stands, as if already counted in ten thousands: a volume of 5000000 gives 500 both for a capital
// of 100000000 and for one of 10000. Missing or non-positive capital gives 0 instead of a division
// by zero.
double DdeTurnoverValue(double volume, double capital)
{
    constexpr double kLargeCapital = 10000;
    if (!IsValidValue(capital) || capital <= 0)
        return 0;
    return capital > kLargeCapital ? volume / (capital * 0.0001) : volume / capital;
}

CGridTableSplitReport::CGridTableSplitReport(QWidget* parent)
    : CGridTableReport(parent), m_follower([this](bool paging) { PassFocusStock(paging); })
{
    m_pushRedraw.setSingleShot(true);
    m_pushRedraw.setInterval(kPushRedraw);
    connect(&m_pushRedraw, &QTimer::timeout, this, [this] { InvalidateGrid(); });
}

CGridTableSplitReport::~CGridTableSplitReport() = default;

bool CGridTableSplitReport::PassFocusStock(bool paging)
{
    // The focus is read when the delay is over, not when the key or click came, so the stock
    // passed is the one focused by then.
    const StockRecord* stock = FocusedStock(*this);
    if (stock)
        emit FocusStockPassed(*stock, paging);
    return stock != nullptr;
}

void CGridTableSplitReport::keyPressEvent(QKeyEvent* event)
{
    // Must come before the base class handles the key, since that may move the focus or turn the
    // page that the answer depends on.
    const std::optional<bool> paging = FocusFollower::PagingOfKey(*this, event->key());
    CGridTableReport::keyPressEvent(event);
    if (paging)
        m_follower.Note(*paging);
}

void CGridTableSplitReport::mousePressEvent(QMouseEvent* event)
{
    CGridTableReport::mousePressEvent(event);
    m_follower.Note(false);
}

void CGridTableSplitReport::OnVScroll(ScrollCode code, int position)
{
    // Scrolling counts as paging when it puts another data index under the focus; a scroll that
    // leaves the index alone starts no timer.
    const int before = GetFocusDataIndex();
    CGridTableReport::OnVScroll(code, position);
    if (GetFocusDataIndex() != before)
        m_follower.Note(true);
}

bool CGridTableSplitReport::CanSortColumn(int column) const
{
    // Every shown column, the DDE ones among them; the server sorts by them.
    return GetColumnObject(column) != nullptr;
}

std::vector<StockCode> CGridTableSplitReport::RowStocks() const
{
    // The base class is named on purpose: CollectVisibleStocks of this class calls RowStocks, so
    // an unqualified call would recurse without end.
    return CQXGridTable::CollectVisibleStocks();
}

std::vector<StockCode> CGridTableSplitReport::CollectVisibleStocks() const
{
    std::vector<StockCode> codes = RowStocks();
    // Leaves the stocks without DDE records, so code that asks for the visible stocks gets a
    // shorter list than the rows. Use RowStocks where each row counts.
    std::erase_if(codes, HasDdeRecords);
    return codes;
}

std::optional<SortedPageRequest> CGridTableSplitReport::DescribeDdePage() const
{
    const std::optional<PageRange> page = GetCurrentPage();
    if (!page)
        return std::nullopt;
    // A chart that pages through the sorted list asks for the order of all its rows.
    const bool wholeList = IsWholeListRequest();
    // Positions in the request count from 0 without the header rows: with one fixed row, a page
    // that begins at grid row 21 asks from position 20.
    SortedPageRequest request{.first = wholeList ? 0 : page->first - GetFixedRowCount(),
                              .rowCount = wholeList ? int(CollectRowItems().size()) : Pages().RowsPerPage(),
                              .descending = !ViewState().sortDirection,
                              .columnId = GetColumnId(ViewState().sortColumn)};
    const MarketType market = GetPageParam().stock.marketType;
    if (IsBlockPage()) {
        request.selection.kind = StockSelection::kList;
        for (const StockRecord* stock : CollectRowItems())
            request.selection.stocks.push_back(stock->stockCode);
    } else if (market != kAnyMarket) {
        request.selection.kind = market;
    } else {
        // Outside a block page the order needs a definite market. BuildPageRequest answers this
        // nullopt by giving up the sort.
        return std::nullopt;
    }
    return request;
}

RequestList CGridTableSplitReport::BuildPageRequest(quint8 requestId)
{
    RequestHead head = MakeRequestHead(RequestType::PushRegistration, requestId);
    if (IsHeaderSorted()) {
        // Setting the sort column to -1 sends the nested call down the unsorted path. It must be
        // put back before returning, or the header would lose its sort.
        if (IsLocallySortedColumn(GetColumnId(ViewState().sortColumn))) {
            // The rows are in their order already: their quotes and records as unsorted.
            const int column = std::exchange(ViewState().sortColumn, -1);
            RequestList requests = BuildPageRequest(requestId);
            ViewState().sortColumn = column;
            return requests;
        }
        if (const std::optional<SortedPageRequest> page = DescribeDdePage()) {
            // The request goes over the connection of its first code: the first listed one, else the first
            // domestic row's.
            if (!page->selection.stocks.empty())
                head.stock = page->selection.stocks.front();
            else if (const auto row = std::ranges::find_if(
                         CollectRowItems(), [](const StockRecord* stock) { return IsDomesticGroup(*stock); });
                     row != CollectRowItems().end())
                head.stock = (*row)->stockCode;
            // The order is asked for alone. FillSortedDdePage requests quotes and records once the
            // answer has told which stocks the rows hold.
            return {BuildDdeSortedRequest(head, *page)};
        }
        ViewState().sortColumn = -1;
        InvalidateGrid();
        return {};
    }
    const std::vector<StockCode> rows = RowStocks();
    if (rows.empty())
        return {};
    // The finished list holds the DDE records first, then the quotes by connection, then the push
    // registration. Without a record request there is no registration either, and just the quotes
    // go out.
    RequestList requests;
    // The quotes of rows that have no DDE records, one request for each connection they need.
    std::map<ConnectionKind, std::vector<StockCode>> others;
    for (const StockCode& code : rows) {
        if (!IsDomesticRow(code))
            others[GetMarketKindOfCode(code)].push_back(code);
    }
    for (const auto& [kind, codes] : others) {
        // The first code of each group goes into the request head, which is why the codes are
        // grouped by connection beforehand.
        RequestHead quotes = MakeRequestHead(RequestType::RealTime, requestId, codes.front());
        requests.push_back(BuildStockRequest(quotes, codes));
    }
    QByteArray list = BuildDdeListRequest(head, int(rows.size()), rows);
    if (list.isEmpty())
        return requests;
    const StockRecord* focus = GetFocusStock();
    requests.push_back(BuildDdePushRegistration(head, int(rows.size()), rows, focus ? focus->stockCode : StockCode()));
    requests.insert(requests.begin(), std::move(list));
    return requests;
}

void CGridTableSplitReport::OnCommData(const Answer& answer)
{
    if (answer.head.type == RequestType::PushRegistration) {
        const std::optional<DdeAnswer> dde = ParseDdeAnswer(answer.bytes);
        if (!dde)
            return CGridTableReport::OnCommData(answer);
        // Pushes are handled before the checks for a current and own answer, which apply to
        // replies to a request. The replies then divide by kind: a list goes to the rows by code,
        // anything else is taken as a sorted page.
        if (dde->IsPush())
            return ApplyDdePush(dde->records);
        if (!IsCurrentAnswer(answer) || !IsOwnAnswer(answer))
            return;
        if (dde->kind == std::uint16_t(DdeKind::List))
            FillDdeRows(dde->records, 0);
        else
            FillSortedDdePage(dde->records);
        return;
    }
    // Blank cells get the empty-value text before the base class handles the quotes, so values
    // written afterwards replace it.
    if (answer.head.type == RequestType::RealTime && IsOwnAnswer(answer) && IsCurrentAnswer(answer))
        FillEmptyCells();
    CGridTableReport::OnCommData(answer);
}

void CGridTableSplitReport::UpdateRowsRealTime(const std::vector<RealTimeEntry>& entries)
{
    // The Shanghai and Shenzhen rows take their values from the DDE records.
    std::vector<RealTimeEntry> others;
    std::ranges::copy_if(entries, std::back_inserter(others),
                         [](const RealTimeEntry& entry) { return !IsDomesticRow(entry.code); });
    if (others.empty() || CollectRowItems().empty())
        return;
    CGridTableReport::UpdateRowsRealTime(others);
}

void CGridTableSplitReport::WriteDdeRow(int row, const StockRecord& stock, const DdeRecord& record, int flags)
{
    const auto write = [&](ColumnId id, const QString& text, int extra = 0) {
        // A column that the current set doesn't show has a negative index and is skipped, so each
        // figure can be written without asking first.
        if (const int column = GetColumnIndexById(id); column >= 0)
            SetCellText(row, column, text, flags | extra);
    };
    for (const DdeField& field : kDdeFields)
        write(ColumnId(field.columnId), FormatDdeFigure(record.Float(field.offset) * field.scale));
    const qint64 close = stock.prevClose;
    const qint64 latest = record.latest;
    // The change goes in as a numerator and a divisor: a close of 1000 and a latest of 1025 give
    // 2500 over 1000, that is 2.5 percent. Without both prices the cell shows the empty text.
    write(Column::ChangePercent,
          close > 0 && latest > 0 ? FormatIntNumberText((latest - close) * 100, 0, int(close), 2) : GetEmptyValueText(),
          CellWrite::Percent | CellWrite::ShowSign);
    write(Column::Last, FormatIntNumberText(latest, close, std::max(1, GetPriceUnit(stock.stockCode)),
                                            GetPriceDecimals(stock.stockCode)));
    const std::optional<FinanceRecord> finance = GetFinanceRecord(stock.stockCode);
    const double turnover = DdeTurnoverValue(record.volume, finance ? finance->GetCapital(stock.stockCode) : 0);
    write(kTurnover, FormatIntNumberText(Saturate<qint64>(turnover), 0, 10000, 2));
    if (stock.avgVolume5 > 0) {
        const double minutes = GetDayMinuteCount(stock.stockCode.marketType);
        // Compares the volume so far with the five-day average for the same share of the day. With
        // 240 minutes, minute 59, a volume of 3000000 and an average of 8000000 the ratio is 1.5,
        // passed on as 150 over 100. Adding 1 to the minute keeps the divisor above zero at minute
        // 0.
        const double ratio = double(record.volume) * minutes / ((record.minute + 1.0) * stock.avgVolume5);
        write(kVolumeRatio, FormatIntNumberText(std::llround(ratio * 100), 0, 100, 2));
    }
}

void CGridTableSplitReport::FillDdeRows(const std::vector<DdeRecord>& records, int flags)
{
    for (const DdeRecord& record : records) {
        const int row = FindRowByStock(record.code);
        // Records are matched by code, not by position, so their order doesn't matter and one
        // without a row stock is passed over.
        if (const StockRecord* stock = GetRowStock(row))
            WriteDdeRow(row, *stock, record, flags);
    }
    InvalidateGrid();
}

void CGridTableSplitReport::ApplyDdePush(const std::vector<DdeRecord>& records)
{
    if (records.empty())
        return;
    FillDdeRows(records, kPushedCell);
    // A running timer is left alone. Restarting it at each push would let a steady stream put off
    // the redraw for as long as it lasts.
    if (!m_pushRedraw.isActive())
        m_pushRedraw.start();
}

void CGridTableSplitReport::FillSortedDdePage(const std::vector<DdeRecord>& records)
{
    const std::optional<PageRange> page = GetCurrentPage();
    if (!page)
        return;
    // The two lists run in parallel and must grow together. A record whose stock is unknown here
    // enters neither, so the ones after it move up a place. The record pointers refer to the
    // argument and hold for this call.
    std::vector<const StockRecord*> stocks;
    std::vector<const DdeRecord*> known;
    for (const DdeRecord& record : records) {
        if (const StockRecord* stock = GetStockRecord(record.code)) {
            stocks.push_back(stock);
            known.push_back(&record);
        }
    }
    // The rows of the page in the server's order. The whole list begins at its first stock, the page maybe further
    // on; records beyond the rows are only kept as the list's order.
    const bool wholeList = IsWholeListRequest();
    // With the whole list, one fixed row and a page that begins at row 41, 40 entries are skipped
    // and the first data row shows entry 40. The lower bound of 0 keeps a negative difference from
    // becoming a huge unsigned number.
    const size_t skipped = wholeList ? size_t(std::max(0, page->first - GetFixedRowCount())) : 0;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        const size_t position = skipped + size_t(row - GetFixedRowCount());
        // A short answer leaves the remaining rows as they were.
        if (position >= known.size())
            break;
        FillRow(row, stocks[position], 1);
        WriteDdeRow(row, *stocks[position], *known[position], 0);
    }
    // Moves the list away, so it has to follow the loop that reads it.
    if (wholeList)
        TakeReceivedStocks(std::move(stocks));
    OnSorted();
    if (IsHeaderSorted()) {
        if (const StockRecord* focus = GetFocusStock())
            emit SortedPageFilled(*focus);
        // The quotes and the records of the rows in their new order, asked as for an unsorted page.
        const int column = std::exchange(ViewState().sortColumn, -1);
        // With the sort column still set, this would send another sorted request, whose answer
        // would lead back here again and again.
        RequestPageData();
        ViewState().sortColumn = column;
    }
    InvalidateGrid();
}

void CGridTableSplitReport::FillEmptyCells()
{
    const QString empty = GetEmptyValueText();
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        for (int column = GetFixedColumnCount(); column < GetColumnCount(); ++column) {
            // Cells that already have text keep it, so values from DDE records survive a quote
            // answer.
            if (GetItemText(row, column).isEmpty())
                SetCellText(row, column, empty);
        }
    }
}

} // namespace kav
