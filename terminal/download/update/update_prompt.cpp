/*
 * Shows the program updates on offer and, when the user chooses to update now, downloads and
 * installs them. OnOK saves the choice and connects; the connection reports through OnCommEvent,
 * which sends one batch on connecting and passes each whole answer to StoreDownloadedFile. That
 * method matches answers to m_pending by token and collects the names in m_saved, and when the
 * last pending request is stored InstallDownloadedFiles checks, merges and starts the installer.
 * Messages gather in m_log until they are put into the status box. The open prompts and the exit
 * request are kept in function statics.
 */
#include "download/update/update_prompt.h"

#include "comm/connection/server_sites.h"
#include "comm/dispatch/answer_unpack.h"
#include "download/dialogs/data_download.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/guarded_settings.h"
#include "foundation/system/run_log.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/processes.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace kav {
namespace {

// The order must agree with the header labels, the widths and the item texts in the constructor.
// The name column is also read back as data, by SendRequests and StoreDownloadedFile.
enum Column { kRowColumn = 0, kNameColumn = 1, kCurrentColumn = 2, kNewColumn = 3, kLowestColumn = 4 };
/// Characters of a current-version text that the list leaves out.
constexpr int kHiddenVersionPrefix = 3;

ProgramExitRequest& ExitRequest()
{
    static ProgramExitRequest request;
    return request;
}

std::vector<DialogSlot<CDlgAutoUpdatePrompt>>& OpenPrompts()
{
    static std::vector<DialogSlot<CDlgAutoUpdatePrompt>> prompts;
    return prompts;
}

} // namespace

ProgramExitRequest SetProgramExitRequest(ProgramExitRequest request)
{
    // Handing back the previous request lets a caller put it back later. An empty one is allowed,
    // since it is tested before the call.
    return std::exchange(ExitRequest(), std::move(request));
}

CDlgAutoUpdatePrompt::CDlgAutoUpdatePrompt(const ProgramUpdateLists& lists, QWidget* parent)
    : CWekBaseDialog(10142, parent), m_lists(lists)
{
    setWindowTitle("自动升级");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("升级程序列表", this);
    auto* groupLayout = new QVBoxLayout(group);
    m_list = new QTreeWidget(group);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({" ", "程序名称", "当前版本", "升级版本", "可用最低版本"});
    const int widths[] = {10, 110, 90, 90, 90};
    for (int column = 0; column < 5; ++column)
        m_list->setColumnWidth(column, widths[column]);
    m_list->headerItem()->setTextAlignment(kRowColumn, Qt::AlignCenter);
    m_list->setMinimumSize(420, 160);
    groupLayout->addWidget(m_list);
    layout->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("升级操作选择:", this));
    m_choice = new QComboBox(this);
    m_choice->addItems({"立刻升级程序", "暂不升级程序", "不升级，并且一周内不再提示", "不升级，并且以后不再提示"});
    m_choice->setCurrentIndex(0);
    row->addWidget(m_choice, 1);
    QPushButton* ok = CreateOkButton("确定");
    row->addWidget(ok);
    layout->addLayout(row);
    m_status = new QPlainTextEdit(this);
    m_status->setReadOnly(true);
    m_status->setFixedHeight(64);
    layout->addWidget(m_status);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);

    int number = 1;
    for (const QString& name : m_lists.updateNames) {
        // A current version "abc7.10" is shown as "7.10"; a text of three characters or fewer
        // leaves the cell blank, as does a name that the list lacks.
        const QString current = LookupVersionText(m_lists.currentVersions, name);
        auto* item = new QTreeWidgetItem(
            m_list, {QString::number(number++), name.left(255),
                     current.size() > kHiddenVersionPrefix ? current.mid(kHiddenVersionPrefix) : QString(),
                     LookupVersionText(m_lists.newVersions, name), LookupVersionText(m_lists.lowestVersions, name)});
        item->setTextAlignment(kRowColumn, Qt::AlignCenter);
    }

    // The callback holds a bare pointer to this dialog, so the connection must not outlive it.
    // Events that come before the user starts the update are dropped by the m_started test in
    // OnCommEvent.
    m_connection = std::make_unique<CCommConnection>([this](const CommEvent& event) { OnCommEvent(event); });
    m_connection->Init(CServerSiteList::GetIniPath());
}

CDlgAutoUpdatePrompt::~CDlgAutoUpdatePrompt()
{
    // Ends the connection while the other members still exist. Left to the automatic order, it
    // would go after m_pending, m_saved and m_log, which are declared later and which its callback
    // uses.
    m_connection.reset();
}

QString CDlgAutoUpdatePrompt::StatusText() const
{
    return m_status->toPlainText();
}

void CDlgAutoUpdatePrompt::SetStatus(const QString& text)
{
    m_status->setPlainText(text);
}

void CDlgAutoUpdatePrompt::AppendLog(const QString& text)
{
    // Only collects; the text becomes visible when a caller passes m_log to SetStatus.
    m_log += text;
}

void CDlgAutoUpdatePrompt::OnOK()
{
    // The combo box entries stand in the order of the UpdateChoice values, so the index converts
    // directly. With no selection the index is -1, which becomes 0, the immediate update.
    const auto choice = UpdateChoice(std::max(m_choice->currentIndex(), 0));
    SaveUpdateChoice(choice);
    if (choice != UpdateChoice::Now) {
        OnCancel();
        return;
    }
    // Must be set before Connect, or OnCommEvent would ignore the events of the new connection.
    m_started = true;
    m_choice->setEnabled(false);
    m_progress->setValue(0);
    const std::optional<CommOptions> server = CDataDownload::LoadServerEntry();
    if (!server) {
        SetStatus("不能够连接到服务器,请确认地址、端口是否正确！");
        return;
    }
    m_connection->options = *server;
    m_connection->Connect();
}

void CDlgAutoUpdatePrompt::OnCancel()
{
    // Disconnects before the dialog closes, so that a download under way ends with it. OnOK also
    // comes here for the choices that do not update now.
    m_connection->Disconnect();
    CWekBaseDialog::OnCancel();
}

void CDlgAutoUpdatePrompt::OnCommEvent(const CommEvent& event)
{
    if (!m_started)
        return;
    switch (event.code) {
    case CommEventCode::Opening: SetStatus("正在连接..."); break;
    case CommEventCode::Connecting: SetStatus("正在尝试连接..."); break;
    case CommEventCode::Failed:
        SetStatus(event.reason.isEmpty() ? QString("不能够连接到服务器,请确认地址、端口是否正确！")
                                         : "服务器无权访问，原因：" + event.reason);
        break;
    case CommEventCode::Connected:
        SetStatus("正在下载...");
        SendRequests();
        break;
    case CommEventCode::Closed: break;
    case CommEventCode::Data: {
        if (event.IsPartial()) {
            // Computed in floating point because whole-number division would give 0 until the end:
            // 300 of 1200 bytes gives 25.
            m_progress->setValue(int(double(event.received) / double(event.total) * 100.0));
            break;
        }
        UnpackedAnswers unpacked;
        // The callback turns down sizes above 64 << 20, which is 67108864 bytes. One packet can
        // unpack into several answers, so each is stored in turn before the log is shown.
        UnpackAnswers(event.data, [](qint64 bytes) { return bytes <= (64 << 20); }, unpacked);
        for (QByteArrayView answer : unpacked.answers)
            StoreDownloadedFile(answer);
        if (!m_log.isEmpty())
            SetStatus(m_log);
        break;
    }
    }
}

bool CDlgAutoUpdatePrompt::SendRequests()
{
    // Starts a new run: tokens of an earlier batch are no longer known, and files saved earlier
    // are not installed with this one.
    m_log.clear();
    m_pending.clear();
    m_saved.clear();
    std::vector<QByteArray> requests;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        const QString name = m_list->topLevelItem(row)->text(kNameColumn);
        // Only a plain name may become part of a path in "SelfTemp" and "Setting".
        if (!IsSafeName(name)) {
            AppendLog("没有找到文件名称\r\n");
            continue;
        }
        // The entry comes before the request because its token is the owner number sent. Holding
        // it by pointer keeps the token in place while the vector grows.
        auto& pending = m_pending.emplace_back(std::make_unique<Pending>());
        pending->name = name;
        requests.push_back(BuildFileRequest(pending->token.Value(), name));
    }
    const QByteArray packet = PackBatchPacket(requests);
    // The packet is empty when no row had a usable name; then nothing is sent and the result is
    // false.
    return !packet.isEmpty() && m_connection->Send(packet);
}

quint32 CDlgAutoUpdatePrompt::PendingToken(const QString& name) const
{
    for (const std::unique_ptr<Pending>& pending : m_pending) {
        // Compares exactly, unlike the row search in StoreDownloadedFile, which ignores case.
        if (pending->name == name)
            return pending->token.Value();
    }
    return 0;
}

void CDlgAutoUpdatePrompt::StoreDownloadedFile(QByteArrayView answer)
{
    const std::optional<FileAnswer> file = ParseFileAnswer(answer);
    if (!file)
        return;
    if (file->owner == 0) {
        AppendLog("无效返回\r\n");
        return;
    }
    if (file->data.isEmpty()) {
        AppendLog("服务器传过来数据为空!\r\n");
        return;
    }
    // Matching by token and not by position lets the answers arrive in any order.
    const auto found = std::ranges::find_if(
        m_pending, [&](const std::unique_ptr<Pending>& pending) { return pending->token.Value() == file->owner; });
    if (found == m_pending.end() || (*found)->name.isEmpty()) {
        AppendLog("没有找到文件名称\r\n");
        return;
    }
    // Copied first, because erasing the entry destroys the string. The name comes from the
    // program's own list and passed IsSafeName before it was requested; the answer has no say in
    // where the file goes.
    const QString name = (*found)->name;
    m_pending.erase(found);
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        if (m_list->topLevelItem(row)->text(kNameColumn).compare(name, Qt::CaseInsensitive) == 0) {
            // takeTopLevelItem hands the item over, so it must be deleted here. The rows that stay
            // are those still outstanding, and another SendRequests would ask only for them.
            delete m_list->takeTopLevelItem(row);
            break;
        }
    }
    const QString path = GetDataPath(DataPathKind::SelfTemp) + name;
    // A file that cannot be kept is named and left out; the files that came after it are still installed.
    if (const Status saved = SaveFile(path, file->data); !saved) {
        AppendLog("文件不能够保存\r\n" + path + "\r\n");
        LogError(log_module::kProgram, "升级文件不能够保存：" + path + "（" + saved.Reason() + "）");
        return;
    }
    // Keeps a name listed twice from being checked and merged twice.
    if (!m_saved.contains(name))
        m_saved += name;
    // With three requests pending, the first two answers only store their files and the third
    // starts the installation.
    if (m_pending.empty())
        InstallDownloadedFiles();
}

void CDlgAutoUpdatePrompt::InstallDownloadedFiles()
{
    const QString temporary = GetDataPath(DataPathKind::SelfTemp);
    // This check must stay ahead of the merge: a single failed program stops the whole run while
    // the local settings are still unchanged. Only the failed files are deleted.
    if (const QStringList unsigned_ = FindUnsignedFiles(temporary, m_saved); !unsigned_.isEmpty()) {
        for (const QString& name : unsigned_)
            RemoveFile(temporary + name);
        AppendLog("升级文件校验失败，本次没有升级：" + unsigned_.join("、") + "\r\n");
        LogError(log_module::kProgram, "升级文件校验失败：" + unsigned_.join(", "));
        SetStatus(m_log);
        return;
    }
    for (const QString& name : m_saved) {
        // Programs and their signatures stay in the temporary folder; only settings files are
        // handled here.
        if (IsInstallerFile(name) || name.endsWith(".sig", Qt::CaseInsensitive))
            continue;
        // MergeUpdateIniFile would refuse such a file too, but would leave it in the folder
        // without a message.
        if (IsNeverUpdatedFile(name)) {
            RemoveFile(temporary + name);
            AppendLog("用户的连接设置不能升级：" + name + "\r\n");
            LogError(log_module::kProgram, "升级文件不能替换用户的连接设置：" + name);
            continue;
        }
        // On 0 the download stays in the temporary folder.
        if (MergeUpdateIniFile(GetSettingFile(name), temporary + name) == 1)
            RemoveFile(temporary + name);
    }
    // Looked up after the merge, so the merged settings remain even when no installer is found.
    const QString installer = FindInstallerProgram();
    if (installer.isEmpty()) {
        AppendLog("升级程序不存在，请重新下载。\r\n");
        SetStatus(m_log);
        return;
    }
    // Qt can set a file time only on an open file. If opening fails, the time stays as it was and
    // the update goes on.
    if (QFile file(installer); file.open(QIODevice::ReadOnly))
        file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    // For a program file "app.exe" with process id 4120 the arguments are "/app.exe" and
    // "--pid=4120".
    const QStringList arguments{"/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                QString("--pid=%1").arg(QCoreApplication::applicationPid())};
    if (!StartProgram(installer, arguments, ProgramFolder())) {
        AppendLog("升级程序无法启动。\r\n");
        LogError(log_module::kProgram, "升级程序无法启动：" + installer);
        SetStatus(m_log);
        return;
    }
    SetStatus("正在升级，程序将重新启动...");
    // The program closes only once the installer runs.
    QTimer::singleShot(0, [] {
        // Runs from the event loop, after the connection's callback has returned, and captures
        // nothing, so it does not need the dialog. Calling an empty std::function would throw,
        // hence the test.
        if (ExitRequest())
            ExitRequest()();
    });
}

CDlgAutoUpdatePrompt* StartProgramUpdateThread(QWidget* mainWindow)
{
    // Drops the slots whose prompt is gone, so the list does not grow with each opening. Prompts
    // still open keep theirs.
    std::erase_if(OpenPrompts(), [](const DialogSlot<CDlgAutoUpdatePrompt>& slot) { return !slot; });
    DialogSlot<CDlgAutoUpdatePrompt>& slot = OpenPrompts().emplace_back();
    CDlgAutoUpdatePrompt* prompt = slot.Reset(new CDlgAutoUpdatePrompt(GetProgramUpdateLists(), mainWindow));
    // Set before showing, because Qt hides a visible widget when its window flags change.
    prompt->setWindowFlag(Qt::Window);
    prompt->ShowWindow();
    // A dialog that waits for an answer, such as the tip of the day, takes the input until it closes: it stays in
    // front, rather than lying hidden under a prompt that cannot be used meanwhile.
    if (QWidget* waiting = QApplication::activeModalWidget(); waiting && waiting != prompt)
        waiting->raise();
    return prompt;
}

} // namespace kav
