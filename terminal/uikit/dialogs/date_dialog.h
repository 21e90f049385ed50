#pragma once

#include "uikit/dialogs/base_dialog.h"

#include <QDate>

class QCalendarWidget;

namespace kav {

/// "选择日期": one day on a calendar, no later than `latest` when that is valid.
class CDlgHisBuySellSetDate : public CWekBaseDialog {
    Q_OBJECT

public:
    CDlgHisBuySellSetDate(QDate date, QDate latest, QWidget* parent);

    QDate GetDate() const;
    QCalendarWidget* Calendar() const { return m_calendar; }

private:
    QCalendarWidget* m_calendar;
};

} // namespace kav
