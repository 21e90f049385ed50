/*
 * Runs a replay of the charts on a page. The constructor collects the figures and puts them in
 * replay mode; toolbar actions, the timer and the go button then move them through MoveBy or
 * SetStart, and the first figure's position and end stand for all of them. A position counts shown
 * bars, so the bar of index i is the last one shown at position i + 1. OnCancel ends the replay
 * and lets go of the figures. The flag for a pending start is shared by the whole process, not
 * kept in the dialog.
 */
#include "download/replay/replay_dialog.h"

#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/cut_tech_analysis.h"
#include "foundation/codes/market_info.h"
#include "platform/clock.h"
#include "trend/figures/trend_figure.h"
#include "views/page/cut_page.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolBar>

namespace kav {
namespace {

bool g_replayOpen = false;
/// The start is computed on the first play after the dialog opens.
bool g_startPending = true;

constexpr int kDefaultSpeed = 120;

struct ToolButton {
    int command;
    const char* text;
};

// The array order is the button order. The constructor adds a separator after kReplayPlay and
// after kReplayForward by their command, so the separators move with their rows.
constexpr ToolButton kTools[] = {
    {kReplayPlay, "播放"},         {kReplayBack, "后退"},
    {kReplayFastBack, "快速后退"}, {kReplayFastForward, "快速前进"},
    {kReplayForward, "前进"},      {kReplayToStart, "到初始位置"},
    {kReplayToEnd, "到结束位置"},
};

// 15 March 2024 gives 20240315, the day key by which the K-line figures and the page's chart look
// up a bar.
std::uint32_t DateKey(const QDate& date)
{
    return std::uint32_t(date.year() * 10000 + date.month() * 100 + date.day());
}

/// The K-line and intraday figures below the object, in drawing order.
void CollectFigures(const CQXBase& object, std::vector<CQXMinuteFigure*>& figures)
{
    // A K-line or intraday figure ends the descent: it is taken and its own children are not
    // searched.
    for (CQXBase* child : object.GetChildren()) {
        if (dynamic_cast<CDrawTechKLine*>(child) || dynamic_cast<TrendFigure*>(child))
            figures.push_back(static_cast<CQXMinuteFigure*>(child));
        else
            CollectFigures(*child, figures);
    }
}

/// How a figure finds a time: a K-line by the day, an intraday figure by the minute.
std::uint32_t TimeKeyFor(const CQXMinuteFigure& figure, const QDateTime& time)
{
    return dynamic_cast<const TrendFigure*>(&figure) ? TrendReplayKey(time) : DateKey(time.date());
}

} // namespace

// Counts minutes from 9:30 with the 90-minute break taken out: 10:15 gives 615 - 570 = 45, 12:10
// gives 120, 13:30 gives 810 - 570 - 90 = 150 and 15:00 gives 240. 11:30 and 13:00 share 120.
int IntradayReplayStart(const QTime& time)
{
    const int minutes = time.hour() * 60 + time.minute();
    constexpr int kOpen = 9 * 60 + 30;
    constexpr int kMorningClose = 11 * 60 + 30;
    constexpr int kAfternoonOpen = 13 * 60;
    constexpr int kClose = 15 * 60;
    constexpr int kBreak = kAfternoonOpen - kMorningClose;
    if (minutes >= kOpen && minutes <= kMorningClose)
        return minutes - kOpen;
    if (minutes > kMorningClose && minutes < kAfternoonOpen)
        return kMorningClose - kOpen;
    if (minutes >= kAfternoonOpen && minutes <= kClose)
        return minutes - kOpen - kBreak;
    return 0;
}

CReplayDlg::CReplayDlg(CViewCutPage* page, QWidget* parent) : CWekBaseDialog(120, parent), m_page(page)
{
    g_replayOpen = true;
    setWindowTitle("历史播放器：");
    auto* grid = new QGridLayout(this);
    m_tools = new QToolBar(this);
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ToolButton& tool : kTools) {
        QAction* action = m_tools->addAction(tool.text);
        action->setData(tool.command);
        // The command is read from the action at the click, not captured, because TogglePlaying
        // swaps the play button's data between kReplayPlay and kReplayPause.
        connect(action, &QAction::triggered, this, [this, action] { RunCommand(action->data().toInt()); });
        if (tool.command == kReplayPlay) {
            m_play = action;
            m_play->setCheckable(true);
            m_tools->addSeparator();
        } else if (tool.command == kReplayForward) {
            m_tools->addSeparator();
        }
    }
    grid->addWidget(m_tools, 0, 0, 1, 6);
    m_position = new QLabel("0/0", this);
    grid->addWidget(m_position, 1, 0);
    grid->addWidget(new QLabel("每分钟播放", this), 1, 1);
    m_speed = new QSpinBox(this);
    // A speed of 0 would stop the clock; the edit does not take it.
    m_speed->setRange(1, 60000);
    m_speed->setValue(kDefaultSpeed);
    grid->addWidget(m_speed, 1, 2);
    grid->addWidget(new QLabel("格", this), 1, 3);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setEnabled(false);
    grid->addWidget(m_slider, 2, 0, 1, 6);
    grid->addWidget(new QLabel("日期:", this), 3, 0);
    m_date = new QDateEdit(this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat("yyyy-MM-dd");
    grid->addWidget(m_date, 3, 1, 1, 2);
    grid->addWidget(new QLabel("时间:", this), 3, 3);
    m_time = new QTimeEdit(this);
    m_time->setDisplayFormat("HH:mm:ss");
    grid->addWidget(m_time, 3, 4);
    QPushButton* go = CreateButton("转到", 1013);
    connect(go, &QPushButton::clicked, this, &CReplayDlg::OnGo);
    grid->addWidget(go, 3, 5);
    m_timer.callOnTimeout(this, &CReplayDlg::OnTimer);

    if (m_page) {
        for (CQXBase* object : m_page->GetDrawList().Objects())
            CollectFigures(*object, m_figures);
    }
    // MoveBy and SetStart pass over a figure that is not replaying, so this has to come before the
    // first move.
    for (CQXMinuteFigure* figure : m_figures)
        figure->StartReplay();
    // A K-line page replays from a day, an intraday one from a time of day.
    m_intraday = !m_figures.empty() && dynamic_cast<TrendFigure*>(m_figures.front());
    m_date->setEnabled(!m_figures.empty() && !m_intraday);
    m_time->setEnabled(m_intraday);
    // The first minute of the stock's trading day.
    const StockRecord* stock = m_page ? m_page->GetCurrentStock() : nullptr;
    const std::optional<QDateTime> first = stock ? MinuteIndexToTime(stock->stockCode.marketType, 0) : std::nullopt;
    m_time->setTime(first ? first->time() : QTime(9, 30));
    // OnGo joins both pickers into one time, so the disabled date of an intraday page still counts
    // and is set to today.
    m_date->setDate(m_intraday ? Now().date() : Now().date().addYears(-1));
    if (m_figures.empty()) {
        m_tools->setEnabled(false);
        go->setEnabled(false);
        m_position->setText("0/0 (本页面没有可以播放的图形)");
    }
    UpdatePosition();
    if (m_page)
        m_page->update();
}

CReplayDlg::~CReplayDlg()
{
    m_timer.stop();
    g_replayOpen = false;
}

int CReplayDlg::Position() const
{
    return m_figures.empty() ? 0 : m_figures.front()->GetReplayStep();
}

int CReplayDlg::BarCount() const
{
    return m_figures.empty() ? 0 : m_figures.front()->GetReplayEnd();
}

QString CReplayDlg::PositionText() const
{
    return m_position->text();
}

void CReplayDlg::UpdatePosition()
{
    if (m_figures.empty())
        return;
    m_position->setText(QString("%1/%2").arg(Position()).arg(BarCount()));
    m_slider->setRange(0, BarCount());
    m_slider->setValue(Position());
}

void CReplayDlg::MoveBy(int bars)
{
    if (m_figures.empty())
        return;
    const int position = Position();
    const int count = BarCount();
    // Only the far end is bounded here: at 95 of 100 a move of 10 becomes 5, while a backward step
    // goes to StepReplay unchanged. The one step, worked out from the first figure, is used for
    // every visible figure that is replaying.
    const int step = position + bars > count ? count - position : bars;
    for (CQXMinuteFigure* figure : m_figures) {
        if (figure->IsVisible() && figure->IsReplaying())
            figure->StepReplay(step);
    }
    if (m_page)
        m_page->update();
}

void CReplayDlg::SetStart(int start)
{
    for (CQXMinuteFigure* figure : m_figures) {
        if (figure->IsVisible() && figure->IsReplaying())
            figure->SetReplayPosition(start);
    }
    UpdatePosition();
    // From now on play resumes where it was paused. Stepping and OnGo leave the flag set, so the
    // first play still goes to the picked start.
    g_startPending = false;
}

void CReplayDlg::SetSpeed(int barsPerMinute)
{
    m_speed->setValue(barsPerMinute);
}

void CReplayDlg::RunCommand(int command)
{
    if (m_figures.empty())
        return;
    switch (command) {
    case kReplayPlay:
        if (g_startPending && !m_playing) {
            if (m_intraday) {
                m_time->setEnabled(false);
                SetStart(IntradayReplayStart(m_time->time()));
            } else {
                // The bar of that very day in the page's chart; without one the start is clamped to the first bar.
                const CCutTechAnalysis* chart = m_page ? m_page->GetTechAnalysis() : nullptr;
                m_date->setEnabled(false);
                SetStart(chart ? chart->FindDateIndex(DateKey(m_date->date())) : 0);
            }
        }
        TogglePlaying();
        return;
    case kReplayPause: TogglePlaying(); return;
    case kReplayFastBack: MoveBy(-10); break;
    case kReplayFastForward: MoveBy(10); break;
    case kReplayForward: MoveBy(1); break;
    case kReplayBack: MoveBy(-1); break;
    case kReplayToStart: MoveBy(-BarCount()); break;
    case kReplayToEnd: MoveBy(BarCount()); break;
    default: break;
    }
    UpdatePosition();
}

void CReplayDlg::TogglePlaying()
{
    const int speed = std::max(m_speed->value(), 1);
    m_playing = !m_playing;
    // A click has already flipped the check mark; this sets it to the real state. setChecked emits
    // toggled but not triggered, so RunCommand is not entered again.
    m_play->setChecked(m_playing);
    m_play->setText(m_playing ? "暂停" : "播放");
    m_play->setData(m_playing ? kReplayPause : kReplayPlay);
    m_speed->setEnabled(!m_playing);
    // 120 bars a minute give a tick every 500 ms. The interval is fixed at the start, so the speed
    // box is locked while playing.
    if (m_playing)
        m_timer.start(60000 / speed);
    else
        m_timer.stop();
}

void CReplayDlg::OnTimer()
{
    const int position = Position();
    int count = BarCount();
    const int limit = PresentLimit();
    // The present is as far as a replay goes.
    if (limit >= 0 && limit + 1 < count)
        count = limit + 1;
    // With 100 bars and the present at index 49, count is 50 and the replay stops itself at
    // position 50. A limit of -1 leaves all 100.
    if (count <= 0 || position >= count) {
        if (m_playing)
            TogglePlaying();
        return;
    }
    MoveBy(1);
    UpdatePosition();
}

int CReplayDlg::FindTime(const QDateTime& time) const
{
    // Each figure is asked with the key of its own kind, and the first one that finds the time
    // answers.
    for (const CQXMinuteFigure* figure : m_figures) {
        if (const int index = figure->FindReplayIndex(TimeKeyFor(*figure, time)); index >= 0)
            return index;
    }
    return -1;
}

int CReplayDlg::PresentLimit() const
{
    const QDateTime now = Now();
    // A day that is over is not cut short by the present. The key of a minute carries no year: on the first day of a
    // year the present would be nearest to the first minute of the year before's last day, and the replay would stop
    // there.
    if (const auto* trend = dynamic_cast<const TrendFigure*>(m_figures.empty() ? nullptr : m_figures.front())) {
        const QDateTime last = trend->GetReplayTime(trend->GetReplayEnd() - 1);
        if (last.isValid() && last < now)
            return -1;
    }
    // A K-line page comes here with today's date. If no figure finds it, the -1 lets OnTimer play
    // to the last bar.
    return FindTime(now);
}

void CReplayDlg::OnGo()
{
    const int index = FindTime(QDateTime(m_date->date(), m_time->time()));
    if (index >= 0) {
        // Moves by the difference: from position 30 to index 49 is 49 + 1 - 30 = 20 bars, after
        // which that bar is the last shown.
        MoveBy(index + 1 - Position());
        UpdatePosition();
    }
}

void CReplayDlg::OnCancel()
{
    m_timer.stop();
    for (CQXMinuteFigure* figure : m_figures)
        figure->StopReplay();
    // Has to follow StopReplay, which needs the list to reach the figures. Once it is empty,
    // MoveBy, RunCommand and UpdatePosition do nothing.
    m_figures.clear();
    g_startPending = true;
    if (m_page)
        m_page->update();
    CWekBaseDialog::OnCancel();
}

} // namespace kav
