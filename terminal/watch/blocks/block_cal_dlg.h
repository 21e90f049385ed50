#pragma once

#include "watch/export.h"

#include "drawbase/channels/block_channel.h"
#include "uikit/dialogs/base_dialog.h"

#include <vector>

KAV_WATCH_BEGIN_EXPORTS
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace kav {

struct StockRecord;

/// "板块组合计算": the union, difference or intersection of two blocks, added to a third.
class CBlockCalDlg : public CWekBaseDialog, public BlockChoiceReceiver {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 30843;
    enum class Operation : quint8 { Union = 0, Difference = 1, Intersection = 2 };
    enum ControlId : int {
        ResultList = 10193,
        ResultTitle = 10202,
        ChooseGroup1 = 10194,
        Group1Name = 10200,
        OperationCombo = 10196,
        Group2Name = 10201,
        ChooseGroup2 = 10195,
        Calculate = 10197,
        RemoveStocks = 10199,
        AddToBlock = 10198,
    };

    explicit CBlockCalDlg(QWidget* parent = nullptr);

    bool OnBlockChosen(const QString& block) override;

    void OnChooseGroup1();
    void OnChooseGroup2();
    void OnCalculate();
    void OnRemoveStocks();
    void OnAddToBlock();

    /// The stocks of `a` and `b` combined; a stock is one market and one code.
    static std::vector<const StockRecord*> Combine(Operation operation, const QString& a, const QString& b);
    /// The stocks of a group that the code table knows, in file order; "自选板块" is the user's own.
    static std::vector<const StockRecord*> ReadGroup(const QString& block);

    QTreeWidget* Result() const { return m_result; }
    QString ResultTitleText() const;
    QComboBox* Operations() const { return m_operation; }

protected:
    void OnInitDialog() override;

private:
    enum class Choosing { None = 0, Group1 = 1, Group2 = 2, Target = 3 };

    /// The block manager in that mode; true after "确定".
    bool RunManager(int mode);
    void Enable(int id, bool enabled);
    std::vector<const StockRecord*> ResultStocks() const;

    Operation m_op = Operation::Union;
    Choosing m_choosing = Choosing::None;
    bool m_group1 = false;
    bool m_group2 = false;
    QTreeWidget* m_result;
    QLabel* m_title;
    QLabel* m_name1;
    QLabel* m_name2;
    QComboBox* m_operation;
};

/// "批量操作": the stocks that a report shows, ticked and added to a block chosen in the block manager.
class CBlockBatch : public CWekBaseDialog, public BlockChoiceReceiver {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 10081;
    enum ControlId : int { StockList = 10192, AddButton = 10191, TickAll = 5, TickNone = 4, RemoveFromBlock = 3 };

    /// The stocks are those of the rows that the active page's report grid shows, as its frame gives them.
    CBlockBatch(QWidget* parent, const std::vector<const StockRecord*>& stocks);

    bool OnBlockChosen(const QString& block) override;
    void OnAddToBlock();
    void OnCheckChanged();

    class CWekListCtrlBase* List() const { return m_list; }

protected:
    void OnInitDialog() override;

private:
    /// One unticked item for each stock, in order.
    void FillStockList();
    std::vector<const StockRecord*> Ticked() const;

    std::vector<const StockRecord*> m_stocks;
    class CWekListCtrlBase* m_list;
};

} // namespace kav
KAV_WATCH_END_EXPORTS
