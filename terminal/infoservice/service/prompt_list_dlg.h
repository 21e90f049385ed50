#pragma once

#include "infoservice/export.h"

#include "uikit/dialogs/base_dialog.h"

#include <functional>

KAV_INFOSERVICE_BEGIN_EXPORTS
class QTreeWidgetItem;

// "信息列表": the stored pushed prompts, newest first, each opened by a double click.
namespace kav {

class CWekListCtrlBase;

/// "2007年11月05日09:30:05  " and the prompt's text.
QString PromptListText(QByteArrayView record);

/// What opening an item does: the information page with the item of that name of "_系统信息_"; and, for an item
/// that the user's grade does not cover, the grade upgrade.
struct PromptListActions {
    std::function<void(const QString& itemName)> open;
    std::function<void()> upgrade;
};
void SetPromptListActions(PromptListActions actions);

class CZubPrompList final : public CWekBaseDialog {
    Q_OBJECT

public:
    static constexpr int kDialogId = 10293;

    /// Lists the prompts of the folder; by default the quote connection user's. Without an active page the list
    /// stays empty.
    explicit CZubPrompList(QWidget* parent = nullptr, const QString& folder = {}, bool activePage = true);
    ~CZubPrompList() override;

    CWekListCtrlBase* List() const { return m_list; }
    /// Opens the item, unless the user's grade does not cover its column.
    void OnItemDblClk(QTreeWidgetItem* item);

protected:
    void OnInitDialog() override;

private:
    void FillList();

    QString m_folder;
    CWekListCtrlBase* m_list;
};

} // namespace kav
KAV_INFOSERVICE_END_EXPORTS
