/*
 * Fills three linked grids, the day's themes, the stocks a theme affects and the viewpoints on
 * stocks, and turns focus moves in them into server requests. Keys, clicks and scrolling go
 * through ScheduleFocusChange, whose timer ends in OnFocusChanged; there the themes and viewpoints
 * grids walk the frame's panes, skip their own, and gather the packets under one request id.
 * Answers come back through OnCommData, where ParseOwnAnswer separates the list answers from
 * quotes. The two stock grids keep copies of the stock records that their rows point into, so rows
 * have to be dropped before those copies are replaced. Lists and theme requests also wait for the
 * code tables, with m_retryTimer trying again.
 */
#include "infoservice/theme/pyr_grids.h"

#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "comm/request_batch.h"
#include "drawbase/quotes/quote_field_values.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/markets/market_type.h"
#include "grid/control/cell_text.h"
#include "infoservice/theme/pyr_page.h"
#include "uikit/support/control_id.h"
#include "uikit/tips/data_tip.h"
#include "views/page_frame.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kav {
namespace {

using namespace std::chrono_literals;

constexpr auto kFocusDelay = 80ms;
constexpr auto kRetryStep = 200ms;
/// A header click sorts none of the columns of this module.
constexpr int kFirstOwnColumn = 11757;
constexpr int kLastOwnColumn = 11807;
// SetupColumns adds this range in order and FillRow of the themes adds the position of a text to
// its first id, so the ids have to stay consecutive and in the order of ThemeCells. The third
// text, i = 2, goes to 11759.
constexpr int kFirstThemeColumn = 11757;
constexpr int kLastThemeColumn = 11763;
// The last three ids of this range hold quotes, which WriteQuote writes; FillRow writes the other
// nine from the record and its stock.
constexpr int kFirstViewpointColumn = 11764;
constexpr int kLastViewpointColumn = 11775;
constexpr ColumnId kViewpointRating = 11767;
constexpr ColumnId kViewpointLast = 11773;
constexpr ColumnId kViewpointChange = 11774;
constexpr ColumnId kViewpointTurnover = 11775;
/// The turnover of the report's column.
constexpr int kTurnoverField = 10122;
/// The index that a page of the stock-index futures' contracts lists beside its stocks.
constexpr char kIndexFuturesIndex[] = "000300";
/// Only the server answers the service.
constexpr SendFlags kServiceFlags = 2;
/// How the quote cells are written: by an answer to the list's request, or by a push.
constexpr int kAnsweredQuote = 24;
constexpr int kPushedQuote = 60;

} // namespace

// ---- the base

CGridTablePyrBase::CGridTablePyrBase(QWidget* parent) : CGridTableReport(parent)
{
    m_focusTimer.setSingleShot(true);
    m_focusTimer.setInterval(kFocusDelay);
    connect(&m_focusTimer, &QTimer::timeout, this, &CGridTablePyrBase::OnTimer);
    // The base gives this timer no action. The themes grid connects it to a new focus change and
    // the viewpoints grid to a new list request; the affected stocks do not use it. Being
    // single-shot, it has to be started again after each failed try.
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(kRetryStep);
}

// Starting a running QTimer restarts its interval, so moves less than 80 ms apart end in one
// OnFocusChanged, with the pair of the last call. This keeps a quick run through the rows from
// sending requests for each row passed.
void CGridTablePyrBase::ScheduleFocusChange(int a, int b)
{
    m_focusA = a;
    m_focusB = b;
    m_focusTimer.start();
}

void CGridTablePyrBase::OnTimer()
{
    // The single-shot 80 ms have passed since the focus last moved.
    m_focusTimer.stop();
    OnFocusChanged(m_focusA, m_focusB);
}

const Font& CGridTablePyrBase::GetCellFont(int row, int /*column*/) const
{
    // The flag is tested before the row, so the big font applies to header rows as well as to
    // stock rows.
    if (HasFlag(GridFlag::BigFont))
        return SchemeFont(FontId::ReportBig);
    return SchemeFont(row < GetFixedRowCount() ? FontId::ReportHeaderCompact : FontId::ReportRowCompact);
}

bool CGridTablePyrBase::CanSortColumn(int column) const
{
    const int id = GetColumnId(column);
    // Ids 11757 to 11807 are refused here, which is wider than the columns set up in this module,
    // 11757 to 11775. Ids outside that range are left to the report's own rule.
    return (id < kFirstOwnColumn || id > kLastOwnColumn) && CGridTableReport::CanSortColumn(column);
}

// Rebuilds the rows for one page of the grid's list: sets the row count, blanks the rows, restores
// the focus, then lets FillRow write each row. Grids that show their own records rely on it;
// CGridTableAffectedStock goes round it.
void CGridTablePyrBase::SetRowRange(PageRange page)
{
    const int fixedRows = GetFixedRowCount();
    SetRowCount(page.Count() + fixedRows);
    // The focus is read after the row count has changed. If it now lies in the header or past the
    // last row, it goes to the first cell that is not fixed.
    GridCellId focus = GetFocusCell();
    if (focus.row < fixedRows || focus.row >= GetRowCount())
        focus = {fixedRows, GetFixedColumnCount()};
    // Rows are reused between pages, and FillRow returns without writing when the index is outside
    // the list. Blanking them first keeps an earlier page's stock pointer, texts and quotes from
    // staying in such a row.
    for (int row = fixedRows; row < GetRowCount(); ++row) {
        GetRow(row)->stock = nullptr;
        for (int column = 0; column < GetColumnCount(); ++column)
            SetItemText(row, column, {});
    }
    if (GetRowCount() > fixedRows)
        MoveFocusCell(focus);
    // page.first counts the fixed rows as positions, as BuildPages is given a total that includes
    // them, so they are taken off twice: once from the page's start and once from the row. With
    // one fixed row and page.first = 21, row 3 shows record 21 - 1 + 3 - 1 = 22. mouseMoveEvent of
    // the viewpoints uses the same sum and has to change with it.
    for (int row = fixedRows; row < GetRowCount(); ++row)
        FillRow(row, page.first - fixedRows + row - fixedRows);
    InvalidateGrid();
}

const StockRecord* CGridTablePyrBase::RowStock(int row) const
{
    return row > 0 ? GetRowStock(row) : nullptr;
}

void CGridTablePyrBase::keyPressEvent(QKeyEvent* event)
{
    // Up on the first row shown, and Down on the last position of the page, bring other rows into sight.
    const int focusRow = GetFocusCell().row;
    // Both flags are taken before the base class handles the key, since that may move the focus.
    // With one fixed row and 21 rows in all, row 1 counts as first and row 20 as last.
    const bool onFirst = focusRow <= GetFixedRowCount();
    const bool onLast = focusRow >= GetRowCount() - 1;
    CGridTableReport::keyPressEvent(event);
    // In the viewpoints grid the first argument 1 makes OnFocusChanged ask for the quotes of the
    // visible rows too. It is passed for keys that can change which rows are in sight; a step
    // inside the page passes 0.
    const bool viewpoints = Kind() == PageKind::Viewpoints;
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home: ScheduleFocusChange(viewpoints ? 1 : 0, 0); break;
    case Qt::Key_Up: ScheduleFocusChange(viewpoints && onFirst ? 1 : 0, 0); break;
    case Qt::Key_Down: ScheduleFocusChange(viewpoints && onLast ? 1 : 0, 0); break;
    default: break;
    }
}

void CGridTablePyrBase::OnVScroll(ScrollCode code, int position)
{
    // The data index is compared rather than the row, because after scrolling the same row can
    // show another record. If the index is unchanged, the other panes already follow the right
    // item and nothing is scheduled.
    const int before = GetFocusDataIndex();
    CGridTableReport::OnVScroll(code, position);
    if (GetFocusDataIndex() != before)
        ScheduleFocusChange(Kind() == PageKind::Viewpoints ? 1 : 0, 0);
}

void CGridTablePyrBase::mousePressEvent(QMouseEvent* event)
{
    const int before = GetFocusDataIndex();
    CGridTableReport::mousePressEvent(event);
    // A click picks a row that is already in sight, so the first argument stays 0 for viewpoints
    // too and their quotes are not asked again.
    if (GetFocusDataIndex() != before)
        ScheduleFocusChange(0, 0);
}

// Climbs the parent widgets to the nearest pane. The result is null when the grid sits in none,
// which GetPyrFrame passes on as null and IsFrontPage as false.
CViewPyrPane* CGridTablePyrBase::GetPane() const
{
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* pane = qobject_cast<CViewPyrPane*>(parent))
            return pane;
    }
    return nullptr;
}

CChildFramePyr* CGridTablePyrBase::GetPyrFrame() const
{
    const CViewPyrPane* pane = GetPane();
    return pane ? pane->GetPyrFrame() : nullptr;
}

bool CGridTablePyrBase::IsFrontPage() const
{
    const CViewPyrPane* pane = GetPane();
    return pane && pane->IsFrontPage();
}

// An empty result does not mean a bad answer: OnCommData of the two stock grids then goes on to
// treat the same bytes as quotes. The checks on id, owner and type come first, so that quote
// answers do not reach ParsePyrAnswer.
std::optional<PyrAnswer> CGridTablePyrBase::ParseOwnAnswer(const Answer& answer) const
{
    if (!IsCurrentAnswer(answer) || !IsOwnAnswer(answer) || answer.head.type != RequestType::PushRegistration)
        return std::nullopt;
    return ParsePyrAnswer(answer.bytes);
}

QByteArray CGridTablePyrBase::BuildVisibleQuoteRequest(quint8 requestId) const
{
    std::vector<StockCode> codes;
    // Rows without a stock are skipped, so the count in the head is that of the codes written and
    // not that of the rows. For 20 stocks the packet is 20 x 8 + 28 = 188 bytes long.
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        if (const StockRecord* stock = GetRowStock(row))
            codes.push_back(stock->stockCode);
    }
    if (codes.empty())
        return {};
    // The count at 16, the codes from 20, and one unit more: count x 8 + 28 bytes.
    RequestHead head = MakeRequestHead(RequestType::RealTime, requestId, codes.front());
    head.kind = ConnectionKind::Quote;
    head.count = quint16(codes.size());
    ByteWriter out;
    head.Write(out);
    for (const StockCode& code : codes)
        code.Write(out);
    return out.Zeros(kBodyUnit).Take();
}

void CGridTablePyrBase::SetColumnText(int row, ColumnId id, const QString& text, int flags)
{
    const int column = GetColumnIndexById(id);
    if (column < 0)
        return;
    // The sign of these texts is shown, as well as coloured: where the column hides a leading mark, it is doubled.
    const CQXGridCell* header = GetColumnObject(column);
    // Only texts that begin with a sign are compared with what the column would show. If the
    // column would show +1.20 without its plus, the cell is given ++1.20, so that one plus is left
    // after the first is dropped.
    const bool marked = text.startsWith('+') || text.startsWith('-');
    const bool hidden = marked && header && GetShownText(text, header->GetFlags()) != text;
    SetCellText(row, column, hidden ? text.front() + text : text, flags);
}

void CGridTablePyrBase::FitColumnsOnce()
{
    // The first rows that come decide the widths; after that they are the user's.
    if (std::exchange(m_columnsFitted, true))
        return;
    FitColumnsToTexts();
}

// ---- the themes

CGridTablePyrNews::CGridTablePyrNews(QWidget* parent) : CGridTablePyrBase(parent)
{
    // A retry while the code tables are renewed.
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { ScheduleFocusChange(0, 0); });
}

void CGridTablePyrNews::SetupColumns(const QString& /*columnSet*/)
{
    for (int id = kFirstThemeColumn; id <= kLastThemeColumn; ++id)
        AddColumnById(ColumnId(id));
}

void CGridTablePyrNews::RefreshAfterUpdate(const PageParam& page)
{
    SetPageParam(page);
    InitGrid();
    // The total includes the fixed rows: one fixed row and 45 records give 46. The records survive
    // the InitGrid above, so the list can be shown again without a new request.
    BuildPages(GetFixedRowCount() + int(m_records.size()), GetFocusDataIndex());
}

RequestList CGridTablePyrNews::BuildPageRequest(quint8 requestId)
{
    return {BuildPyrRequest(PyrFunction::Themes, requestId, MakeRequestHead(RequestType::PushRegistration, 0).owner)};
}

void CGridTablePyrNews::RequestPageData()
{
    const quint8 requestId = NextRequestId();
    SendRequestBatch(requestId, BuildPageRequest(requestId), {}, kServiceFlags | send_flag::kIncremental);
}

void CGridTablePyrNews::OnCommData(const Answer& answer)
{
    const std::optional<PyrAnswer> parsed = ParseOwnAnswer(answer);
    if (!parsed)
        return;
    // An empty list of themes leaves the present rows alone; only the answer NoData clears them.
    // The records have to be replaced before BuildPages, whose total is taken from them.
    if (parsed->function == PyrFunction::Themes && !parsed->themes.empty()) {
        m_records = parsed->themes;
        BuildPages(GetFixedRowCount() + int(m_records.size()), GetFocusDataIndex());
        FitColumnsOnce();
        InvalidateGrid();
    } else if (parsed->function == PyrFunction::NoData) {
        m_records.clear();
        DeleteNonFixedRows();
        InvalidateGrid();
    }
}

void CGridTablePyrNews::OnScrolled()
{
    if (IsFrontPage())
        ScheduleFocusChange(0, 0);
}

void CGridTablePyrNews::FillRow(int row, int dataIndex)
{
    if (dataIndex < 0 || dataIndex >= int(m_records.size()))
        return;
    const ThemeRecord& record = m_records[dataIndex];
    // The theme's id is kept in the data of the row's first cell, from where OnFocusChanged reads
    // it for the other panes' requests.
    GetCell(row, 0)->data = record.id;
    const QStringList cells = ThemeCells(record);
    for (int i = 0; i < cells.size(); ++i)
        SetColumnText(row, ColumnId(kFirstThemeColumn + i), cells[i]);
}

// Passes the focused theme on. It checks the front page first, then the code tables, then that the
// focus is on a row with a record, and it builds one batch from all the other panes under a single
// request id.
void CGridTablePyrNews::OnFocusChanged(int /*a*/, int /*b*/)
{
    if (!IsFrontPage())
        return;
    // While the child frame renews the code tables of Shanghai and Shenzhen, again in 200 ms.
    if (!AreCodeTablesReady()) {
        // The timer leads back here through ScheduleFocusChange, so the next try comes after 200 +
        // 80 = 280 ms. It reads the focus anew, and therefore uses the theme that is in focus by
        // then.
        m_retryTimer.start();
        return;
    }
    m_retryTimer.stop();
    const int row = GetFocusCell().row;
    CChildFramePyr* frame = GetPyrFrame();
    // GetFocusDataIndex counts the fixed rows, the records do not. With one fixed row, data index
    // 1 is record 0; the header gives a negative index and is turned away below.
    const int index = GetFocusDataIndex() - GetFixedRowCount();
    if (!frame || row < GetFixedRowCount() || row >= GetRowCount() || index < 0 || index >= int(m_records.size()))
        return;
    const auto theme = std::int32_t(GetCell(row, 0)->data);
    const quint8 requestId = NextRequestId();
    RequestList batch;
    const CViewPyrPane* own = GetPane();
    for (CViewPyrPane* pane : frame->PageViews()) {
        // The grid's own pane is left out, since the theme list does not depend on which of its
        // rows has the focus.
        if (pane != own)
            pane->AddThemeRequests(theme, requestId, batch);
    }
    if (!batch.empty())
        SendRequestBatch(requestId, std::move(batch), {}, kServiceFlags | send_flag::kIncremental);
}

// ---- the affected stocks

CGridTableAffectedStock::CGridTableAffectedStock(QWidget* parent) : CGridTablePyrBase(parent) {}

// The grid asks nothing of its rows while it goes.
CGridTableAffectedStock::~CGridTableAffectedStock() = default;

void CGridTableAffectedStock::SetupColumns(const QString& columnSet)
{
    CGridTableReport::SetupColumns(columnSet);
    // The four columns below are a fallback for when the report sets up none from the column set.
    if (GetColumnCount() > 0)
        return;
    for (const ColumnId id : {Column::Code, Column::Name, Column::Last, Column::ChangePercent})
        AddColumnById(id);
}

// Goes past CGridTablePyrBase on purpose: its version clears each row's stock and then calls
// FillRow, which does nothing in this grid, so the rows would stay blank.
void CGridTableAffectedStock::SetRowRange(PageRange page)
{
    // The report's own rows: its stocks, their quotes and its sorting.
    CGridTableReport::SetRowRange(page);
}

void CGridTableAffectedStock::OnScrolled()
{
    // A page change while the page is in front asks the quotes of the rows now in sight.
    if (IsHeaderSorted())
        CGridTableReport::OnScrolled();
    else
        RequestPageData();
}

void CGridTableAffectedStock::RequestPageData()
{
    if (!IsFrontPage())
        return;
    // Under the id of the theme's requests, whose answers stay current; the page's pushes become those of the rows
    // in sight.
    RequestCycle cycle = RequestCycle::Continue();
    cycle.flags &= ~send_flag::kIncremental;
    // The packets are built with the cycle's own id, so that they match the rest of the cycle. The
    // temporary list lives until the loop ends, which allows its packets to be moved out.
    for (QByteArray& packet : BuildPageRequest(cycle.id))
        cycle.Add(std::move(packet));
    for (const StockCode& code : CollectVisibleStocks())
        cycle.AddStock(code);
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
}

RequestList CGridTableAffectedStock::BuildItemRequest(quint8 requestId, std::int32_t theme)
{
    if (theme == 0)
        return {};
    return {BuildPyrRequest(PyrFunction::AffectedStocks, requestId,
                            MakeRequestHead(RequestType::PushRegistration, 0).owner, theme)};
}

RequestList CGridTableAffectedStock::BuildPageRequest(quint8 requestId)
{
    // While a header sort is on, the report builds the request; otherwise the grid asks for the
    // quotes of the rows it shows.
    if (IsHeaderSorted())
        return CGridTableReport::BuildPageRequest(requestId);
    QByteArray quotes = BuildVisibleQuoteRequest(requestId);
    // With no stock in sight the list itself is empty, rather than holding one empty packet that
    // would be sent.
    return quotes.isEmpty() ? RequestList{} : RequestList{std::move(quotes)};
}

void CGridTableAffectedStock::RefreshAfterUpdate(const PageParam& page)
{
    SetPageParam(page);
    if (!GetMainHost())
        return;
    if (GetColumnCount() == 0)
        InitGrid();
    // The rows are plain pointers into m_stocks, which keeps ownership; an index record added
    // below belongs to the code tables. Erasing from this vector hides a stock but leaves its copy
    // in m_stocks.
    std::vector<const StockRecord*> rows;
    for (const auto& stock : m_stocks)
        rows.push_back(stock.get());
    // The index is added only beside other stocks, so a theme without stocks gives an empty grid
    // and not a lone index row.
    if (!rows.empty()) {
        // A page of the stock-index futures' contracts shows their index as well.
        if (page.stock.marketType == kMarketIndexFuturesContracts) {
            if (const StockRecord* index = FindStockRecord(kIndexFuturesIndex))
                rows.push_back(index);
        }
        std::erase_if(rows, [](const StockRecord* stock) {
            return stock->stockCode.marketType == 0 || stock->stockCode.GetTrimmedCode().isEmpty();
        });
    }
    SetRowItems(std::move(rows));
}

void CGridTableAffectedStock::TakeStocks(const std::vector<StockCode>& codes)
{
    // The grid's rows point at the copies in m_stocks, so they are taken away before the copies
    // are destroyed. In the other order the grid would hold dangling pointers for a moment.
    SetRowItems({});
    m_stocks.clear();
    for (const StockCode& code : codes) {
        const StockRecord* stock = GetStockRecord(code);
        // Codes that the tables do not know, or know without a name, get no row. If three of ten
        // codes are unknown, seven stocks remain, in the order of the answer.
        if (stock && !stock->name.isEmpty())
            m_stocks.push_back(std::make_unique<StockRecord>(*stock));
    }
    // The rows have to stand before the quotes are asked for, because the request is built from
    // the stocks of the visible rows.
    RefreshAfterUpdate(GetPageParam());
    RequestPageData();
}

void CGridTableAffectedStock::OnCommData(const Answer& answer)
{
    // An answer of the service ends here whatever its function, so its bytes are not handed to the
    // report as quotes.
    if (const std::optional<PyrAnswer> parsed = ParseOwnAnswer(answer)) {
        if (parsed->function == PyrFunction::AffectedStocks) {
            TakeStocks(parsed->stocks);
        } else if (parsed->function == PyrFunction::NoData) {
            SetRowItems({});
            m_stocks.clear();
            DeleteNonFixedRows();
            InvalidateGrid();
        }
        return;
    }
    // Pushed quotes and the answers to the grid's own quote requests.
    CGridTableReport::OnCommData(answer);
}

// ---- the viewpoints

namespace {

/// Three 16 x 16 images on white, the mask colour.
constexpr char kCellImages[] = ":/kav/infoservice/viewpoint_marks.svg";
constexpr QSize kCellImageSize{16, 16};

} // namespace

CGridTablePyrViewPoint::CGridTablePyrViewPoint(QWidget* parent) : CGridTablePyrBase(parent), m_tip(new CQXDataTip(this))
{
    // Its images become those from which every grid's cells take theirs.
    CQXGridCtrl::SetCellImageList(std::make_shared<const ImageStrip>(QImageReader(kCellImages).read(), kCellImageSize,
                                                                     Color::Rgb(255, 255, 255)));
    CQXDataTip::SetHoverDelay(100);
    // A list request that waits for the code tables.
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { RequestPageData(); });
}

CGridTablePyrViewPoint::~CGridTablePyrViewPoint() = default;

void CGridTablePyrViewPoint::SetupColumns(const QString& /*columnSet*/)
{
    for (int id = kFirstViewpointColumn; id <= kLastViewpointColumn; ++id)
        AddColumnById(ColumnId(id));
}

void CGridTablePyrViewPoint::RefreshAfterUpdate(const PageParam& page)
{
    SetPageParam(page);
    InitGrid();
    BuildPages(GetFixedRowCount() + int(m_records.size()), GetFocusDataIndex());
}

RequestList CGridTablePyrViewPoint::BuildModeRequest(quint8 requestId, bool single) const
{
    if (!single)
        return {BuildPyrRequest(PyrFunction::Viewpoints, requestId,
                                MakeRequestHead(RequestType::PushRegistration, 0).owner)};
    QByteArray quotes = BuildVisibleQuoteRequest(requestId);
    return quotes.isEmpty() ? RequestList{} : RequestList{std::move(quotes)};
}

// Asks for the whole list under a new id. Until the tables are complete it only starts the retry
// timer, which calls this method again every 200 ms.
void CGridTablePyrViewPoint::RequestPageData()
{
    // The codes of the list name no market: they wait for complete code tables.
    if (!AreCodeTablesReady()) {
        m_retryTimer.start();
        return;
    }
    m_retryTimer.stop();
    const quint8 requestId = NextRequestId();
    SendRequestBatch(requestId, BuildModeRequest(requestId, false), {}, kServiceFlags | send_flag::kIncremental);
}

// Lists the stocks in row order, and one that has several viewpoints in sight appears several
// times. OnFocusChanged adds them to its request cycle.
std::vector<StockCode> CGridTablePyrViewPoint::CollectVisibleStocks() const
{
    std::vector<StockCode> codes;
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        if (const StockRecord* stock = GetRowStock(row))
            codes.push_back(stock->stockCode);
    }
    return codes;
}

void CGridTablePyrViewPoint::OnCommData(const Answer& answer)
{
    if (const std::optional<PyrAnswer> parsed = ParseOwnAnswer(answer)) {
        if (parsed->function == PyrFunction::Viewpoints && !parsed->viewpoints.empty()) {
            // Both lists are filled side by side, since FillRow takes the record and the stock at
            // the same index. A viewpoint whose stock is not found is left out of both: 12
            // received with 2 unknown give 10 entries in each.
            std::vector<std::unique_ptr<StockRecord>> stocks;
            std::vector<ViewpointRecord> records;
            for (const ViewpointRecord& record : parsed->viewpoints) {
                // The code has no market: the code table's first stock of that code.
                const StockRecord* stock = FindStockRecord(record.Code());
                if (!stock || stock->name.isEmpty())
                    continue;
                stocks.push_back(std::make_unique<StockRecord>(*stock));
                records.push_back(record);
            }
            // The rows point into the copies: they go first.
            SetRowCount(GetFixedRowCount());
            m_stocks = std::move(stocks);
            m_records = std::move(records);
            BuildPages(GetFixedRowCount() + int(m_records.size()), GetFocusDataIndex());
            FitColumnsOnce();
            InvalidateGrid();
        } else if (parsed->function == PyrFunction::NoData) {
            // As with a new list, the rows go before the copies they point to.
            SetRowCount(GetFixedRowCount());
            m_stocks.clear();
            m_records.clear();
            DeleteNonFixedRows();
            InvalidateGrid();
        }
        return;
    }
    // A push is recognised by IsCodeListAnswer alone, while an answer to a request also has to be
    // real-time data, addressed to this grid and current. Everything else is dropped.
    const bool pushed = IsCodeListAnswer(answer);
    const bool answered = answer.head.type == RequestType::RealTime && IsOwnAnswer(answer) && IsCurrentAnswer(answer);
    if (!pushed && !answered)
        return;
    for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
        if (entry.code.marketType != 0 && !entry.code.GetTrimmedCode().isEmpty())
            WriteQuote(entry, pushed ? kPushedQuote : kAnsweredQuote);
    }
    // Pushed quotes start the grid's redraw time anew; the answer to its own request is drawn at once.
    if (pushed)
        RestartRedrawTimer();
    else
        InvalidateGrid();
}

void CGridTablePyrViewPoint::WriteQuote(const RealTimeEntry& entry, int flags)
{
    // A pushed quote makes the cells it writes flash; the answer to the grid's own request only
    // redraws them.
    const int cellFlags = flags == kPushedQuote ? CellWrite::Redraw | CellWrite::Flash : CellWrite::Redraw;
    // The loop runs through all rows and does not stop at the first match, because several
    // viewpoints can be about the same stock.
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
        const StockRecord* stock = GetRowStock(row);
        if (!stock || !IsSameStockCode(stock->stockCode, entry.code))
            continue;
        // The lower bound of 1 keeps a unit of zero out of the price and turnover calculations
        // that follow.
        const int unit = std::max(1, GetPriceUnit(stock->stockCode));
        const int decimals = GetPriceDecimals(stock->stockCode);
        const std::int64_t last = entry.quote.fields[3];
        const std::int64_t close = stock->prevClose;
        if (const int column = GetColumnIndexById(kViewpointLast); column >= 0)
            SetCellNumber(row, column, last, close, unit, decimals, cellFlags);
        // The change in per cent, with the stock's own price decimals; 0 while either price is unknown.
        const bool known = last != 0 && close != 0;
        // With last 1050 and close 1000 the numerator is (1050 - 1000) x 100 = 5000, which over
        // 1000 is 5 per cent. The test above also keeps a previous close of 0 from becoming the
        // divisor; two decimals then give 0.00%.
        SetColumnText(row, kViewpointChange,
                      known ? FormatIntNumberText((last - close) * 100, 0, int(close), decimals, NumberFlag::Percent)
                            : QString::asprintf("%.*f%%", decimals, 0.0),
                      cellFlags);
        const double turnover = GetQuoteFieldValue(&entry.quote, &entry.common, stock, unit, kTurnoverField);
        SetColumnText(row, kViewpointTurnover, QString::asprintf("%.2f", turnover), cellFlags);
    }
}

void CGridTablePyrViewPoint::OnScrolled()
{
    if (IsFrontPage())
        ScheduleFocusChange(1, 0);
}

void CGridTablePyrViewPoint::FillRow(int row, int dataIndex)
{
    if (dataIndex < 0 || dataIndex >= int(m_records.size()))
        return;
    const ViewpointRecord& record = m_records[dataIndex];
    const StockRecord& stock = *m_stocks[dataIndex];
    // The row points at the grid's own copy, not at the code table's record. WriteQuote and the
    // quote requests find their rows by this pointer; the three quote columns stay empty until a
    // quote for it arrives.
    GetRow(row)->stock = &stock;
    const ViewpointCells cells = FormatViewpointCells(record);
    SetColumnText(row, 11764, cells.date);
    SetColumnText(row, 11765, stock.GetCode().trimmed());
    SetColumnText(row, 11766, stock.GetName());
    SetColumnText(row, kViewpointRating, cells.text1);
    // SetColumnText ignores a column that the grid does not show, but the colour is set on the
    // cell itself and needs its own check.
    if (const int column = GetColumnIndexById(kViewpointRating); column >= 0) {
        // Colour class 1 rises, 2 falls, any other is flat.
        const ColorId colour = record.colourClass == 1   ? ColorId::Up
                               : record.colourClass == 2 ? ColorId::Down
                                                         : ColorId::Flat;
        GetCell(row, column)->color = SchemeColor(colour).ToQColor();
    }
    SetColumnText(row, 11768, cells.text2);
    SetColumnText(row, 11769, cells.attention);
    SetColumnText(row, 11770, cells.text3);
    SetColumnText(row, 11771, cells.value1);
    SetColumnText(row, 11772, cells.range);
}

// Starts a new cycle, lets the other panes add what they need for the stock, then adds this grid's
// part and sends all of it together. Without a stock in the focused row nothing is sent, not even
// the quotes asked for by a = 1.
void CGridTablePyrViewPoint::OnFocusChanged(int a, int /*b*/)
{
    if (!IsFrontPage())
        return;
    const StockRecord* stock = RowStock(GetFocusCell().row);
    CChildFramePyr* frame = GetPyrFrame();
    if (!stock || !frame)
        return;
    RequestCycle cycle = RequestCycle::Next();
    const CViewPyrPane* own = GetPane();
    for (CViewPyrPane* pane : frame->PageViews()) {
        if (pane != own)
            pane->FollowStock(*stock, cycle);
    }
    if (a == 1) {
        // Only the quote packet depends on a. The visible stocks are added to the cycle below in
        // either case, so a plain focus move keeps them in it.
        for (QByteArray& packet : BuildModeRequest(cycle.id, true))
            cycle.Add(std::move(packet));
    }
    for (const StockCode& code : CollectVisibleStocks())
        cycle.AddStock(code);
    if (CWekMainHost* host = GetMainHost())
        host->AddHostRequests(cycle);
    cycle.Send();
}

void CGridTablePyrViewPoint::mouseMoveEvent(QMouseEvent* event)
{
    CGridTablePyrBase::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    const GridCellId cell = HitTestCell(point);
    // The same mapping from row to record as in SetRowRange; -1 stands for no current page and
    // makes the test below hide the tip.
    const int index =
        GetCurrentPage() ? cell.row - GetFixedRowCount() + GetCurrentPage()->first - GetFixedRowCount() : -1;
    if (cell.row < GetFixedRowCount() || GetColumnId(cell.column) != kViewpointRating || index < 0 ||
        index >= int(m_records.size())) {
        m_tip->Hide();
        return;
    }
    const ViewpointRecord& record = m_records[index];
    const QString text = QString("%1 %2").arg(record.text1, record.description);
    // Mouse moves come in quick succession, so a tip that already shows this text is left where it
    // is instead of being shown again at every step.
    if (m_tip->isVisible() && m_tip->GetText() == text)
        return;
    m_tip->ShowTip(mapToGlobal(point), {}, text, this, TipFlag::None);
}

// ---- the table window

QString PyrTabTitle(PageKind kind)
{
    switch (kind) {
    case PageKind::ThemeNews: return "今日题材";
    case PageKind::Viewpoints: return "明星观点";
    case PageKind::AffectedStocks: return "影响个股";
    default: return {};
    }
}

namespace {

// The grid is made without a parent and handed to the table window's base class. Any kind other
// than the first two gets the grid of affected stocks, even one for which PyrTabTitle has no
// title.
CGridTablePyrBase* MakeGrid(PageKind kind)
{
    switch (kind) {
    case PageKind::ThemeNews: return new CGridTablePyrNews;
    case PageKind::Viewpoints: return new CGridTablePyrViewPoint;
    default: return new CGridTableAffectedStock;
    }
}

} // namespace

CPyrTableWnd::CPyrTableWnd(PageKind kind, int windowId, QWidget* parent)
    : CTableBaseWnd(parent, MakeGrid(kind)), m_kind(kind), m_windowId(windowId)
{
    SetControlId(this, windowId);
}

void CPyrTableWnd::ShowPage(const PageParam& page)
{
    // The title follows the kind of the page given, while the grid was chosen by m_kind in the
    // constructor. The two agree for pages that Suits accepts.
    ShowOneTab(PyrTabTitle(page.kind), page, 0);
    ShowTabBar(false);
}

QString CPyrTableWnd::GetTitle() const
{
    return PyrTabTitle(m_kind);
}

// Null when there is no active grid or when it is of another class; qobject_cast accepts a null
// pointer.
CGridTablePyrBase* CPyrTableWnd::Grid() const
{
    return qobject_cast<CGridTablePyrBase*>(GetActiveGrid());
}

RequestList CPyrTableWnd::BuildItemRequest(quint8 requestId, std::int32_t item)
{
    CGridTablePyrBase* grid = Grid();
    // The call is virtual: the grid of affected stocks gives a request for a theme other than 0,
    // while the other two keep the base's empty list.
    return grid ? grid->BuildItemRequest(requestId, item) : RequestList{};
}

} // namespace kav
