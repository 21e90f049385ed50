/*
 * Opens download dialogs and lets the user change where their data goes. A start settles on a main
 * window, records it for the download class, then creates and shows a dialog held in a static
 * list, so several can be open together. The folder dialog works on plain fields: the caller fills
 * them before the modal run, and OK writes the controls back into them. Only after OK are they
 * applied to the download, which also replaces its forwarding window.
 */
#include "download/dialogs/download_folders.h"

#include "download/dialogs/data_download.h"
#include "download/forwarding/data_to_srv.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/data_paths.h"
#include "platform/gui/commands.h"
#include "uikit/support/window_helpers.h"
#include "uikit/trees/folder_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kav {
namespace {

/// The browse flags of the folder buttons.
constexpr unsigned kBrowseFlags = 80;

// A function-local static, so the list is built on first use and lasts until the program ends.
std::vector<DialogSlot<CDataDownload>>& OpenDownloads()
{
    static std::vector<DialogSlot<CDataDownload>> dialogs;
    return dialogs;
}

// A given window wins; otherwise the first top-level QMainWindow is taken. The result is null when
// there is none, so callers test it.
QWidget* FindMainWindow(QWidget* given)
{
    if (given)
        return given;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("QMainWindow"))
            return window;
    }
    return nullptr;
}

} // namespace

// No thread is started here: the dialog is created and shown on the calling thread.
CDataDownload* StartDownloadThread(bool autoClose, QWidget* mainWindow)
{
    QWidget* main = FindMainWindow(mainWindow);
    CDataDownload::RecordMainWindow(main);
    return CDataDownloadThread::InitInstance(autoClose, main);
}

CDataDownload* CDataDownloadThread::InitInstance(bool autoClose, QWidget* main)
{
    // Empty slots are dropped at each start, so the list does not grow with every dialog ever
    // opened.
    std::erase_if(OpenDownloads(), [](const DialogSlot<CDataDownload>& slot) { return !slot; });
    DialogSlot<CDataDownload>& slot = OpenDownloads().emplace_back();
    CDataDownload* dialog = slot.Reset(new CDataDownload(nullptr, autoClose));
    // It has no parent, so that hiding the main window leaves it; it goes with the main window all the same.
    if (main)
        QObject::connect(main, &QObject::destroyed, dialog, [dialog] { dialog->DestroyWindow(); });
    dialog->ShowWindow();
    return dialog;
}

int CDataDownloadThread::ExitInstance()
{
    CDataDownload::ShowHiddenMainWindow();
    return 0;
}

CDataDownload* StartConditionDownloadThread(QWidget* mainWindow)
{
    return CConditionScanThread::Start(mainWindow);
}

// The command is posted when the dialog is destroyed, however it came to close. With the main
// window as the connection's context, nothing is posted if that window goes first.
CDataDownload* CConditionScanThread::Start(QWidget* mainWindow)
{
    CDataDownload* dialog = StartDownloadThread(true, mainWindow);
    if (QWidget* main = FindMainWindow(mainWindow))
        QObject::connect(dialog, &QObject::destroyed, main,
                         [main] { PostCommand(main, Command::ServiceConditionPicking); });
    return dialog;
}

CDataDownPath::CDataDownPath(QWidget* parent) : CWekBaseDialog(10207, parent)
{
    setWindowTitle("数据路径");
    auto* grid = new QGridLayout(this);
    m_today = new QLineEdit(this);
    m_afterClose = new QLineEdit(this);
    m_today->setMinimumWidth(280);
    grid->addWidget(new QLabel("当日数据："), 0, 0);
    grid->addWidget(m_today, 0, 1);
    grid->addWidget(new QLabel("盘后数据："), 1, 0);
    grid->addWidget(m_afterClose, 1, 1);
    QPushButton* chooseToday = CreateButton("选择", 10070);
    QPushButton* chooseAfterClose = CreateButton("选择", 10071);
    grid->addWidget(chooseToday, 0, 2);
    grid->addWidget(chooseAfterClose, 1, 2);
    // An empty result from the folder browser leaves the typed path as it was.
    connect(chooseToday, &QPushButton::clicked, this, [this] {
        if (const QString folder = BrowseForFolder("请选择目录。", kBrowseFlags, this); !folder.isEmpty())
            m_today->setText(folder);
    });
    connect(chooseAfterClose, &QPushButton::clicked, this, [this] {
        if (const QString folder = BrowseForFolder("请选择目录。", kBrowseFlags, this); !folder.isEmpty())
            m_afterClose->setText(folder);
    });
    m_forward = new QCheckBox("同时将数据转发到另一台服务器", this);
    m_noToday = new QCheckBox("不补充当日数据", this);
    m_swap = new QCheckBox("转换到 SUN-Linux 数据结构", this);
    grid->addWidget(m_forward, 2, 0, 1, 3);
    grid->addWidget(m_noToday, 3, 0, 1, 3);
    grid->addWidget(m_swap, 4, 0, 1, 3);
    grid->addLayout(CreateOkCancelRow(), 5, 0, 1, 3);
}

void CDataDownPath::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    m_today->setText(todayFolder);
    m_afterClose->setText(afterCloseFolder);
    m_forward->setChecked(forward);
    m_noToday->setChecked(noToday);
    m_swap->setChecked(swapBytes);
}

// The folders are trimmed but not checked for existence. The fields are stored before the base
// call, because the caller reads them once the modal run has returned Ok.
void CDataDownPath::OnOK()
{
    todayFolder = m_today->text().trimmed();
    afterCloseFolder = m_afterClose->text().trimmed();
    forward = m_forward->isChecked();
    noToday = m_noToday->isChecked();
    swapBytes = m_swap->isChecked();
    CWekBaseDialog::OnOK();
}

void ApplyDownloadFolders(CDataDownload& download, CDataDownPath& dialog)
{
    // A non-empty path gets a closing separator and its folder is created: "D:/day" becomes
    // "D:/day/", while "D:/day/" stays. An empty path is passed on empty and creates nothing.
    QString today = dialog.todayFolder;
    if (!today.isEmpty()) {
        if (!today.endsWith('/') && !today.endsWith('\\'))
            today += '/';
        CreateDirectories(today);
    }
    // The after-close folder is taken as typed; its separator is added where it is used.
    CDataDownload::SetDataFolders(today, dialog.afterCloseFolder);
    // The old forwarder is detached before its window is destroyed, so the download keeps no
    // pointer to it. This happens even when forwarding is not ticked, which is how forwarding is
    // switched off.
    if (QObject* old = download.ForwarderWindow()) {
        download.SetForwarder(nullptr, nullptr);
        if (auto* window = qobject_cast<CWekBaseDialog*>(old))
            window->DestroyWindow();
    }
    download.SetFlags(dialog.noToday, dialog.swapBytes);
    if (dialog.forward) {
        auto* forward = new CDataToSrv(&download);
        forward->SetSourceServer(download.ServerEntry());
        download.SetForwarder(forward, forward);
        forward->ShowWindow();
        CenterWindowOnScreen(forward);
        // Moves the centred window left by its width less 200 pixels: at left 700 and width 500 it
        // goes to 400. The geometry is read after showing and centring, since the shift starts
        // from that position.
        const QRect at = forward->geometry();
        forward->move(at.left() - (at.width() - 200), at.top());
    }
}

void CDataDownload::OnSetFolders()
{
    CDataDownPath dialog(this);
    dialog.todayFolder = TodayDataFolder();
    dialog.afterCloseFolder = AfterCloseDataFolder();
    // The box starts unticked even while a forwarder exists, so OK without ticking it ends the
    // forwarding. Cancel changes nothing.
    dialog.forward = false;
    dialog.noToday = m_noToday;
    dialog.swapBytes = m_swapBytes;
    if (dialog.DoModal() != DialogResult::Ok)
        return;
    ApplyDownloadFolders(*this, dialog);
}

} // namespace kav
