#pragma once

#include "dialogs/export.h"

#include "formula/records/channels.h"
#include "foundation/records/stock_record.h"
#include "uikit/dialogs/base_dialog.h"

#include <QByteArray>

#include <vector>

KAV_DIALOGS_BEGIN_EXPORTS
class QComboBox;
class QLabel;
class QPushButton;

namespace kav {

class CCellListCtrl;

/// One quote of the board: 83 bytes as the board reads them.
struct OptionQuoteRecord {
    static constexpr int kSize = 83;
    QByteArray bytes;
};

/// The quote records of a contract month, by their first and last index.
struct OptionMonthRange {
    std::int32_t value = 0;
    std::int32_t first = 0;
    std::int32_t last = -1;
};

/// "港股期权": a T-shaped board of Hong Kong options, calls on the left, puts on the right, one line a strike.
/// One for the program, modeless. No part of the program sends it quotes, so it shows its titles.
class CRukQZReportDlg : public CWekBaseDialog, public DragDataReceiver {
    Q_OBJECT

public:
    static constexpr int kMaxStockOptions = 20;

    explicit CRukQZReportDlg(QWidget* parent = nullptr);

    /// 0 index options, 1 stock options.
    int GetMode() const { return m_mode; }
    void SwitchMode();
    /// Adds the instrument to its list, or selects it.
    void AddUnderlying(const StockRecord& stock);
    /// The board with the columns of a data table (0-5) and the quotes of the chosen month.
    void BuildBoard(int table);
    void SetQuotes(std::vector<OptionQuoteRecord> quotes, std::vector<OptionMonthRange> months);

    QComboBox& Tables() const { return *m_tables; }
    CCellListCtrl& Board() const { return *m_board; }
    QLabel& Caption() const { return *m_caption; }
    /// "买入" over the calls, "卖出" over the puts.
    QLabel& SideCaption(bool buy) const { return buy ? *m_buy : *m_sell; }
    const std::vector<StockRecord>& StockOptions() const { return m_stockOptions; }

    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowUnderlyings();
    void ChooseStock();
    void PlaceSideCaptions();

    int m_mode = 0;
    std::vector<StockRecord> m_indexOptions;
    std::vector<StockRecord> m_stockOptions;
    std::vector<OptionQuoteRecord> m_quotes;
    std::vector<OptionMonthRange> m_months;

    QPushButton* m_modeButton;
    QComboBox* m_underlyings;
    QComboBox* m_tables;
    QComboBox* m_monthsCombo;
    QLabel* m_caption;
    QWidget* m_sides;
    QLabel* m_buy;
    QLabel* m_sell;
    CCellListCtrl* m_board;
};

/// The program's board: focused when open, else made and centred on `origin`.
CRukQZReportDlg* ShowOptionBoard(QWidget* origin);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
