/*
 * Passes requests for block dialogs to the handler that was set, hands block names and stock lists
 * to windows, and reorders the custom stocks. Without a handler the dialog calls do nothing or
 * return a default result. Receivers are found by a dynamic cast, so null or an object of another
 * type is passed over while the caller still gets the list back.
 */
#include "app/calc/block_router.h"

#include "app/calc/channel_host.h"
#include "drawbase/channels/result_grid_channel.h"
#include "foundation/blocks/block_files.h"
#include "views/page/cut_page.h"
#include "watch/blocks/block_lists.h"
#include "watch/custom/custom_stock_sync.h"

namespace kav {

void BlockRouter::RunBlockManager(QWidget* parent)
{
    if (m_dialogs)
        m_dialogs->RunBlockManager(m_host.ParentOr(parent), BlockManagerMode::FromFormulas);
}

void BlockRouter::RunBlockRange(QWidget* parent)
{
    if (m_dialogs)
        m_dialogs->RunBlockRange(m_host.ParentOr(parent));
}

void BlockRouter::RunResultBlockManager()
{
    // The grid itself is the parent here, with no fallback to the main window: without a grid
    // nothing opens.
    if (QWidget* grid = m_resultGrid.ResultGrid(); grid && m_dialogs)
        m_dialogs->RunBlockManager(grid, BlockManagerMode::OverResults);
}

BlockManagerEnd BlockRouter::RunPageBlockManager(QWidget* page, BlockManagerMode mode)
{
    return m_dialogs ? m_dialogs->RunBlockManager(page, mode) : BlockManagerEnd{};
}

QStringList BlockRouter::SendBlockNames(QObject* requester)
{
    const QStringList names = BlockListOp(BlockListKind::Files);
    if (auto* receiver = dynamic_cast<BlockListReceiver*>(requester))
        receiver->OnBlockNames(names);
    return names;
}

void BlockRouter::SetBlockListWindow(QObject* window)
{
    // Null leaves the window set earlier in place; the QPointer clears itself when that window is
    // destroyed.
    if (window)
        m_blockListWindow = window;
}

QStringList BlockRouter::SendUserBlockNames()
{
    const QStringList names = BlockListOp(BlockListKind::User);
    if (auto* receiver = dynamic_cast<BlockListReceiver*>(m_blockListWindow.data()))
        receiver->OnBlockNames(names);
    return names;
}

std::vector<const StockRecord*> BlockRouter::AppendCurrentStock(std::vector<const StockRecord*> stocks,
                                                                QObject* receiver) const
{
    if (CViewCutPage* page = m_host.ActivePage())
        page->AppendCurrentStock(stocks);
    // An empty stock list is not sent, unlike the block names, which go out even when there are
    // none.
    if (auto* window = dynamic_cast<BlockListReceiver*>(receiver); window && !stocks.empty())
        window->OnStockList(stocks);
    return stocks;
}

bool BlockRouter::MoveToCustomStocksEnd(const std::vector<StockCode>& stocks)
{
    // The program's list keeps the file, its reports and the service in step.
    if (CustomStockSync* custom = GetCustomStocks())
        return custom->Replace(MovedToEnd(custom->Stocks(), stocks), false) != CustomStockOutcome::NotSaved;
    // Without the list object the file is rewritten from the codes it holds now.
    return BlockFileOp(kSelfBlockName, BlockOp::Replace,
                       {.stocks = MovedToEnd(ReadBlockCodes(kSelfBlockName), stocks)}) > 0;
}

} // namespace kav
