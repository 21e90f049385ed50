/*
 * Asks the server for the rows that a quote grid shows and writes what comes back into its cells.
 * A request batch is built either for the plain list or for a page that the server sorts, and
 * WithPagePushes completes it before it is sent. Answers arrive in OnCommData, which sorts them by
 * type; a sorted page first puts its stocks into the rows, and only then can values find their row
 * by stock. The flag m_wholeList joins both directions: a request sets it, DescribeSortedPage and
 * FillSortedPage read it, and the filled page clears it.
 */
#include "comm/records/packet_body.h"
#include "datastore/info/info_files.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "foundation/finance/finance_data.h"
#include "foundation/hongkong/hk_static.h"
#include "grid/control/stock_sort.h"
#include "grid/table/block_index.h"
#include "grid/table/fund_cells.h"
#include "grid/table/grid_table.h"
#include "grid/table/quote_cells.h"

#include <QtEndian>

#include <algorithm>
#include <map>
#include <type_traits>
#include <utility>

namespace kav {
namespace {

using namespace std::chrono_literals;

/// Marks a batch that only the server can answer; one with `kAlsoLocal` is filled from the files meanwhile.
constexpr SendFlags kServerFirst = 0x2;
constexpr MarketType kBothExchangesBit = 0x40;
// Values that answer a request are written with 0 instead, because ShowAnswer invalidates the
// whole grid after them.
constexpr int kPushedCell = CellWrite::Redraw | CellWrite::Flash;

/// What the server needs to rank by turnover or by price-earnings ratio.
float RankingFigure(const StockRecord& stock, ColumnId id)
{
    // The figure is the earnings per share times 1000, so 0.25 is sent as 250.
    if (id == Column::PriceEarnings)
        return float(1000 * GetFinanceValue(stock, Column::EarningsPerShare));
    // A stock without a finance record, or with a negative capital, still gets the figure 0, so
    // that the figures stay in step with the stocks they belong to.
    const std::optional<FinanceRecord> finance = GetFinanceRecord(stock.stockCode);
    return finance ? float(std::max(finance->GetCapital(stock.stockCode), 0.0)) : 0;
}

/// Where the words that the server keeps about the report-information file begin, and the one that asks for it whole.
constexpr int kInfoStateOffset = 20;
constexpr int kInfoWholeFileWord = 3;

// Each pointer is read unchecked, so the list must hold no null.
std::vector<StockCode> ItemCodes(const std::vector<const StockRecord*>& items)
{
    std::vector<StockCode> codes;
    for (const StockRecord* stock : items)
        codes.push_back(stock->stockCode);
    return codes;
}

// Takes its list by value and filters that copy; the order of the codes that remain is kept.
std::vector<StockCode> BlockIndexesAmong(std::vector<StockCode> codes)
{
    std::erase_if(codes, [](const StockCode& code) { return !IsBlockIndex(code.marketType); });
    return codes;
}

} // namespace

void CQXGridTable::RequestPageData()
{
    // Must be set before BuildPageRequest, because DescribeSortedPage reads it to choose between
    // all rows and the page in view.
    m_wholeList = IsHeaderSorted();
    const quint8 requestId = NextRequestId();
    // The batch is empty when no stock is visible; the insert below then puts the information
    // request at the front instead of past the end.
    RequestList requests = BuildPageRequest(requestId);
    // The information request goes right behind the page's own packet.
    if (QByteArray info = BuildReportInfoRequest(); !info.isEmpty())
        requests.insert(requests.begin() + std::min<qsizetype>(1, std::ssize(requests)), std::move(info));
    std::vector<StockCode> stocks = WithPagePushes(requests, requestId);
    // The sort is asked for again here, since BuildPageRequest may have dropped it in between; the
    // flags must fit the batch that was really built.
    SendPageRequests(requestId, std::move(requests), std::move(stocks),
                     IsHeaderSorted() ? kServerFirst : send_flag::kAlsoLocal);
}

// Appends the page's push registrations to the batch and returns the stocks that the batch covers.
// Without a page to care for, the batch stays as it was and only the grid's visible stocks are
// returned.
std::vector<StockCode> CQXGridTable::WithPagePushes(RequestList& requests, quint8 requestId) const
{
    std::vector<StockCode> stocks = CollectVisibleStocks();
    // A grid outside the page in front, as a dialog's, asks afresh beside that page: the page's stocks and push
    // registrations go with the grid's own, or the batch would end the pushes that the page's charts follow.
    const CWekMainHost* host = GetMainHost();
    // Null when there is no host or the host is no widget; both cases count as having no page.
    const auto* page = dynamic_cast<const QWidget*>(host);
    if (!page || page->isAncestorOf(this))
        return stocks;
    RequestCycle cycle{.id = requestId};
    host->CollectPushRegistrations(cycle);
    std::ranges::move(cycle.packets, std::back_inserter(requests));
    // The grid's stocks come first and a code in both lists is kept once: A, B in the grid and B,
    // C on the page give A, B, C.
    for (const StockCode& code : host->CollectPageStocks()) {
        if (std::ranges::none_of(stocks, [&](const StockCode& listed) { return IsSameStockCode(listed, code); }))
            stocks.push_back(code);
    }
    return stocks;
}

QByteArray CQXGridTable::BuildReportInfoRequest() const
{
    // The server answers it under request id 0, so that every report takes the codes of the warning column.
    QByteArray packet = GetInfoFilePath({.type = RequestType::InfoPath,
                                         .owner = m_owner.Value(),
                                         .stock = m_page.stock,
                                         .provider = {.keyFormat = GetInfoKeyFormat(InfoKind::Report)}});
    // The word starts at byte 20 + 4 * 3 = 32, so the packet needs at least 36 bytes; a shorter
    // one, also an empty one, is returned unchanged.
    const int offset = kInfoStateOffset + 4 * kInfoWholeFileWord;
    if (packet.size() >= offset + 4)
        qToLittleEndian<quint32>(1, packet.data() + offset);
    return packet;
}

// Returns true when the answer belongs here, even if it could not be parsed or loaded, so that
// OnCommData stops; false passes it on to the other handlers.
bool CQXGridTable::OnReportInfoAnswer(const Answer& answer)
{
    if (answer.head.type != RequestType::InfoPath || !IsOwnAnswer(answer))
        return false;
    const std::optional<InfoAnswer> parsed = ParseInfoAnswer(answer.bytes);
    if (parsed && parsed->request.provider.keyFormat == GetInfoKeyFormat(InfoKind::Report) &&
        LoadReportInfoSet(parsed->data))
        RefreshWarnColumn();
    return true;
}

// Differs from RequestPageData in two ways: it sends no information request, and the caller
// chooses between the whole list and one page.
void CQXGridTable::RequestSortedData(bool wholeList)
{
    // Without a header sort the flag stays false whatever the caller asks, as a plain list always
    // covers the visible rows only.
    m_wholeList = wholeList && IsHeaderSorted();
    const quint8 requestId = NextRequestId();
    RequestList requests = BuildPageRequest(requestId);
    std::vector<StockCode> stocks = WithPagePushes(requests, requestId);
    SendPageRequests(requestId, std::move(requests), std::move(stocks),
                     IsHeaderSorted() ? kServerFirst : send_flag::kAlsoLocal);
}

RequestHead CQXGridTable::MakeRequestHead(RequestType type, quint8 requestId, const StockCode& stock) const
{
    return {.type = type, .requestId = requestId, .owner = m_owner.Value(), .stock = stock};
}

// Gives the plain list without a header sort, and otherwise one sorted request, in the block index
// form for a block index market outside a user block.
RequestList CQXGridTable::BuildPageRequest(quint8 requestId)
{
    if (!IsHeaderSorted())
        return BuildListRequests(requestId);
    // This test also guards DescribeSortedPage, which reads both optionals without a check of its
    // own.
    if (!GetCurrentPage() || !GetSortRequestKind()) {
        // A sort that the server cannot be asked for is dropped.
        ViewState().sortColumn = -1;
        InvalidateGrid();
        return BuildListRequests(requestId);
    }
    const RequestHead head = MakeRequestHead(RequestType::SortedReport, requestId,
                                             m_items.empty() ? StockCode() : m_items.front()->stockCode);
    if (!IsBlockIndex(m_page.stock.marketType) || m_page.Family() == PageFamily::UserBlock)
        return {BuildSortedPageRequest(head, DescribeSortedPage())};
    RequestList requests{BuildBlockIndexSortedRequest(head, DescribeSortedPage())};
    AddBlockIndexPush(requests, requestId);
    return requests;
}

// Skips null entries and returns an empty packet when no stock is left. The head names a stock
// only if the list has exactly one.
QByteArray CQXGridTable::BuildStockListRequest(std::span<const StockRecord* const> stocks, quint8 requestId,
                                               std::uint32_t owner)
{
    std::vector<StockCode> codes;
    for (const StockRecord* stock : stocks) {
        if (stock)
            codes.push_back(stock->stockCode);
    }
    if (codes.empty())
        return {};
    const RequestHead head{.type = RequestType::RealTime,
                           .requestId = requestId,
                           .owner = owner,
                           .stock = codes.size() == 1 ? codes.front() : StockCode()};
    return BuildStockRequest(head, codes);
}

RequestList CQXGridTable::BuildPushRegistrations(quint8 requestId) const
{
    RequestList requests;
    BuildPushRequest(requestId, requests);
    return requests;
}

void CQXGridTable::BuildPushRequest(quint8 requestId, RequestList& requests) const
{
    if (m_items.empty())
        return;
    // These kinds of page register each visible row under kRowPushMask; the others register only
    // the block indexes among their rows.
    const bool everyRow = m_page.kind == PageKind::DdeToday || m_page.kind == PageKind::DdeMultiDay ||
                          m_page.kind == PageKind::BlockStockReport;
    if (!everyRow)
        return AddBlockIndexPush(requests, requestId);
    if (const std::vector<StockCode> rows = CollectVisibleStocks(); !rows.empty())
        requests.push_back(BuildBlockIndexRequest(MakeRequestHead(RequestType::PushRegistration, requestId),
                                                  BlockIndexKind::Push, rows, kRowPushMask));
}

// Adds nothing when no block index is visible, so callers need not check first.
void CQXGridTable::AddBlockIndexPush(RequestList& requests, quint8 requestId) const
{
    if (const std::vector<StockCode> indexes = BlockIndexesAmong(CollectVisibleStocks()); !indexes.empty())
        requests.push_back(BuildBlockIndexRequest(MakeRequestHead(RequestType::PushRegistration, requestId),
                                                  BlockIndexKind::Push, indexes));
}

// Builds one packet for each connection that the visible stocks need, with the block indexes in a
// packet of their own. When only block indexes are visible there is nothing to rotate and their
// packet leads.
RequestList CQXGridTable::BuildListRequests(quint8 requestId) const
{
    RequestHead head = MakeRequestHead(RequestType::RealTime, requestId);
    // The list of one market keeps an empty slot for the header row; a mixed one goes to each connection apart.
    const bool mixed = m_page.Family() == PageFamily::UserBlock;
    // An ordered map, so that the same stocks give the same order of packets, and with it the same
    // leading one.
    std::map<ConnectionKind, std::vector<StockCode>> lists;
    // A list is created together with its first code, so none is without a stock. On a market
    // page, stocks A, B, C become four entries: an empty one, A, B, C.
    for (const StockCode& code : CollectVisibleStocks()) {
        if (!IsBlockIndex(code.marketType))
            lists.try_emplace(GetMarketKindOfCode(code), mixed ? 0 : 1).first->second.push_back(code);
    }
    RequestList requests;
    // Goes in before the stock packets: indexes, first, last becomes last, indexes, first after
    // the rotation below.
    if (const std::vector<StockCode> indexes = BlockIndexesAmong(CollectVisibleStocks()); !indexes.empty())
        requests.push_back(BuildBlockIndexRequest(head, BlockIndexKind::List, indexes));
    for (const auto& [_, codes] : lists) {
        // The first real code, behind the empty slot if there is one; index 1 exists because a
        // code follows the slot at once.
        head.stock = codes[mixed ? 0 : 1];
        requests.push_back(BuildStockRequest(head, codes) + QByteArray(kBodyUnit, '\0'));
    }
    // The packet of the last connection is the page's own and leads the batch.
    if (!lists.empty())
        std::rotate(requests.begin(), requests.end() - 1, requests.end());
    // Has to come after the rotation, which would otherwise carry this packet to the front.
    AddBlockIndexPush(requests, requestId);
    return requests;
}

// Tells the server what to rank: a list of codes or a market word. An empty result means that the
// server cannot sort this page; CanSortColumn then allows only locally sorted columns, and
// BuildPageRequest drops the sort.
std::optional<StockSelection> CQXGridTable::GetSortRequestKind() const
{
    const MarketType market = m_page.stock.marketType;
    if (RanksOwnStocks()) {
        return StockSelection{.stocks = ItemCodes(m_items)};
    }
    if (m_page.Family() != PageFamily::Market && m_page.Family() != PageFamily::MarketGroup)
        return std::nullopt;
    // The A/H comparison lists its own stocks even on a market page; the market word of every market asks
    // for no sorted page.
    if (m_page.kind == PageKind::AHReport)
        return StockSelection{.stocks = ItemCodes(m_items)};
    if (market == kEveryMarket)
        return std::nullopt;
    // The bit counts only in a market word that is not foreign, an open fund or a block index; in
    // those the word is sent unchanged.
    const bool bothExchanges =
        market & kBothExchangesBit && !IsForeign(market) && !IsOpenFund(market) && !IsBlockIndex(market);
    return StockSelection{bothExchanges ? quint16(StockSelection::kBothExchanges | GetMarketSubtypeIndex(market))
                                        : market};
}

// The caller must have made sure that GetSortRequestKind and GetCurrentPage both give a value.
SortedPageRequest CQXGridTable::DescribeSortedPage() const
{
    // The first row is counted from 0 without the fixed rows: with one fixed row and a page that
    // starts at row 21, the request starts at 20. A whole list starts at 0 and asks for as many
    // rows as there are items.
    SortedPageRequest request{.selection = *GetSortRequestKind(),
                              .first = m_wholeList ? 0 : GetCurrentPage()->first - GetFixedRowCount(),
                              .rowCount = m_wholeList ? int(m_items.size()) : Pages().RowsPerPage(),
                              .descending = !ViewState().sortDirection,
                              .columnId = GetColumnId(ViewState().sortColumn)};
    // For these two columns the request carries a figure for each item, in the order of m_items,
    // which is also the order of ItemCodes.
    if (request.columnId == Column::Turnover || request.columnId == Column::PriceEarnings) {
        for (const StockRecord* stock : m_items)
            request.rowFigures.push_back(RankingFigure(*stock, request.columnId));
    }
    return request;
}

bool CQXGridTable::CanSortColumn(int column) const
{
    return CQXGridCtrl::CanSortColumn(column) && (IsLocallySortedColumn(GetColumnId(column)) || GetSortRequestKind());
}

// Returns false when nothing was sorted, and then sends no request; the base class's part runs in
// both cases.
bool CQXGridTable::CancelSort()
{
    // Any sort returns to the list order here, one by the name or code as well as one by a header.
    const bool sorted = ViewState().sortColumn >= 0;
    CQXGridCtrl::CancelSort();
    if (!sorted)
        return false;
    // The id is cleared before InitGrid, so that the grid is set up again without an indicator.
    // The first column behind the fixed ones, where SetSortState puts the indicator, then takes
    // its width from the definition.
    if (std::exchange(m_indicatorSortId, Column::None) != Column::None) {
        InitGrid();
        SizeColumnFromDef(GetFixedColumnCount());
    }
    ViewState().sortDirection = true;
    m_received.clear();
    SortRowItems(Column::Code, true);
    m_stockSort = {};
    // The page comes back sorted by code; the grid itself stays unsorted.
    ViewState().sortColumn = GetColumnIndexById(Column::Code);
    if (IsHeaderSorted())
        RequestSortedData(false);
    else
        RequestPageData();
    // Must follow the request, which reads the sort column while it is being built.
    ViewState().sortColumn = -1;
    return true;
}

// Only records the sort: the indicator takes the first column behind the fixed ones. Nothing is
// requested or redrawn here.
void CQXGridTable::SetSortState(ColumnId indicator, bool direction)
{
    ViewState().sortColumn = GetFixedColumnCount();
    ViewState().sortDirection = direction;
    m_indicatorSortId = indicator;
}

void CQXGridTable::SortByIndicator(ColumnId indicator)
{
    SetSortState(indicator, false);
    InitGrid();
    // Set again after InitGrid, so that the request below names the indicator's column whatever
    // InitGrid did to the view.
    ViewState().sortColumn = GetFixedColumnCount();
    AutoSizeColumn(indicator);
    InvalidateGrid();
    RequestSortedData(false);
}

// Forgets the sort column, the indicator and the values kept for sorting; the row items and the
// sort direction stay. The last direction becomes -1, which equals neither of the two directions.
void CQXGridTable::ClearCellTexts()
{
    ViewState().sortColumn = -1;
    m_indicatorSortId = Column::None;
    m_stockSort.values.clear();
    m_stockSort.keptCount = 0;
    m_stockSort.lastDirection = -1;
}

void CQXGridTable::OnCommData(const Answer& answer)
{
    if (OnReportInfoAnswer(answer))
        return;
    if (const std::optional<BlockIndexAnswer> parsed = ParseBlockIndexAnswer(answer))
        return OnBlockIndexAnswer(answer, *parsed);
    // Taken before the check of the request id below, so these values are accepted whichever
    // request is current.
    if (IsCodeListAnswer(answer))
        return UpdateRowsRealTime(ParseRealTimeAnswer(answer.bytes));
    const bool sorted = answer.head.type == RequestType::SortedReport;
    // From here on only an answer to the grid's latest request counts; a late one would fill the
    // rows with stocks of an earlier page or sort.
    if (!IsCurrentAnswer(answer) || !IsOwnAnswer(answer) || (!sorted && answer.head.type != RequestType::RealTime))
        return;
    const std::vector<RealTimeEntry> entries = ParseRealTimeAnswer(answer.bytes);
    if (entries.empty())
        return;
    if (sorted) {
        const std::optional<PageRange> page = GetCurrentPage();
        if (!page)
            return;
        // A whole list that ends within this page: the page ends after the rows that came.
        const int returned = int(entries.size());
        // The page is cut only if the total is 0 or equals the number of items. With a page of 20
        // rows from row 21 and 5 entries returned, the call is BuildPages(26, 25). This comes
        // before FillSortedPage, which reads the current page.
        const int total = ParseSortedListTotal(answer.bytes);
        if ((total == 0 || total == std::ssize(m_items)) && returned < page->Count() && ViewState().blockCount > 1)
            BuildPages(page->first + returned, page->first + returned - 1);
        FillSortedPage(entries);
    }
    UpdateRowsFromAnswer(entries);
}

// Works in two ways. Without a list it returns the index of the first entry for the stock, copied
// to entry if given, or -1. With a list it appends every match and returns the size of the list,
// which includes what it held before. A null stock stands for the stock of the row.
int CQXGridTable::FindAnswerEntries(int row, const Answer& answer, RealTimeEntry* entry, const StockRecord* stock,
                                    std::vector<RealTimeEntry>* list) const
{
    if (!stock)
        stock = GetRowStock(row);
    if (!stock)
        return list ? int(list->size()) : -1;
    const std::vector<RealTimeEntry> entries = ParseRealTimeAnswer(answer.bytes);
    for (int i = 0; i < std::ssize(entries); ++i) {
        if (!IsSameStockCode(entries[i].code, stock->stockCode))
            continue;
        if (!list) {
            if (entry)
                *entry = entries[i];
            return i;
        }
        list->push_back(entries[i]);
    }
    return list ? int(list->size()) : -1;
}

void CQXGridTable::UpdateRowsFromAnswer(const std::vector<RealTimeEntry>& entries)
{
    for (const RealTimeEntry& entry : entries)
        UpdateRowValues(entry, 0);
    ShowAnswer();
}

// Writes the cells at once but leaves sorting to the timer, so that a burst of pushes costs one
// pass.
void CQXGridTable::UpdateRowsRealTime(const std::vector<RealTimeEntry>& entries)
{
    if (entries.empty() || GetRowCount() <= GetFixedRowCount())
        return;
    for (const RealTimeEntry& entry : entries)
        UpdateRowValues(entry, kPushedCell);
    StartRedrawTimer(m_redrawTimer);
}

void CQXGridTable::OnBlockIndexAnswer(const Answer& answer, const BlockIndexAnswer& parsed)
{
    const bool pushed = parsed.kind == BlockIndexKind::Push;
    // A push that comes while the timer runs is dropped, not queued, as is one for a grid without
    // data rows. A requested answer is held to the request id and owner instead.
    if (pushed ? m_blockIndexTimer.isActive() || GetRowCount() <= GetFixedRowCount()
               : !IsCurrentAnswer(answer) || !IsOwnAnswer(answer))
        return;
    // Has to run before the loop, which looks up each entry's row by its stock.
    if (parsed.kind == BlockIndexKind::SortedPage)
        FillSortedPage(parsed.entries);
    for (const BlockIndexEntry& entry : parsed.entries)
        UpdateBlockIndexRow(FindRowByStock(entry.code), &entry, pushed ? kPushedCell : 0);
    if (pushed)
        StartRedrawTimer(m_blockIndexTimer);
    else
        ShowAnswer();
}

void CQXGridTable::UpdateBlockIndexRow(int row, const BlockIndexEntry* entry, int flags)
{
    const StockRecord* stock = GetRowStock(row);
    // With no entry, or no stock in the row, the loop does not run; a column without a value keeps
    // its text.
    for (int column = 0; entry && stock && column < GetColumnCount(); ++column) {
        if (const auto value = FormatBlockIndexCell(*stock, *entry, GetColumnId(column)))
            SetCellText(row, column, value->text, value->flags | flags);
    }
}

void CQXGridTable::ShowAnswer()
{
    if (m_columnsOutgrown)
        SizeAllColumns();
    InvalidateGrid();
}

void CQXGridTable::StartRedrawTimer(QTimer& timer)
{
    // A running timer is left alone: restarting it at each push would put off the redraw for as
    // long as pushes keep coming.
    if (!timer.isActive())
        timer.start(IsHeaderSorted() ? 1500ms : 2000ms);
}

// Stops the timer first, because StartRedrawTimer would leave a running one as it is; the full
// interval begins anew and fits the present sort state.
void CQXGridTable::RestartRedrawTimer()
{
    m_redrawTimer.stop();
    StartRedrawTimer(m_redrawTimer);
}

void CQXGridTable::TakeReceivedStocks(std::vector<const StockRecord*> stocks)
{
    m_wholeList = false;
    m_received = std::move(stocks);
}

// Serves both kinds of entry, as it needs no more than their code.
template <typename Entry>
void CQXGridTable::FillSortedPage(const std::vector<Entry>& entries)
{
    if (entries.empty() || !GetCurrentPage())
        return;
    std::vector<const StockRecord*> stocks;
    // An entry whose stock is not known here is left out, and those behind it move up a row.
    for (const Entry& entry : entries) {
        if (const StockRecord* stock = GetStockRecord(entry.code))
            stocks.push_back(stock);
    }
    // A report shown again goes to the page of its own stock, which becomes the focus row.
    if (int found = -1;
        m_locateStock && FindRowOfStock(stocks, m_page, found) >= 0 && !stocks[found]->GetName().isEmpty())
        GoToPage((m_wholeList ? GetFixedRowCount() : GetCurrentPage()->first) + found);
    // Read after GoToPage, which may have changed the current page. In a whole list with one fixed
    // row and a page from row 21, 20 stocks are skipped and grid row 3 takes stocks[22]; a single
    // page starts at stocks[0].
    const size_t skipped = m_wholeList ? GetCurrentPage()->first - GetFixedRowCount() : 0;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        const size_t position = skipped + row - GetFixedRowCount();
        // Rows behind the last stock are filled with null, so that they do not keep a stock of the
        // page before.
        FillRow(row, position < stocks.size() ? stocks[position] : nullptr, 1);
    }
    const bool located = std::exchange(m_locateStock, false);
    // Cleared only now, since the steps above still read it. Only a whole list is kept in
    // m_received; a single page leaves the earlier one in place.
    if (std::exchange(m_wholeList, false))
        m_received = std::move(stocks);
    // While locating, showing the page left the numbers' column as wide as the definition that all reports share,
    // which another report may have sized for far fewer rows: the numbers of these rows size it again.
    if (located)
        OnSorted();
    else
        IndexRows();
    // A page of a list that the header sorts asks for the pushes of its rows; block indexes also register them.
    if (!IsHeaderSorted())
        return;
    RequestList pushes;
    if constexpr (std::is_same_v<Entry, BlockIndexEntry>)
        AddBlockIndexPush(pushes, 0);
    // Called after the rows are filled, as it collects the stocks that are visible now.
    std::vector<StockCode> pushed = WithPagePushes(pushes, 0);
    SendPageRequests(0, std::move(pushes), std::move(pushed), kServerFirst | send_flag::kOwnConnectionOnly);
}

void CQXGridTable::UpdateRowValues(const RealTimeEntry& entry, int flags)
{
    const int row = FindRowByStock(entry.code);
    const StockRecord* stock = GetRowStock(row);
    // A stock that has left the grid is ignored, and a block index is too: UpdateBlockIndexRow
    // writes those rows.
    if (!stock || IsBlockIndex(entry.code.marketType))
        return;
    if (IsOpenFund(entry.code.marketType)) {
        // The information file goes first, so that a quote value for the same column replaces it.
        FillRowFromFundIni(*stock, row, flags);
        const QHash<ColumnId, QString> texts = FormatFundQuoteCells(*stock, entry.quote.As<OpenFundQuoteRecord>());
        for (int column = 0; column < GetColumnCount(); ++column) {
            if (const auto text = texts.find(GetColumnId(column)); text != texts.end())
                SetCellText(row, column, *text, flags);
        }
        return;
    }
    // Keeps one quote for each code, the newest. Open funds have returned above and are not kept.
    m_lastQuotes.insert_or_assign(entry.code, entry);
    WriteQuoteCells(row, *stock, entry, flags);
}

void CQXGridTable::FillRowFromFundIni(const StockRecord& record, int row, int flags)
{
    const QHash<ColumnId, QString> texts = ReadFundInformation(record);
    for (auto text = texts.begin(); text != texts.end(); ++text) {
        const int column = GetColumnIndexById(text.key());
        // A plain "0" goes through the number format, so that it looks like the other numbers of
        // the grid.
        if (text->compare("0", Qt::CaseInsensitive) == 0)
            SetCellNumber(row, column, 0, 0, 1, 0, flags);
        else
            SetCellText(row, column, *text, flags);
    }
}

void CQXGridTable::WriteQuoteCells(int row, const StockRecord& stock, const RealTimeEntry& entry, int flags)
{
    const QuoteCells cells(stock, entry, [this](ColumnId id) { return HasColumn(id); });
    // The writer is chosen by QuoteCells for the stock; a null one leaves the row untouched, and
    // one not named below falls to the stock row.
    const QuoteCells::Writer writer = cells.GetWriter();
    if (writer == &QuoteCells::IndexRow)
        UpdateIndexRow(row, cells, flags);
    else if (writer == &QuoteCells::FuturesRow)
        UpdateFuturesRow(row, cells, flags);
    else if (writer == &QuoteCells::ForexRow)
        UpdateForexRow(row, cells, flags);
    else if (writer == &QuoteCells::HKRow)
        UpdateHKRow(row, cells, entry, flags);
    else if (writer)
        UpdateStockRow(row, cells, flags);
}

void CQXGridTable::UpdateStockRow(int row, const QuoteCells& cells, int flags)
{
    WriteRow(row, cells, &QuoteCells::StockRow, flags);
}

void CQXGridTable::UpdateIndexRow(int row, const QuoteCells& cells, int flags)
{
    WriteRow(row, cells, &QuoteCells::IndexRow, flags);
}

void CQXGridTable::UpdateFuturesRow(int row, const QuoteCells& cells, int flags)
{
    WriteRow(row, cells, &QuoteCells::FuturesRow, flags);
}

void CQXGridTable::UpdateForexRow(int row, const QuoteCells& cells, int flags)
{
    WriteRow(row, cells, &QuoteCells::ForexRow, flags);
}

// Also records the lot that comes with the quote, before the cells are written.
void CQXGridTable::UpdateHKRow(int row, const QuoteCells& cells, const RealTimeEntry& entry, int flags)
{
    AddStockAttribute(entry.code, entry.quote.As<HKQuoteRecord>().lot);
    WriteRow(row, cells, &QuoteCells::HKRow, flags);
}

void CQXGridTable::WriteRow(int row, const QuoteCells& cells, QuoteCells::Writer writer, int flags)
{
    for (int column = 0; column < GetColumnCount(); ++column) {
        // A column for which the writer has no value keeps its earlier text, so an entry may
        // update part of a row.
        const std::optional<CellValue> value = (cells.*writer)(GetColumnId(column));
        if (!value)
            continue;
        // A number takes precedence over a text. One not marked as float is cut to an integer
        // before it is formatted: 12.9 would be shown from 12.
        if (const std::optional<CellNumber>& number = value->number; number && number->isFloat)
            SetCellFloat(row, column, number->value, number->reference, number->divisor, number->decimals,
                         flags | value->flags);
        else if (number)
            SetCellNumber(row, column, qint64(number->value), qint64(number->reference), number->divisor,
                          number->decimals, flags | value->flags);
        else
            SetCellText(row, column, value->text, flags | value->flags);
    }
}

// Returns 1 when the text was set, 0 when the column is not in the grid, and -1 when the grid has
// no columns or SetCellText fails.
int CQXGridTable::SetCellNumber(int row, int column, qint64 value, qint64 reference, int divisor, int decimals,
                                int flags)
{
    if (GetColumnCount() == 0)
        return -1;
    if ((flags & CellWrite::ById) && !(flags & CellWrite::ByIndex))
        column = GetColumnIndexById(column);
    if (column < 0 || column >= GetColumnCount())
        return 0;
    return SetCellText(row, column, FormatIntNumberText(value, reference, divisor, decimals), flags) < 0 ? -1 : 1;
}

// The counterpart of SetCellNumber for values with a fraction, with the same results; the value
// reaches the format uncut.
int CQXGridTable::SetCellFloat(int row, int column, double value, double reference, int divisor, int decimals,
                               int flags)
{
    if (GetColumnCount() == 0)
        return -1;
    if ((flags & CellWrite::ById) && !(flags & CellWrite::ByIndex))
        column = GetColumnIndexById(column);
    if (column < 0 || column >= GetColumnCount())
        return 0;
    return SetCellText(row, column, FormatNumberText(value, reference, divisor, decimals), flags) < 0 ? -1 : 1;
}

// Pushed values may have changed the ranking, so a grid with a header sort is sorted again before
// the repaint.
void CQXGridTable::OnRedrawTimer()
{
    if (IsHeaderSorted())
        SortByColumn(ViewState().sortColumn, ViewState().sortDirection, true);
    OnSorted();
    InvalidateGrid();
}

} // namespace kav
