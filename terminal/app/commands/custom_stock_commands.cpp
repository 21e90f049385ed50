#include "app/commands.h"
#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "app/pages/custom_stocks.h"
#include "foundation/blocks/block_files.h"
#include "foundation/stock_record.h"
#include "uikit/dialogs/message_box.h"
#include "views/commands.h"

namespace kav {
namespace {

constexpr char kNotSaved[] = "自选股保存失败！";

void Warn(CQXChildFrame& frame, const QString& text)
{
    ShowMessageBox(&frame.MainFrame(), text, "Kavlo", {.icon = MessageIcon::Warning});
}

void Add(CQXChildFrame& frame)
{
    switch (AddCustomStock(frame.GetCurrentStock()->stockCode)) {
    case AddOutcome::Added: return frame.MainFrame().OnRefreshTable();
    case AddOutcome::Full: return Warn(frame, QString("自选股数量超过%1,请删除部分后再添加！").arg(kMaxCustomStocks));
    case AddOutcome::Failed: return Warn(frame, kNotSaved);
    }
}

void Remove(CQXChildFrame& frame)
{
    if (RemoveCustomStock(frame.GetCurrentStock()->stockCode))
        frame.MainFrame().OnRefreshTable();
    else
        Warn(frame, kNotSaved);
}

} // namespace

void AddCustomStockCommands(CommandMap& commands, CQXChildFrame& frame)
{
    const CommandMap::Handler add{.run = [&frame] { Add(frame); },
                                  .enabled = [&frame] { return frame.GetCurrentStock() != nullptr; }};
    commands.Add(PageCommand::AddCustomStock, add);
    commands.Add(BarCommand::AddCustomStockAlt, add);

    const CommandMap::Handler remove{.run = [&frame] { Remove(frame); },
                                     .enabled =
                                         [&frame] {
                                             const StockRecord* stock = frame.GetCurrentStock();
                                             return stock && IsStockInBlock(stock->stockCode, kSelfBlockName);
                                         }};
    commands.Add(PageCommand::RemoveCustomStock, remove);
    commands.Add(PageCommand::DeleteCustomStock, remove);
}

} // namespace kav
