/*
 * Opens the local help file or, with the user's consent, requests it from a connected server and
 * waits for it behind a progress window. The request and the wait are linked only through the
 * settings folder: nothing here receives the answer, the file's appearance there ends the wait.
 * Whichever comes first, file or timeout, closes the window.
 */
#include "app/commands/help_download.h"

#include "comm/connection/comm_data_manager.h"
#include "comm/connection/server_sites.h"
#include "comm/dispatch/frame_services.h"
#include "comm/sender.h"
#include "datastore/info/info_files.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/dialogs/progress_dialog.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace kav {
namespace {

constexpr char kHelpFile[] = "help.chm";

std::chrono::milliseconds g_helpWait = std::chrono::minutes(1);

/// Asks the first connected server that takes the request for the help file, which the store keeps.
bool SendHelpFileRequest()
{
    const QByteArray request = LoadDownloadConfig(kHelpFile, NextRequestId());
    // One request id serves all attempts; the loop stops at the first successful send, so at most
    // one server gets the request.
    for (const KindInfo& info : kKindInfos) {
        if (GetCommDataManager().FindConnectedConnection(info.kind) &&
            SendPacket(request, send_flag::kAtOnce | send_flag::kOwnConnectionOnly, info.kind))
            return true;
    }
    ReleaseRequestId();
    return false;
}

void OpenHelpFile(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(ResolvePath(path)));
}

} // namespace

std::chrono::milliseconds SetHelpFileWait(std::chrono::milliseconds wait)
{
    // The wait is read when a download's timer starts, so a change leaves a running one alone.
    return std::exchange(g_helpWait, wait);
}

void WaitForHelpFile(QWidget& owner, CProgressDlg& dialog)
{
    const QString path = GetSettingFile(kHelpFile);
    // The folder is watched because QFileSystemWatcher cannot watch a file that does not exist
    // yet. As a child of the dialog, the watcher goes with it.
    auto* watcher = new QFileSystemWatcher({QFileInfo(ResolvePath(path)).absolutePath()}, &dialog);
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, &dialog, [path, dialog = &dialog] {
        // Any change in the folder arrives here, so other files must be ignored, as must changes
        // after the timeout closed the dialog.
        if (!FileExists(path) || dialog->IsDestroyed())
            return;
        dialog->DestroyWindow();
        OpenHelpFile(path);
    });
    // `owner` is held by reference and must outlive the wait.
    QTimer::singleShot(g_helpWait, &dialog, [&owner, dialog = &dialog] {
        if (dialog->IsDestroyed())
            return;
        dialog->DestroyWindow();
        ShowMessageBox(&owner, "帮助文件下载失败：服务器没有发来帮助文件。\n请稍后再试。", "提示",
                       {.icon = MessageIcon::Warning});
    });
}

void ShowHelpTopics(QWidget& owner)
{
    if (const QString path = GetSettingFile(kHelpFile); FileExists(path)) {
        OpenHelpFile(path);
        return;
    }
    if (!AskYesNo(&owner, "帮助文件不存在，是否下载？", "提示", MessageIcon::Warning))
        return;
    // The count is tested first, so without connections no request id is taken.
    if (GetConnectionCount(GetCommDataManager()) == 0 || !SendHelpFileRequest()) {
        ShowMessageBox(&owner, "由于没有连接服务器，无法完成此功能。\n请在保持连接的情况下使用此功能！", "提示",
                       {.icon = MessageIcon::Warning});
        return;
    }
    // Static because show() returns at once and the dialog outlives this call.
    static DialogSlot<CProgressDlg> progress;
    CProgressDlg* dialog = progress.Reset(new CProgressDlg(&owner));
    dialog->SetKind(CProgressDlg::BlockRefresh);
    dialog->SetText("正在下载帮助，正常情况下请别退出...");
    dialog->EnableStop(true);
    dialog->show();
    WaitForHelpFile(owner, *dialog);
}

} // namespace kav
