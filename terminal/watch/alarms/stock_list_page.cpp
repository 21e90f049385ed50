#include "watch/alarms/stock_list_page.h"

#include "drawbase/channels/wizard_channel.h"
#include "foundation/records/stock_record.h"
#include "uikit/dialogs/message_box.h"
#include "watch/picker/stock_picker_dlg.h"

#include <QKeyEvent>
#include <QTreeWidget>

namespace kav {

std::vector<const StockRecord*> PickAlarmStocks(QWidget* owner)
{
    std::vector<const StockRecord*> chosen;
    CStockPickerDlg picker(owner);
    picker.SetMode(CStockPickerDlg::Mode::ReturnStocks);
    picker.SetOutputStocks(&chosen);
    if (picker.DoModal() != DialogResult::Ok)
        return {};
    std::erase(chosen, nullptr);
    return chosen;
}

void WarnStockListed(QWidget* owner, const StockRecord& stock)
{
    ShowMessageBox(owner, QString("加入股票%1(%2)不成功:已经存在!").arg(stock.name, stock.stockCode.GetTrimmedCode()),
                   "提示", {.icon = MessageIcon::Warning});
}

int SelectedRowOrWarn(QWidget* owner, const QTreeWidget* list, int count)
{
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
    return wizard && !event.text().trimmed().isEmpty() && wizard->OpenKeyboardWizard(owner, event);
}

} // namespace kav
