/*
 * Builds the status bar and ties its parts to the connections, the colour scheme and the user's
 * profile. The constructor makes and places the widgets; WatchConnections must follow before
 * connection states or renewed data reach the bar. Whatever calls for new index quotes starts one
 * shared timer instead of sending a request itself. Other timers end the traffic arrow and the
 * notice, flash the alarm button and drive the clock.
 */
#include "bars/status/status_bar.h"

#include "bars/menu_bar.h"
#include "bars/status/connection_menu.h"
#include "bars/status/index_tickers.h"
#include "bars/status/index_tip.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "comm/dispatch/frame_services.h"
#include "drawbase/settings/public_data.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "uikit/text/animated_picture.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTextDocument>
#include <QTime>
#include <QToolButton>

namespace kav {
namespace {

using namespace std::chrono_literals;

constexpr auto kTrafficAfterglow = 400ms;
constexpr auto kAlarmFlash = 500ms;
constexpr char kProfileSection[] = "system";
constexpr char kTickerShownKey[] = "滚动条是否显示";
constexpr int kTickerShown = 5;

// Labels draw their text with WindowText and tool buttons with ButtonText, so both roles are set.
void SetTextColor(QWidget& widget, ColorId id)
{
    QPalette palette = widget.palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, StatusBarColor(id));
    widget.setPalette(palette);
}

/// Starts the timer once the widget has painted for the first time.
class StartOnFirstPaint : public QObject {
public:
    // As a child of the widget, the filter goes with it even if it never paints.
    StartOnFirstPaint(QWidget* widget, QTimer* timer) : QObject(widget), m_timer(timer)
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed at once, since deleteLater() acts only later and another paint before that
            // would start the timer again. A plain delete would destroy the object inside its own
            // function.
            watched->removeEventFilter(this);
            if (m_timer)
                m_timer->start();
            deleteLater();
        }
        // False lets the paint go on; the timer fires only from the event loop, after it.
        return false;
    }

private:
    // The timer can go first: as a member of the status bar it is destroyed before the bar's child
    // widgets.
    QPointer<QTimer> m_timer;
};

} // namespace

CStatusBarWnd::CStatusBarWnd(QWidget* parent)
    : QStatusBar(parent), m_tickers(new IndexTickers(this)), m_indicator(new QLabel(this)), m_clock(new QLabel(this))
{
    setSizeGripEnabled(false);
    setAutoFillBackground(true);
    // The bar starts with the domestic group whatever was loaded. The tickers are called directly,
    // so MarketGroupChanged is not emitted, and this comes before the tab, which reads its name
    // from them.
    m_tickers->SetMarketGroup(kGroupDomestic);
    m_marketTab = MakeButton(m_tickers->IndexSet().GetMarketGroupName(), [this](QPoint at) { ShowMarketMenu(at); });
    m_connection = MakeButton({}, [this](QPoint corner) {
        // Null before WatchConnections and after the manager is destroyed; a click then does
        // nothing.
        if (m_manager)
            ShowMenuAbove(BuildConnectionMenu(*m_manager, window()), this, corner);
    });
    // It opens the list of the hits.
    m_alarm = MakeButton("预警", [this](QPoint) { emit AlarmListRequested(); });
    m_alarm->hide();
    m_alarmTimer.setInterval(kAlarmFlash);
    m_alarmTimer.callOnTimeout(this, [this] {
        m_alarmLit = !m_alarmLit;
        SetTextColor(*m_alarm, m_alarmLit ? ColorId::Up : ColorId::StatusBarText);
    });
    // A fixed width keeps the neighbours in place while the arrows come and go.
    m_indicator->setFixedWidth(fontMetrics().height());
    m_indicator->setAlignment(Qt::AlignCenter);

    // All permanent, so that the empty status tips of the menus do not hide them.
    addPermanentWidget(MakeButton("菜单", [this](QPoint corner) { emit MenuRequested(corner); }));
    addPermanentWidget(m_marketTab);
    // The indices and, once there is one, the scrolling ticker share the room in the middle.
    m_tickerRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_tickerRow);
    row->setContentsMargins({});
    row->setSpacing(0);
    m_tickers->setParent(m_tickerRow);
    m_notice = new QLabel(m_tickerRow);
    m_notice->hide();
    m_notice->setTextFormat(Qt::PlainText);
    row->addWidget(m_notice);
    // The stretch gives the tickers what the notice leaves.
    row->addWidget(m_tickers, 1);
    addPermanentWidget(m_tickerRow, 1);
    addPermanentWidget(m_alarm);
    addPermanentWidget(MakeButton("信息", [this](QPoint) { emit PromptListRequested(); }));
    addPermanentWidget(m_indicator);
    addPermanentWidget(m_connection);
    addPermanentWidget(m_clock);
    ShowLogo();

    m_clockTimer.callOnTimeout(this, &CStatusBarWnd::ShowTime);
    m_clockTimer.setSingleShot(true);
    // A coarse timer may fire a little early, and the clock would then show the old second again.
    m_clockTimer.setTimerType(Qt::PreciseTimer);
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.callOnTimeout(m_notice, &QWidget::hide);
    m_idleTimer.setSingleShot(true);
    m_idleTimer.callOnTimeout(m_indicator, &QLabel::clear);
    // No interval is set, so it fires on the next pass of the event loop, and several starts
    // before that make one request.
    m_requestTimer.setSingleShot(true);
    m_requestTimer.callOnTimeout(m_tickers, &IndexTickers::RequestQuotes);
    // The first request waits until the indices have painted once: answered from the local store, it reads the
    // intraday index of each market, a record for every stock, which held back the main window's first picture.
    new StartOnFirstPaint(m_tickers, &m_requestTimer);

    connect(m_tickers, &IndexTickers::Hovered, this, &CStatusBarWnd::ShowIndexTip);
    connect(m_tickers, &IndexTickers::HoverEnded, this, [] { ShowIndexTipWindow(false); });
    connect(GetPublicData(), &CPublicData::AppearanceChanged, this, &CStatusBarWnd::ApplyColors);
    // Needs the connection button and the tickers, so it runs after they are made.
    ApplyColors();
    ShowTime();
}

void CStatusBarWnd::ShowNotice(const QString& text)
{
    constexpr std::chrono::seconds kShown(30);
    // At most half of the room, so that the indices stay.
    const int room = std::max(m_tickerRow->width() / 2, fontMetrics().averageCharWidth() * 40);
    // The floor of 40 average characters wins in a narrow row: with characters 8 pixels wide, a
    // row of 500 pixels allows 320 and not 250. The cut is made in the middle, which keeps the end
    // of a file name readable.
    m_notice->setText(fontMetrics().elidedText(text, Qt::ElideMiddle, room));
    m_notice->setToolTip(text);
    SetTextColor(*m_notice, ColorId::Up);
    m_notice->show();
    // A second notice replaces the first and gets the full time again.
    m_noticeTimer.start(kShown);
}

void CStatusBarWnd::ShowLogo()
{
    // A logo of the user's, if there is one, at the left end.
    const QString path = GetSettingFile("home.gif");
    if (!QFileInfo(path).isFile())
        return;
    auto* logo = new CAnimatedGifCtrl(this);
    // A picture that cannot be loaded leaves no widget behind, and GetLogo() stays null.
    if (!logo->Load(path)) {
        delete logo;
        return;
    }
    logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Keeps a tall picture from making the whole bar higher.
    logo->setMaximumHeight(m_marketTab->sizeHint().height());
    insertPermanentWidget(0, logo);
    logo->Draw();
    m_logo = logo;
}

// To be called once, since each call adds its signal connections anew.
void CStatusBarWnd::WatchConnections(CCommDataManager& manager, AnswerDispatcher& dispatcher)
{
    m_manager = &manager;
    connect(&manager, &CCommDataManager::StatusChanged, this, &CStatusBarWnd::ShowConnectionState);
    connect(&manager, &CCommDataManager::EventOccurred, this, [this](ConnectionKind, const CommEvent& event) {
        // A new connection knows nothing of the earlier subscriptions, so the quotes are asked for
        // again.
        if (event.code == CommEventCode::Connected)
            m_requestTimer.start();
    });
    connect(&dispatcher, &AnswerDispatcher::DataRenewed, &m_requestTimer, qOverload<>(&QTimer::start));
    connect(&dispatcher, &AnswerDispatcher::AccountTextsChanged, this, [this] {
        ShowConnectionState();
        RecalcLayout();
    });
    // Shows the state as it is now; the signals report only later changes.
    ShowConnectionState();
}

// The signal is emitted even when the group stays the same.
void CStatusBarWnd::SetMarketGroup(MarketType group)
{
    m_tickers->SetMarketGroup(group);
    m_marketTab->setText(CUserDefIndexSet::GetMarketGroupName(group));
    emit MarketGroupChanged(group);
}

void CStatusBarWnd::ReloadIndexSet()
{
    m_tickers->IndexSet().Load();
    SetMarketGroup(kGroupDomestic);
}

void CStatusBarWnd::SetDataIndicator(float value)
{
    m_indicatorValue = value;
    if (value < 0) {
        // Nothing is left to clear, so a pending end of the arrow is cancelled.
        m_idleTimer.stop();
        m_indicator->clear();
        return;
    }
    m_indicator->setText(value == 0 ? "↑" : "↓");
    // Each call starts the time anew, so during steady traffic the arrow stays and goes 400 ms
    // after the last call. Only the label is cleared then, not the value.
    m_idleTimer.start(kTrafficAfterglow);
}

QString CStatusBarWnd::GetDataIndicatorText() const
{
    return m_indicator->text();
}

void CStatusBarWnd::SetTickerWindow(QWidget* ticker)
{
    if (!ticker || ticker == m_ticker)
        return;
    // The bar owns the ticker, so the old one is destroyed before the new one takes its place.
    delete m_ticker;
    m_ticker = ticker;
    m_tickerRow->layout()->addWidget(ticker);
    // A ticker comes shown unless the user hid it before.
    const QString stored = GetProfileString(kProfileSection, kTickerShownKey);
    // Any number but 0 shows it. A text that is no number converts to 0 and hides it.
    ticker->setVisible(stored.isEmpty() || stored.toInt() != 0);
    RecalcLayout();
}

void CStatusBarWnd::ShowTicker(bool shown)
{
    if (!m_ticker)
        return;
    m_ticker->setVisible(shown);
    WriteProfileInt(kProfileSection, kTickerShownKey, shown ? kTickerShown : 0);
    RecalcLayout();
}

// Lays out at once instead of on the next pass of the event loop, the inner row before the bar
// around it.
void CStatusBarWnd::RecalcLayout()
{
    m_tickerRow->layout()->activate();
    if (layout())
        layout()->activate();
    update();
}

void CStatusBarWnd::StartAlarmFlash()
{
    m_alarm->show();
    // A running timer is left alone: hits that come faster than the flash would otherwise keep
    // restarting it, and the colour would never change.
    if (!m_alarmTimer.isActive())
        m_alarmTimer.start();
}

void CStatusBarWnd::StopAlarmFlash()
{
    m_alarmTimer.stop();
    // The timer may stop in the lit half, so the state and the colour are both put back.
    m_alarmLit = false;
    SetTextColor(*m_alarm, ColorId::StatusBarText);
}

QString CStatusBarWnd::GetConnectionText() const
{
    return m_connection->text();
}

// The tip is stored as markup, and a text document turns it back into plain lines.
QString CStatusBarWnd::GetConnectionTip() const
{
    QTextDocument tip;
    tip.setHtml(m_connection->toolTip());
    return tip.toPlainText();
}

QToolButton* CStatusBarWnd::MakeButton(const QString& text, std::function<void(QPoint)> onClick)
{
    auto* button = new QToolButton(this);
    button->setText(text);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    // The handler gets the button's top left corner on the screen, not the point of the click.
    connect(button, &QToolButton::clicked, this, [button, onClick] { onClick(button->mapToGlobal(QPoint())); });
    return button;
}

// A group without code tables is listed but cannot be chosen.
void CStatusBarWnd::ShowMarketMenu(QPoint corner)
{
    MenuItems items;
    for (MarketType group : kIndexGroups) {
        items.push_back({.text = CUserDefIndexSet::GetMarketGroupName(group),
                         .run = [this, group] { SetMarketGroup(group); },
                         .enabled = !CollectGroupTables(group).empty(),
                         .checked = group == m_tickers->IndexSet().GetCurrentMarket(),
                         .radio = true});
    }
    ShowMenuAbove(items, this, corner);
}

void CStatusBarWnd::ShowIndexTip(const StockRecord& index, QPoint corner)
{
    IndexTipWindow* tip = GetIndexTipFrame(true, this);
    if (!tip)
        return;
    // While the tip already shows this index, a further hover neither moves it nor asks for its
    // data again.
    if (!tip->isVisible() || tip->GetPageParam().stock != index.stockCode)
        tip->ShowIndex(index, corner);
}

// Three states: at least one connection is up; no status text, as before there is a manager, which
// counts as offline; or servers are listed but none is connected.
void CStatusBarWnd::ShowConnectionState()
{
    const bool connected = m_manager && m_manager->CountConnected() > 0;
    const QString servers = m_manager ? m_manager->GetStatusText() : QString();
    m_connection->setText(connected ? "已连接" : servers.isEmpty() ? "脱机" : "没有连接");
    // The account that the quote server named heads the servers' states.
    const AccountTexts& account = GetAccountTexts();
    QStringList lines;
    // With just one of the two texts, trimming removes the joining space.
    if (const QString texts = QStringList{account.first, account.second}.join(' ').trimmed(); !texts.isEmpty())
        lines << texts;
    // Without the carriage returns, "\r\n" is a single line break in the tip.
    if (!servers.isEmpty())
        lines << QString(servers).remove('\r');
    // Servers choose these texts, so they must not count as markup.
    m_connection->setToolTip(servers.isEmpty() ? QString() : Qt::convertFromPlainText(lines.join('\n')));
    SetTextColor(*m_connection, connected ? ColorId::Down : servers.isEmpty() ? ColorId::StatusBarText : ColorId::Up);
}

void CStatusBarWnd::ShowTime()
{
    const QTime now = QTime::currentTime();
    m_clock->setText(now.toString("HH:mm:ss"));
    // Waits for the rest of the second: at 250 ms past it the next call comes in 750 ms. As each
    // call measures anew, delays do not add up.
    m_clockTimer.start(1s - std::chrono::milliseconds(now.msec()));
}

void CStatusBarWnd::ApplyColors()
{
    QPalette colors = palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        colors.setColor(role, SchemeColor(ColorId::StatusBarBackground).ToQColor());
    setPalette(colors);
    SetTextColor(*this, ColorId::StatusBarText);
    // The connection button has a colour of its own, which must be worked out again for the new
    // scheme.
    ShowConnectionState();
    // The tickers' font comes from the scheme too, so their size hint may have changed.
    m_tickers->updateGeometry();
}

} // namespace kav
