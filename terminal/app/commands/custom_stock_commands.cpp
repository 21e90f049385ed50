#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "foundation/commands/command_id.h"
#include "foundation/records/stock_record.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/tips/data_tip.h"
#include "watch/custom/custom_stock_sync.h"

namespace kav {
namespace {

void Warn(CQXChildFrame& frame, const QString& text)
{
    ShowMessageBox(&frame.MainFrame(), text, "Kavlo", {.icon = MessageIcon::Warning});
}

/// A change that shows nowhere on the page, such as a stock added to the list from its chart, is told in a tip
/// that the next move of the mouse takes away.
void Tell(CQXChildFrame& frame, const QString& text)
{
    const StockRecord* stock = frame.GetCurrentStock();
    ShowDataTipAt(frame.mapToGlobal(frame.rect().center()), "自选股", stock ? stock->GetName() + text : text,
                  TipFlag::AtPoint | TipFlag::AlignCenter | TipFlag::AlignVCenter);
}

void Report(CQXChildFrame& frame, CustomStockOutcome outcome, bool adding)
{
    switch (outcome) {
    case CustomStockOutcome::Changed: return Tell(frame, adding ? " 已加入自选股" : " 已从自选股中删除");
    case CustomStockOutcome::Unchanged: return Tell(frame, adding ? " 已在自选股中" : " 不在自选股中");
    case CustomStockOutcome::Full:
        return Warn(frame, QString("自选股数量超过%1,请删除部分后再添加！").arg(kMaxCustomStocks));
    case CustomStockOutcome::NotSaved: return Warn(frame, "自选股保存失败！");
    }
}

} // namespace

void AddCustomStockCommands(CommandMap& commands, CQXChildFrame& frame)
{
    const auto stock = [&frame] { return frame.GetCurrentStock(); };
    const CommandMap::Handler add{
        .run = [&frame, stock] { Report(frame, GetCustomStocks()->Add({stock()->stockCode}), true); },
        .enabled = [stock] { return stock() != nullptr; },
        .available = [] { return GetCustomStocks() != nullptr; }};
    commands.Add(Command::AddCustomStock, add);
    commands.Add(Command::AddCustomStockAlt, add);

    // Also the key Insert: the same path as the menu, so that the stock leaves the list and the service as well.
    const CommandMap::Handler remove{
        .run = [&frame, stock] { Report(frame, GetCustomStocks()->Remove(stock()->stockCode), false); },
        .enabled = [stock] { return stock() && GetCustomStocks()->Contains(stock()->stockCode); },
        .available = [] { return GetCustomStocks() != nullptr; }};
    commands.Add(Command::RemoveCustomStock, remove);
    commands.Add(Command::DeleteCustomStock, remove);
}

} // namespace kav
