#include "app/commands/frame_commands.h"
#include "app/frames/child_frame.h"
#include "app/frames/main_frame.h"
#include "drawbase/settings/public_data.h"
#include "foundation/blocks/block_files.h"
#include "foundation/commands/command_id.h"
#include "foundation/records/stock_record.h"
#include "grid/control/grid_ctrl.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/tips/data_tip.h"
#include "views/page/cut_page.h"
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
        .run = [&frame, stock] { Report(frame, GetCustomStocks()->Add({stock()->stockCode}), true); },
        .enabled = [stock] { return stock() != nullptr; },
        .available = [] { return GetCustomStocks() != nullptr; }};
    commands.Add(Command::AddCustomStock, add);
    commands.Add(Command::AddCustomStockAlt, add);

    // Also the key Insert: the same path as the menu. The custom-stock list tells the service as well, so that the
    // stock does not come back with the next download. Offered always, as the menu has it: a stock that is not in
    // the block is said to be missing, and without a stock nothing happens.
    commands.Add(Command::RemoveCustomStock,
                 {.run =
                      [&frame, stock] {
                          if (!stock())
                              return;
                          const QString block = SettingsSelfBlock();
                          if (IsCustomStockList(block))
                              return Report(frame, GetCustomStocks()->Remove(stock()->stockCode), false);
                          Report(frame, RemoveFromBlockFile(block, stock()->stockCode), false);
                          if (CViewCutPage* page = frame.GetCurrentCutPage())
                              page->update();
                      },
                  .available = [] { return GetCustomStocks() != nullptr; }});
    commands.Add(Command::DeleteCustomStock,
                 {.run = [&frame, stock] { Report(frame, GetCustomStocks()->Remove(stock()->stockCode), false); },
                  .enabled = [stock] { return stock() && GetCustomStocks()->Contains(stock()->stockCode); },
                  .available = [] { return GetCustomStocks() != nullptr; }});
}

} // namespace kav
