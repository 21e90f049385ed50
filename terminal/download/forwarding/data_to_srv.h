#pragma once

#include "download/export.h"

#include "comm/connection/comm_connection.h"
#include "download/dialogs/data_download.h"
#include "uikit/dialogs/base_dialog.h"

#include <memory>

KAV_DOWNLOAD_BEGIN_EXPORTS
class QTreeWidget;

namespace kav {

/// 0x0406: the target's password and the download's operation word before the answer as it came.
QByteArray BuildForwardPacket(QByteArrayView answer, std::int32_t password, DownloadOperation operation);

/// "需分发数据的服务器列表": passes every whole answer of its download dialog on to other quote servers, each over
/// a connection of its own, with the numeric password that the target expects.
class CDataToSrv : public CWekBaseDialog, public DataForwarder {
    Q_OBJECT

public:
    explicit CDataToSrv(CDataDownload* download);
    ~CDataToSrv() override;

    void SetSourceServer(const CommOptions& server) { m_source = server; }

    int ForwardAnswer(QByteArrayView answer, DownloadOperation operation) override;
    int CountConnectedTargets() const override;

    /// False for a duplicate of a target (same address and port).
    bool AddTarget(const CommOptions& server, std::int32_t password = 0);
    int TargetCount() const { return int(m_targets.size()); }
    /// The row's "连接信息".
    QString TargetState(int row) const;
    void ConnectTarget(int row);
    void DisconnectTarget(int row);
    void SetPassword(int row, std::int32_t password);
    QTreeWidget* List() const { return m_list; }
    /// The window of a target's last notice, while it is open.
    CDlgPrompt* NoticeWindow() const { return m_notice; }
    /// Reads the current server of the download's kind and those after it, up to the first that comes again, from a
    /// server list in the form of "Communication.ini"; the targets there were are dropped first.
    int LoadTargets(const QString& iniPath);
    /// "加载配置": the file the user picks, or the program's own server list.
    int OnLoadTargets();
    QString LoadedPath() const { return m_loadedPath; }

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    struct ForwardTarget {
        std::int32_t password = 0;
        CommOptions server{};
        std::unique_ptr<CCommConnection> connection;
    };

    void OnAdd();
    void OnTargetEvent(ForwardTarget* target, const CommEvent& event);
    void ShowNotice(const QString& text);
    /// 1 when the target took the answer.
    int ForwardToTarget(QByteArrayView answer, DownloadOperation operation, int row);
    void SetState(const ForwardTarget* target, const QString& text);
    int RowOf(const ForwardTarget* target) const;
    int SelectedRow() const;
    void RemoveTarget(int row);
    void FreeTargets();
    std::optional<std::int32_t> AskPassword(const QString& caption);

    /// The parent, whose own pointer to this window empties itself when the window goes.
    CDataDownload* m_download;
    QPointer<QObject> m_downloadGuard;
    QPointer<CDlgPrompt> m_notice; ///< a target's last notice, while its window is open
    CommOptions m_source{};
    QString m_loadedPath;
    std::vector<std::unique_ptr<ForwardTarget>> m_targets;
    QTreeWidget* m_list;
};

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
