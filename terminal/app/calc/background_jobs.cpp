#include "app/calc/background_jobs.h"

#include "app/startup/update_check.h"

#include "foundation/system/run_log.h"
#include "platform/paths.h"
#include "platform/processes.h"
#include "uikit/dialogs/message_box.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace kav {
namespace {

constexpr char kSetupProgram[] = "KavSetup.exe";
constexpr int kJobStopKind = 4;

} // namespace

BackgroundJobs::BackgroundJobs(QWidget& mainWindow) : m_mainWindow(mainWindow) {}

BackgroundJobs::~BackgroundJobs()
{
    StopAndWait();
}

CProgressDlg& BackgroundJobs::OpenDialog()
{
    if (!m_dialog) {
        auto* dialog = m_dialog.Reset(new CProgressDlg(&m_mainWindow));
        dialog->SetKind(kJobStopKind);
        // While the job works, "终止" asks first.
        dialog->SetBusyQuery([busy = m_busy] { return busy->load() != 0; });
        // "终止" closes the window and asks the job to end at its next step.
        connect(dialog, &QDialog::rejected, this, [busy = m_busy] { busy->store(0); });
        dialog->ShowWindow();
    }
    return *m_dialog.Get();
}

BackgroundJobs::BusyFlag BackgroundJobs::Begin()
{
    OpenDialog().SetText("准备...");
    m_busy->store(1);
    return m_busy;
}

void BackgroundJobs::SetRunning()
{
    if (CProgressDlg* dialog = m_dialog.Get())
        dialog->SetText("进行中...");
}

void BackgroundJobs::End()
{
    m_busy->store(0);
    if (CProgressDlg* dialog = m_dialog.Get()) {
        dialog->SetText("终止...");
        m_dialog.Reset();
    }
}

void BackgroundJobs::SetProgress(unsigned total, unsigned done)
{
    CProgressDlg* dialog = m_dialog.Get();
    if (!dialog)
        return;
    if (dialog->isHidden())
        dialog->ShowWindow();
    dialog->SetText(QString("进行中: %1 / %2").arg(done).arg(total));
    dialog->SetPos(total == 0 ? 0.0 : double(done) / total);
}

bool BackgroundJobs::Start(Job job)
{
    if (!job)
        return false;
    if (IsBusy()) {
        if (AskYesNo(&m_mainWindow, "当前正在处理...，是否终止？", "提示：", MessageIcon::Question, DialogResult::No))
            Stop();
        return false;
    }
    m_busy->store(1);
    m_worker.Post([job = std::move(job), busy = m_busy](std::stop_token) {
        job(*busy);
        busy->store(0);
    });
    return true;
}

bool BackgroundJobs::StartDataJob(const DataJob& job)
{
    // The calls are dropped once the jobs are gone.
    const QPointer<QObject> receiver(this);
    const bool started = Start([job, receiver, self = this](const std::atomic<int>& busy) {
        std::stop_source stop;
        const auto progress = [&](qint64 done, qint64 total, const QString&) {
            if (busy.load() == 0)
                stop.request_stop();
            PostToMainThread(receiver, [self, done, total] {
                self->SetProgress(unsigned(std::max<qint64>(total, 0)), unsigned(std::max<qint64>(done, 0)));
            });
        };
        const QString report = InstallDataPackage(job, progress, stop.get_token());
        PostToMainThread(receiver, [self, report] {
            self->End();
            self->ShowPrompt(report);
        });
    });
    if (started) {
        OpenDialog().SetText("准备...");
        SetRunning();
    }
    return started;
}

void BackgroundJobs::StopAndWait()
{
    Stop();
    m_worker.Stop();
    m_dialog.Reset();
}

void BackgroundJobs::ShowText(const QString& text)
{
    if (!text.isEmpty())
        return OpenDialog().SetText(text);
    if (CProgressDlg* dialog = m_dialog.Get()) {
        dialog->SetText("终止...");
        m_dialog.Reset();
    }
}

void BackgroundJobs::ShowImportProgress(int percent)
{
    const int shown = std::clamp(percent, 0, 100);
    CProgressDlg& dialog = OpenDialog();
    dialog.SetText(QString("导入中: %1%...").arg(shown));
    dialog.SetPos(shown / 100.0);
}

bool BackgroundJobs::RunSelfUpdate()
{
    const QFileInfo setup(ProgramPath(kSetupProgram));
    if (!setup.isFile() || setup.isSymLink() || setup.size() == 0) {
        LogError(log_module::kProgram, "升级程序不存在：" + setup.filePath());
        ShowMessageBox(&m_mainWindow, "升级程序不存在，请重新下载。", "提示", {.icon = MessageIcon::Warning});
        return false;
    }
    // A file's times can be set only while it is open.
    if (QFile file(setup.filePath());
        !file.open(QIODevice::ReadOnly) ||
        !file.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime))
        LogError(log_module::kProgram, "升级程序的时间无法更新：" + setup.filePath());
    if (!StartProgram(setup.filePath(), {}, ProgramFolder())) {
        LogError(log_module::kProgram, "升级程序无法启动：" + setup.filePath());
        ShowMessageBox(&m_mainWindow, "升级程序无法启动。", "提示", {.icon = MessageIcon::Warning});
        return false;
    }
    emit ExitRequested();
    return true;
}

} // namespace kav
