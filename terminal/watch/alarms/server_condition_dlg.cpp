/*
 * Shows a window in which a condition named in "condition.ini" is sent to the server and the
 * stocks that come back are listed with live prices. The sections of the file become tabs and
 * their keys become the conditions. Choosing a key sends a screening request, whose answer fills
 * the result rows and starts a quote request for them. Quote answers then update the cells in
 * place. Requests carry m_owner so that their answers can be recognised, and m_rowStocks runs
 * parallel to the result rows, so both have to change together.
 */
#include "watch/alarms/server_condition_dlg.h"

#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "comm/request_batch.h"
#include "drawbase/settings/market_names.h"
#include "drawbase/text/number_text.h"
#include "formula/records/channels.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/settings/data_paths.h"
#include "grid/table/grid_table.h"
#include "platform/gbk.h"
#include "uikit/lists/list_ctrl_base.h"
#include "uikit/tabs/tab_ctrl.h"
#include "views/page/cut_page.h"
#include "views/page/page_switcher.h"
#include "views/page_frame.h"
#include "watch/alarms/alarm_records.h"
#include "watch/blocks/block_lists.h"

#include <QEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

namespace kav {
namespace {

constexpr QColor kRisingText(230, 60, 50);
constexpr QColor kFallingText(40, 170, 70);

constexpr int kHelpId = 30866;
constexpr char kFileName[] = "condition.ini";
// The constructor makes no tab for this section, so its keys never appear as conditions.
constexpr char kNotesSection[] = "说明";

// In the request the name takes bytes 24 to 55.
constexpr int kNameOffset = 24;
constexpr int kNameWidth = 32;
// In the answer a 32-bit length stands at 48 and the codes start at 56; the four bytes at 52 are
// not read.
constexpr int kLengthOffset = 48;
constexpr int kCodesOffset = 56;
constexpr int kMinimumBlock = 12;

// Measured from the template once: the height of "关闭" and the width of the conditions list, in pixels.
constexpr int kButtonHeight = 24;
constexpr int kConditionsWidth = 140;
/// Any page: the stock goes to the K-line page, which is opened when missing.
constexpr int kAnyPage = -1;

// The values are column numbers: they must keep the order of the header labels, and code and name
// must stay first because a new row is built from just those two texts. Loops over the columns run
// from kCode to kChange, so a new column belongs between them.
enum Column { kCode, kName, kLatest, kOpen, kChange };

/// The stock of a row, kept in its first cell.
const StockRecord* RowStock(const QTreeWidgetItem* row)
{
    // The type asked for must be the one OnScreeningAnswer stored, const void*. A cell without
    // such a value gives null.
    return row ? static_cast<const StockRecord*>(row->data(kCode, Qt::UserRole).value<const void*>()) : nullptr;
}

/// The formatted text without its leading sign character, in the colour of the sign: red above the reference, green
/// below it.
void SetSignedText(QTreeWidgetItem* item, int column, const QString& text, bool keepSign)
{
    // An empty text has a null sign, so it is set as it is and loses its colour.
    const QChar sign = text.isEmpty() ? QChar() : text.front();
    const bool signed_ = sign == '+' || sign == '-' || sign == ' ';
    // With keepSign false "+12.34" is shown as "12.34" in red, where the colour alone tells the
    // direction; with keepSign true the plus stays. A text that starts with a digit is never cut.
    item->setText(column, signed_ && !keepSign ? text.mid(1) : text);
    if (sign == '+')
        item->setForeground(column, kRisingText);
    else if (sign == '-')
        item->setForeground(column, kFallingText);
    else
        item->setData(column, Qt::ForegroundRole, QVariant());
}

// Null when there is no main host or when it is not a PageFrame; callers have to check.
PageFrame* ActivePageFrame()
{
    return dynamic_cast<PageFrame*>(GetMainHost());
}

/// The section names of "condition.ini", or the key names of one of its sections, in file order.
QStringList ReadConditionNames(const QString& section)
{
    QStringList names;
    ReadProfileSection(section, names, GetConditionFilePath());
    return names;
}

} // namespace

// The file name is appended directly, so the folder path has to end with its separator.
QString GetConditionFilePath()
{
    return GetDataPath(DataPathKind::Setting) + kFileName;
}

// The first eight bytes are type, request id, a zero byte and owner; each PadTo then brings the
// packet to the fixed offset of the next field. The name is cut after conversion because its limit
// counts GBK bytes: 16 Chinese characters fill the 32.
QByteArray ScreeningRequest::Pack() const
{
    ByteWriter out;
    out.U16(std::uint16_t(RequestType::ServerScreening)).U8(requestId).U8(0).U32(owner).PadTo(16);
    out.U16(kSize).PadTo(kNameOffset);
    const QByteArray name = ToGbk(condition).left(kNameWidth);
    out.Bytes(name).PadTo(kSize);
    return out.Take();
}

// Returns an empty list for an answer too short to hold the length field or with a length below
// 12. The length is widened to 64 bits, so a large unsigned value does not turn negative.
std::vector<StockCode> ParseScreeningAnswer(QByteArrayView answer)
{
    ByteReader in(answer);
    const std::int64_t length = in.At(kLengthOffset).U32();
    std::vector<StockCode> stocks;
    if (!in.Ok() || length < kMinimumBlock)
        return stocks;
    in.Seek(kCodesOffset);
    // The smaller of what the length promises and what the bytes can hold: a length that stands
    // for 100 codes in an answer with room for 40 gives 40. Four bytes of the length do not belong
    // to the codes, and a partial code at the end is dropped.
    const std::int64_t count =
        std::min<std::int64_t>((length - 4) / StockCode::kSize, in.Remaining() / StockCode::kSize);
    for (std::int64_t i = 0; i < count; ++i)
        stocks.push_back(StockCode::Read(in));
    return stocks;
}

// False, with nothing sent, while there is no active frame window. Each call takes a new request
// id; the owner is what the dialog later compares in the answer.
bool SendScreeningRequest(const QString& condition, std::uint32_t owner)
{
    if (!ActiveFrameWindow())
        return false;
    return SendPacket(ScreeningRequest{condition, NextRequestId(), owner}.Pack(), send_flag::kAlsoLocal,
                      ConnectionKind::Quote);
}

// The slot is the caller's pointer to this window; the destructor resets it, so it must outlive
// the window or be null.
ZubDlgSrvCondition::ZubDlgSrvCondition(QWidget* parent, ZubDlgSrvCondition** slot)
    : CWekBaseDialog(kHelpId, parent), m_slot(slot)
{
    setWindowTitle("系统选股");
    setModal(false);
    QFont font("宋体");
    font.setPointSize(9);
    setFont(font);
    // The strip of categories alone: both lists below it serve every tab.
    m_tabs = new CWekTabCtrl(this);
    m_tabs->setDocumentMode(true);
    m_tabs->tabBar()->setExpanding(false);
    m_conditions = new QListWidget(this);
    m_conditions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results = new CWekListCtrlBase(this);
    m_results->SetListStyle(ListKind::DataOnDoubleClick);
    m_results->setRootIsDecorated(false);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_results->setAllColumnsShowFocus(true);
    m_results->setHeaderLabels({"代码", "名称", "现价", "开盘", "涨幅"});
    for (int column = kCode; column <= kChange; ++column) {
        m_results->setColumnWidth(column, 60);
        m_results->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The change stays beside the open price rather than at the far edge of the list.
    m_results->header()->setStretchLastSection(false);
    m_description = new QPlainTextEdit(this);
    m_description->setReadOnly(true);
    m_description->hide();
    m_close = new QPushButton("关闭", this);
    m_explain = new QPushButton("说明", this);
    m_trend = new QPushButton("走势", this);
    m_tech = new QPushButton("技术", this);
    connect(m_close, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_explain, &QPushButton::clicked, this, &ZubDlgSrvCondition::ToggleDescription);
    connect(m_trend, &QPushButton::clicked, this, &ZubDlgSrvCondition::ShowTrend);
    connect(m_tech, &QPushButton::clicked, this, &ZubDlgSrvCondition::ShowTech);
    // The list tells of every press before the press moves its selection, and of a double click: both open the stock
    // of the row selected at that moment.
    connect(m_results, &CWekListCtrlBase::Notify, this, [this](int code) {
        if (code == ListCode::LeftButton || code == int(ListKind::DataOnDoubleClick))
            OpenPressedStock();
    });

    // Registration comes before OnTabChanged below, which may already send the first screening
    // request. The tab signal is connected only after the tabs are added: adding the first tab
    // changes the current index, and the first condition would otherwise be loaded twice.
    RegisterAnswerWindow(this);
    for (const QString& section : ReadConditionNames(QString())) {
        // The pages are empty because the lists are shared. The caption is also the section name
        // that OnTabChanged and OnConditionChanged read back, so a changed caption would find no
        // keys.
        if (section != kNotesSection)
            m_tabs->addTab(new QWidget(m_tabs), section);
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, &ZubDlgSrvCondition::OnTabChanged);
    connect(m_conditions, &QListWidget::currentRowChanged, this, &ZubDlgSrvCondition::OnConditionChanged);
    resize(600, 380);
    OnTabChanged();
    // This first call runs at 600 by 380 and fixes the places of the buttons.
    Layout();
}

ZubDlgSrvCondition::~ZubDlgSrvCondition()
{
    UnregisterAnswerWindow(this);
    // The slot is cleared only while it still names this window: deletion is deferred, and by then
    // the slot may hold a newer one.
    if (m_slot && *m_slot == this)
        *m_slot = nullptr;
}

void ZubDlgSrvCondition::OnCancel()
{
    // Closing destroys the window; the next command makes a fresh one. The window goes by itself rather than through
    // close(), which would ask this again while it is closing and so leave the window open.
    hide();
    // This can run inside the click of m_close, a child of this window, so deleting at once would
    // destroy the button while its signal is still being delivered. Until the event loop gets to
    // the deletion, the hidden window stays registered for answers.
    deleteLater();
}

void ZubDlgSrvCondition::OnTabChanged()
{
    // Clearing, filling and selecting would each be able to raise currentRowChanged. With the
    // signals held back, the direct call below is the only one, and a tab change sends at most one
    // screening request.
    const QSignalBlocker quiet(m_conditions);
    m_conditions->clear();
    if (m_tabs->currentIndex() >= 0)
        m_conditions->addItems(ReadConditionNames(m_tabs->tabText(m_tabs->currentIndex())));
    if (m_conditions->count() > 0) {
        m_conditions->setCurrentRow(0);
        OnConditionChanged(0);
    }
}

void ZubDlgSrvCondition::OnConditionChanged(int row)
{
    // The list reports row -1 when it has no current item.
    if (row < 0 || row >= m_conditions->count())
        return;
    // The old results go before the new condition is looked up, so they never stand under another
    // condition, whichever way the method ends. Quotes still on their way find no row once
    // m_rowStocks is empty.
    m_results->clear();
    m_rowStocks.clear();
    if (m_tabs->currentIndex() < 0)
        return;
    const QString key = m_conditions->item(row)->text();
    const QString category = m_tabs->tabText(m_tabs->currentIndex());
    // A key of the section with an empty value counts as found; its value is then empty.
    const std::optional<QString> value =
        ReadConditionNames(category).contains(key)
            ? std::optional(ReadProfileStringEx(category, key, GetConditionFilePath()).value_or(QString()))
            : std::nullopt;
    // The section does not list the key: the box shows category and key joined by a hyphen, and
    // nothing is sent.
    if (!value) {
        m_description->setPlainText(category + '-' + key);
        return;
    }
    // A condition without a description is never asked for, and the box keeps what it showed.
    if (value->isEmpty())
        return;
    m_description->setPlainText(*value);
    // The key itself is the condition's name for the server; the value serves only as its
    // description.
    SendScreeningRequest(key, m_owner.Value());
}

void ZubDlgSrvCondition::OnCommData(const Answer& answer)
{
    if (!IsCurrentAnswer(answer))
        return;
    // Short quotes are taken before the owner is compared. Rows are matched by stock code, so
    // quotes of stocks that are not listed change nothing.
    if (answer.head.type == RequestType::ShortCodeList) {
        UpdateRowsFromQuotes(answer);
        return;
    }
    if (answer.head.owner != m_owner.Value())
        return;
    if (answer.head.type == RequestType::ServerScreening)
        OnScreeningAnswer(answer);
    else if (answer.head.type == RequestType::RealTime)
        UpdateRowsFromQuotes(answer);
}

void ZubDlgSrvCondition::OnScreeningAnswer(const Answer& answer)
{
    if (!ActiveFrameWindow())
        return;
    m_results->clear();
    m_rowStocks.clear();
    for (const StockCode& code : ParseScreeningAnswer(answer.bytes)) {
        // A stock the code table does not know is left out.
        const StockRecord* stock = LookupStockEntry(&code);
        if (!stock)
            continue;
        auto* row = new QTreeWidgetItem(m_results, {stock->stockCode.GetTrimmedCode(), stock->name});
        // The row keeps a pointer to the record, not a copy, so the record has to live as long as
        // the row. Name and previous close are read through it.
        row->setData(kCode, Qt::UserRole, QVariant::fromValue(static_cast<const void*>(stock)));
        for (int column = kCode; column <= kChange; ++column)
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The rows must be complete here, since the request is built from them. With no rows it does
    // nothing.
    RequestQuotes();
}

void ZubDlgSrvCondition::RequestQuotes()
{
    if (m_results->topLevelItemCount() == 0 || !ActiveFrameWindow())
        return;
    m_quoteRequest = NextRequestId();
    // Rebuilt in row order, so that entry i is the stock of row i. FindRowOfStock returns an index
    // into this list and UpdateRow uses it as a row number; sorting or removing rows without
    // rebuilding it would put prices beside the wrong stocks.
    m_rowStocks.clear();
    for (int row = 0; row < m_results->topLevelItemCount(); ++row) {
        if (const StockRecord* stock = RowStock(m_results->topLevelItem(row)))
            m_rowStocks.push_back(stock);
    }
    QByteArray packet = CQXGridTable::BuildStockListRequest(m_rowStocks, m_quoteRequest, m_owner.Value());
    if (packet.isEmpty())
        return;
    RequestList packets;
    packets.push_back(std::move(packet));
    SendRequestBatch(m_quoteRequest, std::move(packets), {}, send_flag::kAlsoLocal | send_flag::kIncremental);
}

// The first match in row order, or -1 for a stock that is not listed.
int ZubDlgSrvCondition::FindRowOfStock(const StockCode& code) const
{
    for (int row = 0; row < int(m_rowStocks.size()); ++row) {
        if (IsSameStockCode(m_rowStocks[row]->stockCode, code))
            return row;
    }
    return -1;
}

void ZubDlgSrvCondition::UpdateRow(int row, std::int64_t latest, std::optional<std::int64_t> open)
{
    QTreeWidgetItem* item = m_results->topLevelItem(row);
    const StockRecord* stock = row < int(m_rowStocks.size()) ? m_rowStocks[row] : nullptr;
    if (!item || !stock || stock->stockCode.marketType == 0 || stock->stockCode.IsEmpty())
        return;
    // Prices are whole numbers in the stock's price unit. The change uses the previous close as
    // divisor: 1050 against 1000 gives 50 * 100 = 5000, and 5000 / 1000 is 5.00 percent. A latest
    // price of 0 takes the other branch, because the same sum would read as a fall of 100 percent.
    const std::int64_t reference = stock->prevClose;
    const int divisor = GetPriceUnit(stock->stockCode);
    const int decimals = GetPriceDecimals(stock->stockCode);
    SetSignedText(item, kLatest, FormatIntNumberText(latest, reference, divisor, decimals), false);
    // No value means that the answer carried no open price; the cell then keeps its text.
    if (open)
        SetSignedText(item, kOpen, FormatIntNumberText(*open, reference, divisor, decimals), false);
    // Without a previous close there is no change to show.
    if (latest > 0 && reference > 0)
        SetSignedText(item, kChange,
                      FormatIntNumberText((latest - reference) * 100, 0, int(reference), 2, NumberFlag::Percent), true);
    else
        SetSignedText(item, kChange, FormatIntNumberText(0, reference, divisor, decimals), false);
}

void ZubDlgSrvCondition::UpdateRowsFromQuotes(const Answer& answer)
{
    if (answer.head.type == RequestType::ShortCodeList) {
        // An answer that cannot be parsed counts as an empty list and leaves the rows as they are.
        for (const ShortQuote& quote : ParseRecordList<ShortQuote>(answer.bytes).value_or(std::vector<ShortQuote>{})) {
            if (const int row = FindRowOfStock(quote.code); row >= 0)
                UpdateRow(row, quote.latest, std::nullopt);
        }
        return;
    }
    for (const RealTimeEntry& entry : ParseRealTimeAnswer(answer.bytes)) {
        // The open and the latest price stand at offsets 32 and 44 of the record.
        if (const int row = FindRowOfStock(entry.code); row >= 0)
            UpdateRow(row, entry.quote.fields[3], entry.quote.fields[0]);
    }
}

const StockRecord* ZubDlgSrvCondition::SelectedStock() const
{
    const QList<QTreeWidgetItem*> selected = m_results->selectedItems();
    // The list allows a single selection, so the first item is the only one.
    return selected.isEmpty() ? nullptr : RowStock(selected.front());
}

void ZubDlgSrvCondition::ShowTrend()
{
    CViewCutPage* page = GetActiveCutPage();
    if (const StockRecord* stock = SelectedStock(); stock && page)
        page->SwitchChartPage(stock, 0);
}

void ZubDlgSrvCondition::ShowTech()
{
    CViewCutPage* page = GetActiveCutPage();
    if (const StockRecord* stock = SelectedStock(); stock && page)
        page->ShowTechPage(stock);
}

// Does nothing without a selected row, as on the first press in a fresh list. The stock is handed
// over as if it had been dropped on the page's window, so the page handles it like any dragged
// stock.
void ZubDlgSrvCondition::OpenPressedStock()
{
    const StockRecord* stock = SelectedStock();
    PageFrame* frame = stock ? ActivePageFrame() : nullptr;
    if (!frame)
        return;
    PageFrame* page = frame->GetViewById(kAnyPage, true);
    if (!page)
        page = frame->GetViewById(kAnyPage, true);
    if (QWidget* window = page ? page->GetFrameWindow() : nullptr)
        SendDragData(window, DragKind::Stock, DragDataInfo::ForStock(stock->stockCode));
}

void ZubDlgSrvCondition::ToggleDescription()
{
    m_showDescription = !m_showDescription;
    Layout();
}

void ZubDlgSrvCondition::resizeEvent(QResizeEvent* event)
{
    CWekBaseDialog::resizeEvent(event);
    Layout();
}

// Runs at the end of the constructor, on each resize and when the description is switched.
void ZubDlgSrvCondition::Layout()
{
    const QRect area = rect();
    m_tabs->setGeometry(4, 2, area.width() - 4, kButtonHeight - 3);
    // h: the height of the first tab.
    const int tabHeight = m_tabs->count() > 0 ? m_tabs->tabBar()->tabRect(0).height() : m_tabs->tabBar()->height();
    const int top = tabHeight + 8;
    // The lists end 32 pixels above the bottom edge and the buttons start 28 above it, which
    // leaves a gap of 4 at the size the window was made with. A window too low for this gives
    // height 0 rather than a negative one.
    const int height = std::max(0, area.height() - kButtonHeight - tabHeight - 16);
    m_conditions->setGeometry(6, top, kConditionsWidth, height);
    const QRect right(kConditionsWidth + 10, top, std::max(0, area.width() - kConditionsWidth - 16), height);
    m_results->setGeometry(right);
    m_description->setGeometry(right);
    // List and description share one rectangle, so exactly one of them is shown.
    m_description->setVisible(m_showDescription);
    m_results->setVisible(!m_showDescription);
    // The buttons keep their places along the bottom of the window as it was made.
    if (m_buttonsPlaced)
        return;
    m_buttonsPlaced = true;
    int x = area.width() - 8;
    // Placed from the right edge leftwards, so on screen the order is reversed, with m_close
    // leftmost. At 600 wide and 64 per button they start at 528, 456, 384 and 312.
    for (QPushButton* button : {m_tech, m_trend, m_explain, m_close}) {
        const int width = std::max(64, button->sizeHint().width());
        x -= width;
        button->setGeometry(x, area.height() - kButtonHeight - 4, width, kButtonHeight);
        x -= 8;
    }
}

} // namespace kav
