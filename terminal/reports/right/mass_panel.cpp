/*
 * Lists the big trades of a stock's market whose size lies within a band the user sets. The panel
 * asks the grid for a request; the server's list then replaces the rows, while pushed trades are
 * added to them. Both kinds pass the same band test, become rows with ready-made texts, and are
 * sorted and copied into the table cells. The band is shared by the request, the filter and the
 * panel's title, so a change to it must be followed by a new request and a repaint. The kept rows
 * stand in the same order as the table's rows below the header, and a clicked row is looked up
 * through that order.
 */
#include "reports/right/mass_panel.h"

#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/request_cycle.h"
#include "formula/records/channels.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/markets/market_type.h"
#include "foundation/pages/drag_data.h"
#include "foundation/settings/app_profile.h"
#include "grid/control/cell_text.h"
#include "grid/table/grid_table.h"
#include "platform/gbk.h"
#include "platform/gui/commands.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace kav {
namespace {

constexpr char kSection[] = "UserData";
constexpr char kBeginKey[] = "MassClassBegin";
constexpr char kEndKey[] = "MassClassEnd";
constexpr int kRequestBody = 144;
constexpr int kRecordsOffset = 148;
// Listed and pushed records differ in size and field order, so TakeList and TakePush each read
// their own form. The reads there must stay within these sizes.
constexpr int kRecordSize = 24;
constexpr int kPushRecordSize = 20;
// A number of deals outside 1 to this bound leaves its cell blank.
constexpr int kMaxDeals = 999998;
constexpr auto kRefreshAfter = std::chrono::seconds(100);

/// The market of a request: sub-types 0, 3 and 4 ask as sub-type 1.
std::uint16_t RequestMarket(MarketType market)
{
    // The low four bits are the sub-type: 0x1103 is asked for as 0x1101, while 0x1102 stays as it
    // is.
    const int subtype = market & 0xF;
    return std::uint16_t(subtype == 0 || subtype == 3 || subtype == 4 ? (market & ~0xF) | 1 : market);
}

/// Shares per lot of a pushed trade: futures count in contracts.
int UnitsPerLot(const StockCode& code)
{
    // The sub-type is masked off, so that each sub-type of this market counts in contracts.
    if ((code.marketType & ~0xF) == 0x4000)
        return 1;
    const int lot = GetLotSizeOfStock(code);
    // A missing lot size falls back to 100, so the result can be used as a divisor.
    return lot > 0 ? lot : 100;
}

/// Only while the trading day of the stock's market is known.
QString TimeText(const StockRecord& stock, int minute)
{
    const std::optional<MarketDayTimeRange> day = GetMarketDayTimeRange(stock);
    return day ? FormatTradeMinuteTime(minute, day->morningLength, day->afternoonStart, day->morningStart) : QString();
}

} // namespace

// Only the two bounds are stored. The defaults of 4 and 8 are in hundreds of lots, that is 400 up
// to 800 lots. The market and the server's block start afresh with each grid.
MassClassSettings MassClassSettings::Load()
{
    MassClassSettings band;
    // The bounds are 16-bit; a stored value beyond that range is held at its edge rather than wrapped.
    const auto bound = [](int value) { return std::int16_t(std::clamp<int>(value, INT16_MIN, INT16_MAX)); };
    band.lower = bound(GetProfileInt(kSection, kBeginKey, 4));
    band.upper = bound(GetProfileInt(kSection, kEndKey, 8));
    return band;
}

void MassClassSettings::Save() const
{
    WriteProfileInt(kSection, kBeginKey, lower);
    WriteProfileInt(kSection, kEndKey, upper);
}

CDlgMassSetting::CDlgMassSetting(int lower, int upper, QWidget* parent) : CWekBaseDialog(10104, parent)
{
    setWindowTitle("大单级别设置");
    auto* layout = new QFormLayout(this);
    m_lower = SetControlId(new QLineEdit(QString::number(lower), this), 10266);
    m_upper = SetControlId(new QLineEdit(QString::number(upper), this), 10267);
    // The validator admits numbers that CheckBand refuses, such as 1 or 31000; those are answered
    // with a message on OK.
    for (QLineEdit* edit : {m_lower, m_upper}) {
        // Digits only; the opener keeps the bounds in 16 bits.
        edit->setValidator(new QIntValidator(0, 32767, edit));
        edit->setAlignment(Qt::AlignRight);
    }
    layout->addRow("大于等于", m_lower);
    layout->addRow("小于", m_upper);
    layout->addRow(new QLabel("百手", this));
    layout->addRow(CreateOkCancelRow());
}

int CDlgMassSetting::GetLower() const
{
    return m_lower->text().toInt();
}

int CDlgMassSetting::GetUpper() const
{
    return m_upper->text().toInt();
}

// Returns an empty text for a valid band, else the message to show. The order of the bounds is
// reported first: 9 and 3 give the first message, 2 and 8 the second. The dialog and ApplyBand
// both rely on this test.
QString CDlgMassSetting::CheckBand(int lower, int upper)
{
    // Equal bounds are refused because the upper one is exclusive and nothing could fall between
    // them.
    if (lower >= MassClassSettings::kMinimum && lower < upper && upper <= MassClassSettings::kMaximum)
        return {};
    return lower >= upper ? "您设置的区间不是有效区间，右区间必须大于左区间！"
                          : "您设置的区间不是有效区间，有效区间为：〔4 - 30000 百手〕";
}

void CDlgMassSetting::OnOK()
{
    // An empty bound is no number: the dialog stays open for it.
    bool lowerRead = false;
    bool upperRead = false;
    const int lower = m_lower->text().toInt(&lowerRead);
    const int upper = m_upper->text().toInt(&upperRead);
    // With both fields unreadable the focus goes to the lower one.
    if (!lowerRead || !upperRead) {
        (lowerRead ? m_upper : m_lower)->setFocus();
        return;
    }
    if (const QString error = CheckBand(lower, upper); !error.isEmpty()) {
        ShowMessageBox(this, error, "错误", {.icon = MessageIcon::Error});
        return;
    }
    // Reached only with a valid band, so a caller that gets Ok can read both bounds without
    // parsing errors.
    CWekBaseDialog::OnOK();
}

// The stored band is loaded before anything else, as requests, filter and title all read it from
// the grid.
CGridMassData::CGridMassData(QWidget* parent) : CGridReportAnalysisBase(parent), m_band(MassClassSettings::Load())
{
    SetName("[个股-右小图单]");
    SetPaged(false);
    ChangeFlags(GetGridLineFlags(), GridFlag::LineMask);
    // The trades come in the order of their minutes.
    ViewState().sortDirection = true;
    InitGrid();
    RegisterAnswerWindow(this);
    // Fires once, 100 seconds after the grid is made. The grid is the timer's context, so Qt drops
    // the call if the grid is destroyed earlier.
    QTimer::singleShot(kRefreshAfter, this, &CGridMassData::OnRefreshTimer);
}

// Returns the nearest enclosing host, or null when the grid stands outside one.
CWekMainHost* CGridMassData::GetChildFrame() const
{
    for (QWidget* at = parentWidget(); at; at = at->parentWidget()) {
        if (auto* frame = dynamic_cast<CWekMainHost*>(at))
            return frame;
    }
    return nullptr;
}

// The grid does not hold the panel's stock and so cannot ask by itself; it signals the panel. A
// hidden grid, or one in a host that is not the current one, sends no signal.
void CGridMassData::OnRefreshTimer()
{
    const CWekMainHost* frame = GetChildFrame();
    if (isVisible() && (!frame || frame == GetMainHost()))
        emit RefreshDue();
}

CGridMassData::~CGridMassData()
{
    UnregisterAnswerWindow(this);
}

// The columns are fixed and the given set is ignored. AddRow prepares texts for these ids, except
// for the name, which ShowRows takes from the stock.
void CGridMassData::SetupColumns(const QString& /*columnSet*/)
{
    DeleteHeaderCells(-1, -1);
    for (const ColumnId id : {Column::TickTime, Column::Name, Column::Last, Column::LastVolume, Column::TickCount})
        AddColumnById(id);
}

const Font* CGridMassData::GetFontOverride() const
{
    return &SchemeFont(FontId::SideTable);
}

void CGridMassData::DrawCellContent(QPainter& painter, const GridItem& item)
{
    DrawSideGridCell(*this, painter, item);
}

void CGridMassData::DrawRowRange(int first, int last, bool, Qt::KeyboardModifiers keys)
{
    CGridReportAnalysisBase::DrawRowRange(first, last, false, keys);
}

// Narrows to 16 bits without a check, so the caller must have passed the bounds through CheckBand,
// as ApplyBand does.
void CGridMassData::SetBand(int lower, int upper)
{
    m_band.lower = std::int16_t(lower);
    m_band.upper = std::int16_t(upper);
}

// The bounds are in hundreds of lots, the lower one inclusive and the upper one exclusive. With 4
// and 8, trades of 400 and 799 lots are in and one of 800 is out.
bool CGridMassData::InBand(std::int64_t lots) const
{
    return m_band.lower * 100LL <= lots && lots < m_band.upper * 100LL;
}

// Builds the request and empties the list to await its answer. The result is empty when there is
// nothing to ask. Mode 0 asks only when the market has changed; the panel's other modes, 1 for the
// timed refresh and 2 for a new band, ask in any case.
QByteArray CGridMassData::BuildPageRequest(const StockRecord& stock, std::uint8_t requestId, int mode)
{
    // A lower bound of 0 can come from the stored settings and means that no list is asked for.
    if (m_band.lower == 0)
        return {};
    const MarketType market = stock.stockCode.marketType;
    // The list belongs to a market, not to a stock, so moving to another stock of the same market
    // keeps it.
    if (mode == 0 && market == m_band.market)
        return {};
    ClearRows();
    ShowRows();
    m_band.requestFlag = 1;
    // The stock's own market is kept, not the one RequestMarket puts into the packet; otherwise
    // the comparison above would fail for the sub-types it replaces.
    m_band.market = market;
    // The block starts as zeros in each request, and TakeList fills it from the answer.
    m_band.serverBlock.fill(0);
    ByteWriter body;
    // The order of these writes is the layout of the body: bounds, block, flag, market, then
    // padding to the fixed length.
    body.I16(m_band.lower)
        .I16(m_band.upper)
        .Bytes(QByteArrayView(m_band.serverBlock.data(), m_band.serverBlock.size()));
    body.I32(m_band.requestFlag).U16(RequestMarket(market)).PadTo(kRequestBody);
    return BuildRequest(
        {.type = RequestType::MassData, .requestId = requestId, .owner = m_owner.Value(), .stock = stock.stockCode},
        body);
}

// A list must be current and belong to this grid. Pushed trades are recognised by their bytes and
// answer no request, so they are tested for neither.
void CGridMassData::OnAnswer(const Answer& answer)
{
    if (answer.head.type == RequestType::MassData && IsCurrentAnswer(answer) && IsMyAnswer(answer, m_owner.Value()))
        TakeList(answer);
    else if (IsBigTradePush(answer.bytes))
        TakePush(answer);
}

void CGridMassData::TakeList(const Answer& answer)
{
    ByteReader in = ByteReader(answer.bytes).At(16);
    const QByteArrayView block = in.Bytes(MassClassSettings::kServerBlockSize);
    const std::int32_t count = in.I32();
    // An empty or cut-off answer leaves the rows alone; the request has already cleared the former
    // list.
    if (!in.Ok() || count < 1)
        return;
    std::copy(block.begin(), block.end(), m_band.serverBlock.begin());
    // The list replaces all rows, including trades pushed since the request went out.
    ClearRows();
    // Read from a fixed offset instead of on from the count, so the position does not depend on
    // the reads above.
    for (ByteReader record : ByteReader(answer.bytes).At(kRecordsOffset).RecordsUpTo(count, kRecordSize)) {
        BigTrade trade{.minute = record.I32()};
        trade.code = StockCode::Read(record);
        trade.price = record.I32();
        trade.lots = record.I32();
        trade.deals = record.I32();
        // Tested here as well, so that a list asked for with other bounds adds no row outside the
        // present band.
        if (!InBand(trade.lots))
            continue;
        // A row needs the stock's name and previous close, so trades of stocks without a record
        // are left out.
        if (const StockRecord* stock = GetStockRecord(trade.code))
            AddRow(trade, *stock);
    }
    // Sorting also writes the table, so it is done once after the last record.
    SortByColumnId(Column::TickTime);
}

// Adds pushed trades to the rows already there. Their records hold shares instead of lots and no
// number of deals.
void CGridMassData::TakePush(const Answer& answer)
{
    ByteReader in = ByteReader(answer.bytes).At(16);
    // The count of this form is 16 bits; the records follow it.
    const std::uint16_t count = in.U16();
    if (!in.Ok() || count == 0)
        return;
    bool taken = false;
    for (ByteReader record : in.RecordsUpTo(count, kPushRecordSize)) {
        BigTrade trade{.code = StockCode::Read(record)};
        record.Skip(2);
        trade.minute = record.I16();
        trade.price = record.I32();
        const std::uint32_t shares = record.U32();
        // The division drops odd shares, so 45099 shares pass the band test as 450 lots. The exact
        // number is kept beside it for VolumeText.
        trade.lots = std::int32_t(shares / 100);
        trade.pushedShares = shares;
        const StockRecord* stock = GetStockRecord(trade.code);
        // The reader's state is tested after the last field, so a record cut off anywhere is
        // skipped.
        if (!record.Ok() || !stock || !InBand(trade.lots))
            continue;
        AddRow(trade, *stock);
        taken = true;
    }
    // While the grid is hidden the trades are only collected; the next sort brings them into the
    // table.
    if (taken && isVisible())
        SortByColumnId(Column::TickTime);
}

// Empties the kept rows. ShowRows must follow where the table is to lose its lines at once, as in
// BuildPageRequest.
void CGridMassData::ClearRows()
{
    ClearResults(true, true);
    m_rows.clear();
}

void CGridMassData::AddRow(const BigTrade& trade, const StockRecord& stock)
{
    // The reference holds until the next row is added, as the vector may then move its elements;
    // it is used within this call only.
    Row& row = m_rows.emplace_back(Row{trade, stock, {}});
    const auto text = [&row](ColumnId id, const QString& value) {
        row.cells[id] = AnalysisCell{.textOnly = true, .value = value};
    };
    // The time only while the trading day of the stock's market is known.
    if (const QString time = TimeText(stock, trade.minute); !time.isEmpty())
        text(Column::TickTime, time);
    // Formatted against the previous close. It is made before the volume, because VolumeText takes
    // the mark at its front.
    const QString price =
        FormatIntNumberText(trade.price, stock.prevClose, GetPriceUnit(trade.code), GetPriceDecimals(trade.code));
    text(Column::Last, price);
    text(Column::LastVolume, VolumeText(trade, price));
    text(Column::TickCount,
         trade.deals >= 1 && trade.deals <= kMaxDeals ? FormatIntNumberText(trade.deals, 0, 1, 0) : QString());
}

// Sorts the kept rows in the direction held by the view state, then writes the table anew.
void CGridMassData::SortByColumnId(int columnId)
{
    const bool ascending = ViewState().sortDirection;
    const auto cell = [columnId](const Row& row) {
        const auto found = row.cells.find(columnId);
        // A row may lack a cell, such as the time of an unknown trading day; it then counts as
        // empty text.
        return found == row.cells.end() ? QString() : found->second.value;
    };
    const auto before = [&](const Row& a, const Row& b) {
        // Compared by the minute itself, so rows without a time text are still placed correctly.
        if (columnId == Column::TickTime)
            return a.trade.minute < b.trade.minute;
        // Compared as GBK bytes, where the common Chinese characters stand in pinyin order, unlike
        // in Unicode.
        if (columnId == Column::Name)
            return ToGbk(a.stock.GetName()) < ToGbk(b.stock.GetName());
        // The marks of colour and sign aside, the figures rank by their value.
        return kav::GetCellNumber(cell(a)) < kav::GetCellNumber(cell(b));
    };
    // Descending order swaps the two rows instead of negating the result. Equal rows then compare
    // as equal both ways, and the stable sort keeps them in their former order.
    std::ranges::stable_sort(m_rows,
                             [&](const Row& a, const Row& b) { return ascending ? before(a, b) : before(b, a); });
    ShowRows();
}

// Brings the table in line with the kept rows: surplus rows go from the end, existing ones are
// written over, and missing ones are appended.
void CGridMassData::ShowRows()
{
    while (GetRowCount() > GetFixedRowCount() + int(m_rows.size()))
        DeleteRow(GetRowCount() - 1);
    int at = GetFixedRowCount();
    for (const Row& row : m_rows) {
        if (at >= GetRowCount())
            InsertRow(QString());
        for (int column = 0; column < GetColumnCount(); ++column) {
            const ColumnId id = GetColumnId(column);
            const auto found = row.cells.find(id);
            SetItemText(at, column,
                        id == Column::Name         ? row.stock.GetName()
                        : found != row.cells.end() ? found->second.Display()
                                                   : QString());
        }
        ++at;
    }
    // The focus stays on its row while that row is still there, else it goes to the last one.
    if (!m_rows.empty() && (GetFocusCell().row < GetFixedRowCount() || GetFocusCell().row >= GetRowCount()))
        MoveFocusCell({GetRowCount() - 1, std::max(GetFocusCell().column, GetFixedColumnCount())});
    FitColumns();
    UpdateScrollBars();
    InvalidateGrid();
}

void CGridMassData::resizeEvent(QResizeEvent* event)
{
    CGridReportAnalysisBase::resizeEvent(event);
    FitColumns();
}

// Gives each column the width of its widest text plus padding, then stretches the columns to the
// grid's width. A widest text of 50 pixels gives 56 before stretching. It has to run again after
// the texts or the size change.
void CGridMassData::FitColumns()
{
    // The rows at the top are enough to size by: the same kinds of text follow.
    constexpr int kRowsMeasured = 64;
    constexpr int kPadding = 6;
    const int rows = std::min(GetRowCount(), GetFixedRowCount() + kRowsMeasured);
    for (int column = 0; column < GetColumnCount(); ++column) {
        int needed = 0;
        for (int row = 0; row < rows; ++row)
            needed = std::max(needed, GetCellFont(row, column).TextSize(GetItemText(row, column)).width());
        SetColumnWidth(column, needed + kPadding);
    }
    StretchColumnsToWidth();
}

// The first character of a number text is its mark, not a digit, and is overwritten here. A pushed
// trade of 45000 shares with a lot size of 100 shows 450, marked like its price; a listed one is
// in lots already.
QString CGridMassData::VolumeText(const BigTrade& trade, const QString& price)
{
    // A listed trade is marked rising; a pushed one takes the colour of its price.
    QString volume = trade.pushedShares ? FormatUIntNumberText(*trade.pushedShares, 0, UnitsPerLot(trade.code), 0)
                                        : FormatIntNumberText(trade.lots, 0, 1, 0);
    if (!volume.isEmpty())
        volume[0] = trade.pushedShares ? (price.isEmpty() ? QChar(' ') : price[0]) : QChar('+');
    return volume;
}

// Turns a table row into an index by leaving out the header rows, and gives null outside the list.
// The pointer leads into the kept rows, so it must not be held across a sort, an added trade or a
// clearing.
const StockRecord* CGridMassData::GetRowStock(int row) const
{
    const int index = row - GetFixedRowCount();
    return index >= 0 && index < int(m_rows.size()) ? &m_rows[index].stock : nullptr;
}

const StockRecord* CGridMassData::GetFocusStock() const
{
    return GetRowStock(GetFocusCell().row);
}

void CGridMassData::mouseDoubleClickEvent(QMouseEvent* event)
{
    OpenRow(HitTestCell(event->position().toPoint()).row);
}

bool CGridMassData::OpenByDoubleClick(int key, QPoint point)
{
    // For Enter and F5 the point says nothing about the row, so the focused one is opened.
    OpenRow(key == kEnterKey || key == kF5Key ? GetFocusCell().row : HitTestCell(point).row);
    return true;
}

void CGridMassData::OpenRow(int row)
{
    // A header row or a place below the last trade has no stock, and nothing is opened.
    const StockRecord* stock = GetRowStock(row);
    if (!stock || !window())
        return;
    // A block index opens its block's report, any other row its stock.
    if ((stock->stockCode.marketType & 0xFFF0) == kMarketLongName)
        PostDragData(window(), DragKind::BlockName, DragDataInfo::ForText(stock->GetName().trimmed()));
    else
        PostDragData(window(), DragKind::Stock, DragDataInfo::ForStock(stock->stockCode));
}

void CGridMassData::keyPressEvent(QKeyEvent* event)
{
    // + and - go to the panel, as in every grid of the right column.
    if (QWidget* panel = parentWidget(); panel && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
        // The panel gets a copy, and the original is then accepted so that Qt does not pass it up
        // to the panel a second time.
        QKeyEvent key(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(panel, &key);
        event->accept();
        return;
    }
    // The panel takes the page's keys and turns a step into a page before the grid sees them.
    CGridReportAnalysisBase::keyPressEvent(event);
}

const std::vector<std::pair<QString, int>>& CGridMassData::PanelMenuItems()
{
    static const std::vector<std::pair<QString, int>> items{
        {"明细", 40001},      {"分价图", 40002},   {"走势图", Command::HistoryTrend},
        {"大盘指数", 40004},  {"相关数值", 40045}, {"财务数据", 40041},
        {"除权/配股", 40043}, {"成本分布", 40008},
    };
    return items;
}

void CGridMassData::contextMenuEvent(QContextMenuEvent* event)
{
    // The header rows keep the plain grid's own menu.
    if (HitTestCell(event->pos()).row < GetFixedRowCount()) {
        CQXGridCtrl::contextMenuEvent(event);
        return;
    }
    // The right-hand view takes these commands; a tab that its strip does not offer is greyed.
    QMenu menu(this);
    for (const auto& [text, command] : PanelMenuItems()) {
        // Asked anew for each opening, so the entries show the present state. A command that
        // nobody answers for is greyed like a disabled one.
        CommandState state{.id = CommandId(command)};
        const bool known = QueryCommand(this, state);
        QAction* item = menu.addAction(text);
        item->setData(command);
        item->setEnabled(known && state.enabled);
        // An entry gets a check mark only if its command reports a checked state at all.
        item->setCheckable(state.checked.has_value());
        item->setChecked(state.checked.value_or(false));
    }
    // Closing the menu without a choice gives null and posts nothing.
    if (QAction* chosen = menu.exec(event->globalPos()))
        PostCommand(this, CommandId(chosen->data().toInt()));
}

CDefMassData::CDefMassData(QWidget* parent) : CDefRightBase(parent), m_settings(new QToolButton(this))
{
    m_settings->setGeometry(1, 0, 15, 15);
    m_settings->setText("…");
    m_settings->setToolTip("大单级别设置");
    m_settings->setAutoRaise(true);
    connect(m_settings, &QToolButton::clicked, this, &CDefMassData::OpenSettings);
}

// Decides over a key before the grid handles it. A key sent to the page view ends here, while a
// return of 0 leaves the key, possibly changed, to the grid.
int CDefMassData::OnParentMessage(QWidget& grid, int& key)
{
    if (!GetGrid() || &grid != GetGrid())
        return CDefRightBase::OnParentMessage(grid, key);
    // A typed Page Up goes to the page view, but an arrow turned into Page Up does not pass
    // through this switch again and pages the list itself.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F5: return SendKeyToPageView(key);
    // The list is long and the column short: a step turns a page.
    case Qt::Key_Up: key = Qt::Key_PageUp; return 0;
    case Qt::Key_Down: key = Qt::Key_PageDown; return 0;
    default: return CDefRightBase::OnParentMessage(grid, key);
    }
}

CQXGridTable* CDefMassData::CreateGrid()
{
    auto* grid = new CGridMassData(this);
    // Mode 1, because mode 0 would send nothing while the market is unchanged.
    connect(grid, &CGridMassData::RefreshDue, this, [this] { Refresh(1); });
    return grid;
}

void CDefMassData::LayoutGrid(const QRect& client)
{
    if (GetGrid())
        GetGrid()->setGeometry(client.adjusted(0, kTitleHeight, 0, 0));
}

// Shows the bounds in lots: 4 and 8 read " >= 400手 < 800手的大单".
QString CDefMassData::TitleText() const
{
    auto* grid = qobject_cast<CGridMassData*>(GetGrid());
    if (!grid)
        return {};
    return QString::asprintf(" >= %i手 < %i手的大单", grid->GetBand().lower * 100, grid->GetBand().upper * 100);
}

void CDefMassData::paintEvent(QPaintEvent* event)
{
    CDefRightBase::paintEvent(event);
    if (!GetGrid())
        return;
    // Right of the button, a band of the background colour, and the title in its reverse.
    constexpr int kButtonRoom = 20;
    constexpr int kBandHeight = 20;
    QPainter painter(this);
    const Color background = SchemeColor(ColorId::Background);
    const QRect text(kButtonRoom, 0, width() - kButtonRoom, height());
    painter.fillRect(QRect(kButtonRoom, 0, text.width(), kBandHeight), background.ToQColor());
    painter.setFont(SchemeFont(FontId::FigureText).ToQFont());
    painter.setPen(background.Reversed().ToQColor());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, TitleText());
}

// More than a query: the grid clears its rows and notes the market as asked for. The packet has to
// be sent, or a later call with mode 0 for that market would return nothing.
std::vector<QByteArray> CDefMassData::BuildPageRequest(std::uint8_t requestId, int mode)
{
    auto* grid = qobject_cast<CGridMassData*>(EnsureGrid());
    if (!grid || !GetStock())
        return {};
    QByteArray packet = grid->BuildPageRequest(*GetStock(), requestId, mode);
    return packet.isEmpty() ? std::vector<QByteArray>() : std::vector{packet};
}

// Sends the request in a cycle of its own, outside the page's requests. When the grid has nothing
// to ask, nothing is sent.
void CDefMassData::Refresh(int mode)
{
    RequestCycle cycle = RequestCycle::Next();
    for (QByteArray& packet : BuildPageRequest(cycle.id, mode))
        cycle.Add(std::move(packet));
    if (cycle.packets.empty())
        return;
    cycle.Send();
}

// Ignores an invalid band without a message. The new bounds are set before saving and asking,
// since both read them from the grid.
void CDefMassData::ApplyBand(int lower, int upper)
{
    auto* grid = qobject_cast<CGridMassData*>(EnsureGrid());
    if (!grid || !CDlgMassSetting::CheckBand(lower, upper).isEmpty())
        return;
    grid->SetBand(lower, upper);
    grid->GetBand().Save();
    // The market has not changed, so a mode other than 0 is needed to get the list for the new
    // band.
    Refresh(2);
    // The title is painted by the panel, so the panel itself needs a repaint besides the grid.
    update();
}

void CDefMassData::OpenSettings()
{
    auto* grid = qobject_cast<CGridMassData*>(EnsureGrid());
    if (!grid)
        return;
    CDlgMassSetting dialog(grid->GetBand().lower, grid->GetBand().upper, this);
    // The fields are read only after Ok; any other way out leaves band, settings and list as they
    // are.
    if (dialog.DoModal() == DialogResult::Ok)
        ApplyBand(dialog.GetLower(), dialog.GetUpper());
}

} // namespace kav
