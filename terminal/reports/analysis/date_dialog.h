#pragma once

#include "reports/export.h"

#include "drawbase/channels/block_channel.h"
#include "uikit/dialogs/base_dialog.h"

KAV_REPORTS_BEGIN_EXPORTS
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace kav {

/// "设置更改": the end date of an analysis, its start date when it has one, the stocks it runs over, and the precise
/// ex-rights option, ticked at opening. "选择" runs the range chooser for the dialog's own copy of the stocks. OK ends
/// with Ok only when something changed.
class CDlgSelDatetime : public CWekBaseDialog, public StockRangeHolder {
    Q_OBJECT

public:
    struct Choice {
        int endDate = 0;
        int startDate = 0; ///< 0: the analysis has no start date
        bool preciseExRights = false;
        std::vector<NamedValue> stocks;
    };

    CDlgSelDatetime(const Choice& choice, QWidget* parent);

    Choice GetChoice() const;
    QDateEdit* EndField() const { return m_end; }
    QDateEdit* StartField() const { return m_start; }
    QString StocksText() const;
    QPushButton* ChooseButton() const { return m_choose; }

    std::vector<NamedValue> StockRange() const override { return m_stocks; }
    void SetStockRange(const std::vector<NamedValue>& range) override;

protected:
    void OnOK() override;

private:
    void ShowStocks();

    bool m_withStart;
    Choice m_before;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
    QCheckBox* m_precise = nullptr;
    QLabel* m_stocksText = nullptr;
    QPushButton* m_choose = nullptr;
    std::vector<NamedValue> m_stocks;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
