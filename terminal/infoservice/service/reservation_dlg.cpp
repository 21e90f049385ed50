#include "infoservice/service/reservation_dlg.h"

#include "comm/sender.h"
#include "foundation/settings/app_profile.h"
#include "infoservice/service/info_user_state.h"
#include "platform/gbk.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/text/colour_text.h"
#include "uikit/text/edit.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kav {
namespace {

constexpr Color kBusyText = Rgb(0, 0, 255);
constexpr Color kFailedText = Rgb(255, 0, 0);

constexpr char kHelpSection[] = "KV_ZXINFO_HELP";
constexpr char kHelpPrefix[] = "YYKH";
constexpr int kMinimumPhoneLength = 7;
constexpr int kDescriptionLimit = 1024;
constexpr int kContactLimit = 100;
constexpr int kSendPause = 40;
constexpr int kReserve = 1;
constexpr Color kLightBackground = Rgb(247, 247, 255);

void SetBoxColours(CText* box, Color text, Color background)
{
    box->SetBackColor(background);
    box->SetTextColor(text);
}

} // namespace

bool IsValidPhoneNumber(const QString& text, int minimumLength)
{
    if (text.isEmpty() || (minimumLength > 0 && text.size() < minimumLength))
        return false;
    return std::ranges::all_of(text, [](QChar c) { return c == ' ' || c == '-' || (c >= '0' && c <= '9'); });
}

bool IsValidEmailAddress(const QString& text)
{
    const qsizetype at = text.indexOf('@');
    if (text.isEmpty() || at < 2 || at >= text.size() - 2)
        return false;
    return text.indexOf('@', at + 1) < 0 && text.indexOf('.', at + 1) > 0;
}

std::optional<QByteArray> ReadWholeFile(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

bool LoadLineListFile(QStringList& lines, const QString& path, const QString& defaultText)
{
    lines.clear();
    if (const std::optional<QByteArray> bytes = ReadWholeFile(path)) {
        // The list files are the broker's, in GBK as all of the program's text files.
        lines = SplitByText(FromGbk(*bytes), "\r\n");
        lines.removeIf([](const QString& line) { return line.startsWith(';') || line.startsWith(u'；'); });
        return !lines.isEmpty();
    }
    // A file that holds something but cannot be read is the user's and stays as it is.
    if (!defaultText.isEmpty() && !path.isEmpty() && QFileInfo(path).size() == 0) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(ToGbk(defaultText));
    }
    return false;
}

ReservationHelp CDlgKVZiXunInfo::ReadHelpSettings(const QString& prefix)
{
    ReservationHelp help;
    help.open = GetProfileInt(kHelpSection, prefix + "_OPEN", 0) != 0;
    help.text = GetProfileString(kHelpSection, prefix + "_INFO").replace("\\r\\n", "\r\n");
    static const QRegularExpression colour("^0X([0-9A-Fa-f]{1,6})");
    if (const QRegularExpressionMatch match = colour.match(GetProfileString(kHelpSection, prefix + "_COLOR"));
        match.hasMatch()) {
        // Red in the low byte, blue in the high one.
        const uint value = match.captured(1).toUInt(nullptr, 16);
        help.colour = QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    }
    return help;
}

CDlgKVZiXunInfo::CDlgKVZiXunInfo(QWidget* parent) : CWekBaseDialog(kDialogId, parent)
{
    setWindowTitle("资讯信息");
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_descriptionLabel = new QLabel("预约说明", this);
    m_description = new CText(this);
    m_contact = new QGroupBox("请留下您的联系方式", this);
    m_phone = new CWekEdit(m_contact);
    m_name = new CWekEdit(m_contact);
    m_email = new CWekEdit(m_contact);
    m_help = new CText(this);
    m_ok = new QPushButton("我要预约", this);
    m_ok->setDefault(true);
    m_refresh = new QPushButton("刷新", this);
    m_close = new QPushButton("关闭", this);

    auto* contact = new QVBoxLayout(m_contact);
    for (auto [label, edit] : {std::pair{"电话号码", m_phone}, {"姓名", m_name}, {"邮箱地址(EMail)", m_email}}) {
        auto* row = new QHBoxLayout;
        auto* text = new QLabel(label, m_contact);
        text->setMinimumWidth(96);
        row->addWidget(text);
        row->addWidget(edit, 1);
        contact->addLayout(row);
    }
    auto* left = new QVBoxLayout;
    left->addWidget(m_tree, 3);
    left->addWidget(m_help, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_descriptionLabel);
    right->addWidget(m_description, 1);
    right->addWidget(m_contact);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_close);
    right->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    resize(560, 390);

    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_refresh, &QPushButton::clicked, this, &CDlgKVZiXunInfo::OnRefresh);
    connect(m_close, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CDlgKVZiXunInfo::OnTreeSelChanged);
    connect(m_tree, &QTreeWidget::itemClicked, this, &CDlgKVZiXunInfo::OnTreeClick);
    RegisterAnswerWindow(this);
}

CDlgKVZiXunInfo::~CDlgKVZiXunInfo()
{
    UnregisterAnswerWindow(this);
    disconnect(m_tree, nullptr, this, nullptr);
}

void CDlgKVZiXunInfo::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    LayoutForm();
    OnRefresh();
}

void CDlgKVZiXunInfo::LayoutForm()
{
    m_name->setReadOnly(true);
    m_name->setText(GetInfoUserState().userName);
    m_description->SetLimitText(kDescriptionLimit);
    m_phone->setMaxLength(kContactLimit);
    m_email->setMaxLength(kContactLimit);

    const ReservationHelp help = ReadHelpSettings(kHelpPrefix);
    m_help->setReadOnly(true);
    if (help.open) {
        SetBoxColours(m_help, help.colour.value_or(m_help->GetTextColor().ToQColor()), kLightBackground);
        m_help->SetWindowText(help.text);
        m_help->show();
    } else {
        m_help->hide();
    }
    m_ok->show();
    setWindowTitle("预约功能申请");
}

void CDlgKVZiXunInfo::SetStatus(const QString& text, Color colour)
{
    SetBoxColours(m_description, colour, kLightBackground);
    m_description->SetWindowText(text);
}

void CDlgKVZiXunInfo::OnRefresh()
{
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, kLightBackground.ToQColor());
    if (IsKindServed(ConnectionKind::Quote)) {
        palette.setColor(QPalette::Text, kBusyText.ToQColor());
        SetStatus("正在更新数据...", kBusyText);
        RequestReservationList();
    } else {
        palette.setColor(QPalette::Text, kFailedText.ToQColor());
        SetStatus("无法连接到服务器...", kFailedText);
    }
    m_tree->setPalette(palette);
}

void CDlgKVZiXunInfo::RequestReservationList()
{
    SendInfoBody(BuildInfoRequestBody(MakeInfoReservationListRequest(0), info_function::ReservationList, Owner()));
}

void CDlgKVZiXunInfo::SendInfoBody(const QByteArray& body)
{
    const QByteArray packet = WrapInfoRequest(body, Owner());
    if (!body.isEmpty() && IsKindServed(ConnectionKind::Quote))
        SendPacket(packet, send_flag::kOwnConnectionOnly, ConnectionKind::Quote);
    QThread::msleep(kSendPause);
}

void CDlgKVZiXunInfo::ShowMessage(const QString& text, bool send)
{
    constexpr int kShowBox = 1;
    // Posted, so that the box appears after the handler that asked for it has returned.
    if (send)
        OnShowMessage(kShowBox, text);
    else
        QMetaObject::invokeMethod(this, [this, text] { OnShowMessage(kShowBox, text); }, Qt::QueuedConnection);
}

int CDlgKVZiXunInfo::OnShowMessage(int code, const QString& text)
{
    if (code != 1)
        return 0;
    m_messages << text;
    emit MessageShown(text);
    ShowMessageBox(this, text, windowTitle(), {.icon = MessageIcon::Information});
    return 1;
}

void CDlgKVZiXunInfo::OnCommData(const Answer& answer)
{
    const InfoReply reply = AcceptInfoAnswer(answer.bytes, Owner());
    for (const QString& notice : reply.notices)
        ShowMessage(notice);
    if (reply.hasTable)
        HandleInfoAnswer(reply);
}

void CDlgKVZiXunInfo::HandleInfoAnswer(const InfoReply& reply)
{
    const auto failed = [this](const InfoServiceTable& table, const QString& prefix) {
        ShowMessage(table.GetErrorNumber() == 0 ? prefix + table.GetErrorText() : table.GetErrorText());
    };
    if (reply.head.function == info_function::ReservationList) {
        if (m_list.Parse(reply.head, reply.text))
            FillReservationTree();
        else
            failed(m_list, "获取预约表...");
    } else if (reply.head.function == info_function::Reservation) {
        if (m_reservation.Parse(reply.head, reply.text))
            ShowMessage("预约成功,我们的工作人员将尽快与您联系");
        else
            failed(m_reservation, "我的预约...");
    }
}

void CDlgKVZiXunInfo::FillReservationTree()
{
    enum { kNumber, kName, kComments };
    m_descriptions.clear();
    m_tree->clear();
    if (m_list.GetRowCount() < 1 || m_list.GetColumnCount() < 1)
        return;
    for (int row = 0; row < m_list.GetRowCount(); ++row) {
        const int number = m_list.Value(row, kNumber).toInt();
        auto* item = new QTreeWidgetItem(m_tree, {m_list.Value(row, kName)});
        item->setData(0, Qt::UserRole, number);
        item->setCheckState(0, Qt::Unchecked);
        m_descriptions.insert(number, m_list.Value(row, kComments));
    }
    SelectPresetItem();
    m_refresh->hide();
}

void CDlgKVZiXunInfo::SelectPresetItem()
{
    QTreeWidgetItem* found = nullptr;
    if (m_preset >= 0) {
        for (int i = 0; i < m_tree->topLevelItemCount() && !found; ++i)
            found = FindItemInSubtree(m_tree->topLevelItem(i));
    } else {
        found = m_tree->topLevelItem(0);
    }
    if (found) {
        m_tree->setFocus();
        m_tree->setCurrentItem(found);
    }
}

QTreeWidgetItem* CDlgKVZiXunInfo::FindItemInSubtree(QTreeWidgetItem* item) const
{
    if (ItemMatchesPreset(item))
        return item;
    for (int i = 0; i < item->childCount(); ++i) {
        if (QTreeWidgetItem* found = FindItemInSubtree(item->child(i)))
            return found;
    }
    return nullptr;
}

bool CDlgKVZiXunInfo::ItemMatchesPreset(const QTreeWidgetItem* item) const
{
    return item->data(0, Qt::UserRole).toInt() == m_preset;
}

void CDlgKVZiXunInfo::OnTreeSelChanged()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    item->setCheckState(0, Qt::Checked);
    QString description = m_descriptions.value(item->data(0, Qt::UserRole).toInt());
    if (description.isEmpty())
        description = "没有说明";
    m_description->SetWindowText(QString("名称: %1 \r\n说明: %2").arg(item->text(0), description));
}

void CDlgKVZiXunInfo::OnTreeClick(QTreeWidgetItem* item)
{
    if (item)
        m_tree->setCurrentItem(item);
}

void CDlgKVZiXunInfo::OnOK()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    if (!IsValidPhoneNumber(m_phone->text(), kMinimumPhoneLength)) {
        ShowMessage("请填写必要的联系电话,以便我们的工作人员及时与你联系");
        m_phone->setFocus();
        return;
    }
    if (!IsValidEmailAddress(m_email->text())) {
        ShowMessage("请填写正确的邮箱地址,以便我们的工作人员及时与你联系");
        m_email->setFocus();
        return;
    }
    QString email = m_email->text();
    email.replace(';', ' ').replace(',', ' ');
    const QString text =
        MakeInfoReservationRequest(GetInfoUserState().departNo, GetConnectionUserName(),
                                   item->data(0, Qt::UserRole).toInt(), m_phone->text(), email, {}, kReserve);
    SendInfoBody(BuildInfoRequestBody(text, info_function::Reservation, Owner()));
}

} // namespace kav
