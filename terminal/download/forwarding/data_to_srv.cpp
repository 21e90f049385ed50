#include "download/forwarding/data_to_srv.h"

#include "comm/connection/comm_data_manager.h"
#include "comm/connection/server_sites.h"
#include "comm/dispatch/answer_unpack.h"
#include "dialogs/small/public_input.h"
#include "download/dialogs/server_correction.h"
#include "download/protocol/download_packets.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/library/comm_settings.h"
#include "uikit/support/control_id.h"
#include "uikit/trees/folder_dialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace kav {
namespace {

enum Column { kPasswordColumn = 0, kAddressColumn = 1, kPortColumn = 2, kStateColumn = 3 };
constexpr char kMaskedPassword[] = "******";
constexpr char kNotConnected[] = "没有连接";

/// Shown and logged in place of the password itself.
QString MaskedPassword(std::int32_t password)
{
    return password == 0 ? QString("0") : QString(kMaskedPassword);
}

QString TextOfTargetAnswer(QByteArrayView answer)
{
    const std::optional<DownloadAnswer> parsed = ParseDownloadAnswer(answer);
    if (!parsed)
        return {};
    if (const auto* bars = std::get_if<KLineDownload>(&*parsed))
        return bars->stock.GetTrimmedCode();
    if (const auto* file = std::get_if<TodayFile>(&*parsed))
        return file->name;
    if (std::holds_alternative<EndOfRun>(*parsed))
        return "顺利完成";
    return {};
}

} // namespace

QByteArray BuildForwardPacket(QByteArrayView answer, std::int32_t password, DownloadOperation operation)
{
    ByteWriter out;
    out.U16(quint16(RequestType::ForwardData)).Zeros(2).I32(password).Zeros(10).U16(quint16(operation));
    return out.Bytes(answer).Zeros(8).Take();
}

CDataToSrv::CDataToSrv(CDataDownload* download)
    : CWekBaseDialog(30861, download), m_download(download), m_downloadGuard(download)
{
    setWindowTitle("需分发数据的服务器列表");
    setWindowFlag(Qt::Window);
    auto* grid = new QGridLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({"发送密码", "目标地址", "目标端口", "连接信息"});
    m_list->setColumnWidth(kPasswordColumn, 70);
    m_list->setColumnWidth(kAddressColumn, 100);
    m_list->setColumnWidth(kPortColumn, 60);
    m_list->setColumnWidth(kStateColumn, 130);
    m_list->setMinimumWidth(380);
    grid->addWidget(m_list, 0, 0, 11, 1);
    const auto add = [&](const QString& text, int id, int row, auto action) {
        QPushButton* button = CreateButton(text, id);
        connect(button, &QPushButton::clicked, this, action);
        grid->addWidget(button, row, 1);
    };
    add("连接所有", 10377, 0, [this] {
        for (int row = 0; row < TargetCount(); ++row)
            ConnectTarget(row);
    });
    add("断开所有", 10382, 1, [this] {
        for (int row = 0; row < TargetCount(); ++row)
            DisconnectTarget(row);
    });
    add("连接", 10384, 2, [this] { ConnectTarget(SelectedRow()); });
    add("断开", 10385, 3, [this] { DisconnectTarget(SelectedRow()); });
    add("增加", 10378, 4, [this] { OnAdd(); });
    add("删除", 10379, 5, [this] { RemoveTarget(SelectedRow()); });
    add("删除所有", 10380, 6, [this] { FreeTargets(); });
    add("修改密码", 10383, 7, [this] {
        const int row = SelectedRow();
        if (row < 0)
            return;
        const ForwardTarget& target = *m_targets[size_t(row)];
        if (std::optional<std::int32_t> password =
                AskPassword(QString("更新%1:%2密码").arg(target.server.address).arg(target.server.port)))
            SetPassword(row, *password);
    });
    add("加载配置", 10386, 8, [this] { OnLoadTargets(); });
    add("保存配置", 10387, 9, [this] { ShowMessageBox(this, "暂不支持保存"); });
    // Controls of the form that this dialog does not use.
    CreateButton("开始连接", 10064)->hide();
    SetControlId(new QLineEdit(this), 1011)->hide();
}

CDataToSrv::~CDataToSrv()
{
    // The notice window clears its slot when it goes, so it goes while the slot is there.
    delete m_notice.data();
}

std::optional<std::int32_t> CDataToSrv::AskPassword(const QString& caption)
{
    CDlgPublicInput prompt(this);
    // The password is a secret: it is not shown as it is typed.
    prompt.Edit().setEchoMode(QLineEdit::Password);
    if (prompt.DoModalInput(caption, "请输入密码（数字）", {}, {}, CDlgPublicInput::Digits) != DialogResult::Ok)
        return std::nullopt;
    // Read as a number from its leading digits.
    return std::int32_t(std::clamp(LeadingNumber(prompt.GetText()), -2147483648.0, 2147483647.0));
}

bool CDataToSrv::AddTarget(const CommOptions& server, std::int32_t password)
{
    const bool duplicate = std::ranges::any_of(m_targets, [&](const std::unique_ptr<ForwardTarget>& target) {
        return target->server.port == server.port && target->server.address == server.address;
    });
    if (duplicate)
        return false;
    auto target = std::make_unique<ForwardTarget>();
    target->password = password;
    target->server = server;
    ForwardTarget* raw = target.get();
    target->connection =
        std::make_unique<CCommConnection>([this, raw](const CommEvent& event) { OnTargetEvent(raw, event); });
    target->connection->Init(CServerSiteList::GetIniPath());
    target->connection->options = server;
    auto* row = new QTreeWidgetItem(
        m_list, {MaskedPassword(password), server.address, QString::number(server.port), kNotConnected});
    row->setTextAlignment(kPortColumn, Qt::AlignRight | Qt::AlignVCenter);
    m_targets.push_back(std::move(target));
    return true;
}

void CDataToSrv::OnAdd()
{
    if (!m_source.IsConfigured()) {
        ShowMessageBox(this, "原始数据服务器为空...");
        return;
    }
    EditCommSettings(this);
    const std::optional<CommOptions> server = CDataDownload::LoadServerEntry();
    if (!server)
        return;
    if (server->port == m_source.port && server->address == m_source.address) {
        ShowMessageBox(this, "使用了和源相同地址,请重新设置...");
        return;
    }
    const bool duplicate = std::ranges::any_of(m_targets, [&](const std::unique_ptr<ForwardTarget>& target) {
        return target->server.port == server->port && target->server.address == server->address;
    });
    if (duplicate)
        return;
    const std::int32_t password =
        AskPassword(QString("输入%1:%2密码").arg(server->address).arg(server->port)).value_or(0);
    AddTarget(*server, password);
}

int CDataToSrv::OnLoadTargets()
{
    CWekFileDialogBase dialog(true, "ini", "Communication.ini", "Config Files(*.ini)|*.ini|All files(*.*)|*.*|", this);
    if (!m_loadedPath.isEmpty())
        dialog.setDirectory(QFileInfo(m_loadedPath).path());
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.GetPathName().isEmpty();
    return LoadTargets(chosen ? dialog.GetPathName() : CServerSiteList::GetIniPath());
}

int CDataToSrv::LoadTargets(const QString& iniPath)
{
    m_loadedPath = iniPath;
    FreeTargets();
    const ConnectionKind kind = CDataDownload::DownloadConnectionKind();
    std::optional<CommOptions> server = CServerSiteList::CurrentServer(kind, iniPath);
    while (server && AddTarget(*server))
        server = CServerSiteList::NextServer(server->name, kind, iniPath);
    return TargetCount();
}

void CDataToSrv::ConnectTarget(int row)
{
    if (row < 0 || row >= TargetCount())
        return;
    ForwardTarget& target = *m_targets[size_t(row)];
    target.connection->Disconnect();
    ConnectToServer(target.connection.get(), CDataDownload::DownloadConnectionKind(), false, &target.server, 0x3000);
}

void CDataToSrv::DisconnectTarget(int row)
{
    if (row < 0 || row >= TargetCount())
        return;
    m_targets[size_t(row)]->connection->Disconnect();
    SetState(m_targets[size_t(row)].get(), "手动停止");
}

void CDataToSrv::SetPassword(int row, std::int32_t password)
{
    if (row < 0 || row >= TargetCount())
        return;
    m_targets[size_t(row)]->password = password;
    m_list->topLevelItem(row)->setText(kPasswordColumn, MaskedPassword(password));
}

QString CDataToSrv::TargetState(int row) const
{
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    return item ? item->text(kStateColumn) : QString();
}

int CDataToSrv::RowOf(const ForwardTarget* target) const
{
    for (size_t i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i].get() == target)
            return int(i);
    }
    return -1;
}

int CDataToSrv::SelectedRow() const
{
    QTreeWidgetItem* item = m_list->currentItem();
    return item && TargetCount() > 0 ? m_list->indexOfTopLevelItem(item) : -1;
}

void CDataToSrv::SetState(const ForwardTarget* target, const QString& text)
{
    if (QTreeWidgetItem* item = m_list->topLevelItem(RowOf(target)))
        item->setText(kStateColumn, text);
}

void CDataToSrv::RemoveTarget(int row)
{
    if (row < 0 || row >= TargetCount())
        return;
    delete m_list->takeTopLevelItem(row);
    m_targets.erase(m_targets.begin() + row);
}

void CDataToSrv::FreeTargets()
{
    m_list->clear();
    m_targets.clear();
}

int CDataToSrv::ForwardAnswer(QByteArrayView answer, DownloadOperation operation)
{
    int taken = 0;
    for (int row = 0; row < TargetCount(); ++row)
        taken += ForwardToTarget(answer, operation, row);
    return taken;
}

int CDataToSrv::ForwardToTarget(QByteArrayView answer, DownloadOperation operation, int row)
{
    ForwardTarget& target = *m_targets[size_t(row)];
    if (!target.connection->IsConnected()) {
        SetState(&target, "没有连接！");
        return 0;
    }
    return target.connection->Send(BuildForwardPacket(answer, target.password, operation)) ? 1 : 0;
}

int CDataToSrv::CountConnectedTargets() const
{
    return int(std::ranges::count_if(
        m_targets, [](const std::unique_ptr<ForwardTarget>& target) { return target->connection->IsConnected(); }));
}

void CDataToSrv::OnTargetEvent(ForwardTarget* target, const CommEvent& event)
{
    switch (event.code) {
    case CommEventCode::Opening: SetState(target, "正在连接..."); break;
    case CommEventCode::Connecting: SetState(target, "正在尝试连接..."); break;
    case CommEventCode::Failed:
        SetState(target, event.reason.isEmpty() ? QString("不能够连接到服务器,请确认地址、端口是否正确！")
                                                : "服务器无权访问：" + event.reason);
        break;
    case CommEventCode::Connected: SetState(target, "连接成功!"); break;
    case CommEventCode::Closed: SetState(target, kNotConnected); break;
    case CommEventCode::Data: {
        if (event.IsPartial())
            break;
        UnpackedAnswers unpacked;
        UnpackAnswers(event.data, [](qint64 bytes) { return bytes <= InlineInflateAllowance::kMostAtOnce; }, unpacked);
        for (QByteArrayView answer : unpacked.answers) {
            if (std::optional<QString> notice = ParseNoticeAnswer(answer)) {
                ShowNotice(*notice);
                continue;
            }
            const QString text = TextOfTargetAnswer(answer);
            if (!text.isEmpty())
                SetState(target, target->connection->IsConnected() ? QString("正在补数据: %1!").arg(text)
                                                                   : QString("没有连接！"));
        }
        break;
    }
    }
}

void CDataToSrv::ShowNotice(const QString& text)
{
    // Without waiting: the targets go on answering meanwhile.
    CDlgPrompt::ShowOver(this, m_notice, text);
}

void CDataToSrv::OnOK()
{
    // Enter drops the targets and leaves their rows, whose buttons then do nothing.
    m_targets.clear();
}

void CDataToSrv::OnCancel()
{
    m_targets.clear();
    if (m_downloadGuard && m_download->Forwarder() == this)
        m_download->SetForwarder(nullptr, nullptr);
    CWekBaseDialog::OnCancel();
    deleteLater();
}

} // namespace kav
