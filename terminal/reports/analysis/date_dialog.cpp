#include "reports/analysis/date_dialog.h"

#include "foundation/time/dates.h"
#include "uikit/dialogs/message_box.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace kav {
namespace {

QDateEdit* MakeDateField(int yyyymmdd, QWidget* parent)
{
    auto* field = new QDateEdit(parent);
    field->setDisplayFormat("yyyy-MM-dd");
    field->setCalendarPopup(true);
    const QDate date = ToQDate(yyyymmdd);
    field->setDate(date.isValid() ? date : QDate::currentDate());
    return field;
}

} // namespace

CDlgSelDatetime::CDlgSelDatetime(const Choice& choice, QWidget* parent)
    : CWekBaseDialog(0, parent), m_withStart(choice.startDate > 0)
{
    setWindowTitle("时间设置");
    auto* layout = new QFormLayout(this);
    if (m_withStart) {
        m_start = MakeDateField(choice.startDate, this);
        layout->addRow("开始日期:", m_start);
    }
    m_end = MakeDateField(choice.endDate, this);
    layout->addRow(m_withStart ? "结束日期:" : "日期:", m_end);
    m_precise = new QCheckBox("精确除权", this);
    m_precise->setChecked(choice.preciseExRights);
    layout->addRow(m_precise);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("确定", QDialogButtonBox::AcceptRole);
    buttons->addButton("取消", QDialogButtonBox::RejectRole);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

CDlgSelDatetime::Choice CDlgSelDatetime::GetChoice() const
{
    return {.endDate = ToYyyymmdd(m_end->date()),
            .startDate = m_start ? ToYyyymmdd(m_start->date()) : 0,
            .preciseExRights = m_precise->isChecked()};
}

void CDlgSelDatetime::OnOK()
{
    if (m_start && m_start->date() > m_end->date()) {
        ShowMessageBox(this, "开始日期不能晚于结束日期!", "提示", {.icon = MessageIcon::Warning});
        return;
    }
    CWekBaseDialog::OnOK();
}

} // namespace kav
