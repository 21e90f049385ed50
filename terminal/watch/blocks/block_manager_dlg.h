#pragma once

#include "watch/export.h"

#include "formula/records/channels.h"
#include "uikit/dialogs/base_dialog.h"

#include <QStringList>

#include <utility>
#include <vector>

KAV_WATCH_BEGIN_EXPORTS
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

namespace kav {

class CWekListCtrlBase;
struct StockCode;
struct StockRecord;

/// The block manager: the categories, the blocks of one and the stocks of one block. Users edit their blocks here,
/// and other windows open it to have a block chosen, which the parent hears of as a `BlockChoiceReceiver`.
class CBlockManagerDlg : public CWekBaseDialog, public DragDataReceiver {
    Q_OBJECT

public:
    /// The modes of its callers. Other values give "板块设置"; bits of them act on their own (below).
    enum Mode : int {
        AddToBlock = 2,     ///< "添加到板块...": the current stock goes into the block chosen
        ViewSystem = 4,     ///< "查看系统板块"
        UserBlocks = 8,     ///< "自定义板块"
        SaveToBlock = 16,   ///< "保存到板块..."
        ChooseBlock = 32,   ///< "选择板块..."
        PickForParent = 64, ///< "选股至板块"
    };
    static constexpr int kConfirmsOnDoubleClick = 0x02;
    static constexpr int kViewOnly = 0x04;
    static constexpr int kPickOnly = 0x40;

    static constexpr int kTemplateId = 1098;
    enum ControlId : int {
        CategoryList = 10129,
        BlockList = 1038,
        StockList = 1037,
        Title = 1309,
        FieldGroup = 10178,
        NewBlock = 1517,
        RenameBlock = 259,
        ClearBlocks = 1291,
        DeleteBlocks = 1031,
        AddStocks = 1011,
        RemoveStocks = 1010,
        Wizard = 1012,
        KeyboardHint = 10316,
        // Buttons of the dialog that it keeps out of sight: the Delete key of the category list deletes a category.
        NewCategory = 1520,
        DeleteCategory = 1519,
        MoveTo = 10161,
        SetHeading = 10179,
        SaveOldFormat = 10345,
    };

    CBlockManagerDlg(int mode, QWidget* parent);
    ~CBlockManagerDlg() override;

    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    /// The block list's drag loop: a block dragged over the point (the focus mark goes to the category there; 1), or
    /// dropped there (1 when the blocks moved into that category).
    static constexpr int kDraggedOver = 0;
    static constexpr int kDropped = 1;
    int OnDragData(int code, QPoint screenPos);
    /// The keyboard wizard's pick: the stock goes into the selected block. 1 without a page open, else 0.
    int OnDragData(const DragDataInfo& data);

    void OnNewBlock();
    void OnRenameBlock();
    /// The start of an in-place edit of a block's name, which remembers the name; true refuses it (the custom stocks'
    /// block keeps its name).
    bool OnBeginLabelEdit(int row);
    /// The end of an in-place edit of a block's name.
    void OnEndLabelEdit(int row, const QString& text);
    void OnClearBlock();
    void OnDeleteBlock();
    void OnAddStocks();
    void OnRemoveStocks();
    void OnBlockWizard();
    void OnDeleteCategory();
    /// Moves the selected blocks from the current category to the one under the point.
    bool DropBlocksAt(QPoint screenPos);

    CWekListCtrlBase* Categories() const { return m_categories; }
    CWekListCtrlBase* Blocks() const { return m_blocks; }
    CWekListCtrlBase* Stocks() const { return m_stocks; }
    QString GetTitle() const;
    /// The block selected in the block list; empty when none is.
    QString SelectedBlock() const;
    /// The name that a block had when the dialog opened carries now: renames in this run are followed, so that a
    /// page showing the block can follow it too. Unrenamed blocks keep their name.
    QString RenamedBlock(const QString& name) const;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString CaptionOfMode() const;
    bool HasBits(int bits) const { return (m_mode & bits) != 0; }
    QStringList SelectedBlocks() const;
    bool InUserCategory() const;
    void FillCategoryList();
    void ShowCategoryBlocks(const QString& category = {});
    void ShowBlockStocks(const QString& block = {});
    void SetTitle(const QString& block, int count);
    /// Appends a block to the list, editable in place unless the mode or the block forbids it; gives its row.
    int InsertBlockItem(const QString& name);
    /// Appends a stock, text its code, data its record; gives its row.
    int InsertStockItem(const StockRecord& record);
    /// The field group whose name starts with the text (ignoring case), searched from the item after the default.
    void SelectFieldGroup(const QString& group);
    bool IsEditingBlock() const;
    void UpdateControls();
    void ShowStock(const StockRecord& record);
    void AddToCurrentBlock(const std::vector<const StockRecord*>& picked, bool limited);

    int m_mode;
    QPointer<QWidget> m_owner;
    CWekListCtrlBase* m_categories;
    CWekListCtrlBase* m_blocks;
    CWekListCtrlBase* m_stocks;
    QLineEdit* m_title;
    QComboBox* m_fieldGroup;
    QLabel* m_keyboardHint;
    QString m_category;
    QString m_editedLabel;
    QStringList m_systemCategories;
    /// Each rename of this run, old name and new, in order.
    std::vector<std::pair<QString, QString>> m_renamed;
};

} // namespace kav
KAV_WATCH_END_EXPORTS
