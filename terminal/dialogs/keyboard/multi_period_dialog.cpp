#include "dialogs/keyboard/multi_period_dialog.h"

#include "foundation/settings/app_profile.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kav {
namespace {

enum : int { kDialogId = 7109, kNumberId = 10036, kMinutesId = 10353, kUnitId = 10354 };

constexpr char kSection[] = "多日线天数";
constexpr char kKindKey[] = "多周期类型";
constexpr char kDaysKey[] = "多日线天数";
constexpr char kMinutesKey[] = "多分钟";

} // namespace

CInputMultiPeriod::CInputMultiPeriod(QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_number(SetControlId(new QLineEdit, kNumberId)),
      m_minutes(SetControlId(new QCheckBox("多分钟线"), kMinutesId)), m_unit(SetControlId(new QLabel, kUnitId))
{
    setWindowTitle("请输入分析周期");
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("周期:"));
    row->addWidget(m_number, 1);
    row->addWidget(m_unit);
    auto* ok = new QPushButton("确定");
    auto* cancel = new QPushButton("取消");
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_minutes);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    connect(m_minutes, &QCheckBox::toggled, this, &CInputMultiPeriod::ShowKind);
    connect(ok, &QPushButton::clicked, this, &CInputMultiPeriod::accept);
    connect(cancel, &QPushButton::clicked, this, &CInputMultiPeriod::reject);
}

void CInputMultiPeriod::OnInitDialog()
{
    CWekBaseDialog::OnInitDialog();
    {
        const QSignalBlocker quiet(m_minutes);
        m_minutes->setChecked(GetProfileInt(kSection, kKindKey, 0) != 0);
    }
    ShowKind();
}

QString CInputMultiPeriod::GetUnit() const
{
    return m_unit->text();
}

void CInputMultiPeriod::ShowKind()
{
    const bool minutes = m_minutes->isChecked();
    m_number->setText(
        QString::number(minutes ? GetProfileInt(kSection, kMinutesKey, 3) : GetProfileInt(kSection, kDaysKey, 10)));
    m_unit->setText(minutes ? "分" : "日");
}

void CInputMultiPeriod::OnOK()
{
    bool whole = false;
    const int number = m_number->text().trimmed().toInt(&whole);
    if (!whole) {
        ShowMessageBox(this, "请输入一个整数。");
        return;
    }
    const bool minutes = m_minutes->isChecked();
    WriteProfileInt(kSection, kKindKey, minutes ? 1 : 0);
    WriteProfileInt(kSection, minutes ? kMinutesKey : kDaysKey, number);
    CWekBaseDialog::OnOK();
}

bool AskMultiPeriod(QWidget* owner)
{
    CInputMultiPeriod ask(owner);
    return ask.DoModal() == DialogResult::Ok;
}

} // namespace kav
