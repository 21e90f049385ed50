/*
 * Shows the hits of one of two alarm engines, picked by m_mode, and passes real-time answers to
 * that engine. OnCommData hands an answer over only while the engine runs; new hits then go
 * through AnnounceNewHits, which refreshes or shows the list, or else lights the alarm indicator.
 * Formula conditions take a detour: the engine queues a record, the worker evaluates it, and the
 * hit returns through OnFormulaHit. Rows stand in the same order as the engine's hits, and both
 * Refresh and OpenRow depend on that.
 */
#include "watch/alarms/alarm_list_dlg.h"

#include "comm/request_type.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/run_log.h"
#include "platform/bytes.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "watch/alarms/condition_alarm_thread.h"
#include "watch/blocks/block_lists.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <exception>

namespace kav {
namespace {

constexpr QColor kNewAlarm(230, 40, 30);
constexpr QColor kSeenAlarm(150, 150, 150);

constexpr int kHelpId = 10064;
constexpr int kListId = 10158;
constexpr int kSettingsId = 10167;
constexpr int kNoteId = 10186;
constexpr int kClearId = 7;
// The list ends 40 pixels above the lower edge and the line of buttons starts 32 above it. With
// buttons 24 high, that leaves 8 pixels over and under them.
constexpr int kBottomBand = 40;
constexpr int kGap = 8;
constexpr int kNoteAbove = 32;
constexpr int kColumnWidth = 60;
constexpr int kReasonWidth = 100;

// The order must match the header labels set in the constructor. kReason has to stay last, because
// the loop over the narrow columns stops before it.
enum Column { kCode, kName, kTime, kPrice, kVolume, kReason };

/// The row images: a plain mark, and a bright one for a hit that arrived since the list was last looked at.
QIcon PaintRowIcon(bool isNew)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isNew ? kNewAlarm : kSeenAlarm);
    painter.drawEllipse(QRectF(4, 4, 8, 8));
    return pixmap;
}

const QIcon& RowIcon(bool isNew)
{
    // Painted on first use and then shared by the rows. A QPixmap needs the running GUI
    // application, so these can't be globals.
    static const QIcon plain = PaintRowIcon(false);
    static const QIcon marked = PaintRowIcon(true);
    return isNew ? marked : plain;
}

QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, '0');
}

} // namespace

CDlgHQAlarmList::CDlgHQAlarmList(QWidget* parent, CDlgHQAlarmList** slot)
    : CWekBaseDialog(kHelpId, parent), m_slot(slot)
{
    setWindowTitle("预警列表");
    setModal(false);
    SetAnimated(false);
    m_condition.Load(CConHQAlarmSys::DefaultPath());
    // The formula condition runs on the worker; its hits come back here while this window exists.
    m_condition.SetRecordQueue([this](QByteArray record) {
        // The code is read out before the record is moved into the call below, since the reader
        // works on the record's bytes.
        ByteReader in(record);
        const StockCode code = StockCode::Read(in);
        // The hit may arrive after the window is gone. The QPointer is null by then, the cast
        // gives null, and the hit is dropped.
        QPointer<QObject> window(this);
        GetConditionAlarmThread().PostEvaluate(std::move(record), GetPriceUnit(code),
                                               {.window = window, .deliver = [window](const AlarmHit& hit) {
                                                    if (auto* list = qobject_cast<CDlgHQAlarmList*>(window.data()))
                                                        list->OnFormulaHit(hit);
                                                }});
    });

    m_list = SetControlId(new QTreeWidget(this), kListId);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({"代  码", "名  称", "时  间", "价  格", "手  数", "预警原因"});
    for (int column = kCode; column < kReason; ++column)
        m_list->setColumnWidth(column, kColumnWidth);
    // 60 pixels hold the image and six digits at the font that the widths were made for; at a larger one the code
    // column widens just enough that no code is cut short.
    {
        // The sample row lives only in this block. Its destructor takes it out of the list again,
        // so the real rows start at index 0.
        QTreeWidgetItem sample(m_list);
        sample.setIcon(kCode, RowIcon(false));
        sample.setText(kCode, "000000");
        m_list->resizeColumnToContents(kCode);
        m_list->setColumnWidth(kCode, qMax(kColumnWidth, m_list->columnWidth(kCode)));
    }
    m_list->setColumnWidth(kReason, kReasonWidth);
    m_list->header()->setStretchLastSection(false);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { OpenRow(m_list->indexOfTopLevelItem(item)); });

    m_note = SetControlId(new QLabel("注意:双击股票看走势或K线!", this), kNoteId);
    m_clear = SetControlId(new QPushButton("清空", this), kClearId);
    m_settings = SetControlId(new QPushButton("设置", this), kSettingsId);
    m_close = SetControlId(new QPushButton("关闭", this), int(DialogResult::Cancel));
    m_close->setDefault(true);
    connect(m_clear, &QPushButton::clicked, this, &CDlgHQAlarmList::OnClear);
    connect(m_settings, &QPushButton::clicked, this, &CDlgHQAlarmList::OnSettings);
    connect(m_close, &QPushButton::clicked, this, [this] { hide(); });

    // Layout uses the list, the note and the buttons, so they must exist before the first resize
    // event. A hidden widget gets that event only when it is about to be shown, hence the direct
    // call to Layout.
    resize(720, 320);
    Layout();
    if (AlarmChannel* alarms = GetAlarmChannel())
        alarms->AddWatchedStockSource(this);
    Refresh(false);
}

CDlgHQAlarmList::~CDlgHQAlarmList()
{
    UnregisterAnswerWindow(this);
    // The slot is cleared only while it still points here, so a newer window stored in it is left
    // alone.
    if (m_slot && *m_slot == this)
        *m_slot = nullptr;
    // Only the engine of the mode is written back, so that the window never stores settings it did not show.
    const QString path = m_mode != 1 ? CHQAlarmData::DefaultPath() : CConHQAlarmSys::DefaultPath();
    if (const Status saved = m_mode != 1 ? m_radar.Save(path) : m_condition.Save(path); !saved)
        ReportUnsavedFile(path, saved.Reason());
}

void CDlgHQAlarmList::SetMode(int mode)
{
    // Values other than 1 become 0. The rows on show may belong to the other engine, so they are
    // rebuilt; a refresh that marks new hits would compare the row count of one engine with the
    // hits of the other.
    m_mode = mode == 1 ? 1 : 0;
    setWindowTitle(m_mode == 1 ? "条件预警列表" : "市场雷达列表");
    Refresh(false);
}

const std::vector<AlarmHit>& CDlgHQAlarmList::ShownHits() const
{
    return m_mode == 1 ? m_condition.Hits() : m_radar.Hits();
}

// The run state is read from outside the window, so commands 6 and 16 of OnCompileData change the
// answer without a call to Start or Stop.
bool CDlgHQAlarmList::IsRunning() const
{
    return m_mode == 1 ? GetConditionAlarmState() == 1 : GetMarketRadarState() == 1;
}

int CDlgHQAlarmList::Start()
{
    if (!ActiveFrameWindow())
        return -1;
    // The engine is set running before the quotes are requested. The window is unregistered before
    // it is registered, so a second Start without a Stop doesn't add it on top of its earlier
    // registration.
    m_mode == 1 ? SetConditionAlarmState(1) : SetMarketRadarState(1);
    UnregisterAnswerWindow(this);
    RegisterAnswerWindow(this);
    if (AlarmChannel* alarms = GetAlarmChannel())
        alarms->SendWatchedStockRequests();
    return 1;
}

int CDlgHQAlarmList::Stop()
{
    if (!ActiveFrameWindow())
        return -1;
    m_mode == 1 ? SetConditionAlarmState(-1) : SetMarketRadarState(-1);
    UnregisterAnswerWindow(this);
    if (AlarmChannel* alarms = GetAlarmChannel())
        alarms->SendWatchedStockRequests();
    return 1;
}

int CDlgHQAlarmList::OnCompileData(int command, qintptr argument, std::vector<StockCode>* stocks)
{
    // Commands 6 and 16 only set the state. Unlike Start and Stop they neither register the window
    // for answers nor request quotes, and they name their engine whatever the mode is.
    const int state = argument == 1 ? 1 : -1;
    switch (command) {
    case 3:
    case 13: return Start();
    case 4:
    case 14: return Stop();
    case 5: return GetMarketRadarState();
    case 6: SetMarketRadarState(state); return 0;
    case 7: return stocks ? m_radar.CollectStocks(*stocks) : 0;
    case 15: return GetConditionAlarmState();
    case 16: SetConditionAlarmState(state); return 0;
    case 17: return stocks ? m_condition.CollectStocks(*stocks) : 0;
    default: return 0;
    }
}

int CDlgHQAlarmList::OnCommData(const Answer& answer)
{
    // Other answer types leave before the run check, so they don't fill the log while the engine
    // is stopped.
    if (answer.head.type != RequestType::WatchCodeList && answer.head.type != RequestType::RealTime)
        return 0;
    if (!IsRunning()) {
        LogError(log_module::kProgram, "DlgHQAlarmList", "没运行预警");
        return 0;
    }
    // A fault in taking the answer is the user's to know; the list goes on with the next answer.
    try {
        // Only the engine of the current mode gets the answer. A result other than 1 announces
        // nothing, yet the answer still counts as taken.
        const int added = m_mode == 1 ? m_condition.ProcessAnswer(answer.bytes) : m_radar.ProcessAnswer(answer.bytes);
        if (added == 1)
            AnnounceNewHits();
    } catch (const std::exception&) {
        ShowErrorPrompt(QString("%1:预警消息响应发生异常!").arg(m_mode));
        return -1;
    }
    return 1;
}

bool CDlgHQAlarmList::PopsUp() const
{
    return m_mode == 1 ? GetConditionPopUp() : GetRadarPopUp();
}

void CDlgHQAlarmList::AnnounceNewHits()
{
    // A list that is open already only takes the new rows; a hidden one is shown, which stops the flashing.
    if (PopsUp()) {
        if (isVisible())
            Refresh(true);
        else
            ShowList();
    } else if (AlarmChannel* alarms = GetAlarmChannel()) {
        alarms->SetAlarmIndicator(true);
    }
}

void CDlgHQAlarmList::OnFormulaHit(const AlarmHit& hit)
{
    // A hit that the engine turns down ends here, without an announcement. One accepted in radar
    // mode is kept but not announced; its row appears once SetMode(1) rebuilds the list.
    if (!m_condition.AddHit(hit))
        return;
    LogError(log_module::kProgram, "ConHQAlarmSys", "新的预警结果加入成功");
    if (m_mode == 1) {
        OnRefreshAlarmList();
        LogError(log_module::kProgram, "ConHQAlarmSys", "预警界面消息Post成功");
    }
}

int CDlgHQAlarmList::OnRefreshAlarmList()
{
    AnnounceNewHits();
    return -1;
}

void CDlgHQAlarmList::InsertHitRow(const AlarmHit& hit, bool isNew)
{
    // Giving the list as parent appends the item, which keeps the row number equal to the index of
    // the hit.
    auto* item = new QTreeWidgetItem(m_list);
    item->setIcon(kCode, RowIcon(isNew));
    item->setText(kCode, hit.stock.GetTrimmedCode());
    const StockRecord* stock = GetStockRecord(hit.stock);
    item->setText(kName, stock ? stock->name : QString());
    // The time is a number of the form HHMM: 935 splits into 9 and 35 and is shown as "09:35".
    item->setText(kTime, QString("%1:%2").arg(TwoDigits(hit.time / 100), TwoDigits(hit.time % 100)));
    item->setText(kPrice, QString::asprintf("%.3f", hit.price));
    item->setText(kVolume, QString::number(hit.volume));
    item->setText(kReason, hit.text);
}

void CDlgHQAlarmList::Refresh(bool markNew)
{
    const std::vector<AlarmHit>& hits = ShownHits();
    const int shown = m_list->topLevelItemCount();
    // This branch compares counts only, so it needs hits to be appended at the end. With 5 rows,
    // m_firstNew 3 and 7 hits, rows 3 and 4 turn plain, hits 5 and 6 are added as new and
    // m_firstNew becomes 5. With fewer hits than rows the list must have been emptied in between,
    // and it is rebuilt with plain rows.
    if (markNew && shown <= int(hits.size())) {
        // The rows shown stay, now plain; only the hits that came since are added, marked as new.
        for (int row = m_firstNew; row < shown; ++row)
            m_list->topLevelItem(row)->setIcon(kCode, RowIcon(false));
        for (std::size_t i = shown; i < hits.size(); ++i)
            InsertHitRow(hits[i], true);
        m_firstNew = shown;
    } else {
        m_list->clear();
        for (const AlarmHit& hit : hits)
            InsertHitRow(hit, false);
        m_firstNew = int(hits.size());
    }
    const int count = m_list->topLevelItemCount();
    if (count > 0) {
        // Selects the first of the rows just added, so that the user reads on from there. Without
        // new rows, or after a rebuild, it is the last row.
        const int row = markNew && shown < count ? shown : count - 1;
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        m_list->setCurrentItem(item);
        m_list->scrollToItem(item);
    }
    m_clear->setEnabled(!hits.empty());
}

void CDlgHQAlarmList::ShowList()
{
    // The rows are brought up to date before the window appears, and the indicator goes off last.
    // Hits that arrived while the window was hidden are therefore marked as new when it opens.
    Refresh(true);
    if (!isVisible())
        ShowWindow();
    if (AlarmChannel* alarms = GetAlarmChannel())
        alarms->SetAlarmIndicator(false);
}

bool CDlgHQAlarmList::ShowsItself() const
{
    return PopsUp();
}

bool CDlgHQAlarmList::HasUnseenHits() const
{
    // A hidden list takes its rows only when it is shown.
    return !isVisible() && int(ShownHits().size()) > m_list->topLevelItemCount();
}

std::vector<StockCode> CDlgHQAlarmList::WatchedStocks() const
{
    std::vector<StockCode> stocks;
    // Gives the stocks of the current mode's engine whether or not it is running.
    m_mode == 1 ? m_condition.CollectStocks(stocks) : m_radar.CollectStocks(stocks);
    return stocks;
}

void CDlgHQAlarmList::OpenRow(int row)
{
    const std::vector<AlarmHit>& hits = ShownHits();
    // The check covers the -1 that indexOfTopLevelItem gives for an unknown item, and rows whose
    // hits have been cleared since they were drawn.
    if (row < 0 || row >= int(hits.size()))
        return;
    OpenStockInFrame(hits[row].stock);
}

void CDlgHQAlarmList::OnClear()
{
    if (!AskYesNo(this, "确实在清空所有预警信息吗？", "提示", MessageIcon::Warning))
        return;
    // Only the hits of the engine on show go; those of the other one stay. The rows must be
    // rebuilt at once, as they no longer have hits behind them.
    m_mode == 1 ? m_condition.ClearHits() : m_radar.ClearHits();
    Refresh(false);
}

void CDlgHQAlarmList::OnSettings()
{
    if (!ActiveFrameWindow())
        return;
    if (AlarmChannel* alarms = GetAlarmChannel())
        m_mode == 1 ? alarms->RunConditionAlarmSettings(this) : alarms->RunMarketRadarSettings(this);
}

void CDlgHQAlarmList::OnCancel()
{
    // Closing only hides the window; its hits stay.
    hide();
}

void CDlgHQAlarmList::resizeEvent(QResizeEvent* event)
{
    CWekBaseDialog::resizeEvent(event);
    Layout();
}

void CDlgHQAlarmList::Layout()
{
    const QRect area = rect();
    // In a window lower than the bottom band the list gets height 0 instead of a negative one.
    m_list->setGeometry(0, 0, area.width(), qMax(0, area.height() - kBottomBand));
    const int lineTop = area.height() - kNoteAbove;
    m_note->adjustSize();
    m_note->move(kGap, lineTop + (24 - m_note->height()) / 2);
    int right = area.width() - kGap;
    // The buttons are placed from the right edge inwards, so the first in this list stands
    // furthest right. At a width of 720 with three buttons of 64 they start at 648, 576 and 504; a
    // wider caption pushes the following ones left.
    for (QPushButton* button : {m_close, m_settings, m_clear}) {
        const QSize size(qMax(64, button->sizeHint().width()), 24);
        right -= size.width();
        button->setGeometry(right, lineTop, size.width(), size.height());
        right -= kGap;
    }
}

} // namespace kav
