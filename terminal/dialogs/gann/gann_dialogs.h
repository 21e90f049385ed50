#pragma once

#include "dialogs/export.h"

#include "chart/gann/gann_base.h"
#include "uikit/dialogs/base_dialog.h"

#include <optional>

KAV_DIALOGS_BEGIN_EXPORTS
class QCheckBox;
class QComboBox;
class QDateEdit;

namespace kav {

class CWekEdit;

/// A number as the Gann dialogs take it: blanks trimmed, then only digits, signs and (for decimals) points;
/// empty is 0. The value is the text's leading numeric part. None for a text that is refused.
std::optional<double> ParseGannNumber(const QString& text, bool decimal);

/// "江恩正方参数设置": the start price, the step, the grid count, the arrangement, the algorithm and
/// whether the cells show numbers. Fields are stored in turn as they pass their check; the first refused
/// one keeps the dialog open.
class CDlgGannSquareParam : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 10144;

    CDlgGannSquareParam(QWidget* parent, GannSquareParams& params);

    CWekEdit& StartPrice() { return *m_startPrice; }
    QComboBox& Step() { return *m_step; }
    QComboBox& Cells() { return *m_cells; }
    QComboBox& Arrangement() { return *m_arrangement; }
    QComboBox& Algorithm() { return *m_algorithm; }
    QCheckBox& ShowNumbers() { return *m_showNumbers; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    GannSquareParams& m_params;
    CWekEdit* m_startPrice;
    QComboBox* m_step;
    QComboBox* m_cells;
    QComboBox* m_arrangement;
    QComboBox* m_algorithm;
    QCheckBox* m_showNumbers;
};

/// "江恩六角参数设置": the start date, the start price and the transform coefficient.
class CDlgGannHexagon : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 10146;

    CDlgGannHexagon(QWidget* parent, GannHexagonParams& params);

    CWekEdit& StartPrice() { return *m_startPrice; }
    QComboBox& Coefficient() { return *m_coefficient; }
    QDateEdit& Date() { return *m_date; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    GannHexagonParams& m_params;
    CWekEdit* m_startPrice;
    QComboBox* m_coefficient;
    QDateEdit* m_date;
};

/// Run the dialogs on the record; true when the user confirmed.
bool EditGannSquareParams(QWidget* parent, GannSquareParams& params);
bool EditGannHexagonParams(QWidget* parent, GannHexagonParams& params);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
