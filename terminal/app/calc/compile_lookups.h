#pragma once

#include "app/export.h"

#include "app/calc/big_orders.h"
#include "formula/records/named_value.h"
#include "foundation/records/formula_quote.h"
#include "foundation/records/kline_record.h"
#include "foundation/records/stock_record.h"

#include <QStringList>

#include <optional>
#include <vector>

// "Compile Data", the look-ups: what the formula library and its threads ask of the program's tables and files, the
// same whatever page is in front. The numbers are those of the requests.
KAV_APP_BEGIN_EXPORTS
namespace kav {

class CQXDiskComm;

struct CompileLookups {
    /// 0x10001: any market, by code; the default stock when none has it.
    static const StockRecord* FindStock(const QString& code);
    /// 19: the default stock when the key is unknown.
    static const StockRecord* GetStockRecord(const StockCode& stock);
    /// 0x10002
    static int PriceUnit(const StockCode& stock);
    /// 0x10003
    static int PriceDecimals(const StockCode& stock);
    /// 0x10005: the stock of that code in any market; null when none has it.
    static const StockRecord* FindStockByCodeText(const StockCode& stock);
    /// 0x10008: the stock in the code table of its own market; null when unknown.
    static const StockRecord* LookupStockEntry(const StockCode& stock);
    /// 0x10006: the blocks that hold the stock.
    static QStringList GetStockBlocks(const StockCode& stock);
    /// 0x10004: the day bars of the stock that follows the request's head, the newest as many as its count word says
    /// (all for 0). Nothing while the local store is closed.
    static std::optional<std::vector<KLineRecord>> ReadLocalData(const CQXDiskComm* store, QByteArrayView request);
    /// 0x10009
    static std::optional<std::vector<AnswerSlot>> BigOrders(QByteArrayView request) { return ReadBigOrders(request); }

    // Blocks. "自选板块" is read from the user's own folder, every other block by `ReadUserBlockStocks`.

    static std::vector<StockCode> ReadBlockStocks(const QString& block);
    /// A block other than "自选板块", from the block folder.
    static std::vector<StockCode> ReadUserBlockStocks(const QString& block);
    /// 31
    static int CountBlockStocks(const QString& block);
    /// 30: only when all of them fit into the array as it is: false, and the array unchanged, when it is too small.
    static bool CopyBlockStocks(const QString& block, std::vector<StockCode>& array);
    /// 67: the stocks of the markets and blocks of a range, each once, as `RangeStockList` now holds them.
    static std::vector<StockRecord> BuildRangeStockList(const std::vector<NamedValue>& range);
};

} // namespace kav
KAV_APP_END_EXPORTS
