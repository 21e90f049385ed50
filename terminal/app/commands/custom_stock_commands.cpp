#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "drawbase/settings/public_data.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/records/stock_record.h"
#include "grid/control/grid_ctrl.h"
#include "uikit/dialogs/message_box.h"
#include "views/page/cut_page.h"
#include "views/page/market_commands.h"
#include "watch/custom/custom_stock_sync.h"

namespace kav {
namespace {

void Warn(CQXChildFrame& frame, const QString& text)
{
    ShowMessageBox(&frame.MainFrame(), text, "Kavlo", {.icon = MessageIcon::Warning});
}

/// A change, or a stock that already is (or is not) in the block, says nothing; a full list and a failed save warn.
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

/// The block that "从自选股中删除" takes the stock from: the one that the settings name.
QString SettingsSelfBlock()
{
    const QString name = GetPublicData()->GetSelfBlockName();
    return name.isEmpty() ? QString(kSelfBlockName) : name;
}

bool IsCustomStockList(const QString& block)
{
    return block.compare(kSelfBlockName, Qt::CaseInsensitive) == 0;
}

/// A block other than the custom-stock list loses the first stock of the same code and market.
CustomStockOutcome RemoveFromBlockFile(const QString& block, const StockCode& stock)
{
    std::vector<StockCode> members = ReadBlockCodes(block);
    const auto found =
        std::ranges::find_if(members, [&](const StockCode& member) { return IsSameStockCode(member, stock); });
    if (found == members.end())
        return CustomStockOutcome::Unchanged;
    members.erase(found);
    if (!BlockFileOp(block, BlockOp::Replace, {.stocks = std::move(members)}))
        return CustomStockOutcome::NotSaved;
    RefreshSelfBlockNameSet();
    return CustomStockOutcome::Changed;
}

} // namespace

void AddCustomStockCommands(CommandMap& commands, CQXChildFrame& frame)
{
    const auto stock = [&frame] { return frame.GetCurrentStock(); };
    const CommandMap::Handler add{
        .run = [&frame, stock] { Report(frame, GetCustomStocks()->AddFromPage(stock()->stockCode)); },
        .enabled = [stock] { return stock() != nullptr; },
        .available = [] { return GetCustomStocks() != nullptr; }};
    commands.Add(Command::AddCustomStock, add);
    commands.Add(Command::AddCustomStockAlt, add);

    // "加入到板块" of the page menus names the blocks of BlocksToAddList by their place in it. The custom-stock block
    // goes through the custom-stock list, which keeps its service and reports in step; a place beyond the list does
    // nothing.
    const auto blockAt = [](CommandId id) { return BlocksToAddList().value(id - Command::FirstBlockToAdd); };
    commands.AddRange(Command::FirstBlockToAdd, Command::LastBlockToAdd,
                      {.run =
                           [&frame, stock, blockAt](CommandId id) {
                               const QString block = blockAt(id);
                               if (block.isEmpty() || !stock())
                                   return;
                               if (block.compare(kSelfBlockName, Qt::CaseInsensitive) == 0) {
                                   if (GetCustomStocks())
                                       Report(frame, GetCustomStocks()->Add({stock()->stockCode}));
                                   return;
                               }
                               BlockFileOp(block, BlockOp::AddStockArray, {{stock()->stockCode}});
                               RefreshSelfBlockNameSet();
                           },
                       .enabled =
                           [stock, blockAt](CommandId id) {
                               const QString block = blockAt(id);
                               return stock() && !block.isEmpty() && !IsStockInBlock(stock()->stockCode, block);
                           }});

    // Also the key Insert: the same path as the menu. The custom-stock list tells the service as well, so that the
    // stock does not come back with the next download. Offered always, as the menu has it: a stock that is not in
    // the block changes nothing, and without a stock nothing happens. The page's own 删除自选股 (30044) takes the
    // stock from the custom-stock list itself.
    commands.Add(Command::RemoveCustomStock, {.run =
                                                  [&frame, stock] {
                                                      if (!stock())
                                                          return;
                                                      const QString block = SettingsSelfBlock();
                                                      if (IsCustomStockList(block))
                                                          return Report(frame,
                                                                        GetCustomStocks()->Remove(stock()->stockCode));
                                                      Report(frame, RemoveFromBlockFile(block, stock()->stockCode));
                                                      if (CViewCutPage* page = frame.GetCurrentCutPage())
                                                          page->update();
                                                  },
                                              .available = [] { return GetCustomStocks() != nullptr; }});
}

} // namespace kav
