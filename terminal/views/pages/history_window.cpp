/*
 * Shows one past day of a stock in a window of its own, with the intraday chart on the left and a
 * quote column on the right. OpenHistoryDay makes the window on first use and passes the day to
 * the frame's ShowDay, where stepping and choosing a day end as well. ShowDay stores the day
 * record, builds the panes if there are none, sets chart and column and then asks for data;
 * answers come back through the window and the frame to the quote pane. While the K-line chart
 * that the day came from has that day of that stock, stepping follows its bars, otherwise the
 * calendar. The window's place is written when it is destroyed and read when the next one is made.
 */
#include "views/pages/history_window.h"

#include "chart/kline/cut_tech_analysis.h"
#include "comm/connection/comm_connection.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/codes/market_info.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/time/dates.h"
#include "platform/bytes.h"
#include "platform/gui/commands.h"
#include "trend/stock/stock_trend.h"
#include "uikit/dialogs/date_dialog.h"
#include "uikit/splitters/splitter_wnd.h"
#include "views/pages/right_view.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace kav {
namespace {

constexpr QSize kWindowSize{700, 500};
constexpr char kPlacementKey[] = "CHisMainWnd";
// Eleven 32-bit values: size, flags and show state, then two positions and the normal rectangle,
// as in the Win32 WINDOWPLACEMENT.
constexpr int kPlacementSize = 44;
constexpr quint32 kShowNormal = 1;
constexpr quint32 kShowMaximized = 3;
constexpr std::uint32_t kBackground = 0xFFFFFF;
/// The second word of the day's page: the intraday chart of one day, as the multi-period page's first pane has it.
constexpr quint32 kDayPageFlags = 0x20030;

// The one history window. It can also be deleted along with its owner widget; the pointer is then
// null and GetHisMainWnd can make a new one.
QPointer<CHisMainWnd> historyWindow;

QString DayTitle(int yyyymmdd)
{
    const QDate date = ToQDate(yyyymmdd);
    // Qt counts Monday as 1 and Sunday as 7, while the name is asked for with Sunday as 1: Sunday
    // gives 7 % 7 + 1 = 1 and Saturday gives 7.
    return QString::asprintf("%04d/%02d/%02d ", date.year(), date.month(), date.day()) +
           GetWeekdayName(date.dayOfWeek() % 7 + 1);
}

} // namespace

// Gives nothing when the entry is missing, too short or holds an empty rectangle. `maximised` is
// written only on success, so the caller has to set it beforehand.
std::optional<QRect> ReadHistoryPlacement(bool* maximised)
{
    const std::optional<QByteArray> bytes =
        ReadEncodedIniString(kPlacementKey, kPlacementKey, kPlacementSize, GetAppProfilePath());
    if (!bytes)
        return std::nullopt;
    ByteReader in(*bytes);
    in.U32();
    in.U32();
    const quint32 show = in.U32();
    // The minimised and maximised positions are stored but not used; they have to be read past to
    // reach the rectangle.
    for (int skip = 0; skip < 4; ++skip)
        in.I32();
    const int left = in.I32();
    const int top = in.I32();
    const int right = in.I32();
    const int bottom = in.I32();
    if (!in.Ok() || right <= left || bottom <= top)
        return std::nullopt;
    if (maximised)
        *maximised = show == kShowMaximized;
    // The stored right and bottom lie just outside the window, whereas QRect counts its corner as
    // inside. Left 100 and right 800 thus give a width of 700. WriteHistoryPlacement adds the 1
    // back.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void WriteHistoryPlacement(const QRect& normal, bool maximised)
{
    ByteWriter out;
    // The order and widths must stay those that ReadHistoryPlacement reads.
    out.U32(kPlacementSize).U32(0).U32(maximised ? kShowMaximized : kShowNormal);
    out.I32(-1).I32(-1).I32(-1).I32(-1);
    out.I32(normal.left()).I32(normal.top()).I32(normal.right() + 1).I32(normal.bottom() + 1);
    WriteEncodedIniString(kPlacementKey, kPlacementKey, out.Data(), GetAppProfilePath());
}

// The frame

CHisFrameWnd::CHisFrameWnd(CHisMainWnd& window) : QWidget(&window), m_window(window)
{
    // Until there are panes the frame takes the keys itself; CreatePanes then makes the quote pane
    // its focus proxy.
    setFocusPolicy(Qt::StrongFocus);
}

CHisFrameWnd::~CHisFrameWnd()
{
    // The panes ask their frame for things while they go.
    if (m_splitter)
        m_splitter->removeEventFilter(this);
    // The member is null before the deletion starts, so a LayoutSplitter call made while the panes
    // go finds nothing to lay out.
    delete std::exchange(m_splitter, nullptr);
    m_quoteView = nullptr;
    m_rightView = nullptr;
}

CViewCutPage* CHisFrameWnd::GetCurrentCutPage() const
{
    return m_quoteView;
}

bool CHisFrameWnd::IsActiveFrame() const
{
    return m_window.isVisible() && m_window.isActiveWindow();
}

void CHisFrameWnd::ActivateFrame()
{
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
    if (m_quoteView)
        m_quoteView->setFocus();
}

PageFrame* CHisFrameWnd::GetViewById(int viewId, bool open)
{
    // The other pages are those of the chart that the day came from.
    CViewCutPage* chart = m_dayRecord ? m_dayRecord->chart.data() : nullptr;
    PageFrame* frame = chart ? chart->GetChildFrame() : nullptr;
    // Null when no day is shown or the chart of the day is gone; a caller must expect that.
    return frame ? frame->GetViewById(viewId, open) : nullptr;
}

bool CHisFrameWnd::OnHostCommand(CommandId command, const ReqParamBlock& data)
{
    if (data.stock) {
        // The chart of the former record is kept. If it shows another stock, ChartIndexOf notices
        // and the days are stepped by the calendar.
        HistoryDayRecord record = m_dayRecord.value_or(HistoryDayRecord{});
        record.stock = *data.stock;
        record.date = data.value;
        return ShowDay(record);
    }
    if (command == Command::PreviousDay || command == Command::NextDay)
        return m_window.RunCommand(command);
    return false;
}

// The members are set only after both panes are in place. On failure the local splitter is
// deleted, m_splitter stays null and the next ShowDay tries again.
bool CHisFrameWnd::CreatePanes()
{
    auto splitter = std::make_unique<CQXSplitterWnd>(this);
    splitter->CreateStatic(1, 2);
    splitter->SetDrawStyle(SplitterStyle::Picture, SchemeColor(ColorId::SplitterBorder));
    splitter->SetBackgroundColor(Color(kBackground));
    auto* quote = new CViewCutPage;
    auto* right = new CViewRight;
    if (!splitter->CreateView(0, 0, quote, {100, 100}) || !splitter->CreateView(0, 1, right, {100, 100}))
        return false;
    m_splitter = splitter.release();
    m_quoteView = quote;
    m_rightView = right;
    // Both panes are told of the history mode before their initial update, so they are set up in
    // it.
    quote->SetPanelMode(PanelMode::History);
    right->SetPanelMode(PanelMode::History);
    quote->OnInitialUpdate(*this);
    right->OnInitialUpdate(*this);
    // The column follows the day's chart as a chart page's column does.
    quote->SetPartnerView(right);
    // The frame sees the pane's keys first, which lets Page Up and Page Down change the day
    // instead of acting on the chart.
    quote->installEventFilter(this);
    right->installEventFilter(this); // the wheel turns the chart wherever it is turned
    setFocusProxy(quote);
    m_splitter->show();
    return true;
}

bool CHisFrameWnd::ShowDay(const HistoryDayRecord& record)
{
    if (!m_splitter && !CreatePanes())
        return false;
    m_dayRecord = record;
    const StockRecord& stock = m_dayRecord->stock;
    // The chart is made once and reused for later days and stocks. The quote pane takes ownership;
    // m_trend only points to it.
    if (!m_trend) {
        auto trend = std::make_unique<CCutStockTrend>(Rect{}, m_quoteView, stock, PanelStyle::History);
        m_trend = trend.get();
        m_quoteView->ShowPanel(std::move(trend));
    }
    m_trend->SetStock(stock);
    m_trend->SetHistoryDay(record.date);
    m_quoteView->SetPageParam({.kind = PageKind::StockTrend, .flags = kDayPageFlags, .stock = stock.stockCode});
    // The column shows the quote of that day only.
    m_rightView->FollowChart(stock, PanelKind::Trend);
    m_rightView->KeepSingleTab(RightTab::Quote);
    LayoutSplitter();
    m_title = DayTitle(record.date);
    m_window.setWindowTitle(m_title);
    // A window already on the screen keeps its size and state when another day is chosen.
    if (m_window.isHidden() || m_window.isMinimized())
        m_window.showNormal();
    ActivateFrame();
    // Comes last because OnAnswer drops whatever arrives while the window is not visible.
    RequestDay();
    return true;
}

void CHisFrameWnd::RequestDay()
{
    // The page behind keeps its request id and its pushes.
    RequestCycle cycle = RequestCycle::Continue();
    cycle.stock = m_dayRecord->stock;
    // Chart and column put their requests into the same cycle, which goes out in one Send.
    m_trend->MakeDataRequest(cycle);
    if (CQXBase* column = m_rightView->GetRightMainManager())
        column->MakeDataRequest(cycle);
    cycle.Send();
}

void CHisFrameWnd::OnAnswer(const Answer& answer)
{
    if (!m_quoteView || !m_window.isVisible())
        return;
    // The quote pane hands it on to its column.
    m_quoteView->OnCommData({.data = answer.bytes, .isLocal = answer.isLocal});
}

// Tells StepDay and ChangeHistoryDay whether the original chart can lead. Nothing is returned when
// the chart is gone, shows another stock or has no bar with exactly this date, as for a day
// without trading.
std::optional<int> CHisFrameWnd::ChartIndexOf(int date) const
{
    CViewCutPage* chart = m_dayRecord ? m_dayRecord->chart.data() : nullptr;
    const CCutTechAnalysis* kline = chart ? chart->GetTechAnalysis() : nullptr;
    if (!kline || !kline->GetStockInfo() || kline->GetStockInfo()->stockCode != m_dayRecord->stock.stockCode)
        return std::nullopt;
    const std::vector<KLineRecord>& bars = kline->GetMainData().records;
    const auto found = std::ranges::find_if(bars, [date](const KLineRecord& bar) { return int(bar.date) == date; });
    return found == bars.end() ? std::nullopt : std::optional(int(found - bars.begin()));
}

void CHisFrameWnd::StepDay(bool forward)
{
    if (!m_dayRecord)
        return;
    const std::optional<int> index = ChartIndexOf(m_dayRecord->date);
    if (!index) {
        ChangeHistoryDay(forward ? 1 : -1);
        return;
    }
    // The chart's cursor goes to the neighbouring day, which is shown; its newest day is today's chart.
    CViewCutPage* chart = m_dayRecord->chart;
    // No checks are needed here: ChartIndexOf has just found the day through this same chart.
    CCutTechAnalysis* kline = chart->GetTechAnalysis();
    const std::vector<KLineRecord>& bars = kline->GetMainData().records;
    const int next = *index + (forward ? 1 : -1);
    // At either end of the loaded bars the step does nothing.
    if (next < 0 || next >= std::ssize(bars))
        return;
    kline->MoveCursorTo(next, -1, chart);
    // With 100 bars and the day at index 98 shown, a step forward moves the cursor to 99 but
    // leaves this window on the day of index 98.
    if (next == std::ssize(bars) - 1)
        return; // the cursor stands on the newest day, which the chart opens no history of
    // A copy, because ShowDay overwrites m_dayRecord; stock and chart carry over and only the date
    // changes.
    HistoryDayRecord record = *m_dayRecord;
    record.date = int(bars[next].date);
    ShowDay(record);
}

// Direction 0 lets the user choose a date; any other value is a number of calendar days. Weekends
// are not skipped, so one day on from a Friday is a Saturday.
void CHisFrameWnd::ChangeHistoryDay(int direction)
{
    if (!m_dayRecord)
        return;
    QDate date = ToQDate(m_dayRecord->date);
    if (direction == 0) {
        // The dialog runs its own event loop, in which its parent may be deleted and the dialog
        // with it. The guarded pointer is then null, the date stays invalid and the function
        // returns below.
        const QPointer dialog = new CDlgHisBuySellSetDate(date, &m_window);
        const DialogResult result = dialog->DoModal();
        const QDate chosen = dialog ? dialog->GetDate() : QDate();
        delete dialog;
        if (result != DialogResult::Ok || !chosen.isValid() || chosen == date)
            return;
        date = chosen;
    } else {
        date = date.addDays(direction);
    }
    HistoryDayRecord record = *m_dayRecord;
    // The chart is kept in the record only if it has a bar for the new date.
    record.date = ToYyyymmdd(date);
    // A chosen day is stepped by the calendar from then on.
    if (!ChartIndexOf(record.date))
        record.chart = nullptr;
    ShowDay(record);
}

void CHisFrameWnd::LayoutSplitter()
{
    if (!m_splitter || !m_quoteView)
        return;
    // The history window lays its panes out its own way, not as other frames do: no pane keeps a minimum.
    m_splitter->setGeometry(rect());
    for (int row = 0; row < m_splitter->GetRowCount(); ++row)
        m_splitter->SetRowInfo(row, height() / m_splitter->GetRowCount(), 0);
    const int columns = m_splitter->GetColumnCount();
    // The column has a fixed width and the chart gets the rest, down to nothing in a window
    // narrower than the column.
    const int chart = std::max(width() - kRightPaneWidth, 0);
    m_splitter->SetColumnInfo(0, chart, 0);
    for (int column = 1; column < columns; ++column)
        m_splitter->SetColumnInfo(column, kRightPaneWidth, 0);
    // As the splitter lays out, the last column gets what the others and the bars leave of the width.
    if (columns > 1) {
        // With two columns this is the chart plus one bar, so the bar's width comes out of the
        // right-hand column and not out of the chart.
        const int others = chart + kRightPaneWidth * (columns - 2) + CQXSplitterWnd::kBarWidth * (columns - 1);
        m_splitter->SetColumnInfo(columns - 1, std::max(width() - others, 0), 0);
    }
    m_splitter->RecalcLayout();
}

void CHisFrameWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutSplitter();
}

// True means that the key is used up. It serves both the event filter on the quote pane and the
// frame's own key handler.
bool CHisFrameWnd::OnFrameKey(const QKeyEvent& event)
{
    const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    switch (event.key()) {
    case Qt::Key_Escape:
        // The day's chart takes it; only a window that shows no day yet goes out of sight.
        if (m_quoteView)
            m_quoteView->HandleKey({VirtualKey::Escape});
        else
            m_window.hide();
        return true;
    // The help key asks for the program's context help, as everywhere in the program.
    case Qt::Key_F1: return !event.modifiers() && SendCommand(&m_window, Command::ContextHelp);
    case Qt::Key_PageUp: return m_window.RunCommand(Command::PreviousDay);
    case Qt::Key_PageDown: return m_window.RunCommand(Command::NextDay);
    case Qt::Key_Up:
    // Without Ctrl the arrows are left to the pane that has the focus.
    case Qt::Key_Down: return ctrl && m_rightView && m_rightView->RouteKeyToFocusPage(ChartWidget::ToKeyEvent(event));
    // Only the plus of the number pad counts; the one on the main keys is passed on.
    case Qt::Key_Plus: return keypad && m_rightView && m_rightView->RouteKeyToFocusPage({VirtualKey::NumpadAdd});
    default: return false;
    }
}

bool CHisFrameWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_quoteView && event->type() == QEvent::KeyPress && OnFrameKey(*static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == m_rightView && m_quoteView && event->type() == QEvent::Wheel) {
        // The column's wheel events go to the chart and stop here, so the column itself does not
        // react to them.
        QCoreApplication::sendEvent(m_quoteView, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CHisFrameWnd::keyPressEvent(QKeyEvent* event)
{
    // Reached when the frame itself has the focus, before there are panes, or when a child leaves
    // a key unused.
    if (!OnFrameKey(*event))
        QWidget::keyPressEvent(event);
}

// The window

CHisMainWnd::CHisMainWnd(QWidget* owner)
    : QWidget(owner, Qt::Window), m_menu(new QMenuBar(this)), m_frame(new CHisFrameWnd(*this))
{
    for (const auto& [text, id] :
         {std::pair{"前一日", Command::PreviousDay}, {"后一日", Command::NextDay}, {"自定义", Command::ChooseDay}})
        m_menu->addAction(text, this, [this, id = id] { RunCommand(id); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setMenuBar(m_menu);
    layout->addWidget(m_frame);
    // Where the user left it last, else centred on the screen.
    bool maximised = false;
    if (const std::optional<QRect> placed = ReadHistoryPlacement(&maximised)) {
        // The normal rectangle is set before the window is maximised, so that restoring it has a
        // size to return to.
        setGeometry(*placed);
        if (maximised)
            setWindowState(Qt::WindowMaximized);
    } else {
        resize(kWindowSize);
        // Without an owner there is no screen to centre on, and the place is left to the window
        // system.
        if (const QScreen* screen = owner ? owner->screen() : nullptr)
            move(screen->availableGeometry().center() - rect().center());
    }
    // From here on the connection's answers reach OnAnswer. The destructor has to undo this, or
    // answers would go to a deleted window.
    RegisterAnswerWindow(this);
}

CHisMainWnd::~CHisMainWnd()
{
    // Where it was goes with the window, for the next one.
    WriteHistoryPlacement(normalGeometry().isValid() ? normalGeometry() : geometry(), isMaximized());
    UnregisterAnswerWindow(this);
}

// Menu and keys both come through here. False means that no day is shown yet or the command is not
// one of the three; a cancelled date dialog still counts as handled.
bool CHisMainWnd::RunCommand(CommandId id)
{
    if (!m_frame->GetDayRecord())
        return false;
    switch (id) {
    case Command::PreviousDay:
    case Command::NextDay: m_frame->StepDay(id == Command::NextDay); break;
    case Command::ChooseDay: m_frame->ChangeHistoryDay(0); break;
    default: return false;
    }
    // Goes on to the quote pane through the focus proxy, so the keys work again after a menu
    // choice.
    m_frame->setFocus();
    return true;
}

void CHisMainWnd::OnAnswer(const Answer& answer)
{
    m_frame->OnAnswer(answer);
}

void CHisMainWnd::closeEvent(QCloseEvent* event)
{
    // The close box hides the window; it is closed only with the program.
    if (event->spontaneous()) {
        // Spontaneous events come from the window system; a close() called by the program is not
        // one of them and really closes the window.
        event->ignore();
        hide();
        return;
    }
    QWidget::closeEvent(event);
}

// The owner matters only when the window is made; later calls return the same window whatever
// owner they pass. Without `create` the result may be null.
CHisMainWnd* GetHisMainWnd(bool create, QWidget* owner)
{
    if (!historyWindow && create)
        historyWindow = new CHisMainWnd(owner);
    return historyWindow;
}

void DestroyHisMainWnd()
{
    delete historyWindow.data(); // the pointer clears itself
}

void HideHisMainWnd()
{
    if (historyWindow && historyWindow->isVisible())
        historyWindow->hide();
}

bool OpenHistoryDay(CViewCutPage& chart, const StockRecord& stock, int date)
{
    // Only a page with a K-line chart can open a day. It is stored with the day, so that stepping
    // can follow its bars and move its cursor.
    if (!chart.GetTechAnalysis())
        return false;
    return GetHisMainWnd(true, chart.window())->Frame().ShowDay({.date = date, .stock = stock, .chart = &chart});
}

} // namespace kav
