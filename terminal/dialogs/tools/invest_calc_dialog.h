#pragma once

#include "dialogs/export.h"

#include "dialogs/tools/invest_calc.h"
#include "formula/records/channels.h"
#include "uikit/dialogs/base_dialog.h"

#include <QHash>

KAV_DIALOGS_BEGIN_EXPORTS
class QComboBox;
class QLineEdit;

namespace kav {

/// "股市计算器": a share trade's break-even price, money in and out, fees and profit, and an ex-rights price.
/// Modeless; its fee rate and minimum fee are kept in the profile when it closes.
class CDlgInvestCalc : public CWekBaseDialog, public DragDataReceiver {
    Q_OBJECT

public:
    explicit CDlgInvestCalc(QWidget* parent = nullptr);

    void SetStockCode(const QString& code);
    /// Data exchange in, then the results.
    void Calculate();
    /// Quantity, prices, minimum fee and the ex-rights inputs become 0; code and fee rate stay.
    void Reset();

    QLineEdit& Field(int controlId) const;
    QComboBox& FeeRate() const { return *m_feeRate; }

    /// The stock chosen in the keyboard wizard opened from the code field.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InvestInput ReadInput() const;
    void SaveSettings() const;

    QComboBox* m_feeRate;
    QHash<int, QLineEdit*> m_fields;
};

/// Opens the program's one stock calculator over `parent`, or brings the open one to the top.
CDlgInvestCalc* ShowInvestCalculator(QWidget* parent);
/// Closes that calculator when it is open.
void CloseInvestCalculator();

} // namespace kav
KAV_DIALOGS_END_EXPORTS
