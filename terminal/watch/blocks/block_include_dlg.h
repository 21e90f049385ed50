#pragma once

#include "watch/export.h"

#include "foundation/records/stock_record.h"
#include "uikit/dialogs/base_dialog.h"

#include <functional>
#include <optional>

KAV_WATCH_BEGIN_EXPORTS
class QTreeWidget;

namespace kav {

class CWekListCtrlBase;

/// The blocks that hold a stock, with their counts; a double click opens a block's quotes. One window for the whole
/// program, hidden rather than closed.
class CBlockIncludeDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 10069;
    static constexpr int kListId = 7062;
    static constexpr int kRefreshId = 3;

    /// `currentStock` gives the active page's stock for "刷新".
    CBlockIncludeDlg(const StockRecord* stock, QWidget* parent, std::function<const StockRecord*()> currentStock = {});

    /// False, changing nothing, without a stock.
    bool SetStock(const StockRecord* stock);
    bool Refresh();
    void OnRefresh();
    /// A double click on a block opens its quotes.
    void OnItemActivate(const QString& block);

    QTreeWidget* List() const { return m_list; }

protected:
    /// Centres the window over its owner and sets up the list's columns.
    void OnInitDialog() override;
    void OnCancel() override;

private:
    /// A copy: the page's stock is often the chart's own record, which goes with the chart while this window stays.
    std::optional<StockRecord> m_stock;
    std::function<const StockRecord*()> m_currentStock;
    QTreeWidget* m_list;
};

/// "板块类型选择": which category of blocks the block report lists.
class CBlockSubTypeSelect : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 10103;
    static constexpr int kListId = 10158;
    static constexpr char kAllBlockStocks[] = "全部板块股";

    explicit CBlockSubTypeSelect(QWidget* parent, const QString& caption = {});

    const QString& GetChosen() const { return m_chosen; }
    CWekListCtrlBase* List() const { return m_list; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    QString m_caption;
    QString m_chosen;
    CWekListCtrlBase* m_list;
};

} // namespace kav
KAV_WATCH_END_EXPORTS
