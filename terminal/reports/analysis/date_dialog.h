#pragma once

#include "uikit/dialogs/base_dialog.h"

class QCheckBox;
class QDateEdit;

namespace kav {

/// "设置更改": the end date of an analysis, its start date when it has one, and the precise ex-rights option, ticked
/// at opening. OK ends with Ok only when something changed.
class CDlgSelDatetime : public CWekBaseDialog {
    Q_OBJECT

public:
    struct Choice {
        int endDate = 0;
        int startDate = 0; ///< 0: the analysis has no start date
        bool preciseExRights = false;
    };

    CDlgSelDatetime(const Choice& choice, QWidget* parent);

    Choice GetChoice() const;
    QDateEdit* EndField() const { return m_end; }
    QDateEdit* StartField() const { return m_start; }

protected:
    void OnOK() override;

private:
    bool m_withStart;
    Choice m_before;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QCheckBox* m_precise = nullptr;
};

} // namespace kav
