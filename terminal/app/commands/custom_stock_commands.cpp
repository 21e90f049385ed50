#include "app/commands.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "foundation/records/stock_record.h"
#include "uikit/dialogs/message_box.h"
#include "views/commands.h"
#include "watch/custom/custom_stock_sync.h"

namespace kav {
namespace {

void Warn(CQXChildFrame& frame, const QString& text)
{
    ShowMessageBox(&frame.MainFrame(), text, "Kavlo", {.icon = MessageIcon::Warning});
}

void Report(CQXChildFrame& frame, CustomStockOutcome outcome)
{
    switch (outcome) {
    case CustomStockOutcome::Changed:
    case CustomStockOutcome::Unchanged: return;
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
        .run = [&frame, stock] { Report(frame, GetCustomStocks()->Add({stock()->stockCode})); },
        .enabled = [stock] { return stock() != nullptr; },
        .available = [] { return GetCustomStocks() != nullptr; }};
    commands.Add(PageCommand::AddCustomStock, add);
    commands.Add(BarCommand::AddCustomStockAlt, add);

    // Also the key Insert: the same path as the menu, so that the stock leaves the list and the service as well.
    const CommandMap::Handler remove{
        .run = [&frame, stock] { Report(frame, GetCustomStocks()->Remove(stock()->stockCode)); },
        .enabled = [stock] { return stock() && GetCustomStocks()->Contains(stock()->stockCode); },
        .available = [] { return GetCustomStocks() != nullptr; }};
    commands.Add(PageCommand::RemoveCustomStock, remove);
    commands.Add(PageCommand::DeleteCustomStock, remove);
}

} // namespace kav
