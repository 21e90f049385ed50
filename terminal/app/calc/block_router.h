#pragma once

#include "app/export.h"

#include "drawbase/channels/block_channel.h"

#include <QPointer>

// "Compile Data", the blocks, as the program answers them: the block windows' dialogs over the right parent, and the
// block names to the windows that asked.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class ChannelHost;
class ResultGridChannel;

class BlockRouter final : public BlockChannel {
public:
    BlockRouter(const ChannelHost& host, const ResultGridChannel& resultGrid) : m_host(host), m_resultGrid(resultGrid)
    {}

    void SetDialogs(BlockDialogs* dialogs) override { m_dialogs = dialogs; }
    void RunBlockManager(QWidget* parent) override;
    void RunBlockRange(QWidget* parent) override;
    void RunResultBlockManager() override;
    BlockManagerEnd RunPageBlockManager(QWidget* page, BlockManagerMode mode) override;
    QStringList SendBlockNames(QObject* requester) override;
    void SetBlockListWindow(QObject* window) override;
    QStringList SendUserBlockNames() override;
    std::vector<const StockRecord*> AppendCurrentStock(std::vector<const StockRecord*> stocks,
                                                       QObject* receiver) const override;
    bool MoveToCustomStocksEnd(const std::vector<StockCode>& stocks) override;

private:
    const ChannelHost& m_host;
    const ResultGridChannel& m_resultGrid;
    BlockDialogs* m_dialogs = nullptr;
    QPointer<QObject> m_blockListWindow;
};

} // namespace kav
KAV_APP_END_EXPORTS
