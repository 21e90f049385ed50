#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A block is a named group of stocks. Two definition files list the block names by group, and one
// ".blk" file per block lists its members: the 32-bit value 888, then one StockCode each.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

struct StockRecord;

inline constexpr char kSelfBlockName[] = "自选板块";      ///< the user's own stock list
inline constexpr char kScreeningBlockName[] = "条件选股"; ///< the result of the last screening
inline constexpr char kUserBlockSection[] = "自定义板块"; ///< the group of the user's blocks

/// The path of "block.def" (system) or "UsrDefblock.def".
QString GetBlockDefinitionPath(bool system);

/// Where the members of a block are kept: the user's own folder for the custom-stock block, the
/// Block folder for all others. Empty for a name that cannot be a file name.
QString GetBlockFilePath(const QString& name);
bool BlockFileExists(const QString& name);

// Listing blocks

enum class BlockListKind {
    User = 0xF1,   ///< the custom-stock block, then the user's blocks
    System = 0xF2, ///< the blocks of every group of "block.def" except the user's
    Files = 0xF3,  ///< the custom-stock block, then every ".blk" file except the screening result
};

QStringList BlockListOp(BlockListKind kind);
bool IsUserBlockName(const QString& name);

/// The blocks that hold the stock, among those of one group or, without a group, among all files.
QStringList FindBlocksOfStock(const StockCode& stock, const QString& section = {});

// Reading members. A file of the older layout is converted on the way, once the code table is loaded.

/// The stored keys in file order, whether the code table knows them or not.
std::vector<StockCode> ReadBlockCodes(const QString& name);
std::vector<StockCode> ReadBlockCodes(const QString& name, const QString& folder);

/// The members that the code table knows, in file order. A member that it does not know is left out, where the
/// default stock would stand in for it and show the index as a member of the block.
std::vector<const StockRecord*> LoadBlockStocks(const QString& name);
std::vector<const StockRecord*> ReadBlockStocks(const QString& name, const QString& folder);
/// Appends the known members of the block's file in the Block folder (the name trimmed); the number appended, 0 for an
/// empty name or a missing or unreadable file.
int ReadBlockFileStocks(std::vector<const StockRecord*>& stocks, const QString& name);

bool IsStockInBlock(const StockCode& stock, const QString& name);

// Changing blocks

enum class BlockOp {
    AddStocks = 0,     ///< append to an existing block; without stocks, those the active page offers
    AddStockArray = 1, ///< append, creating the file when it is missing
    Create = 2,        ///< register the name (when a section is given) and start an empty file
    Delete = 3,        ///< delete the file and drop the name from every group of the user's definitions
    Unregister = 4,    ///< drop the name from the section
    Register = 5,      ///< enter the name in the section
    Replace,           ///< make the stocks the block's only members, in one safe step
};

struct BlockOpArgs {
    std::vector<StockCode> stocks = {};
    QString section = {}; ///< the group, for Create, Register and Unregister
    bool system = false;  ///< register in "block.def" instead of "UsrDefblock.def"
};

/// Carries out the operation. Stocks that are members already are not added again. Returns 0 on
/// failure, else the number of stocks handed in for the two Add operations and 1 for the others.
int BlockFileOp(const QString& name, BlockOp op, const BlockOpArgs& args = {});

/// BlockFileOp on the block file and the definition files of another folder.
int WriteBlockFile(const QString& name, const QString& folder, BlockOp op, const BlockOpArgs& args = {});

/// What the block routines need of the windows; either may be left empty.
struct BlockHooks {
    std::function<void()> aboutToChange;                   ///< called before every operation
    std::function<std::vector<StockCode>()> offeredStocks; ///< the stocks that the active page offers
};
/// Where the program joins its folders; gives back the hooks before.
BlockHooks SetBlockHooks(BlockHooks hooks);

/// Merges the user's blocks into "block.def", and keeps the file as it came in "block.def.def"; one that was merged
/// before is merged again from that copy. Called at start-up and when the user's groups change. A merge that gives
/// what the files hold writes nothing.
void UpdateBlockDefinitions();
/// The same merge on the definition files of another folder; the conversion of a new system block list calls it,
/// so that the user's groups (such as "常用板块") stay listed until the next start.
void MergeBlockDefinitions(const QString& folder);
/// Whether the "block.def" at the path is the merge of exactly these received definitions, which then need not be
/// written again.
bool IsBlockDefinitionMergedFrom(const QString& path, QByteArrayView received);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
