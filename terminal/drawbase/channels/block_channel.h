#pragma once

#include "drawbase/export.h"

#include "formula/records/named_value.h"
#include "foundation/records/stock_record.h"

#include <QByteArrayView>
#include <QStringList>

#include <vector>

KAV_DRAWBASE_BEGIN_EXPORTS
class QObject;
class QWidget;

// "Compile Data", the blocks: the block manager and the range chooser, the block names and the stocks of the page,
// as the formula library, the picking windows and the alarm settings ask for them. The program answers through
// `BlockChannel`; the block windows fill `BlockDialogs`; the windows that ask implement the receivers below.
namespace kav {

/// The modes of the block manager, as the block windows know them.
enum class BlockManagerMode : int {
    FromFormulas = 0x40,    ///< code 1: over the window that asks
    ViewSystem = 4,         ///< "查看系统板块", over a page
    UserBlocks = 8,         ///< "自定义板块", over a page
    OverResults = 0xF300F3, ///< code 8: over the result grid, whose stocks it can keep as a block
};

/// How the block manager ended: closed rather than confirmed, and the block that was selected then.
struct BlockManagerEnd {
    bool closed = false;
    QString block = {};
};

/// The dialogs of the block windows. Their module implements them and registers them with the program's
/// `BlockChannel` at start-up; until it does, the requests do nothing.
class BlockDialogs {
public:
    /// Modal over the parent, which hears of the block chosen when it is a `BlockChoiceReceiver`.
    virtual BlockManagerEnd RunBlockManager(QWidget* parent, BlockManagerMode mode) = 0;
    /// The choice of a range, modal, for a parent that is a `StockRangeHolder`.
    virtual void RunBlockRange(QWidget* parent) = 0;

protected:
    ~BlockDialogs() = default;
};

/// A window over which the block manager runs: "Compile Data" 2 with the name of the block chosen, valid during the
/// call. True when the window took it.
class BlockChoiceReceiver {
public:
    virtual bool OnBlockChosen(const QString& block) = 0;

protected:
    ~BlockChoiceReceiver() = default;
};

/// A window that the range chooser runs for: the chooser reads its range ("Compile Data" 3) and gives it the range
/// chosen (1), markets by their type and blocks as `NamedValue::kBlock`.
class StockRangeHolder {
public:
    virtual std::vector<NamedValue> StockRange() const = 0;
    virtual void SetStockRange(const std::vector<NamedValue>& range) = 0;

protected:
    ~StockRangeHolder() = default;
};

/// A window that asked for the block names ("Compile Data" 0, or 2 for the block-list window) or for the page's
/// stocks (0).
class BlockListReceiver {
public:
    virtual void OnBlockNames(const QStringList& /*names*/) {}
    virtual void OnStockList(const std::vector<const StockRecord*>& /*stocks*/) {}

protected:
    ~BlockListReceiver() = default;
};

/// A frame window that hears, by "Compile Data" 45 with no data, that a block routine is about to change a block
/// list or the block definitions. The answer is the request's result.
class BlockChangeReceiver {
public:
    virtual int OnBlocksChanging() = 0;

protected:
    ~BlockChangeReceiver() = default;
};

/// A frame window that hears "DOWNLOAD_QX_MESSAGE": new data or files came, or (code 2) the user's blocks changed and
/// the program's block index is to be built again. The answer is the notice's result.
class DownloadNoticeReceiver {
public:
    virtual qintptr OnDownloadNotify(int code, QByteArrayView data) = 0;

protected:
    ~DownloadNoticeReceiver() = default;
};

/// "DOWNLOAD_QX_MESSAGE" 2 to the frame window of the chart host in front, after a block was created, renamed or
/// deleted; nothing without a host or window, or when the window is no `DownloadNoticeReceiver`.
void NotifyUserBlocksChanged();

/// "Compile Data" 45 to the frame window of the chart host in front; nothing without a host or window, or when the
/// window is no `BlockChangeReceiver`. The block routines send it before every operation, through their hook.
void NotifyBlocksChanging();

/// What the windows ask of the program about blocks. The numbers are those of the requests.
class BlockChannel {
public:
    /// The block windows' dialogs; null leaves the requests without effect.
    virtual void SetDialogs(BlockDialogs* dialogs) = 0;

    /// 1: the block manager over the parent, or over the main window without one.
    virtual void RunBlockManager(QWidget* parent) = 0;
    /// 2: the choice of a range for the parent, or over the main window without one.
    virtual void RunBlockRange(QWidget* parent) = 0;
    /// 8: the block manager over the result grid, when there is one.
    virtual void RunResultBlockManager() = 0;
    /// The block manager over a page, in one of the page's modes; nothing closed and no block without the dialogs.
    virtual BlockManagerEnd RunPageBlockManager(QWidget* page, BlockManagerMode mode) = 0;

    /// 24: every block, also to the window that asks when it is a `BlockListReceiver`.
    virtual QStringList SendBlockNames(QObject* requester) = 0;
    /// 34: the window that 46 sends the user's blocks to; a null window leaves it as it is.
    virtual void SetBlockListWindow(QObject* window) = 0;
    /// 46: the custom-stock block and the user's blocks, also to the block-list window when one is set.
    virtual QStringList SendUserBlockNames() = 0;
    /// 32: the stocks with that of the page in front appended; a receiver that is given gets them when there are any.
    virtual std::vector<const StockRecord*> AppendCurrentStock(std::vector<const StockRecord*> stocks,
                                                               QObject* receiver) const = 0;
    /// 2 with "自选板块": the stocks go to the end of the custom stocks (one already there moves), and the custom-stock
    /// service hears of it. False when the list could not be stored.
    virtual bool MoveToCustomStocksEnd(const std::vector<StockCode>& stocks) = 0;

protected:
    ~BlockChannel() = default;
};

/// The program's, while the main window is up; null before and after.
BlockChannel* GetBlockChannel();
/// Where the program joins its folders, or a test through `ScopedHook`; gives back the one before.
BlockChannel* SetBlockChannel(BlockChannel* channel);

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
