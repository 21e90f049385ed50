#pragma once

#include "app/export.h"

#include "datastore/exchange/install.h"
#include "platform/worker.h"
#include "uikit/dialogs/progress_dialog.h"

#include <atomic>
#include <memory>

// Data download, data building and report calculations run as background jobs of the program, one at a time, and
// report through one progress dialog, whose "终止" asks the running job to stop.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class BackgroundJobs : public QObject {
    Q_OBJECT

public:
    /// 1 while a job runs; 0 asks it to stop. The job polls it.
    using BusyFlag = std::shared_ptr<std::atomic<int>>;
    using Job = std::function<void(const std::atomic<int>& busy)>;

    explicit BackgroundJobs(QWidget& mainWindow);
    /// Stops a running job and waits for it.
    ~BackgroundJobs() override;

    // The steps of a job, as it reports them.

    /// Opens the dialog with "准备..." and marks the program busy.
    BusyFlag Begin();
    void SetRunning();
    /// Shows "终止..." and closes the dialog.
    void End();
    /// Unsigned, as the jobs count.
    void SetProgress(unsigned total, unsigned done);

    /// Runs the job on the program's job thread. While another one runs the user is asked whether to stop that one
    /// instead; either way nothing new starts then. The job is copied, so the caller may go at once.
    bool Start(Job job);
    /// Builds or installs data files, with the progress in the dialog and the report in the prompt window.
    bool StartDataJob(const DataJob& job);
    bool IsBusy() const { return m_busy->load() != 0; }
    /// Asks the running job to stop, without waiting.
    void Stop() { m_busy->store(0); }
    /// Stops and waits; for exit.
    void StopAndWait();

    /// A text in the dialog, which is opened when need be; an empty text shows "终止..." and closes it.
    void ShowText(const QString& text);
    /// "导入中: %d%%..." with the bar at that share; the per cent is kept within 0 and 100.
    void ShowImportProgress(int percent);
    CProgressDlg* Dialog() const { return m_dialog.Get(); }

    /// A prompt text for the user, such as an alarm notice or an error of a job; shown by the prompt window.
    void ShowPrompt(const QString& text) { emit PromptPosted(text); }

    /// Starts "KavSetup.exe" of the program folder, which replaces the program, and asks the program to exit once it
    /// has started. False, and the program goes on, when the file is missing or cannot be started.
    bool RunSelfUpdate();

signals:
    void ExitRequested();
    void PromptPosted(const QString& text);

private:
    CProgressDlg& OpenDialog();

    QWidget& m_mainWindow;
    BusyFlag m_busy = std::make_shared<std::atomic<int>>(0);
    DialogSlot<CProgressDlg> m_dialog;
    Worker m_worker{"background job"};
};

} // namespace kav
KAV_APP_END_EXPORTS
