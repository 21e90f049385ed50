#pragma once

#include "dialogs/export.h"

#include "dialogs/tools/futures_settings.h"
#include "uikit/dialogs/base_dialog.h"

#include <QHash>

KAV_DIALOGS_BEGIN_EXPORTS
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kav {

/// "费率设置": edits the calculator's contracts and its minimum profit and maximum loss, in place.
class CDlgFuturesSetting : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgFuturesSetting(QWidget* parent = nullptr);

    /// Before running: the settings to edit and the contract to show first.
    void SetSettings(FuturesSettings* settings, int selected);
    int Selected() const { return m_selected; }

    void OnAdd();
    void OnDelete();

    QComboBox& Names() const { return *m_names; }
    QLineEdit& Field(int controlId) const { return *m_fields.value(controlId); }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void ShowContract(int index);

    FuturesSettings* m_settings = nullptr;
    int m_selected = -1;
    QComboBox* m_names;
    QHash<int, QLineEdit*> m_fields;
    QRadioButton* m_feePerLot;
    QRadioButton* m_feePerMille;
    QRadioButton* m_t0PerLot;
    QRadioButton* m_t0PerMille;
};

/// "期货计算器": one futures trade's margins, fee, amounts, profit and its rate, and the break-even, minimum profit
/// and maximum loss prices. Its settings are saved when it goes.
class CDlgFuturesCalc : public CWekBaseDialog {
    Q_OBJECT

public:
    explicit CDlgFuturesCalc(QWidget* parent = nullptr, const QString& path = FuturesSettingsPath());
    ~CDlgFuturesCalc() override;

    /// Data exchange in, calculate, data exchange out; "计算失败" without a contract.
    void OnCalculate();
    void OnClear();
    void OnSettings();

    FuturesSettings& Settings() { return m_settings; }
    QComboBox& Contracts() const { return *m_contracts; }
    QLineEdit& Field(int controlId) const { return *m_fields.value(controlId); }

protected:
    void OnInitDialog() override;

private:
    bool Calculate();
    void FillContracts();
    void ShowFields();

    FuturesSettings m_settings;
    QComboBox* m_contracts;
    QHash<int, QLineEdit*> m_fields;
    QRadioButton* m_long;
    QRadioButton* m_short;
    float m_openPrice = 0;
    float m_closePrice = 0;
    float m_quantity = 0;
    FuturesResult m_result;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
