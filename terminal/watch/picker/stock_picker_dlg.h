#pragma once

#include "watch/export.h"

#include "formula/records/channels.h"
#include "foundation/markets/market_type.h"
#include "uikit/dialogs/base_dialog.h"

#include <functional>
#include <vector>

KAV_WATCH_BEGIN_EXPORTS
class QLabel;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace kav {

class CWekListCtrlBase;
struct PageParam;
struct StockRecord;

/// "选择股票": a stock, a market or a block chosen from tabs of market categories, system blocks and the user's blocks.
class CStockPickerDlg : public CWekBaseDialog, public DragDataReceiver {
    Q_OBJECT

public:
    /// What the dialog is for; the opener sets one.
    enum class Mode : quint16 {
        None = 0,
        Overlay = 0x100,      ///< overlay the stock on the active page; with the tab "叠加大盘"
        Open = 0x200,         ///< open the stock in the active page
        ReturnStock = 0x800,  ///< the stock into the caller's page description
        ReturnPage = 0x1000,  ///< a market category or a block into the caller's page description
        ReturnStocks = 0x2000 ///< several stocks into the caller's list
    };
    static constexpr int kTemplateId = 1099;
    static constexpr int kTabsId = 1100;
    static constexpr int kLeftListId = 1038;
    static constexpr int kStockListId = 1037;
    static constexpr int kTreeId = 10306;

    static constexpr char kSystemMarkets[] = "系统分类";
    static constexpr char kSystemBlocks[] = "系统板块";
    static constexpr char kUserBlocks[] = "自定板块";
    static constexpr char kOverlayIndex[] = "叠加大盘";

    explicit CStockPickerDlg(QWidget* parent = nullptr);
    ~CStockPickerDlg() override;

    void SetMode(Mode mode) { m_mode = mode; }
    /// Only markets of this type's group; 0 for all.
    void SetMarketFilter(MarketType filter) { m_filter = filter; }
    void SetOutputPage(PageParam* page) { m_page = page; }
    void SetOutputStocks(std::vector<const StockRecord*>* stocks) { m_stocks = stocks; }
    /// Where an overlaid stock goes: the active page's chart.
    void SetOverlayTarget(std::function<void(const StockRecord&)> overlay) { m_overlay = std::move(overlay); }

    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    /// The stock that the keyboard-spirit pop-up reports is the choice: 1 when it was taken or there is no frame.
    int OnKeyboardSpirit(const DragDataInfo& data);

    QTabBar* Tabs() const { return m_tabs; }
    CWekListCtrlBase* LeftList() const { return m_left; }
    CWekListCtrlBase* StockList() const { return m_stockList; }
    QTreeWidget* BlockTree() const { return m_tree; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class LeftKind { Categories, Blocks };

    bool HasBlockTree() const;
    QString CaptionWord() const;
    void FillMarketList(bool keepBoth);
    void FillBlockTree();
    void FillLeftBlocks(const QStringList& names);
    void OnTabChange(int index);
    void OnListNotify(int row);
    void OnTreeSelChanged();
    void ListBlockStocks(const QString& block);
    void ListStocks(const std::vector<const StockRecord*>& stocks, bool codeForNameless);
    void ChooseStock(const StockRecord& record);
    void UpdateOk();

    Mode m_mode = Mode::None;
    MarketType m_filter = 0;
    PageParam* m_page = nullptr;
    std::vector<const StockRecord*>* m_stocks = nullptr;
    std::function<void(const StockRecord&)> m_overlay;

    QTabBar* m_tabs;
    CWekListCtrlBase* m_left;
    QTreeWidget* m_tree;
    CWekListCtrlBase* m_stockList;
    QPushButton* m_ok;
    LeftKind m_leftKind = LeftKind::Categories;
    QStringList m_categories; ///< the sections of "block.def"
};

} // namespace kav
KAV_WATCH_END_EXPORTS
