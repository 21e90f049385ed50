#include "infoservice/news/commentary_settings.h"

#include "comm/connection/comm_data_manager.h"
#include "comm/connection/server_sites.h"
#include "formula/records/text_helpers.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "infoservice/news/commentary_wnd.h"
#include "uikit/lists/list_ctrl_base.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace kav {
namespace {

/// The source servers, in the order of the list: 0x010A, 0x0107, 0x0108, 0x0109, 0x0102, 0x010B.
constexpr int kSourceCodes[] = {0x010A, 0x0107, 0x0108, 0x0109, 0x0102, 0x010B};

} // namespace

QString GetServerCodeName(int code)
{
    // The code is the type word of a kind's initialisation; the kind's connection names its server.
    const KindInfo* kind = FindKindInfo(RequestType(code));
    const CCommConnection* connection = GetCommDataManager().FindConnectionByType(RequestType(code));
    if (!kind || !connection)
        return "未知";
    if (const QString name = connection->options.name.trimmed(); !name.isEmpty())
        return name;
    const std::optional<CommOptions> current = CServerSiteList::CurrentServer(kind->kind);
    return current && !current->name.trimmed().isEmpty() ? current->name.trimmed() : QString("未知");
}

CDlgRealTimeInfoSetting::CDlgRealTimeInfoSetting(QWidget* parent)
    : CWekPropertyPage("实时解盘设置", parent), m_list(new CWekListCtrlBase(this)),
      m_off(new QCheckBox("我不想被实时解盘打扰", this))
{
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("选择要显示的分类(&G):", this);
    label->setBuddy(m_list); // Alt+G goes to the list
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_off);
    connect(m_off, &QCheckBox::toggled, m_list, [this](bool checked) { m_list->setEnabled(!checked); });
    OnInitDialog();
}

void CDlgRealTimeInfoSetting::OnInitDialog()
{
    // A click on a row switches its category on or off.
    m_list->SetListStyle(ListKind::CheckList);
    m_list->SetColumns({"分类名称", "服务器"});
    m_list->DeleteAllItems();
    const QString file = GetSettingFile("serversetting.ini");
    for (int position = 0; position < int(std::size(kSourceCodes)); ++position) {
        const QString server = GetServerCodeName(kSourceCodes[position]);
        const QString section = QString("实时解盘-%1").arg(kSourceCodes[position]);
        const QStringList keys = ReadIniSectionKeys(section, file);
        for (const QString& key : keys) {
            const QString name = SplitText(ReadIniString(section, key, file), ";").value(0).trimmed();
            if (name.isEmpty())
                continue;
            // Every category of one server goes in at the server's place, so later ones come first.
            const int row = m_list->InsertItem(std::min(position, m_list->GetItemCount()), name, key.toInt());
            m_list->SetCheck(row, IsRealtimeCategoryOn(key.toInt(), true));
            m_list->SetItemText(row, 1, server);
        }
    }
    const bool off = GetProfileInt("UserData", "RealtimeInfoOpen", 1) == 0;
    m_off->setChecked(off);
    m_list->setEnabled(!off);
}

void CDlgRealTimeInfoSetting::showEvent(QShowEvent* event)
{
    CWekPropertyPage::showEvent(event);
    if (m_sized)
        return;
    // The columns share the list's width as laid out: the names 0.4 of it, the servers 0.49.
    m_sized = true;
    const int width = m_list->viewport()->width();
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnWidth(0, int(width * 0.4));
    m_list->setColumnWidth(1, int(width * 0.49));
}

void CDlgRealTimeInfoSetting::OnOK()
{
    QStringList offIds;
    bool anyOn = false;
    for (int row = 0; row < m_list->GetItemCount(); ++row) {
        if (m_list->GetCheck(row))
            anyOn = true;
        else
            offIds << QString::number(m_list->GetItemData(row));
    }
    WriteProfileString("UserData", "实时解盘", offIds.join(';'));
    const bool allOff = m_list->GetItemCount() > 0 && !anyOn;
    WriteProfileInt("UserData", "RealtimeInfoOpen", allOff || m_off->isChecked() ? 0 : 1);
}

} // namespace kav
