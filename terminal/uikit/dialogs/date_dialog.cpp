#include "uikit/dialogs/date_dialog.h"

#include <QBoxLayout>
#include <QCalendarWidget>

namespace kav {

CDlgHisBuySellSetDate::CDlgHisBuySellSetDate(QDate date, QDate latest, QWidget* parent)
    : CWekBaseDialog(0, parent), m_calendar(new QCalendarWidget(this))
{
    setWindowTitle("选择日期");
    m_calendar->setLocale(QLocale::Chinese);
    if (latest.isValid())
        m_calendar->setMaximumDate(latest);
    m_calendar->setSelectedDate(date);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addLayout(CreateOkCancelRow());
}

QDate CDlgHisBuySellSetDate::GetDate() const
{
    return m_calendar->selectedDate();
}

} // namespace kav
