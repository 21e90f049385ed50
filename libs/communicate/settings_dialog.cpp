#include "libs/communicate/settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>

namespace kav {
namespace {

enum Column { KindColumn, NameColumn, AddressColumn, PortColumn };

constexpr quint16 kUsualPort = 8001;
constexpr int kUsualProxyPort = 1080;

QLineEdit* CreatePasswordEdit(const QString& password)
{
    auto* edit = new QLineEdit(password);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

CommWindowColors& GetCommWindowColors()
{
    static CommWindowColors colors;
    return colors;
}

CommSettingsDialog::CommSettingsDialog(QWidget* owner) : QDialog(owner), m_site(CServerSiteList::ReadSiteInfo())
{
    setWindowTitle("通讯设置");
    if (const CommWindowColors& colors = GetCommWindowColors(); colors.background.isValid() || colors.text.isValid()) {
        QPalette colored = palette();
        if (colors.background.isValid())
            colored.setColor(QPalette::Window, colors.background);
        if (colors.text.isValid()) {
            colored.setColor(QPalette::WindowText, colors.text);
            colored.setColor(QPalette::Text, colors.text);
        }
        setPalette(colored);
    }
    auto* buttons = new QDialogButtonBox;
    buttons->addButton("确定", QDialogButtonBox::AcceptRole);
    buttons->addButton("取消", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(CreateServerBox(), 0, 0, 1, 2);
    layout->addWidget(CreateAccountBox(), 1, 0);
    layout->addWidget(CreateProxyBox(), 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);

    // A short screen, or a large scale factor, leaves the table fewer rows, so that the buttons stay in view.
    constexpr int kLeastRows = 2;
    const int least = m_servers->horizontalHeader()->sizeHint().height() +
                      kLeastRows * m_servers->verticalHeader()->defaultSectionSize() + 2 * m_servers->frameWidth();
    if (const int excess = minimumSizeHint().height() - screen()->availableGeometry().height(); excess > 0) {
        m_servers->setMinimumHeight(std::max(m_servers->minimumHeight() - excess, least));
        m_servers->parentWidget()->updateGeometry(); // the box, whose size the dialog's layout keeps
        layout->activate();
    }
}

QWidget* CommSettingsDialog::CreateServerBox()
{
    m_servers = new QTableWidget(0, PortColumn + 1);
    m_servers->setHorizontalHeaderLabels({"类别", "名称", "地址", "端口"});
    m_servers->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_servers->verticalHeader()->hide();
    // Room for a server of every kind and two more, without scrolling.
    constexpr int kVisibleRows = 8;
    constexpr int kTableWidth = 480;
    m_servers->setMinimumSize(kTableWidth, m_servers->horizontalHeader()->sizeHint().height() +
                                               kVisibleRows * m_servers->verticalHeader()->defaultSectionSize() +
                                               2 * m_servers->frameWidth());
    for (const KindInfo& kind : kKindInfos) {
        for (const QString& name : CServerSiteList::ListServers(kind.kind))
            AddRow(kind, *CServerSiteList::ReadServerEntry(name, kind.kind));
    }
    auto* add = new QPushButton("添加");
    auto* remove = new QPushButton("删除");
    connect(add, &QPushButton::clicked, this, [this] {
        AddRow(kKindInfos[0], {.name = QString("%1站点%2").arg(kKindInfos[0].word).arg(m_servers->rowCount() + 1),
                               .port = kUsualPort});
    });
    connect(remove, &QPushButton::clicked, this, [this] { m_servers->removeRow(m_servers->currentRow()); });

    auto* box = new QGroupBox("服务器");
    auto* layout = new QGridLayout(box);
    layout->addWidget(m_servers, 0, 0, 3, 1);
    layout->addWidget(add, 0, 1);
    layout->addWidget(remove, 1, 1);
    return box;
}

QWidget* CommSettingsDialog::CreateAccountBox()
{
    auto* box = new QGroupBox("帐户");
    auto* form = new QFormLayout(box);
    form->addRow("用户名", m_userId = new QLineEdit(m_site.sharedAccount.userId));
    form->addRow("密码", m_password = CreatePasswordEdit(m_site.sharedAccount.password));
    return box;
}

QWidget* CommSettingsDialog::CreateProxyBox()
{
    auto* box = new QGroupBox("代理");
    auto* form = new QFormLayout(box);
    form->addRow("类型", m_proxyKind = new QComboBox);
    m_proxyKind->addItem("SOCKS4", int(SiteProxyType::Socks4));
    m_proxyKind->addItem("HTTP", int(SiteProxyType::HttpTunnel));
    m_proxyKind->addItem("SOCKS5", int(SiteProxyType::Socks5));
    const int type = int(ToSiteProxyType(m_site.proxy.type).value_or(SiteProxyType::Socks4));
    m_proxyKind->setCurrentIndex(m_proxyKind->findData(type));
    form->addRow("地址", m_proxyHost = new QLineEdit(m_site.useProxy ? m_site.proxy.host : QString()));
    m_proxyHost->setPlaceholderText("不使用代理");
    form->addRow("端口", m_proxyPort = new QSpinBox);
    m_proxyPort->setRange(1, std::numeric_limits<quint16>::max());
    m_proxyPort->setValue(m_site.proxy.port ? m_site.proxy.port : kUsualProxyPort);
    form->addRow("用户名", m_proxyUser = new QLineEdit(m_site.proxy.user));
    form->addRow("密码", m_proxyPassword = CreatePasswordEdit(m_site.proxy.password));
    return box;
}

void CommSettingsDialog::AddRow(const KindInfo& kind, const CommOptions& server)
{
    const int row = m_servers->rowCount();
    m_servers->insertRow(row);
    auto* kinds = new QComboBox;
    for (const KindInfo& each : kKindInfos)
        kinds->addItem(each.word);
    kinds->setCurrentText(kind.word);
    m_servers->setCellWidget(row, KindColumn, kinds);
    m_servers->setItem(row, NameColumn, new QTableWidgetItem(server.name.mid(QString(kind.word).size())));
    m_servers->setItem(row, AddressColumn, new QTableWidgetItem(server.address));
    m_servers->setItem(row, PortColumn, new QTableWidgetItem(QString::number(server.port)));
}

std::optional<std::vector<CommOptions>> CommSettingsDialog::ReadRows()
{
    std::vector<CommOptions> servers;
    for (int row = 0; row < m_servers->rowCount(); ++row) {
        const auto text = [&](Column column) { return m_servers->item(row, column)->text().trimmed(); };
        const KindInfo& kind =
            kKindInfos[static_cast<QComboBox*>(m_servers->cellWidget(row, KindColumn))->currentIndex()];
        const QString name = kind.word + text(NameColumn);
        const AccountEntry account = CServerSiteList::ReadServerEntry(name, kind.kind).value_or(CommOptions()).account;
        const CommOptions server{name, text(AddressColumn), text(PortColumn).toUShort(), account, kind.typeWord};
        if (!server.IsConfigured() || std::ranges::count(servers, name, &CommOptions::name)) {
            m_servers->selectRow(row);
            return std::nullopt;
        }
        servers.push_back(server);
    }
    return servers;
}

bool CommSettingsDialog::Store(const std::vector<CommOptions>& servers)
{
    bool stored = std::ranges::all_of(servers, CServerSiteList::WriteServerEntry);
    for (size_t i = 0; stored && i < std::size(kKindInfos); ++i) {
        for (const QString& name : CServerSiteList::ListServers(kKindInfos[i].kind)) {
            if (!std::ranges::count(servers, name, &CommOptions::name))
                stored &= CServerSiteList::RemoveServerEntry(name);
        }
        const QStringList names = CServerSiteList::ListServers(kKindInfos[i].kind);
        if (!names.contains(m_site.currentServers[i]))
            m_site.currentServers[i] = names.value(0);
    }
    m_site.sharedAccount = {m_userId->text().trimmed(), m_password->text(), true};
    m_site.useSharedAccount = !m_site.sharedAccount.userId.isEmpty();
    m_site.proxy = {m_proxyUser->text(), m_proxyPassword->text(), m_proxyHost->text().trimmed(), m_proxyPort->value(),
                    m_proxyKind->currentData().toInt()};
    m_site.useProxy = !m_site.proxy.host.isEmpty();
    return stored && CServerSiteList::WriteSiteCommonInfo(m_site);
}

void CommSettingsDialog::accept()
{
    const std::optional<std::vector<CommOptions>> servers = ReadRows();
    if (!servers)
        QMessageBox::warning(this, "提示", "每个服务器都要有不同的名称, 以及地址和端口。");
    else if (!Store(*servers))
        QMessageBox::warning(this, "提示", "保存失败");
    else
        QDialog::accept();
}

} // namespace kav
