#include "app/windows/close_box.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace kav {
namespace {

constexpr int kDialogId = 11511;
constexpr int kMinimumWidth = 280;

void StoreSwitch(SettingKey key, bool on)
{
    if (SettingItem* item = GetPublicData()->GetSettingItem(key)) {
        item->text = on ? "1" : "0";
        WriteSettingToTemplate(*item, SettingRecord::Prompt, item->text);
    }
}

} // namespace

CDlgCloseMsgBox::CDlgCloseMsgBox(QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_toTray(new QRadioButton("最小化到系统托盘")),
      m_neverAgain(new QCheckBox("不再提示"))
{
    setWindowTitle("请选择关闭方式");
    setMinimumWidth(kMinimumWidth);
    auto* exit = new QRadioButton("退出程序");
    (GetPublicData()->SettingInt(SettingKey::CloseToTray) ? m_toTray : exit)->setChecked(true);

    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(m_neverAgain, 1);
    lastRow->addWidget(CreateOkButton());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(exit);
    layout->addWidget(m_toTray);
    layout->addLayout(lastRow);
}

void CDlgCloseMsgBox::OnOK()
{
    StoreSwitch(SettingKey::CloseToTray, m_toTray->isChecked());
    StoreSwitch(SettingKey::PromptCloseMode, !m_neverAgain->isChecked());
    CWekBaseDialog::OnOK();
}

} // namespace kav
