#include "app/windows/hide_box.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/settings/scheme_templates.h"
#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace kav {
namespace {

constexpr int kDialogId = 11512;
constexpr int kIconSize = 32;
constexpr int kTextWidth = 300;
constexpr QRgb kBackground = 0xE9E9E9;

} // namespace

CDlgHideMsgBox::CDlgHideMsgBox(QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_neverAgain(SetControlId(new QCheckBox("不再提示"), 10502))
{
    setWindowTitle("快速隐藏提示");
    setFont(QFont("宋体", 9));
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(kBackground));
    shade.setColor(QPalette::WindowText, Qt::black);
    setPalette(shade);
    setAutoFillBackground(true);

    auto* icon = SetControlId(new QLabel, 10501);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(kIconSize));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel("程序窗口即将隐藏，隐藏后您可以通过再次按下相同的快捷键来显示程序窗口！\n\n"
                            "选择“是”隐藏，选择“否”不隐藏。");
    text->setWordWrap(true);
    text->setFixedWidth(kTextWidth);
    m_neverAgain->setChecked(GetPublicData()->SettingInt(SettingKey::PromptOnHide) == 0);

    auto* message = new QHBoxLayout;
    message->addWidget(icon);
    message->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_neverAgain, 1);
    buttons->addWidget(CreateOkButton("是"));
    buttons->addWidget(CreateCancelButton("否"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(buttons);
}

void CDlgHideMsgBox::OnOK()
{
    if (SettingItem* item = GetPublicData()->GetSettingItem(SettingKey::PromptOnHide)) {
        item->text = m_neverAgain->isChecked() ? "0" : "1";
        WriteSettingToTemplate(*item, SettingRecord::Prompt, item->text);
    }
    CWekBaseDialog::OnOK();
}

} // namespace kav
