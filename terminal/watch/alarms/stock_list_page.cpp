/*
 * These shared helpers let the alarm stock pages open the keyboard wizard, take in the stock it
 * hands back and tell the user what went wrong. A button or a typed key opens the wizard, the
 * chosen stock comes in through TakeHandedStock, and the page's own callbacks change its list.
 * Standard exceptions from those callbacks become return values here.
 */
#include "watch/alarms/stock_list_page.h"

#include "drawbase/channels/wizard_channel.h"
#include "foundation/codes/code_table.h"
#include "foundation/records/stock_record.h"
#include "uikit/dialogs/message_box.h"

#include <QIcon>
#include <QKeyEvent>
#include <QTreeWidget>

#include <exception>
#include <new>

namespace kav {

void ShowStockRowImage(QTreeWidget* list, QTreeWidgetItem* row)
{
    static const QIcon image(":/kav/watch/alarm_stock.svg");
    list->setIconSize({16, 16});
    row->setIcon(0, image);
}

bool OpenWizardForButton(QWidget* owner)
{
    WizardChannel* wizard = GetWizardChannel();
    const QKeyEvent noCharacter(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString());
    return wizard && wizard->OpenKeyboardWizard(owner, noCharacter);
}

void WarnStockListed(QWidget* owner, const StockRecord& stock)
{
    ShowMessageBox(owner, QString("加入股票%1(%2)不成功:已经存在!").arg(stock.name, stock.stockCode.GetTrimmedCode()),
                   "提示", {.icon = MessageIcon::Warning});
}

bool AppendListedStock(QWidget* owner, const StockRecord& stock, const std::function<void()>& append)
{
    // std::bad_alloc derives from std::exception, so its handler has to come first; otherwise the
    // message that names the stock would not be shown.
    try {
        append();
        return true;
    } catch (const std::bad_alloc&) {
        ShowMessageBox(owner,
                       QString("加入股票%1(%2)不成功:未知的原因!").arg(stock.name, stock.stockCode.GetTrimmedCode()),
                       "提示", {.icon = MessageIcon::Warning});
    } catch (const std::exception&) {
        ShowErrorPrompt("预警股票加入异常!");
    }
    return false;
}

int TakeHandedStock(DragKind kind, const DragDataInfo& data, const std::function<void(const StockRecord&)>& add)
{
    try {
        if (kind != DragKind::Stock)
            return 0;
        // An unknown code stands for the default stock, as the code table's fall-back gives it.
        if (const StockRecord* stock = GetStockRecordOrDefault(data.stock))
            add(*stock);
        // Reached also when the lookup gives null, so 1 means that the data was a stock, not that
        // `add` ran.
        return 1;
    } catch (const std::exception&) {
        ShowErrorPrompt("预警股票加入发生异常!");
    }
    return -1;
}

int SelectedRowOrWarn(QWidget* owner, const QTreeWidget* list, int count)
{
    // With no current item the index is -1, and the range test below turns that into the warning.
    const int row = list->indexOfTopLevelItem(list->currentItem());
    if (row >= 0 && row < count)
        return row;
    ShowMessageBox(owner, "请先选择一支股票!", "提示", {.icon = MessageIcon::Warning});
    return -1;
}

bool AskClearAllStocks(QWidget* owner)
{
    return AskYesNo(owner, "真的清空所有股票吗?", "确认", MessageIcon::Warning);
}

bool OpenWizardWithKey(QWidget* owner, const QKeyEvent& event)
{
    WizardChannel* wizard = GetWizardChannel();
    // Arrow keys, space and Enter carry no visible text, so they do not open the wizard.
    return wizard && !event.text().trimmed().isEmpty() && wizard->OpenKeyboardWizard(owner, event);
}

} // namespace kav
