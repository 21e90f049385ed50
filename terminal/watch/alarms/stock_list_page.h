#pragma once

#include "watch/export.h"

#include "foundation/pages/drag_data.h"

#include <QString>

#include <functional>

KAV_WATCH_BEGIN_EXPORTS
class QIcon;
class QKeyEvent;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the stock pages of the alarm settings share: choosing stocks, the messages about the list, and the keys that
// open the keyboard wizard.
namespace kav {

struct StockRecord;

/// "增加": the keyboard wizard, opened empty for the page; the stock chosen in it comes back as a drag of data. False
/// when no wizard opened.
bool OpenWizardForButton(QWidget* owner);
/// "加入股票%s(%s)不成功:已经存在!"
void WarnStockListed(QWidget* owner, const StockRecord& stock);
/// Puts a stock into a page's list through `append`. A failed allocation says "加入股票%s(%s)不成功:未知的原因!",
/// any other fault goes to the error prompt as "预警股票加入异常!"; false in both cases, and the list stays usable.
bool AppendListedStock(QWidget* owner, const StockRecord& stock, const std::function<void()>& append);
/// A stock that the keyboard wizard hands back, looked up with the fall-back to the default stock and given to `add`;
/// a fault in taking it goes to the error prompt as "预警股票加入发生异常!". 1 when the data was a stock, 0 when not,
/// -1 after a fault.
int TakeHandedStock(DragKind kind, const DragDataInfo& data, const std::function<void(const StockRecord&)>& add);
/// The selected row of the list when it is one of `count`, else -1 after "请先选择一支股票!".
int SelectedRowOrWarn(QWidget* owner, const QTreeWidget* list, int count);
/// Every stock row of the pages' lists shows the image of a watched stock, 16 pixels square.
void ShowStockRowImage(QTreeWidget* list, QTreeWidgetItem* row);
/// "真的清空所有股票吗?"
bool AskClearAllStocks(QWidget* owner);
/// A typed key opens the keyboard wizard, whose stock comes back as a drag of data; false when it did not.
bool OpenWizardWithKey(QWidget* owner, const QKeyEvent& event);

} // namespace kav
KAV_WATCH_END_EXPORTS
