/*
 * Builds the small dialog for picking one day; the base dialog supplies OK, Cancel and the modal
 * run, and the caller reads the day afterwards.
 */
#include "uikit/dialogs/date_dialog.h"

#include "uikit/support/control_id.h"

#include <QBoxLayout>
#include <QDateEdit>

namespace kav {
namespace {

enum : int { kDialogId = 10109, kFieldId = 10268 };

} // namespace

CDlgHisBuySellSetDate::CDlgHisBuySellSetDate(QDate date, QWidget* parent)
    : CWekBaseDialog(kDialogId, parent), m_field(SetControlId(new QDateEdit, kFieldId))
{
    setWindowTitle("选择日期");
    m_field->setLocale(QLocale::Chinese);
    // Both ends of the range can be picked.
    m_field->setDateRange(QDate(1978, 1, 1), QDate(2038, 1, 1));
    m_field->setDisplayFormat("yyyy-MM-dd dddd");
    m_field->setCalendarPopup(true);
    // An invalid date, such as a default-made QDate, opens the dialog on today.
    m_field->setDate(date.isValid() ? date : QDate::currentDate());
    m_field->setMinimumWidth(m_field->fontMetrics().averageCharWidth() * 24);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_field);
    layout->addLayout(CreateOkCancelRow());
}

QDate CDlgHisBuySellSetDate::GetDate() const
{
    return m_field->date();
}

} // namespace kav
