#include "app/windows/close_box.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace kav {
namespace {

constexpr int kDialogId = 11511;
constexpr int kMinimumWidth = 280;
constexpr QRgb kBackground = 0xE9E9E9;

void StoreSwitch(SettingKey key, bool on)
{
    if (SettingItem* item = GetPublicData()->GetSettingItem(key)) {
        item->text = on ? "1" : "0";
        WriteSettingToTemplate(*item, SettingRecord::Prompt, item->text);
    }
}

} // namespace

CDlgCloseMsgBox::CDlgCloseMsgBox(QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_exit(SetControlId(new QRadioButton("退出程序"), 10498)),
      m_toTray(SetControlId(new QRadioButton("最小化到系统托盘"), 10499)),
      m_neverAgain(SetControlId(new QCheckBox("不再提示"), 10500))
{
    setWindowTitle("请选择关闭方式");
    setMinimumWidth(kMinimumWidth);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(kBackground));
    shade.setColor(QPalette::WindowText, Qt::black);
    setPalette(shade);
    setAutoFillBackground(true);

    // Without a stored choice neither button is set, and OK then stores "exit".
    auto* choice = new QButtonGroup(this);
    choice->addButton(m_exit);
    choice->addButton(m_toTray);
    if (const SettingItem* stored = GetPublicData()->GetSettingItem(SettingKey::CloseToTray))
        (stored->text.trimmed().toInt() != 0 ? m_toTray : m_exit)->setChecked(true);

    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(m_neverAgain, 1);
    lastRow->addWidget(CreateOkButton());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_exit);
    layout->addWidget(m_toTray);
    layout->addLayout(lastRow);
}

void CDlgCloseMsgBox::OnOK()
{
    StoreSwitch(SettingKey::CloseToTray, m_toTray->isChecked());
    StoreSwitch(SettingKey::PromptCloseMode, !m_neverAgain->isChecked());
    CWekBaseDialog::OnOK();
}

CloseAction ChooseCloseAction(QWidget* parent, bool hasTray)
{
    if (!hasTray)
        return CloseAction::Exit;
    if (GetPublicData()->SettingInt(SettingKey::PromptCloseMode) &&
        CDlgCloseMsgBox(parent).DoModal() != DialogResult::Ok)
        return CloseAction::Stay;
    return GetPublicData()->SettingInt(SettingKey::CloseToTray, 1) ? CloseAction::HideToTray : CloseAction::Exit;
}

} // namespace kav
