#include "comm/records/packet_body.h"
#include "foundation/codes/code_table.h"
#include "foundation/finance/finance_data.h"
#include "grid/control/stock_sort.h"
#include "grid/table/grid_table.h"
#include "grid/table/quote_cells.h"

#include <map>

namespace kav {
namespace {

using namespace std::chrono_literals;

/// Marks a batch that only the server can answer; one with `kAlsoLocal` is filled from the files meanwhile.
constexpr SendFlags kServerFirst = 0x2;
constexpr MarketType kBothExchangesBit = 0x40;
constexpr MarketType kOpenFunds = 0x4650;
constexpr MarketType kBlockIndexes = 0x4660;

/// What the server needs to rank by turnover or by price-earnings ratio.
float RankingFigure(const StockRecord& stock, ColumnId id)
{
    if (id == Column::PriceEarnings)
        return float(1000 * GetFinanceValue(stock, Column::EarningsPerShare));
    const std::optional<FinanceRecord> finance = GetFinanceRecord(stock.stockCode);
    return finance ? float(std::max(finance->GetCapital(stock.stockCode), 0.0)) : 0;
}

} // namespace

void CQXGridTable::RequestPageData()
{
    RequestSortedData(true);
}

void CQXGridTable::RequestSortedData(bool wholeList)
{
    m_wholeList = wholeList && IsHeaderSorted();
    const quint8 requestId = NextRequestId();
    SendRequestBatch(requestId, BuildPageRequest(requestId), CollectVisibleStocks(),
                     IsHeaderSorted() ? kServerFirst : send_flag::kAlsoLocal);
}

RequestHead CQXGridTable::MakeRequestHead(RequestType type, quint8 requestId, const StockCode& stock) const
{
    return {.type = type, .requestId = requestId, .owner = m_owner.Value(), .stock = stock};
}

RequestList CQXGridTable::BuildPageRequest(quint8 requestId)
{
    RequestHead head = MakeRequestHead(RequestType::RealTime, requestId);
    if (IsHeaderSorted() && GetCurrentPage() && GetSortSelection()) {
        head.type = RequestType::SortedReport;
        return {BuildSortedRequest(head)};
    }

    // The list of one market keeps an empty slot for the header row; a mixed one goes to each connection apart.
    const bool mixed = m_page.Family() == PageFamily::UserBlock;
    std::map<ConnectionKind, std::vector<StockCode>> lists;
    for (const StockCode& code : CollectVisibleStocks())
        lists.try_emplace(GetMarketKindOfCode(code), mixed ? 0 : 1).first->second.push_back(code);
    RequestList requests;
    for (const auto& [_, codes] : lists) {
        head.stock = codes[mixed ? 0 : 1];
        requests.push_back(BuildStockRequest(head, codes) + QByteArray(kBodyUnit, '\0'));
    }
    return requests;
}

std::optional<StockSelection> CQXGridTable::GetSortSelection() const
{
    const MarketType market = m_page.stock.marketType;
    if (IsBlockPage()) {
        StockSelection list;
        for (const StockRecord* stock : m_items)
            list.stocks.push_back(stock->stockCode);
        return list;
    }
    if (m_page.Family() != PageFamily::Market && m_page.Family() != PageFamily::MarketGroup)
        return std::nullopt;
    const bool bothExchanges = market & kBothExchangesBit && !IsForeign(market) && GetMarketKey(market) != kOpenFunds &&
                               GetMarketKey(market) != kBlockIndexes;
    return StockSelection{bothExchanges ? quint16(StockSelection::kBothExchanges | GetMarketSubtypeIndex(market))
                                        : market};
}

QByteArray CQXGridTable::BuildSortedRequest(const RequestHead& head) const
{
    SortedPageRequest request{.selection = *GetSortSelection(),
                              .first = m_wholeList ? 0 : GetCurrentPage()->first - GetFixedRowCount(),
                              .rowCount = m_wholeList ? int(m_items.size()) : Pages().RowsPerPage(),
                              .descending = !ViewState().sortDirection,
                              .columnId = GetColumnId(ViewState().sortColumn)};
    if (request.columnId == Column::Turnover || request.columnId == Column::PriceEarnings) {
        for (const StockRecord* stock : m_items)
            request.rowFigures.push_back(RankingFigure(*stock, request.columnId));
    }
    RequestHead addressed = head;
    addressed.stock = m_items.empty() ? StockCode() : m_items.front()->stockCode;
    return BuildSortedPageRequest(addressed, request);
}

bool CQXGridTable::CanSortColumn(int column) const
{
    return CQXGridCtrl::CanSortColumn(column) && (IsLocallySortedColumn(GetColumnId(column)) || GetSortSelection());
}

bool CQXGridTable::CancelSort()
{
    if (!CQXGridCtrl::CancelSort())
        return false;
    ViewState().sortDirection = true;
    m_received.clear();
    SortRowItems(Column::Code, true);
    m_stockSort = {};
    RequestPageData();
    return true;
}

void CQXGridTable::OnCommData(const Answer& answer)
{
    if (IsCodeListAnswer(answer)) {
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes))
            UpdateRowValues(entry, CellWrite::Redraw | CellWrite::Flash);
        if (!m_redrawTimer.isActive())
            m_redrawTimer.start(IsHeaderSorted() ? 1500ms : 2000ms);
        return;
    }
    if (!IsCurrentAnswer(answer) || !IsOwnAnswer(answer))
        return;
    const std::vector<RealTimeEntry> entries = ParseRealTimeAnswer(answer.bytes);
    if (answer.head.type == RequestType::SortedReport && !entries.empty() && GetCurrentPage())
        FillSortedPage(entries);
    else if (answer.head.type != RequestType::RealTime)
        return;
    for (const RealTimeEntry& entry : entries)
        UpdateRowValues(entry, 0);
    if (m_columnsOutgrown)
        SizeAllColumns();
    InvalidateGrid();
}

void CQXGridTable::FillSortedPage(const std::vector<RealTimeEntry>& entries)
{
    std::vector<const StockRecord*> stocks;
    for (const RealTimeEntry& entry : entries) {
        if (const StockRecord* stock = GetStockRecord(entry.code))
            stocks.push_back(stock);
    }
    const size_t skipped = m_wholeList ? GetCurrentPage()->first - GetFixedRowCount() : 0;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        const size_t position = skipped + row - GetFixedRowCount();
        FillRow(row, position < stocks.size() ? stocks[position] : nullptr);
    }
    if (std::exchange(m_wholeList, false))
        m_received = std::move(stocks);
    IndexRows();
    SendRequestBatch(0, {}, CollectVisibleStocks(), kServerFirst | send_flag::kOwnConnectionOnly);
}

void CQXGridTable::UpdateRowValues(const RealTimeEntry& entry, int flags)
{
    const int row = FindRowByStock(entry.code);
    const StockRecord* stock = GetRowStock(row);
    if (!stock)
        return;
    const QuoteCells cells(*stock, entry);
    for (int column = 0; column < GetColumnCount(); ++column) {
        if (const std::optional<CellValue> value = cells.Format(GetColumnId(column)))
            SetCellText(row, column, value->text, flags | value->flags);
    }
}

void CQXGridTable::OnRedrawTimer()
{
    if (IsHeaderSorted())
        SortByColumn(ViewState().sortColumn, ViewState().sortDirection, true);
    OnSorted();
    InvalidateGrid();
}

} // namespace kav
