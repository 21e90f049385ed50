#pragma once

#include "dialogs/export.h"

#include "foundation/records/kline_record.h"
#include "foundation/records/stock_record.h"
#include "uikit/dialogs/base_dialog.h"

#include <QPointer>

#include <array>

KAV_DIALOGS_BEGIN_EXPORTS
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kav {

class CCutTechAnalysis;
class CViewCutPage;
struct KLineDataSet;

/// "未来预测：": a bar that the market has not made yet, typed in as values or as per cent of the bar before, added to
/// the end of the page's K-line so that its indicators and drawings show the forecast.
class CFutureDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    /// The rows of the bar's figures, in the order of their edits.
    enum Field { Open, Close, High, Low, Volume, Amount, FieldCount };

    CFutureDlg(CViewCutPage& page, QWidget* parent = nullptr);
    ~CFutureDlg() override;

    QComboBox& Figures() const { return *m_figures; }
    const KLineRecord& Current() const { return m_current; }
    /// A step of a percentage's spin: up by 0.1 for a delta of 1 or more, else down.
    void Spin(Field field, int delta);
    /// "应用": the edits into the bar, and the bar into the chart.
    void Apply();
    void NextDay();
    void PreviousDay();

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void SelectFigure(int index);
    const KLineDataSet* ChosenData() const;
    void ShowRecords();
    void OnValueEdited(Field field);
    void OnPercentEdited(Field field);
    void ReadEdits();
    void PutIntoChart();
    int NearestIndex() const;
    double Reference(Field field) const;
    double Scale(Field field) const;

    QPointer<CViewCutPage> m_page;
    StockRecord m_stock;
    int m_setId = 0;
    int m_period = 6;
    std::vector<KLineRecord> m_bars;
    KLineRecord m_current;
    KLineRecord m_reference;
    bool m_dirty = false;
    int m_priceUnit = 1000;
    int m_decimals = 2;

    QComboBox* m_figures;
    QLabel* m_date;
    QLabel* m_amountUnit;
    std::array<QLineEdit*, FieldCount> m_values{};
    std::array<QLineEdit*, FieldCount> m_percents{};
    QPushButton* m_previous;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
