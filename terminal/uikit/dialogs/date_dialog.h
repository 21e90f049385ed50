#pragma once

#include "uikit/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <QDate>

KAV_UIKIT_BEGIN_EXPORTS
class QDateEdit;

namespace kav {

/// "选择日期": one day between 1978 and 2038, shown with its weekday, picked on the field or on its calendar.
class CDlgHisBuySellSetDate : public CWekBaseDialog {
    Q_OBJECT

public:
    CDlgHisBuySellSetDate(QDate date, QWidget* parent);

    QDate GetDate() const;
    QDateEdit* DateField() const { return m_field; }

private:
    QDateEdit* m_field;
};

} // namespace kav
KAV_UIKIT_END_EXPORTS
