#pragma once

#include "watch/export.h"

#include "foundation/markets/market_type.h"

#include <QString>
#include <QStringList>

#include <vector>

KAV_WATCH_BEGIN_EXPORTS
class QWidget;

// What the block windows share: the stocks of a block or market as the active page's frame gives them, the check of a
// typed block name, and the way a record rides in a list item.
namespace kav {

struct StockCode;
struct PageParam;
struct StockRecord;

inline constexpr int kMaxBlockNameBytes = 32;
inline constexpr int kMaxUserBlocks = 20;

/// The stocks that the code table knows, in file order; "自选板块" is that of the user's own folder.
std::vector<const StockRecord*> ReadBlockRecords(const QString& block);
/// The stocks of a market sub-type as the active page's frame lists them; none without a frame.
std::vector<const StockRecord*> GetMarketStockList(MarketType type);
/// The same for the market type of the page's stock, asked with the rest of the page; a page without a list family is
/// asked as a market's report.
std::vector<const StockRecord*> GetMarketStockList(const PageParam& page);
bool IsSelfBlock(const QString& block);

/// Why a typed block name cannot be a block: an empty text when it can. It becomes a file name and a key of the
/// catalogues, so it passes the program's name check and leaves out what an ini file reads as its own.
QString CheckBlockName(const QString& name);

/// A name as a list shows it: cut to that many GBK bytes on a character boundary.
QString DisplayName(const StockRecord& record, int maxBytes);

/// The list after each stock has been moved to its end (appended when it was not there): a stock is its market and
/// its code.
std::vector<StockCode> MovedToEnd(std::vector<StockCode> list, const std::vector<StockCode>& stocks);
std::vector<StockCode> CodesOf(const std::vector<const StockRecord*>& records);

qint64 RecordData(const StockRecord* record);
const StockRecord* RecordOf(qint64 data);

/// Opens the stock, or the block's quote page, in the active page's frame; false without a frame.
bool OpenStockInFrame(const StockCode& stock);
bool OpenBlockInFrame(const QString& block);
/// The frame of the active page, or null.
QWidget* ActiveFrameWindow();

} // namespace kav
KAV_WATCH_END_EXPORTS
