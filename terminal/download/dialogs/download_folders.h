#pragma once

#include "download/export.h"

#include "uikit/dialogs/base_dialog.h"

KAV_DOWNLOAD_BEGIN_EXPORTS
class QCheckBox;
class QLineEdit;

namespace kav {

class CDataDownload;

/// Opens another download dialog, which writes on a worker of its own, so the program goes on meanwhile. The first
/// call records the main window. `autoClose`: the dialog closes itself when its run ends, as the condition alarms
/// want it.
CDataDownload* StartDownloadThread(bool autoClose = false, QWidget* mainWindow = nullptr);
/// The download before a screening: a dialog that closes itself when its run ends; when it goes, however it ends, the
/// main window gets the command that opens the condition picking.
CDataDownload* StartConditionDownloadThread(QWidget* mainWindow = nullptr);

/// The run of one download dialog. The program's windows all live on its one user-interface thread, so the dialog
/// does too, and its writing runs on workers of its own. `InitInstance` makes the dialog without a parent and shows
/// it; `ExitInstance` runs when it closes and shows the main window again, which "隐藏背后窗口" may have hidden.
class CDataDownloadThread {
public:
    static CDataDownload* InitInstance(bool autoClose, QWidget* mainWindow);
    /// The run's exit code, 0.
    static int ExitInstance();
};

/// The run of the condition alarm's download (42440): its start shows a download dialog that closes itself, with no
/// parent; its exit, when that dialog goes, sends the main window 42441. The dialog's writing runs on workers of its
/// own, so the window itself lives on the program's one user-interface thread.
class CConditionScanThread {
public:
    static CDataDownload* Start(QWidget* mainWindow = nullptr);
};

/// "数据路径": where the day's market files and the after-close K-lines go, and the download's switches.
class CDataDownPath : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDataDownPath(QWidget* parent = nullptr);

    QString todayFolder;
    QString afterCloseFolder;
    bool forward = false;
    bool noToday = true;
    bool swapBytes = false;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    QLineEdit* m_today;
    QLineEdit* m_afterClose;
    QCheckBox* m_forward;
    QCheckBox* m_noToday;
    QCheckBox* m_swap;
};

/// What the folder dialog's OK gives a download dialog: the shared folders, its flags and its forwarding dialog.
void ApplyDownloadFolders(CDataDownload& download, CDataDownPath& dialog);

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
