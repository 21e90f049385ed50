#include "download/dialogs/data_download.h"

#include "bars/status/connection_menu.h"
#include "comm/connection/comm_data_manager.h"
#include "comm/connection/server_sites.h"
#include "comm/dispatch/answer_unpack.h"
#include "comm/dispatch/frame_services.h"
#include "datastore/store_paths.h"
#include "download/dialogs/download_folders.h"
#include "download/dialogs/server_correction.h"
#include "download/protocol/download_files.h"
#include "drawbase/channels/wizard_channel.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/run_log.h"
#include "platform/clock.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/compile_library.h"
#include "uikit/support/screen_fit.h"
#include "uikit/trees/check_tree.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <future>

namespace kav {
namespace {

constexpr char kRangeSection[] = "datadownload";
constexpr char kSeparator[] = "------------------------------------------------------";
constexpr char kStart[] = "&B开始";
constexpr char kStop[] = "&S终止";
constexpr int kItemRole = Qt::UserRole;
/// A download item's index in the dialog's list, or this for the root.
constexpr int kRootItem = -1;
/// How many answers are unpacked and written at once.
constexpr int kMostWriters = 4;
/// How often a download shows its latest file.
constexpr std::chrono::milliseconds kShowEvery{50};

/// Shared by every download dialog; all of them live on the main thread, which alone touches these.
struct SharedDownloadState {
    QString todayFolder;
    QString afterCloseFolder;
    int openDialogs = 0;
    bool closeProgram = false;
    bool mainHidden = false; ///< by "隐藏背后窗口"; a dialog that closes shows it again
    QPointer<QWidget> mainWindow;
};

SharedDownloadState& Shared()
{
    static SharedDownloadState state;
    return state;
}

struct KindRow {
    const char* text;
    DownloadKind kind;
    bool managerOnly;
};

constexpr KindRow kKindRows[] = {
    {"当日数据(服务器使用)", DownloadKind::TodayData, true},
    {"1分钟数据", DownloadKind::Minute1, false},
    {"5分钟数据", DownloadKind::Minute5, false},
    {"日线", DownloadKind::Day, false},
    {"历史分时(服务器使用)", DownloadKind::HistoryTrend, true},
    {kSeparator, DownloadKind::Separator, true},
    {"删除1分钟数据(针对服务器)", DownloadKind::DeleteMinute1, true},
    {"删除5分钟数据(针对服务器)", DownloadKind::DeleteMinute5, true},
    {"删除日线(针对服务器)", DownloadKind::DeleteDay, true},
    {kSeparator, DownloadKind::Separator, true},
    {"修改服务器端日线数据", DownloadKind::ModifyDay, true},
};

struct KindRequest {
    DownloadKind kind;
    DownloadOperation operation;
    DownloadPeriod period;
};

constexpr KindRequest kKindRequests[] = {
    {DownloadKind::TodayData, DownloadOperation::TodayFiles, DownloadPeriod::None},
    {DownloadKind::Minute1, DownloadOperation::Download, DownloadPeriod::Minute1},
    {DownloadKind::Minute5, DownloadOperation::Download, DownloadPeriod::Minute5},
    {DownloadKind::Day, DownloadOperation::Download, DownloadPeriod::Day},
    {DownloadKind::HistoryTrend, DownloadOperation::Download, DownloadPeriod::HistoryTrend},
    {DownloadKind::DeleteMinute1, DownloadOperation::Delete, DownloadPeriod::Minute1},
    {DownloadKind::DeleteMinute5, DownloadOperation::Delete, DownloadPeriod::Minute5},
    {DownloadKind::DeleteDay, DownloadOperation::Delete, DownloadPeriod::Day},
};

bool IsDeleteKind(DownloadKind kind)
{
    return kind >= DownloadKind::DeleteMinute1 && kind <= DownloadKind::DeleteDay;
}

bool IsModifyKind(DownloadKind kind)
{
    return kind >= DownloadKind::ModifyMinute1 && kind <= DownloadKind::ModifyDay;
}

bool IsBarKind(DownloadKind kind)
{
    return kind >= DownloadKind::Minute1 && kind <= DownloadKind::Day;
}

int Yyyymmdd(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

int Yyyymmdd(qint64 seconds)
{
    return Yyyymmdd(QDateTime::fromSecsSinceEpoch(seconds).date());
}

QDateTime PickerTime(const QDateEdit* picker)
{
    return QDateTime(picker->date(), Now().time());
}

/// What the worker made of one answer, for the dialog.
struct WrittenAnswer {
    DownloadOperation operation = DownloadOperation::None;
    QString status;
    QString item;
    QString error;
};

} // namespace

/// What every answer of a run is unpacked and written with.
struct CDataDownload::AnswerContext {
    int runId;
    DownloadOperation operation;
    bool forwarding;
    KLineSaveOptions save;
    QString temporary;
    QString today;
    std::vector<MarketType> markets;
};

/// What one answer came to: a call for the dialog, or the end of the run, which the worker completes in turn.
struct CDataDownload::AnswerStep {
    std::function<void()> tell;
    bool endOfRun = false;
};

/// Unpacks a packet, and checks and writes the answers that it holds; on the pool, so for answers of their own files.
std::vector<CDataDownload::AnswerStep> CDataDownload::UnpackAndWrite(QByteArrayView answer,
                                                                     const AnswerContext& context,
                                                                     QPointer<QObject> self, std::stop_token stop)
{
    std::vector<AnswerStep> steps;
    UnpackedAnswers unpacked;
    InflateRate rate;
    UnpackAnswers(answer, [&](qint64 bytes) { return rate.Take(bytes, stop); }, unpacked);
    for (QByteArrayView one : unpacked.answers) {
        if (stop.stop_requested())
            break;
        if (std::optional<QString> notice = ParseNoticeAnswer(one)) {
            steps.push_back({[self, text = *notice] {
                if (auto* dialog = qobject_cast<CDataDownload*>(self.data()))
                    dialog->OnNotice(text);
            }});
            continue;
        }
        const std::optional<DownloadAnswer> parsed = ParseDownloadAnswer(one);
        if (!parsed || std::holds_alternative<UnknownDownload>(*parsed))
            continue;
        if (const auto* list = std::get_if<MarketList>(&*parsed)) {
            steps.push_back({[self, list = *list] {
                if (auto* dialog = qobject_cast<CDataDownload*>(self.data()))
                    dialog->OnMarketList(list);
            }});
            continue;
        }
        if (std::holds_alternative<EndOfRun>(*parsed)) {
            steps.push_back({{}, true});
            continue;
        }
        WrittenAnswer written;
        if (const auto* bars = std::get_if<KLineDownload>(&*parsed)) {
            written.operation = bars->operation;
            written.item = bars->stock.GetTrimmedCode();
            if (context.forwarding) {
                written.status = written.item;
            } else {
                const SaveOutcome saved = bars->operation == DownloadOperation::Merge
                                              ? SaveMergedKLine(*bars, context.save)
                                              : SaveKLine(*bars, context.save);
                written.status = saved.path;
                written.error = saved.error;
            }
        } else if (const auto* deleted = std::get_if<ServerDeleted>(&*parsed)) {
            written.operation = DownloadOperation::Delete;
            written.status = "正在删除： " + deleted->stock.GetTrimmedCode();
        } else if (const auto* file = std::get_if<TodayFile>(&*parsed)) {
            written.operation = DownloadOperation::TodayFiles;
            if (context.forwarding) {
                written.status = file->name;
            } else {
                const SaveOutcome saved = SaveTodayFile(*file, context.temporary);
                written.status = saved.path;
                written.error = saved.error;
            }
        }
        if (!written.error.isEmpty())
            LogError(log_module::kProgram, written.error);
        steps.push_back({[self, runId = context.runId, written] {
            if (auto* dialog = qobject_cast<CDataDownload*>(self.data()))
                dialog->OnAnswerWritten(runId, written.operation, written.status, written.item, written.error);
        }});
    }
    return steps;
}

CDataDownload::CDataDownload(QWidget* parent, bool autoClose) : CWekBaseDialog(309, parent), m_autoClose(autoClose)
{
    setWindowTitle("数据下载/维护(通讯只要配置主服务器即可)");
    BuildControls();
    FillKindList();
    m_folders->setVisible(IsManagerMode());
    SelectKind(DownloadKind::Day);
    ApplyFullRule();
    m_closeWhenDone->setChecked(autoClose);
    m_closeProgram->setChecked(Shared().closeProgram);
    ++Shared().openDialogs;
    m_writers.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, kMostWriters));

    m_connection = std::make_unique<CCommConnection>([this](const CommEvent& event) { OnCommEvent(event); });
    m_connection->Init(CServerSiteList::GetIniPath());
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowEvery);
    connect(&m_showTimer, &QTimer::timeout, this, &CDataDownload::ShowLatestAnswer);
    m_temporaryFolder = GetDataPath(DataPathKind::ModifiedData) + "时时数据路径/";
    CreateDirectories(m_temporaryFolder);
    Connect();
}

CDataDownload::~CDataDownload()
{
    m_tree->disconnect(this);
    m_tree->removeEventFilter(this);
    m_kinds->disconnect(this);
    m_closeProgram->disconnect(this);
    // The forwarding window is a child that asks this one about itself when it goes, so it goes first.
    m_forwarder = nullptr;
    delete m_forwarderWindow.data();
    // The notice window clears its slot here when it goes, so it goes while the slot is there.
    delete m_notice.data();
    Shared().openDialogs = std::max(0, Shared().openDialogs - 1);
    CancelWrites();
    m_worker.Stop();
    m_writers.waitForDone();
    m_connection.reset();
}

void CDataDownload::BuildControls()
{
    // The controls stand in a scroller, so that on a short screen the dialog is cut down to it and they scroll.
    auto* contents = new QWidget;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new CContentScroller(contents, this));
    auto* grid = new QGridLayout(contents);
    m_tree = new CNotifyTreeCtrl(this);
    m_tree->setHeaderHidden(true);
    // A few rows at least; it takes the height beside the buttons.
    m_tree->setMinimumSize(220, m_tree->fontMetrics().height() * 6);
    grid->addWidget(m_tree, 0, 0, 12, 1);

    const auto button = [this](const QString& text, int id, void (CDataDownload::*slot)()) {
        QPushButton* created = CreateButton(text, id);
        connect(created, &QPushButton::clicked, this, slot);
        return created;
    };
    grid->addWidget(new QLabel("数据类型："), 0, 1);
    m_kinds = new QComboBox(this);
    m_kinds->setMinimumContentsLength(20);
    grid->addWidget(m_kinds, 0, 2, 1, 2);
    grid->addWidget(new QLabel("起始日期："), 1, 1);
    m_startPicker = new QDateEdit(this);
    m_startPicker->setCalendarPopup(true);
    m_startPicker->setDisplayFormat("yyyy-MM-dd");
    grid->addWidget(m_startPicker, 1, 2, 1, 2);
    grid->addWidget(new QLabel("终止日期："), 2, 1);
    m_endPicker = new QDateEdit(this);
    m_endPicker->setCalendarPopup(true);
    m_endPicker->setDisplayFormat("yyyy-MM-dd");
    grid->addWidget(m_endPicker, 2, 2, 1, 2);
    m_startPicker->setDate(Now().date());
    m_endPicker->setDate(Now().date());
    m_full = new QCheckBox("全部补充", this);
    m_smart = new QCheckBox("智能补充", this);
    grid->addWidget(m_full, 3, 2);
    grid->addWidget(m_smart, 3, 3);
    connect(m_full, &QCheckBox::clicked, this, &CDataDownload::ApplyFullRule);
    connect(m_smart, &QCheckBox::clicked, this, &CDataDownload::ApplySmartRule);

    m_start = button(kStart, 1006, &CDataDownload::OnStartStop);
    m_start->setDefault(true);
    grid->addWidget(m_start, 4, 2);
    m_folders = button("设置数据存放路径", 10070, &CDataDownload::OnSetFolders);
    grid->addWidget(m_folders, 4, 3);
    m_commSettings = button("通讯设置", 10064, &CDataDownload::OnCommSettings);
    m_reconnect = button("重新连接", 10065, &CDataDownload::ReconnectAndReload);
    m_addStock = CreateButton("添加商品", 10066);
    connect(m_addStock, &QPushButton::clicked, this,
            [this] { GetCompileDll().OpenExpress(ExpressKind::KeyboardWizard, {.owner = this}); });
    m_newDownload = CreateButton("新建下载", 10067);
    connect(m_newDownload, &QPushButton::clicked, this, [this] { StartDownloadThread(m_autoClose); });
    m_hideMain = CreateButton("隐藏背后窗口", 10068);
    connect(m_hideMain, &QPushButton::clicked, this, [this] {
        QWidget* main = Shared().mainWindow;
        if (!main)
            return;
        main->setVisible(!main->isVisible());
        Shared().mainHidden = !main->isVisible();
        m_hideMain->setText(main->isVisible() ? "隐藏背后窗口" : "显示背后窗口");
    });
    grid->addWidget(m_commSettings, 5, 2);
    grid->addWidget(m_reconnect, 5, 3);
    grid->addWidget(m_addStock, 6, 2);
    grid->addWidget(m_newDownload, 6, 3);
    grid->addWidget(m_hideMain, 7, 2);

    m_closeWhenDone = new QCheckBox("完成后自动关闭本窗口。", this);
    m_closeProgram = new QCheckBox("全部完成主程序关闭。", this);
    connect(m_closeProgram, &QCheckBox::toggled, this, [](bool on) { Shared().closeProgram = on; });
    grid->addWidget(m_closeWhenDone, 8, 2, 1, 2);
    grid->addWidget(m_closeProgram, 9, 2, 1, 2);

    // A password field that the dialog keeps hidden and never reads.
    auto* passwordLabel = new QLabel("密码：", this);
    auto* password = new QLineEdit(this);
    password->setEchoMode(QLineEdit::Password);
    passwordLabel->hide();
    password->hide();
    grid->addWidget(passwordLabel, 10, 2);
    grid->addWidget(password, 10, 3);

    m_status = new QPlainTextEdit(this);
    m_status->setReadOnly(true);
    m_status->setMaximumBlockCount(200);
    m_status->setFixedHeight(60);
    grid->addWidget(m_status, 12, 0, 1, 4);
    m_item = new QLineEdit(this);
    m_item->setReadOnly(true);
    grid->addWidget(m_item, 13, 0, 1, 4);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    grid->addWidget(m_progress, 14, 0, 1, 4);
    grid->setRowStretch(11, 1);

    connect(m_tree, &CNotifyTreeCtrl::CheckChanged, this, &CDataDownload::OnTreeCheck);
    m_tree->installEventFilter(this);
    connect(m_kinds, &QComboBox::activated, this, &CDataDownload::OnKindChanged);
}

void CDataDownload::FillKindList()
{
    const bool manager = IsManagerMode();
    for (const KindRow& row : kKindRows) {
        if (!row.managerOnly || manager)
            m_kinds->addItem(row.text, int(row.kind));
    }
}

void CDataDownload::SelectKind(DownloadKind kind)
{
    if (const int index = m_kinds->findData(int(kind)); index >= 0)
        m_kinds->setCurrentIndex(index);
}

DownloadKind CDataDownload::SelectedKind() const
{
    return m_kinds->currentIndex() < 0 ? DownloadKind::Separator : DownloadKind(m_kinds->currentData().toInt());
}

ConnectionKind CDataDownload::DownloadConnectionKind()
{
    return ConnectionKind(std::clamp(CountEnabledServerKinds(), 1, int(ConnectionKind::Foreign)));
}

std::optional<CommOptions> CDataDownload::LoadServerEntry()
{
    return CServerSiteList::CurrentServer(DownloadConnectionKind());
}

void CDataDownload::Connect()
{
    if (std::optional<CommOptions> server = LoadServerEntry())
        m_server = *server;
    setWindowTitle(QString("从 %1:%2 下载").arg(m_server.address).arg(m_server.port));
    m_connection->options = m_server;
    m_connection->Connect();
}

void CDataDownload::SetStatus(const QString& text)
{
    m_status->setPlainText(text);
}

void CDataDownload::SetItemText(const QString& text)
{
    m_item->setText(text);
}

QString CDataDownload::StatusText() const
{
    return m_status->toPlainText();
}

QString CDataDownload::CurrentItemText() const
{
    return m_item->text();
}

int CDataDownload::ProgressValue() const
{
    return m_progress->value();
}

void CDataDownload::SetFlags(bool noToday, bool swapBytes)
{
    m_noToday = noToday;
    m_swapBytes = swapBytes;
}

void CDataDownload::SetForwarder(DataForwarder* forwarder, QObject* window)
{
    m_forwarder = forwarder;
    m_forwarderWindow = window;
}

DataForwarder* CDataDownload::Forwarder() const
{
    return m_forwarderWindow ? m_forwarder : nullptr;
}

void CDataDownload::OnCommEvent(const CommEvent& event)
{
    switch (event.code) {
    case CommEventCode::Opening: SetStatus("正在连接..."); break;
    case CommEventCode::Connecting: SetStatus("正在尝试连接..."); break;
    case CommEventCode::Failed:
        SetStatus(event.reason.isEmpty() ? QString("不能够连接到服务器,请确认地址、端口是否正确！")
                                         : "服务器无权访问，原因：" + event.reason);
        break;
    case CommEventCode::Connected:
        if (!m_root) {
            SetStatus("请求可下载数据列表...");
            m_connection->Send(BuildDownloadListRequest(m_owner.Value()));
        }
        break;
    case CommEventCode::Closed:
        if (m_running)
            Stop("连接已断开。");
        break;
    case CommEventCode::Data:
        if (event.IsPartial()) {
            if (m_operation == DownloadOperation::TodayFiles && event.total > 0)
                m_progress->setValue(int(event.received * 100 / event.total));
            return;
        }
        OnWholeAnswer(event.data.toByteArray());
        break;
    }
}

void CDataDownload::OnWholeAnswer(QByteArray answer)
{
    if (m_root) {
        if (DataForwarder* forwarder = Forwarder()) {
            if (m_operation == DownloadOperation::TodayFiles)
                m_progress->setValue(0);
            if (forwarder->ForwardAnswer(answer, m_operation) == 0) {
                m_connection->Disconnect();
                Connect();
                m_running = false;
                CancelWrites();
                m_start->setText(kStart);
                SetStatus("接收端网络断开,需要确定网络。");
                SetItemText({});
                EnableControls(true);
                return;
            }
        }
    }
    // Everything after this is off the main thread. Unpacking and writing are most of a download's work, and each
    // answer is a file of its own: the pool does that for the next answers at once, while the worker takes their
    // outcomes in the order the answers came, so that the dialog hears of them in turn and the end of a run comes
    // after all of its files.
    auto context = std::make_shared<const AnswerContext>(AnswerContext{m_runId,
                                                                       m_operation,
                                                                       Forwarder() != nullptr,
                                                                       {Shared().afterCloseFolder, m_swapBytes},
                                                                       m_temporaryFolder,
                                                                       Shared().todayFolder,
                                                                       m_runMarkets});
    QPointer<QObject> self(this);
    auto outcome = std::make_shared<std::promise<std::vector<AnswerStep>>>();
    std::shared_future<std::vector<AnswerStep>> steps = outcome->get_future().share();
    const std::stop_token stop = m_writeStop.get_token();
    m_writers.start([outcome, answer = std::move(answer), context, self, stop] {
        outcome->set_value(UnpackAndWrite(answer, *context, self, stop));
    });
    m_worker.Post([steps, context, self](std::stop_token workerStop) {
        while (steps.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            if (workerStop.stop_requested())
                return;
        }
        for (const AnswerStep& step : steps.get()) {
            if (workerStop.stop_requested())
                return;
            if (!step.endOfRun) {
                PostToMainThread(self, step.tell);
                continue;
            }
            int installed = 0;
            std::vector<InstallOutcome> failures;
            if (context->operation == DownloadOperation::TodayFiles && !context->forwarding) {
                if (!context->markets.empty()) {
                    PostToMainThread(self, [self, runId = context->runId] {
                        auto* dialog = qobject_cast<CDataDownload*>(self.data());
                        if (dialog && dialog->m_running && dialog->m_runId == runId)
                            dialog->SetStatus("复制文件...");
                    });
                }
                for (MarketType market : context->markets) {
                    InstallOutcome installing = InstallTodayFiles(context->temporary, context->today, market);
                    if (installing.installed)
                        ++installed;
                    else
                        failures.push_back(std::move(installing));
                }
            }
            PostToMainThread(self, [self, runId = context->runId, installed, failures] {
                if (auto* dialog = qobject_cast<CDataDownload*>(self.data()))
                    dialog->OnEndOfRun(runId, installed, failures);
            });
        }
    });
}

void CDataDownload::CancelWrites()
{
    m_writeStop.request_stop();
    m_writeStop = {};
    m_worker.Cancel();
}

void CDataDownload::OnNotice(const QString& text)
{
    CDlgPrompt::ShowOver(this, m_notice, text);
}

void CDataDownload::OnMarketList(const MarketList& list)
{
    if (m_root)
        return;
    m_tree->clear();
    m_items.clear();
    m_root = m_tree->InsertItem("所有品种");
    m_root->setData(0, kItemRole, kRootItem);
    for (const DownloadMarket& market : list.markets) {
        m_items.push_back(DownloadItem::Market(market.type));
        QTreeWidgetItem* child = m_tree->InsertItem(market.name, m_root);
        child->setData(0, kItemRole, int(m_items.size() - 1));
    }
    m_root->setExpanded(true);
    SetStatus({});
}

void CDataDownload::OnAnswerWritten(int runId, DownloadOperation operation, const QString& status, const QString& item,
                                    const QString& error)
{
    if (runId != m_runId || !m_running)
        return;
    if (!error.isEmpty())
        ++m_failures;
    if (operation == DownloadOperation::TodayFiles) {
        // A few large files, whose arrival the bar shows as it comes.
        m_progress->setValue(0);
        ShowAnswer(error.isEmpty() ? status : error, item);
        return;
    }
    m_shownProgress = std::min(m_counter, m_progress->maximum());
    ++m_counter;
    // Thousands of small files: the dialog shows the latest a few times a second, not every one of them.
    if (!error.isEmpty() || !status.isEmpty())
        m_shownStatus = error.isEmpty() ? status : error;
    if (!item.isEmpty())
        m_shownItem = item;
    if (!m_showTimer.isActive())
        m_showTimer.start();
}

void CDataDownload::ShowAnswer(const QString& status, const QString& item)
{
    if (!status.isEmpty())
        SetStatus(status);
    if (!item.isEmpty())
        SetItemText(item);
}

void CDataDownload::ShowLatestAnswer()
{
    // What a finished or stopped run shows stays.
    if (!m_running)
        return;
    m_progress->setValue(m_shownProgress);
    ShowAnswer(std::exchange(m_shownStatus, {}), std::exchange(m_shownItem, {}));
}

void CDataDownload::OnEndOfRun(int runId, int installed, const std::vector<InstallOutcome>& installFailures)
{
    if (runId != m_runId || !m_running)
        return;
    m_running = false;
    const bool today = m_operation == DownloadOperation::TodayFiles && !Forwarder();
    for (const InstallOutcome& failure : installFailures) {
        SetStatus(failure.status);
        if (!failure.message.isEmpty())
            ShowMessageBox(this, failure.message);
    }
    if (today && installed > 0 && installFailures.empty())
        SetStatus("复制文件完成,顺利完成。");
    m_commSettings->setEnabled(true);
    if (m_closeWhenDone->isChecked()) {
        OnCancel();
        return;
    }
    m_start->setText(kStart);
    if (installed == 0 && installFailures.empty()) {
        if (m_failures > 0) {
            // A range is recorded only for a run that wrote everything, so that the next smart supplement
            // fetches what is missing.
            SetStatus(QString("下载结束，但有 %1 个文件不能够保存，请查看运行日志。").arg(m_failures));
        } else {
            SetStatus("顺利完成");
            SetItemText({});
            if (SelectedKind() == DownloadKind::Day)
                RecordRange();
        }
    }
    m_progress->setValue(m_operation == DownloadOperation::TodayFiles ? 100 : m_progress->maximum());
    EnableControls(true);
}

void CDataDownload::RecordRange()
{
    DownloadRange range;
    if (m_full->isChecked()) {
        range = {QDateTime(QDate(1970, 1, 1), QTime(8, 0)).toSecsSinceEpoch(), Now().toSecsSinceEpoch()};
    } else {
        range = {PickerTime(m_startPicker).toSecsSinceEpoch(), PickerTime(m_endPicker).toSecsSinceEpoch()};
    }
    for (MarketType market : m_runMarkets) {
        const QString key = QString::number(market);
        WriteProfileString(kRangeSection, key + "-s", QString::number(range.start));
        WriteProfileString(kRangeSection, key + "-e", QString::number(range.end));
        m_ranges[market] = range;
    }
}

void CDataDownload::Stop(const QString& status)
{
    ++m_runId;
    m_running = false;
    CancelWrites();
    m_connection->Disconnect();
    Connect();
    m_start->setText(kStart);
    SetStatus(status);
    SetItemText({});
    m_commSettings->setEnabled(true);
    EnableControls(true);
}

void CDataDownload::OnStartStop()
{
    if (m_start->text().compare(kStop, Qt::CaseInsensitive) == 0) {
        Stop("用户终止");
        return;
    }
    if (!m_connection->IsConnected()) {
        SetStatus(m_server.IsConfigured() ? "没有连接服务器，请重新连接!" : "没有连接服务器，请关闭重新打开!");
        return;
    }
    StartRun();
}

void CDataDownload::StartRun()
{
    m_progress->setValue(0);
    const DownloadKind kind = SelectedKind();
    if (kind == DownloadKind::Separator) {
        m_kinds->setFocus();
        return;
    }
    const RequestDates dates = DatesToSend(kind, m_full->isChecked(), m_startPicker->date(), m_endPicker->date());
    const bool picked = dates.picked;
    std::int64_t start = picked ? std::int64_t(dates.start) : -1;
    std::int64_t end = picked ? std::int64_t(dates.end) : -1;
    if (kind == DownloadKind::Day && m_smart->isChecked() && !m_ranges.empty()) {
        qint64 latestStart = 0;
        std::optional<qint64> earliestEnd;
        for (const auto& [_, range] : m_ranges) {
            if (range.start == 0 || range.end == 0)
                continue;
            latestStart = std::max(latestStart, range.start);
            earliestEnd = std::min(earliestEnd.value_or(range.end), range.end);
        }
        if (latestStart != 0 && earliestEnd && start > 0 && start <= end) {
            const int s = Yyyymmdd(latestStart);
            const int e = Yyyymmdd(*earliestEnd);
            const int today = Yyyymmdd(Now().date());
            const QDateTime endTime = QDateTime::fromSecsSinceEpoch(*earliestEnd);
            if (start >= s && end <= e) {
                if (end == today && endTime < QDateTime(Now().date(), QTime(16, 0))) {
                    start = today;
                } else {
                    ShowMessageBox(this, "您选择的市场分类在该时间段内的日线数据已经全部下载了！");
                    return;
                }
            } else if (end >= s && end <= e) {
                end = s;
            } else if (start >= s && start <= e) {
                start = e;
            }
        }
    }
    if (picked && end < start) {
        ShowMessageBox(this, "起始终止日期不对");
        m_startPicker->setFocus();
        return;
    }
    const auto request = std::ranges::find(kKindRequests, kind, &KindRequest::kind);
    if (request == std::end(kKindRequests))
        return;
    if (kind == DownloadKind::TodayData) {
        if (!Forwarder() && Shared().todayFolder.isEmpty())
            OnSetFolders();
        if (Forwarder() && Forwarder()->CountConnectedTargets() == 0) {
            ShowMessageBox(this, "\"补数据到服务器\"没有连接！");
            return;
        }
        if (!Forwarder() && Shared().todayFolder.isEmpty())
            return;
    }
    if (!m_root) {
        SetStatus("没有选中要下载的项,同时确认是否连接到服务器!");
        m_tree->setFocus();
        return;
    }
    DataDownloadRequest asked{.owner = m_owner.Value(),
                              .operation = request->operation,
                              .period = request->period == DownloadPeriod::None ? m_period : request->period,
                              .start = std::uint32_t(start),
                              .end = std::uint32_t(end),
                              .noToday = m_noToday};
    std::vector<MarketType> markets;
    int total = 0;
    for (int i = 0; i < m_root->childCount(); ++i) {
        QTreeWidgetItem* child = m_root->child(i);
        const int index = child->data(0, kItemRole).toInt();
        if (!CNotifyTreeCtrl::GetCheck(child) || index < 0 || index >= int(m_items.size()))
            continue;
        const DownloadItem& item = m_items[size_t(index)];
        asked.items.push_back(item);
        if (item.IsMarket()) {
            markets.push_back(item.code.marketType);
            const MarketTable* table = FindMarketTableExact(item.code.marketType & 0xFFF0);
            total += table ? table->GetStockCount() : 0;
        } else {
            ++total;
        }
    }
    if (asked.items.empty()) {
        SetStatus("没有选中要下载的项!");
        m_tree->setFocus();
        return;
    }
    if (IsDeleteKind(kind) &&
        !AskYesNo(this, "您执行了删除服务器数据的操作，确认是否继续?", "提示", MessageIcon::Error, DialogResult::No))
        return;
    m_operation = asked.operation;
    m_period = asked.period;
    m_startValue = asked.start;
    m_endValue = asked.end;
    m_runMarkets = std::move(markets);
    m_total = total;
    m_counter = 0;
    m_failures = 0;
    m_showTimer.stop();
    m_shownStatus.clear();
    m_shownItem.clear();
    ++m_runId;
    m_progress->setRange(0, m_operation == DownloadOperation::TodayFiles ? 100 : std::clamp(total, 1, 0xFFFF));
    m_progress->setValue(0);
    if (!m_connection->Send(BuildDownloadRequest(asked))) {
        SetStatus("没有连接服务器，请重新连接!");
        return;
    }
    m_running = true;
    m_start->setText(kStop);
    m_commSettings->setEnabled(false);
    EnableControls(false);
    if (Forwarder() && Forwarder()->CountConnectedTargets() != 0) {
        SetStatus("正在向远程服务器更新数据。");
        SetItemText({});
    }
}

CDataDownload::RequestDates CDataDownload::DatesToSend(DownloadKind kind, bool full, const QDate& start,
                                                       const QDate& end)
{
    if (!IsDeleteKind(kind) && !(IsBarKind(kind) && !full))
        return {};
    if (kind == DownloadKind::Day || kind == DownloadKind::DeleteDay)
        return {std::uint32_t(Yyyymmdd(start)), std::uint32_t(Yyyymmdd(end)), true};
    return {DayStartMinuteTime(start), DayStartMinuteTime(end) + 2400, true};
}

bool CDataDownload::SendModifyRequest(DownloadKind kind, const StockCode& stock, std::span<const KLineRecord> bars)
{
    if (!m_connection->IsConnected()) {
        SetStatus("没有连接服务器，请关闭重新打开!");
        return false;
    }
    if (!AskYesNo(this, "您执行了修改服务器数据的操作，确认是否继续?", "提示", MessageIcon::Error, DialogResult::No) ||
        !IsModifyKind(kind))
        return false;
    const DownloadPeriod period = kind == DownloadKind::ModifyMinute1   ? DownloadPeriod::Minute1
                                  : kind == DownloadKind::ModifyMinute5 ? DownloadPeriod::Minute5
                                                                        : DownloadPeriod::Day;
    m_operation = DownloadOperation::Modify;
    m_period = period;
    return m_connection->Send(BuildModifyRequest(m_owner.Value(), period, stock, bars));
}

void CDataDownload::OnTreeCheck(QTreeWidgetItem* item, bool checked)
{
    if (SelectedKind() != DownloadKind::Day || !item)
        return;
    const int index = item->data(0, kItemRole).toInt();
    if (index < 0 || index >= int(m_items.size()))
        return;
    const MarketType market = m_items[size_t(index)].code.marketType;
    if (checked) {
        const QString key = QString::number(market);
        m_ranges[market] = {GetProfileString(kRangeSection, key + "-s").toLongLong(),
                            GetProfileString(kRangeSection, key + "-e").toLongLong()};
    } else {
        m_ranges.erase(market);
    }
    const bool unknown = m_ranges.empty() || std::ranges::any_of(m_ranges, [](const auto& entry) {
                             return entry.second.start == 0 || entry.second.end == 0;
                         });
    if (unknown) {
        ApplyFullRule();
        return;
    }
    ApplySmartRule();
    qint64 earliestEnd = m_ranges.begin()->second.end;
    for (const auto& [_, range] : m_ranges)
        earliestEnd = std::min(earliestEnd, range.end);
    m_startPicker->setDate(QDateTime::fromSecsSinceEpoch(earliestEnd).date());
    m_endPicker->setDate(Now().date());
}

void CDataDownload::ApplyFullRule()
{
    m_full->setChecked(true);
    m_smart->setChecked(false);
    m_startPicker->setEnabled(false);
    m_endPicker->setEnabled(false);
}

void CDataDownload::ApplySmartRule()
{
    m_smart->setChecked(true);
    m_full->setChecked(false);
    m_startPicker->setEnabled(true);
    m_endPicker->setEnabled(true);
}

void CDataDownload::EnableControls(bool on)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_tree, m_kinds, m_folders, m_full, m_startPicker, m_endPicker})
        control->setEnabled(on);
    const DownloadKind kind = SelectedKind();
    // The deletions always take the dates of the pickers, so theirs stay open.
    bool pickers = false;
    if (IsDeleteKind(kind)) {
        pickers = true;
    } else if (IsBarKind(kind)) {
        if (m_full->isChecked())
            ApplyFullRule();
        else
            ApplySmartRule();
        pickers = kind == DownloadKind::Day && on && m_smart->isChecked();
    }
    m_startPicker->setEnabled(pickers);
    m_endPicker->setEnabled(pickers);
    m_full->setEnabled(on);
    m_smart->setEnabled(on);
}

void CDataDownload::OnKindChanged()
{
    const DownloadKind kind = SelectedKind();
    if (IsModifyKind(kind))
        new CUpdatePanHouData(this, kind);
    EnableControls(true);
}

void CDataDownload::ReconnectAndReload()
{
    m_tree->clear();
    m_root = nullptr;
    m_items.clear();
    ++m_runId;
    m_running = false;
    CancelWrites();
    m_connection->Disconnect();
    Connect();
    EnableControls(true);
    m_start->setText(kStart);
}

void CDataDownload::OnCommSettings()
{
    m_connection->Disconnect();
    RefreshCommOptions(GetCommDataManager(), this);
    if (std::optional<CommOptions> server = LoadServerEntry())
        m_server = *server;
}

int CDataDownload::OnCompileDragData(DragKind kind, const DragDataInfo& data)
{
    if (kind != DragKind::Stock || !m_root)
        return 0;
    const StockRecord* record = GetStockRecord(data.stock, Fallback::None);
    if (!record)
        return 1;
    const StockCode code = StockCode::FromRecord(record);
    if (std::ranges::any_of(m_items, [&](const DownloadItem& item) { return item.code == code; }))
        return 1;
    AddStockItem(code, code.GetTrimmedCode());
    return 1;
}

void CDataDownload::AddStockItem(const StockCode& code, const QString& text)
{
    m_items.push_back({code});
    QTreeWidgetItem* child = m_tree->InsertItem(text, m_root, true);
    child->setData(0, kItemRole, int(m_items.size() - 1));
    m_root->setExpanded(true);
}

bool CDataDownload::OpenWizardOnKey(const QKeyEvent& event)
{
    const bool plain = !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!plain || event.key() == Qt::Key_Space || event.text().trimmed().isEmpty())
        return false;
    WizardChannel* wizard = GetWizardChannel();
    return wizard && wizard->OpenKeyboardWizard(this, event);
}

void CDataDownload::keyPressEvent(QKeyEvent* event)
{
    if (m_tree->hasFocus() && OpenWizardOnKey(*event))
        return;
    CWekBaseDialog::keyPressEvent(event);
}

bool CDataDownload::eventFilter(QObject* watched, QEvent* event)
{
    // The tree would take the keys for its own search.
    if (watched == m_tree && event->type() == QEvent::KeyPress && OpenWizardOnKey(*static_cast<QKeyEvent*>(event)))
        return true;
    return CWekBaseDialog::eventFilter(watched, event);
}

void CDataDownload::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    FitWindowToScreen(this);
}

void CDataDownload::OnCancel()
{
    // This one counts until it is gone.
    SharedDownloadState& shared = Shared();
    if (shared.openDialogs <= 1 && shared.closeProgram && shared.mainWindow)
        shared.mainWindow->close();
    else
        CDataDownloadThread::ExitInstance();
    ++m_runId;
    CancelWrites();
    m_connection->Disconnect();
    if (QObject* forwarder = m_forwarderWindow)
        forwarder->deleteLater();
    m_items.clear();
    CWekBaseDialog::OnCancel();
}

QString CDataDownload::TodayDataFolder()
{
    return Shared().todayFolder;
}

QString CDataDownload::AfterCloseDataFolder()
{
    return Shared().afterCloseFolder;
}

void CDataDownload::SetDataFolders(const QString& today, const QString& afterClose)
{
    Shared().todayFolder = today;
    Shared().afterCloseFolder = afterClose;
}

void CDataDownload::ShowHiddenMainWindow()
{
    if (SharedDownloadState& shared = Shared(); shared.mainWindow && std::exchange(shared.mainHidden, false))
        shared.mainWindow->show();
}

void CDataDownload::RecordMainWindow(QWidget* window)
{
    if (!Shared().mainWindow)
        Shared().mainWindow = window;
}

int CDataDownload::OpenDialogCount()
{
    return Shared().openDialogs;
}

} // namespace kav
