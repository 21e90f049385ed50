#pragma once

#include "watch/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <vector>

KAV_WATCH_BEGIN_EXPORTS
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kav {

class CWekListCtrlBase;
struct StockRecord;

/// Step 1 of the block wizard: a block of a category, or the name of a new one.
class ZUBBlockPPageBlock : public QWidget {
    Q_OBJECT

public:
    static constexpr char kAllBlocks[] = "全部板块";
    enum ControlId : int { CategoryList = 10129, BlockList = 1038, NameEdit = 10370, NewBlockButton = 10371 };

    explicit ZUBBlockPPageBlock(QWidget* parent);

    void FillCategoryList();
    void FillBlockList(const QString& category = {});
    void OnNewBlock();
    /// The category of that row becomes current and its blocks are listed.
    void OnCategoryClick(int row);
    /// Takes the name edit's text when a new block is being named.
    void ReadControls();

    QString blockName;
    QString category;
    bool newBlock = false;

    CWekListCtrlBase* Categories() const { return m_categories; }
    CWekListCtrlBase* Blocks() const { return m_blocks; }

private:
    static QStringList ListBlockFiles();

    CWekListCtrlBase* m_categories;
    CWekListCtrlBase* m_blocks;
    QLineEdit* m_name;
};

/// Step 2: the stocks of the block, chosen from the markets of the code table. Also the page of "自选股设置".
class ZUBBlockPPageT : public QWidget {
    Q_OBJECT

public:
    enum ControlId : int {
        MarketCombo = 10372,
        CategoryCombo = 10373,
        SearchKindCombo = 10374,
        FilterEdit = 10375,
        FilterButton = 10376,
        FoundList = 10004,
        SelectedList = 10008,
        AddButton = 10009,
        AddAllButton = 10139,
        RemoveButton = 1218,
        RemoveAllButton = 1219,
        UpButton = 10010,
        DownButton = 10011,
    };

    explicit ZUBBlockPPageT(QWidget* parent);

    void FillSelectedList(const QString& block);
    void FillCategoryCombo();
    void OnCategoryChange();
    void OnFilter();
    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnRemoveAll();
    void MoveSelectedItem(bool up);

    /// The stocks of the selected list, in order.
    std::vector<const StockRecord*> SelectedStocks() const;
    const QString& BlockName() const { return m_block; }

    QListWidget* Found() const { return m_found; }
    QListWidget* Selected() const { return m_selected; }
    QComboBox* Categories() const { return m_category; }
    QComboBox* Markets() const { return m_market; }
    QComboBox* SearchKind() const { return m_kind; }
    QLineEdit* Filter() const { return m_filter; }

private:
    void FillFoundList(int marketType, bool filtered, int kind, const QString& text);
    void FillFound(bool filtered);
    bool IsSelfBlock() const;
    bool IsFull() const;
    /// The row of the list with that stock, or -1.
    static int RowOf(const QListWidget* list, const StockRecord* record);
    int SelectedRowOf(const StockRecord* record) const;
    void AppendSelected(const QString& text, const StockRecord* record);
    /// Lists the stock among the found ones, unless it is there already, and selects it.
    void AppendFound(const QString& text, const StockRecord* record);

    QString m_block;
    QComboBox* m_market;
    QComboBox* m_category;
    QComboBox* m_kind;
    QLineEdit* m_filter;
    QListWidget* m_found;
    QListWidget* m_selected;
};

/// "板块向导": choose or name a block, then its stocks; "完成(&F)" writes them.
class ZUBBlockWIZDlg : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 10263;
    enum ControlId : int { BackButton = 12323, NextButton = 12324, FinishButton = 1 };

    explicit ZUBBlockWIZDlg(QWidget* parent = nullptr);

    void SetCategory(const QString& category) { m_category = category; }
    void SetBlockName(const QString& name) { m_blockName = name; }
    const QString& GetBlockName() const { return m_blockName; }

    void OnBack();
    void OnNext();
    void OnFinish();

    ZUBBlockPPageBlock* BlockPage() const { return m_blockPage; }
    ZUBBlockPPageT* StockPage() const { return m_stockPage; }
    int CurrentPage() const { return m_current; }

protected:
    void OnInitDialog() override;
    void OnOK() override { OnFinish(); }

private:
    void CreatePages();
    void AddPage(QWidget* page, const QString& title);
    void GoToPage(int index);
    void UpdateButtons();

    QString m_category;
    QString m_blockName;
    ZUBBlockPPageBlock* m_blockPage = nullptr;
    ZUBBlockPPageT* m_stockPage = nullptr;
    std::vector<QWidget*> m_pages;
    QStringList m_titles;
    int m_current = 0;
    int m_last = 0;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_finish;
};

/// Writes the stocks into the block: "自选板块" becomes exactly them (of two entries of one code the later stays), any
/// other block's file is replaced in one step, keeping the stocks of the file that the code table does not know.
/// False, after telling the user, when the file could not be written.
bool StoreBlockStocks(QWidget* owner, const QString& block, const QString& section, bool system,
                      const std::vector<const StockRecord*>& stocks);

} // namespace kav
KAV_WATCH_END_EXPORTS
