#pragma once

#include "drawbase/channels/block_channel.h"

namespace kav {

/// The block windows as the "Compile Data" channel opens them: the block manager and the range chooser.
class WatchDialogs final : public BlockDialogs {
public:
    void RunBlockManager(QWidget* parent, BlockManagerMode mode) override;
    void RunBlockRange(QWidget* parent) override;
};

/// The one the program registers with its `BlockChannel`.
WatchDialogs& GetWatchDialogs();

} // namespace kav
