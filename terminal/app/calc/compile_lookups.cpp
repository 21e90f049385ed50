/*
 * Answers look-ups from the program's tables and files through static functions that keep no state
 * of their own. The stock and price look-ups pass to free functions and differ mainly in the
 * market searched and in what an unknown stock yields. The block functions meet in
 * `ReadBlockStocks`, which chooses the folder, so counting and copying see the same list.
 */
#include "app/calc/compile_lookups.h"

#include "datastore/disk_comm.h"
#include "datastore/files/intraday_file.h"
#include "datastore/kline_files.h"
#include "drawbase/settings/market_names.h"
#include "formula/records/range_stock_list.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/user_folder.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/settings/data_paths.h"

#include <algorithm>

namespace kav {

const StockRecord* CompileLookups::FindStock(const QString& code)
{
    return FindStockRecord(code, kAnyMarket, SearchBy::Code, Fallback::DefaultStock);
}

const StockRecord* CompileLookups::GetStockRecord(const StockCode& stock)
{
    // `kav::` is needed: inside the member its own name hides the free function, which takes the
    // fallback as well.
    return kav::GetStockRecord(stock, Fallback::DefaultStock);
}

int CompileLookups::PriceUnit(const StockCode& stock)
{
    return GetPriceUnit(stock);
}

int CompileLookups::PriceDecimals(const StockCode& stock)
{
    return GetPriceDecimals(stock);
}

const StockRecord* CompileLookups::FindStockByCodeText(const StockCode& stock)
{
    // The market in the key is ignored, and `Fallback::None` gives null where `FindStock` would
    // give the default stock.
    return FindStockRecord(stock.GetTrimmedCode(), kAnyMarket, SearchBy::Code, Fallback::None);
}

const StockRecord* CompileLookups::LookupStockEntry(const StockCode& stock)
{
    return kav::LookupStockEntry(&stock);
}

QStringList CompileLookups::GetStockBlocks(const StockCode& stock)
{
    return FindBlocksOfStock(stock);
}

std::optional<std::vector<KLineRecord>> CompileLookups::ReadLocalData(const CQXDiskComm* store, QByteArrayView request)
{
    // No value means closed or unreadable; an empty vector means that no bars were found.
    if (!store || !store->IsConnect())
        return std::nullopt;
    const std::optional<StockRequest> asked = StockRequest::Read(request);
    if (!asked)
        return std::nullopt;
    // Taken as unsigned 16 bits, the count lies between 0 and 65535 and is never negative.
    const int count = quint16(asked->count);
    std::vector<KLineRecord> bars = ReadLocalDataToBlock(asked->stock);
    // The newest bars stand at the end: a count of 100 with 250 bars erases the first 150. A count
    // of 0, or one not below the size, keeps all.
    if (count > 0 && count < std::ssize(bars))
        bars.erase(bars.begin(), bars.end() - count);
    return bars;
}

std::vector<StockCode> CompileLookups::ReadBlockStocks(const QString& block)
{
    if (block.compare(kSelfBlockName, Qt::CaseInsensitive) == 0)
        return ReadBlockCodes(kSelfBlockName, GetOwnUserDir());
    return ReadUserBlockStocks(block);
}

std::vector<StockCode> CompileLookups::ReadUserBlockStocks(const QString& block)
{
    return ReadBlockCodes(block, GetDataPath(DataPathKind::Block));
}

int CompileLookups::CountBlockStocks(const QString& block)
{
    return int(ReadBlockStocks(block).size());
}

bool CompileLookups::CopyBlockStocks(const QString& block, std::vector<StockCode>& array)
{
    const std::vector<StockCode> stocks = ReadBlockStocks(block);
    // Checked before copying, because the copy overwrites elements and never grows the array. With
    // 3 stocks and 5 places, the last 2 places keep their old content.
    if (stocks.size() > array.size())
        return false;
    std::ranges::copy(stocks, array.begin());
    return true;
}

std::vector<StockRecord> CompileLookups::BuildRangeStockList(const std::vector<NamedValue>& range)
{
    // The program's range list is rebuilt too: the reports and the data building read it.
    std::vector<StockRecord> stocks;
    for (const StockRecord* record : kav::BuildRangeStockList(range))
        stocks.push_back(*record);
    return stocks;
}

} // namespace kav
