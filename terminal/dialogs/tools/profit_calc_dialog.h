#pragma once

#include "dialogs/export.h"

#include "comm/answer.h"
#include "dialogs/tools/profit_calc.h"
#include "formula/records/channels.h"
#include "platform/owner_token.h"
#include "uikit/dialogs/base_dialog.h"

#include <functional>

KAV_DIALOGS_BEGIN_EXPORTS
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace kav {

/// "税率(买入卖出税率和)修改": the tax rate in per mille.
class CTaxDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    CTaxDlg(float rate, QWidget* parent = nullptr);
    float GetRate() const { return m_rate; }

protected:
    void OnOK() override;

private:
    float m_rate;
    QLineEdit* m_edit;
};

/// "浮动盈亏计算器": buys and sells of stocks, their realised profit after tax, the floating profit at the latest
/// quote and the fund that is left; kept in history files "*.ykh".
class CPLCalculatorDlg : public CWekBaseDialog, public AnswerReceiver, public DragDataReceiver {
    Q_OBJECT

public:
    explicit CPLCalculatorDlg(QWidget* parent = nullptr);
    ~CPLCalculatorDlg() override;

    /// Selects the stock in the combo, adding it when it is new.
    void AddStock(const StockRecord& stock);
    /// "&A 加入" (`add`) or "&K 减出" of the price, quantity and side in the controls. With `recompute` no trade is
    /// read: the record of list row `row` is settled again at the current tax rate, its quote asked for and its row
    /// and the remaining fund shown again.
    void AddTrade(bool add, bool recompute = false, int row = -1);
    /// The index of the record of that code text, or -1.
    int FindRecord(const QString& codeText) const { return m_book.FindRecord(codeText); }
    /// "&C 计算>>": asks for the quotes of every record and shows the sums.
    void RequestQuotes();
    void SetTaxRate(float rate);
    void SaveTo(const QString& path);
    void LoadFrom(const QString& path);

    QTreeWidget& List() const { return *m_list; }
    QLineEdit& PriceEdit() const { return *m_price; }
    QLineEdit& QuantityEdit() const { return *m_quantity; }
    QRadioButton& SellButton() const { return *m_sell; }
    QString SumsText() const;
    QString TaxText() const;
    std::uint32_t GetOwnerToken() const { return m_owner.Value(); }

    void OnAnswer(const Answer& answer) override;
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<StockCode> SelectedStock() const;
    void SelectRowStock(int row);
    void SendQuoteRequest(std::span<const StockCode> codes);
    void FillList();
    void ShowFigures();
    void ShowCaption();
    QString ChooseFile(bool open);

    ProfitBook m_book;
    std::vector<StockCode> m_stocks; ///< beside the combo's entries
    QString m_fileName;
    OwnerToken m_owner;

    QComboBox* m_combo;
    QLineEdit* m_price;
    QLineEdit* m_quantity;
    QLineEdit* m_topUp;
    QRadioButton* m_buy;
    QRadioButton* m_sell;
    QLabel* m_total;
    QLabel* m_remaining;
    QLabel* m_tax;
    QLabel* m_sums;
    QTreeWidget* m_list;
};

} // namespace kav
KAV_DIALOGS_END_EXPORTS
