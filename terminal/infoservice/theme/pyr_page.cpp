/*
 * Assembles a page from a tab bar and three panes: a list on top and two lower panes showing
 * details of the row in focus. Choosing a tab builds a new set of panes, puts them into the two
 * splitters and then starts them, because a pane finds the frame through its parents. The list
 * asks for its rows on a timer, and a list answer schedules a focus change. The lower panes then
 * add their requests to one batch or follow the chosen stock. Answers are matched by owner and
 * request id, so the id written into a packet has to be the one it is sent under.
 */
#include "infoservice/theme/pyr_page.h"

#include "bars/frames/multi_splitter.h"
#include "bars/frames/tab_bar.h"
#include "comm/records/quotes.h"
#include "comm/request_batch.h"
#include "drawbase/quotes/quote_field_values.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/panel_factory.h"
#include "drawbase/view/request_cycle.h"
#include "formula/language/host_tables.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "grid/columns/column_registry.h"
#include "grid/control/grid_ctrl.h"
#include "grid/table/grid_table.h"
#include "uikit/lists/tint_list.h"
#include "uikit/scroll/skin_scroll_bar.h"
#include "uikit/support/control_id.h"
#include "uikit/tips/data_tip.h"
#include "views/page/page_params.h"
#include "views/page_frame.h"
#include "views/view_classes.h"
#include "views/view_id.h"
#include "watch/blocks/block_lists.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>

namespace kav {
namespace {

using namespace std::chrono_literals;

constexpr int kTabBarHeight = 24;
// Height that OnSize gives the lower row; the upper row takes what is left.
constexpr int kBottomRow = 250;
// Lower bound for the upper row and for the width of both lower panes, also set as each pane's
// minimum size.
constexpr int kLeastPane = 50;
constexpr auto kThemeRefresh = 30s;
constexpr auto kViewpointRefresh = 60s;
/// The table windows of the lists and of the affected stocks.
constexpr int kListWindowId = 101;
constexpr int kAffectedWindowId = 102;
/// Only the server answers the service.
constexpr SendFlags kServiceFlags = 2;

const QColor kListText(0x80, 0x80, 0x80);
constexpr char kViewpointFormula[] = "VIEWPOINT_TECH";
constexpr char kViewpointGroup[] = "PYRA_OEM";
/// The edits break lines at LF alone: a CR LF of the service would make two.
constexpr char kBackgroundFormat[] = "【题材背景】\r\n%1";

// Returns a reference to the one stored query, so AreCodeTablesReady reads and SetCodeTableQuery
// replaces the same object.
std::function<bool()>& CodeTableQuery()
{
    // A function-local static is built on first use, so a query can be set during program start
    // without depending on the initialisation order of other files.
    static std::function<bool()> query;
    return query;
}

/// The service's answer addressed to `owner` under the current request id.
std::optional<PyrAnswer> ServiceAnswerFor(const Answer& answer, std::uint32_t owner)
{
    // All three tests come before the parse: a late answer, one for another pane or one of another
    // type ends as nullopt, and the caller leaves its contents as they are.
    if (!IsCurrentAnswer(answer) || answer.head.owner != owner || answer.head.type != RequestType::PushRegistration)
        return std::nullopt;
    return ParsePyrAnswer(answer.bytes);
}

// The packets must already carry `requestId`, since the answers are later checked against it. An
// empty list sends nothing.
void SendServiceRequests(std::uint8_t requestId, std::vector<QByteArray> packets)
{
    if (!packets.empty())
        SendRequestBatch(requestId, std::move(packets), {}, kServiceFlags | send_flag::kIncremental);
}

} // namespace

// ---- the texts

CPyrEdit::CPyrEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    // The viewport, not the edit, lies under the pointer and has a text cursor of its own, so the
    // arrow has to be set there.
    viewport()->setCursor(Qt::ArrowCursor);
    setFont(SchemeFont(FontId::InfoText).ToQFont());
    setStyleSheet(QString("QPlainTextEdit { background: %1; color: %2; border: none; }")
                      .arg(SchemeColor(ColorId::Background).ToQColor().name(), kListText.name()));
    CSkinScrollCover::AttachBoth(this);
}

// ---- the article

CDlgPyrArticle::CDlgPyrArticle(QWidget* parent) : CWekBaseDialog(11513, parent)
{
    // Non-modal, so the page stays usable while an article is open.
    setModal(false);
    SetAnimated(false);
    QFont font("宋体");
    font.setPointSize(12);
    setFont(font);
    m_text = SetControlId(new CPyrEdit(this), 10503);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    // Without a primary screen the dialog keeps its default size and place. A work area of 1920 by
    // 1040 at the origin gives 960 by 780, with the top left corner at 480, 130.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(area.width() / 2, area.height() * 3 / 4);
        QRect place = frameGeometry();
        place.moveCenter(area.center());
        move(place.topLeft());
    }
}

// Replaces title and text together, so one dialog can serve one article after another. The text is
// expected with LF line ends, which OnThemeAnswer sees to.
void CDlgPyrArticle::SetArticle(const QString& title, const QString& text)
{
    setWindowTitle(title);
    m_text->setPlainText(text);
}

// ---- the panes

void CViewPyrPane::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    // Registration makes the pane reachable for the frame's OnCommData and GetCurrentStock.
    // Outside such a frame the pane simply stays unregistered.
    if (CChildFramePyr* page = GetPyrFrame())
        page->AddPageView(this);
}

CChildFramePyr* CViewPyrPane::GetPyrFrame() const
{
    // The search starts at the parent and climbs, because the splitters lie between a pane and its
    // frame.
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* frame = qobject_cast<CChildFramePyr*>(parent))
            return frame;
    }
    return nullptr;
}

void CViewPyrPane::RunHostCommand(int command)
{
    // The stock is looked up for the intraday command alone. Any other command, and this one
    // without a focused stock, takes the null branch to the base class.
    const StockRecord* stock = command == Command::TrendPage ? GetHostStock() : nullptr;
    if (!stock) {
        CViewCutPage::RunHostCommand(command);
        return;
    }
    // The pane shows a list, not a chart: the stock of its focus row goes to the intraday page.
    if (const GridPageHooks& hooks = GetGridPageHooks(); hooks.openStockPage)
        hooks.openStockPage({.stock = stock, .intraday = true});
}

bool CViewPyrPane::IsFrontPage() const
{
    // A pane without a frame counts as not in front.
    const PageFrame* frame = GetChildFrame();
    return frame && frame->IsActiveFrame();
}

// ---- the lists of the upper row

CViewPyrBase::CViewPyrBase(PageKind kind, std::chrono::milliseconds refresh, QWidget* parent)
    : CViewPyrPane(parent), m_kind(kind)
{
    // The timer gets its interval here but starts in OpenDefaultPage; until then there is no table
    // window to ask.
    m_refresh.setInterval(refresh);
    connect(&m_refresh, &QTimer::timeout, this, [this] { RequestData(); });
    RegisterAnswerWindow(this);
}

CViewPyrBase::~CViewPyrBase()
{
    // Leaves the receiver list while the view is still whole, so no answer is delivered to a
    // half-destroyed object.
    UnregisterAnswerWindow(this);
    // The table window is a child and outlives this destructor body: QWidget deletes it later.
    // Cutting its signals first keeps its teardown from calling into a view whose own part is
    // already gone.
    if (m_table)
        m_table->disconnect(this);
}

void CViewPyrBase::OnInitialUpdate(PageFrame& frame)
{
    // Calls CViewCutPage directly and so passes over CViewPyrPane, whose version would register
    // the view. A registered list would be included in the frame's loops over the lower panes.
    CViewCutPage::OnInitialUpdate(frame);
}

CGridTablePyrBase* CViewPyrBase::Grid() const
{
    return m_table ? m_table->Grid() : nullptr;
}

void CViewPyrBase::OpenDefaultPage()
{
    // The table window is built on the first call alone; a repeated call just restarts the timer
    // and asks again.
    if (!m_table) {
        // The view's part: the table window on the view's page, without its tab strip, and the first data.
        m_table = new CPyrTableWnd(m_kind, kListWindowId, this);
        PageParam page;
        page.kind = m_kind;
        page.flags = page_flags::kReport;
        m_table->ShowPage(page);
        m_table->show();
        connect(m_table, &CTableBaseWnd::MenuRequested, this, &CViewPyrBase::OnListMenu);
        // Layouts that ran before the table window existed could not place it, so it gets its
        // geometry now.
        RelayoutAll();
    }
    // Starting a running timer begins its interval anew, so the next refresh comes a full interval
    // after the request below.
    m_refresh.start();
    RequestData();
}

void CViewPyrBase::RequestData()
{
    if (m_table)
        m_table->RequestData();
}

void CViewPyrBase::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    if (m_table)
        m_table->setGeometry(rect());
}

void CViewPyrBase::OnAnswer(const Answer& answer)
{
    OnPyrAnswer(answer);
}

int CViewPyrBase::OnPyrAnswer(const Answer& answer)
{
    // Answers can arrive from the constructor on, because the view registers there, while the
    // table window comes later with OpenDefaultPage.
    if (!m_table)
        return -2;
    m_table->OnCommData(answer);
    // A list answer of the service asks for the details of the focused row 80 ms later, whoever it was for: the
    // grid itself takes only its own current answers, the focus change only looks at the row in focus.
    CGridTablePyrBase* grid = Grid();
    if (grid && answer.head.type == RequestType::PushRegistration) {
        // Parsed here a second time, independently of the grid, to learn which function was
        // answered. Detail answers must not pass as lists: each would otherwise schedule another
        // focus change, and with it another round of detail requests.
        const std::optional<PyrAnswer> parsed = ParsePyrAnswer(answer.bytes);
        const bool list =
            parsed && (parsed->function == PyrFunction::Themes || parsed->function == PyrFunction::Viewpoints);
        if (list)
            grid->ScheduleFocusChange(m_kind == PageKind::Viewpoints ? 1 : 0, 0);
    }
    return 0;
}

CViewPyrNews::CViewPyrNews(QWidget* parent) : CViewPyrBase(PageKind::ThemeNews, kThemeRefresh, parent)
{
    // The columns of the theme list fit their texts.
    Commands().Add(Command::AutoColumnWidth, {.run = [this] {
                       // The grid is looked up when the command runs, since none exists yet while
                       // the constructor binds it.
                       if (CGridTablePyrBase* grid = Grid())
                           grid->FitColumnsToTexts();
                   }});
}

void CViewPyrNews::OnListMenu(QPoint globalPosition)
{
    // "自动调整列宽" alone, for the page in front; the command goes through its frame.
    if (IsFrontPage())
        TrackPopupMenu({{.text = "自动调整列宽", .command = Command::AutoColumnWidth}}, mapFromGlobal(globalPosition));
}

CGridTablePyrNews* CViewPyrNews::NewsGrid() const
{
    // Null before the table window is made as well as for a grid of another type.
    return qobject_cast<CGridTablePyrNews*>(Grid());
}

CViewPyrViewPoint::CViewPyrViewPoint(QWidget* parent) : CViewPyrBase(PageKind::Viewpoints, kViewpointRefresh, parent) {}

CGridTablePyrViewPoint* CViewPyrViewPoint::ViewPointGrid() const
{
    return qobject_cast<CGridTablePyrViewPoint*>(Grid());
}

// ---- the affected stocks

CViewPyrAffectedStock::CViewPyrAffectedStock(QWidget* parent)
    : CViewPyrPane(parent), m_table(new CPyrTableWnd(PageKind::AffectedStocks, kAffectedWindowId, this))
{
    RegisterAnswerWindow(this);
}

CViewPyrAffectedStock::~CViewPyrAffectedStock()
{
    UnregisterAnswerWindow(this);
    m_table->disconnect(this);
}

void CViewPyrAffectedStock::OnInitialUpdate(PageFrame& frame)
{
    // Unlike the upper lists, this pane goes through CViewPyrPane and is registered with the
    // frame.
    CViewPyrPane::OnInitialUpdate(frame);
    PageParam page;
    page.kind = PageKind::AffectedStocks;
    page.flags = page_flags::kReport;
    m_table->ShowPage(page);
    RelayoutAll();
}

CGridTableAffectedStock* CViewPyrAffectedStock::Grid() const
{
    // The table window exists from the constructor on, but its page is shown only in
    // OnInitialUpdate; the cast also yields null for a missing grid.
    return qobject_cast<CGridTableAffectedStock*>(m_table->Grid());
}

void CViewPyrAffectedStock::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    m_table->setGeometry(rect());
}

void CViewPyrAffectedStock::RequestData()
{
    m_table->RequestData();
}

void CViewPyrAffectedStock::AddThemeRequests(std::int32_t theme, std::uint8_t requestId, std::vector<QByteArray>& batch)
{
    // The table window builds the packets under the caller's request id, and they are moved behind
    // those already in the batch. Sending is left to the caller.
    for (QByteArray& packet : m_table->BuildItemRequest(requestId, theme))
        batch.push_back(std::move(packet));
}

void CViewPyrAffectedStock::OnAnswer(const Answer& answer)
{
    // Passed on without a check of owner or id here; the table window gets every answer this pane
    // receives.
    m_table->OnCommData(answer);
}

// ---- the tracking news and background

CLeftBottomView::CLeftBottomView(QWidget* parent)
    : CViewPyrPane(parent), m_tracking(new CTintListCtrl(this)), m_background(new CPyrEdit(this))
{
    SetControlId(m_tracking, 10505);
    SetControlId(m_background, 10504);
    m_tracking->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tracking->setRootIsDecorated(false);
    m_tracking->setUniformRowHeights(true);
    // The tracking news reads as a list of headlines: one column, a 14-pixel heading, rows of 18 pixels, the
    // headlines in amber over the page's background.
    m_tracking->InsertColumn(0, "【题材追踪】");
    // A heading that takes no clicks keeps the items in the order of the records.
    m_tracking->header()->setSectionsClickable(false);
    m_tracking->SetHeaderFont(-14, 0);
    m_tracking->Header()->SetHeightRatio(1.2F);
    const Color background = SchemeColor(ColorId::Background);
    m_tracking->Header()->SetBackColor(background.Red(), background.Green(), background.Blue(), 0);
    m_tracking->Header()->SetTextColor(Rgb(0x80, 0x80, 0x80));
    m_tracking->SetBackground(background);
    m_tracking->SetTextColor(Rgb(0x80, 0x80, 0x80));
    m_tracking->SetRowHeight(18);
    m_tracking->SetFrameColor(Rgb(0x3C, 0x3C, 0x3C));
    m_tracking->AddColumnTextColor(0, Rgb(0xFF, 0xBF, 0x15));
    // The signal delivers an item while the handler takes a row, so the item is turned into its
    // index, which is -1 for one that is not at top level.
    connect(m_tracking, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OnTrackingDblClk(m_tracking->indexOfTopLevelItem(item)); });
    RegisterAnswerWindow(this);
}

CLeftBottomView::~CLeftBottomView()
{
    UnregisterAnswerWindow(this);
    // The list is deleted by QWidget after this body has run, so its signals to the view are cut
    // first.
    m_tracking->disconnect(this);
}

void CLeftBottomView::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    // The list takes the upper half, its one column the whole width; the background the rest below.
    const int half = height() / 2;
    m_tracking->setGeometry(0, 0, width(), half);
    m_tracking->setColumnWidth(0, width());
    // One pixel is left free between the halves. At a height of 201 the list takes rows 0 to 99
    // and the background starts at 101 with 100 rows; at height 0 the maximum keeps the result
    // from becoming -1.
    m_background->setGeometry(0, half + 1, width(), std::max(0, height() - half - 1));
}

void CLeftBottomView::AddThemeRequests(std::int32_t theme, std::uint8_t requestId, std::vector<QByteArray>& batch)
{
    // The background goes into the batch while the pane is asked; its own tracking request follows it.
    batch.push_back(BuildPyrRequest(PyrFunction::Background, requestId, Owner(), theme));
    // Both packets carry this pane's owner token, by which OnAnswer recognises the answers, and
    // the request id of the caller's batch.
    batch.push_back(BuildPyrRequest(PyrFunction::Tracking, requestId, Owner(), theme));
}

void CLeftBottomView::OnAnswer(const Answer& answer)
{
    // The local variable keeps the parsed answer alive while OnThemeAnswer works on a reference to
    // it.
    if (const std::optional<PyrAnswer> parsed = ServiceAnswerFor(answer, Owner()))
        OnThemeAnswer(*parsed);
}

void CLeftBottomView::OnThemeAnswer(const PyrAnswer& answer)
{
    switch (answer.function) {
    case PyrFunction::Tracking: FillTrackingList(answer.tracking); break;
    case PyrFunction::Background:
        // The replacement runs after the text is inserted, so it covers the heading's line end and
        // those of the service alike. An answer without text leaves the old background standing.
        if (answer.text)
            m_background->setPlainText(QString(kBackgroundFormat).arg(*answer.text).replace("\r\n", "\n"));
        break;
    case PyrFunction::Article:
        if (answer.text) {
            // The dialog is made for the first article and then reused; as a child of the view it
            // goes with it.
            if (!m_article)
                m_article = new CDlgPyrArticle(this);
            // The title is the one OnTrackingDblClk kept when it asked for the article.
            m_article->SetArticle(m_articleTitle, QString(*answer.text).replace("\r\n", "\n"));
            m_article->ShowWindow();
        }
        break;
    case PyrFunction::NoData:
        // An answer without data names the function it stands for, and only that half is emptied.
        // Otherwise the texts of the previously focused theme would stay on show beside the new
        // one.
        if (answer.noDataFunction == std::uint16_t(PyrFunction::Tracking))
            m_tracking->clear();
        else if (answer.noDataFunction == std::uint16_t(PyrFunction::Background))
            m_background->clear();
        break;
    default: break;
    }
}

void CLeftBottomView::FillTrackingList(const std::vector<TrackingRecord>& records)
{
    // Surplus rows go from the end and the others are reused, so a refresh does not rebuild the
    // whole list. Taking an item out hands over its ownership, hence the delete. No records at all
    // empties the list.
    while (m_tracking->topLevelItemCount() > int(records.size()))
        delete m_tracking->takeTopLevelItem(m_tracking->topLevelItemCount() - 1);
    for (int i = 0; i < int(records.size()); ++i) {
        // Past the last row this is null, and the new item then appends itself to the list, so it
        // lands at index i.
        QTreeWidgetItem* row = m_tracking->topLevelItem(i);
        if (!row)
            row = new QTreeWidgetItem(m_tracking);
        // The number holds year, month and day as decimal digits. One that ends in 1207 gives
        // month 12 from the division by 100 and the remainder of 100, and day 07 from the
        // remainder alone.
        const auto date = std::uint32_t(records[i].date);
        row->setText(0, QString::asprintf("%4u-%02u-%02u  ", date / 10000, date / 100 % 100, date % 100) +
                            records[i].title);
        // The article id travels with the row; OnTrackingDblClk reads it back from the same role
        // for its request.
        row->setData(0, Qt::UserRole, records[i].articleId);
    }
}

void CLeftBottomView::OnTrackingDblClk(int row)
{
    const QTreeWidgetItem* item = m_tracking->topLevelItem(row);
    // A row of -1 or one past the end gives no item and asks for nothing.
    if (!item)
        return;
    // The title is what follows the item's last blank.
    const QString text = item->text(0);
    const qsizetype blank = text.lastIndexOf(' ');
    m_articleTitle = blank < 0 ? QString() : text.mid(blank).trimmed();
    // A fresh id for this request, written into the packet and used for the batch, so that
    // ServiceAnswerFor can match the answer.
    const std::uint8_t requestId = NextRequestId();
    SendServiceRequests(
        requestId, {BuildPyrRequest(PyrFunction::Article, requestId, Owner(), item->data(0, Qt::UserRole).toInt())});
}

// ---- the charts

CViewPyrChart::CViewPyrChart(bool kLine, QWidget* parent) : CViewPyrPane(parent), m_kLine(kLine)
{
    // The charts only follow the list: they take Esc and the arrows (the intraday chart not Up and Down), no
    // other key.
    installEventFilter(this);
}

// Shows the stock in this pane and adds the pane's data requests to the caller's cycle. The stock
// is set before the requests are made, so they concern the new one.
void CViewPyrChart::FollowStock(const StockRecord& stock, RequestCycle& cycle)
{
    if (m_kLine) {
        // Without the viewpoint indicator the K-line pane shows no chart.
        const bool hasFormula =
            GetHostTables().FindFormulaInGroup(FormulaKind::Tech, kViewpointGroup, kViewpointFormula);
        // Decided anew at each call: the pane comes back once the formula can be found. The return
        // below keeps a hidden pane from opening a chart or asking for data.
        setHidden(!hasFormula);
        if (!hasFormula)
            return;
    }
    // A pane that shows its chart takes the stock; a new one opens its chart on it first.
    if (GetCurrentPanel() && GetCurrentStock())
        SetStock(stock);
    else
        OpenStock(m_kLine ? MakeKLinePage({}, stock.stockCode, Period::Day) : MakeTrendPage({}, stock.stockCode),
                  {.refreshHost = false});
    MakeDataRequest(cycle);
    // The K-line chart of a viewpoint shows the viewpoint indicator, once for each new chart.
    auto* indicators = m_kLine ? dynamic_cast<IndicatorPanel*>(GetCurrentPanel()) : nullptr;
    // The remembered pointer serves for comparison only. The same chart keeps its indicator when
    // the stock changes; a newly made one differs from the pointer and gets the indicator applied.
    if (indicators && indicators != m_indicatorPanel) {
        indicators->ApplyIndicator(kViewpointFormula);
        m_indicatorPanel = indicators;
    }
}

bool CViewPyrChart::eventFilter(QObject* watched, QEvent* event)
{
    // The object filters its own events, so this runs before its key handler. Events of other
    // watched objects go straight to the base class.
    if (watched == this && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool taken = key == Qt::Key_Escape || key == Qt::Key_Left || key == Qt::Key_Right ||
                           (m_kLine && (key == Qt::Key_Up || key == Qt::Key_Down));
        // Returning true ends the event here. Key Up, for instance, stops here in the intraday
        // pane but goes on to the base class in the K-line pane.
        if (!taken)
            return true;
    }
    return CViewPyrPane::eventFilter(watched, event);
}

// ---- the frame

CChildFramePyr::CChildFramePyr(QWidget* parent)
    : CViewCutPage(parent), m_tabs(new CTabBar(this, kPyrTabBarId)),
      m_outer(new CMultiSplitterWnd(2, 1, this, SchemeColor(ColorId::FigureBorder).ToQColor())),
      m_inner(new CMultiSplitterWnd(1, 2, m_outer, SchemeColor(ColorId::FigureBorder).ToQColor()))
{
    OnCreate();
    m_outer->addWidget(new QWidget); // row 0, until the client is made
    m_outer->addWidget(m_inner);
    // Plain widgets hold the two lower cells so that OnTabCommand finds panes to measure and
    // replace. PaneAt reports them as null because they are no page panes.
    m_inner->addWidget(new QWidget);
    m_inner->addWidget(new QWidget);
    m_outer->show();
}

void CChildFramePyr::OnCreate()
{
    // The tab ids double as the commands that reach OnTabCommand.
    m_tabs->AddTab(kThemeTab, "今日题材");
    m_tabs->AddTab(kViewpointTab, "明星观点");
    m_tabs->SetBackgroundColor(SchemeColor(ColorId::Background).ToQColor());
    connect(m_tabs, &CTabBar::TabCommand, this, &CChildFramePyr::OnTabCommand);
}

void CChildFramePyr::OnCreateClient(const QString& firstViewClass)
{
    // The list of the first view names the tab; any other view leaves the frame's client as it is.
    if (firstViewClass == "CViewPyrViewPoint") {
        // A successful SelectTab can already have built the panes through the TabCommand signal.
        // They are built directly only if the selection failed or no viewpoint list stands in the
        // upper row, which avoids building them twice.
        if (!m_tabs->SelectTab(kViewpointTab) || !ViewPoint())
            OnTabCommand(kViewpointTab);
    } else if (firstViewClass == "CViewPyrNews") {
        OnTabCommand(kThemeTab);
    }
}

CChildFramePyr::~CChildFramePyr()
{
    m_tabs->disconnect(this);
}

void CChildFramePyr::OnInitialUpdate(PageFrame& frame)
{
    CViewCutPage::OnInitialUpdate(frame);
    // Must be set before the client is made: StartPane and OnTabCommand both skip their start-up
    // work while it is null.
    m_frame = &frame;
    if (!News() && !ViewPoint())
        OnCreateClient("CViewPyrNews");
}

// The pane has to sit in its splitter already, since its initial update looks for the frame among
// its parents.
void CChildFramePyr::StartPane(CViewPyrPane* pane)
{
    pane->AddViewStyle(ViewStyle::Unit);
    pane->setMinimumSize(kLeastPane, kLeastPane);
    if (m_frame)
        pane->OnInitialUpdate(*m_frame);
}

void CChildFramePyr::OnTabCommand(int command)
{
    if (command != kThemeTab && command != kViewpointTab)
        return;
    // Both sizes are read before the first replacement, while the old panes still hold them.
    const int top = m_outer->GetPaneSize(0);
    const int left = m_inner->GetPaneSize(0);
    // The three old panes go; the new ones register themselves anew, so the lists address the current panes.
    m_pageViews.clear();
    const bool themes = command == kThemeTab;
    // The casts give both branches a common type, which the conditional operator needs.
    CViewPyrBase* list = themes ? static_cast<CViewPyrBase*>(new CViewPyrNews) : new CViewPyrViewPoint;
    CViewPyrPane* first = themes ? static_cast<CViewPyrPane*>(new CLeftBottomView) : new CViewPyrTrend;
    CViewPyrPane* second = themes ? static_cast<CViewPyrPane*>(new CViewPyrAffectedStock) : new CViewPyrTech;
    m_outer->ReplacePane(0, 0, list, top);
    m_inner->ReplacePane(0, 0, first, left);
    m_inner->ReplacePane(0, 1, second, -1);
    // Starting comes after all three replacements. The order also fixes the page-view list: the
    // lower left pane registers before the right one, and the list on top does not register.
    for (CViewPyrPane* pane : {static_cast<CViewPyrPane*>(list), first, second})
        StartPane(pane);
    RelayoutAll();
    if (m_frame) {
        list->OpenDefaultPage();
        // The grid exists only once OpenDefaultPage has made the table window, so the focus is set
        // after it.
        if (CGridTablePyrBase* grid = list->Grid())
            grid->setFocus();
    }
    UpdateFrameTitle();
}

void CChildFramePyr::SelectTab(int command)
{
    // Any command other than the viewpoint one selects the theme tab.
    const int tab = command == Command::StarViewpoints ? kViewpointTab : kThemeTab;
    // Selecting the current tab again is avoided, so its panes and their focused row stay.
    if (m_tabs->GetCurrentTab() != tab)
        m_tabs->SelectTab(tab);
}

int CChildFramePyr::CurrentTab() const
{
    return m_tabs->GetCurrentTab();
}

void CChildFramePyr::AddPageView(CViewPyrPane* view)
{
    // A second registration of the same pane changes nothing, so a pane gets each event once.
    const auto same = [view](const QPointer<CViewPyrPane>& kept) { return kept.data() == view; };
    if (std::ranges::none_of(m_pageViews, same))
        m_pageViews.emplace_back(view);
}

std::vector<CViewPyrPane*> CChildFramePyr::PageViews() const
{
    std::vector<CViewPyrPane*> views;
    // Returns plain pointers to the panes still alive; entries whose pane was deleted have turned
    // null and are left out. The result is a copy, so a change to the member list does not disturb
    // a caller's loop.
    for (const QPointer<CViewPyrPane>& view : m_pageViews) {
        if (view)
            views.push_back(view);
    }
    return views;
}

CViewPyrPane* CChildFramePyr::PaneAt(int row, int column) const
{
    // The outer splitter holds the list, the inner one the lower row. Row 1, column 1 is therefore
    // cell 0, 1 of the inner splitter, while row 0 ignores the column.
    CMultiSplitterWnd* splitter = row == 0 ? m_outer : m_inner;
    return qobject_cast<CViewPyrPane*>(splitter->GetPaneAt(0, row == 0 ? 0 : column));
}

CViewPyrNews* CChildFramePyr::News() const
{
    // The same cell holds a different class on each tab, so the cast also tells which tab's panes
    // are in place. The accessors below work the same way.
    return qobject_cast<CViewPyrNews*>(PaneAt(0, 0));
}

CViewPyrViewPoint* CChildFramePyr::ViewPoint() const
{
    return qobject_cast<CViewPyrViewPoint*>(PaneAt(0, 0));
}

CLeftBottomView* CChildFramePyr::LeftBottom() const
{
    return qobject_cast<CLeftBottomView*>(PaneAt(1, 0));
}

CViewPyrAffectedStock* CChildFramePyr::Affected() const
{
    return qobject_cast<CViewPyrAffectedStock*>(PaneAt(1, 1));
}

CViewPyrTrend* CChildFramePyr::Trend() const
{
    return qobject_cast<CViewPyrTrend*>(PaneAt(1, 0));
}

CViewPyrTech* CChildFramePyr::Tech() const
{
    return qobject_cast<CViewPyrTech*>(PaneAt(1, 1));
}

void CChildFramePyr::OpenDefaultPage()
{
    // Only the list is opened; the lower panes get their contents through its focused row.
    if (CViewPyrPane* list = PaneAt(0, 0))
        list->OpenDefaultPage();
}

void CChildFramePyr::RequestData()
{
    if (CViewPyrPane* list = PaneAt(0, 0))
        list->RequestData();
}

void CChildFramePyr::OnCommData(const CommEvent& event)
{
    // The charts take their answers as every page view does; the lists take theirs as answer windows.
    for (CViewPyrPane* pane : PageViews())
        pane->OnCommData(event);
}

const StockRecord* CChildFramePyr::GetCurrentStock() const
{
    for (CViewPyrPane* pane : PageViews()) {
        // The first registered pane with a panel decides, even if its stock is null; later panes
        // are not asked.
        if (pane->GetCurrentPanel())
            return pane->GetCurrentStock();
    }
    return nullptr;
}

QString CChildFramePyr::GetViewTitle() const
{
    return CurrentTab() == kViewpointTab ? "明星观点" : "今日题材";
}

void CChildFramePyr::resizeEvent(QResizeEvent* event)
{
    CViewCutPage::resizeEvent(event);
    OnSize();
}

void CChildFramePyr::RelayoutAll()
{
    CViewCutPage::RelayoutAll();
    OnSize();
}

void CChildFramePyr::OnSize()
{
    const QRect area = rect();
    // A frame without an area keeps its former layout instead of getting sizes derived from zero.
    if (area.isEmpty())
        return;
    // An area of 800 by 600 leaves the splitter 576 pixels; the tab bar starts at y 576 and is 240
    // wide, less only in a narrower frame.
    m_outer->setGeometry(area.adjusted(0, 0, 0, -kTabBarHeight));
    m_tabs->setGeometry(0, area.height() - kTabBarHeight, std::min(area.width(), 240), kTabBarHeight);
    // The lower row keeps its height, and its panes halve the width.
    const int room = m_outer->height() - m_outer->handleWidth();
    // With 576 pixels and a handle of 1 the rows get 325 and 250. When the room is below 300 the
    // upper row still asks for 50, and the two sizes together exceed the room.
    m_outer->setSizes({std::max(kLeastPane, room - kBottomRow), kBottomRow});
    const int width = area.width() - m_inner->handleWidth();
    // The right pane takes the odd pixel: a width of 801 splits into 400 and 401.
    m_inner->setSizes({std::max(kLeastPane, width / 2), std::max(kLeastPane, width - width / 2)});
}

bool AreCodeTablesReady()
{
    return !CodeTableQuery() || CodeTableQuery()();
}

std::function<bool()> SetCodeTableQuery(std::function<bool()> ready)
{
    // Hands back the previous query, so a caller can put it back later. An empty function makes
    // the tables count as ready again.
    return std::exchange(CodeTableQuery(), std::move(ready));
}

void RegisterThemeViews()
{
    auto& classes = GetViewClasses();
    classes.Register<CChildFramePyr>("CChildFramePyr");
    // OnCreateClient compares its argument with the names of the two list classes, so the strings
    // here and there have to agree.
    classes.Register<CViewPyrNews>("CViewPyrNews");
    classes.Register<CViewPyrViewPoint>("CViewPyrViewPoint");
    classes.Register<CViewPyrAffectedStock>("CViewPyrAffectedStock");
    classes.Register<CLeftBottomView>("CLeftBottomView");
    classes.Register<CViewPyrTrend>("CViewPyrTrend");
    classes.Register<CViewPyrTech>("CViewPyrTech");
    // Only the frame is tied to a view id; it creates its panes itself.
    RegisterTemplateById(ViewId::Viewpoints, "CChildFramePyr");
}

} // namespace kav
