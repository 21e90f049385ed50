/*
 * These functions give the block windows one way to read blocks and markets, check names, edit
 * code lists and carry records in list items. Reading goes through the shared data or the main
 * host, and opening a stock or block sends drag data to the active frame. Without a host or frame
 * they return an empty list, null or false.
 */
#include "watch/blocks/block_lists.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "formula/records/channels.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/user_folder.h"
#include "foundation/records/stock_record.h"
#include "platform/gbk.h"
#include "platform/paths.h"

namespace kav {

std::vector<const StockRecord*> ReadBlockRecords(const QString& block)
{
    std::vector<const StockRecord*> stocks;
    // The user's own block is read from the user's folder; other blocks are found by name.
    if (IsSelfBlock(block))
        CPublicData::ReadBlockStocks(&stocks, kSelfBlockName, GetOwnUserDir(), false, nullptr, nullptr, nullptr);
    else
        CPublicData::ReadBlockStocksByName(&stocks, block, false, nullptr, nullptr, nullptr);
    return stocks;
}

std::vector<const StockRecord*> GetMarketStockList(MarketType type)
{
    PageParam page;
    page.stock.marketType = type;
    return GetMarketStockList(page);
}

std::vector<const StockRecord*> GetMarketStockList(const PageParam& page)
{
    CWekMainHost* host = GetMainHost();
    if (!host)
        return {};
    // The page belongs to the caller, so the missing list family is filled in on a copy.
    PageParam asked = page;
    if ((asked.flags & page_flags::kFamilyMask) == 0)
        asked.flags |= page_flags::kMarketReport;
    return host->ExpandPageToStocks(WithOwnMarketListed(asked));
}

bool IsSelfBlock(const QString& block)
{
    // Reading and saving both branch on this test, so it must stay the same for both.
    return block.compare(kSelfBlockName, Qt::CaseInsensitive) == 0;
}

QString CheckBlockName(const QString& name)
{
    // "a=b" and "[a" are refused anywhere in the name, but a semicolon only at the start, where an
    // ini file reads a comment.
    const bool iniSyntax = name.contains('=') || name.contains('[') || name.contains(']') || name.startsWith(';');
    if (!IsSafeName(name) || iniSyntax || name != name.trimmed())
        return QString("板块名称\"%1\"不能作为文件名,输入将被自动取消!").arg(name);
    // Counted in GBK bytes, two for a Chinese character: 16 of them make 32 and pass, 17 make 34
    // and are refused.
    if (GbkLength(name) > kMaxBlockNameBytes)
        return QString(" 板块名称长度超过最大数: %1 个字符,输入将被自动取消! ").arg(kMaxBlockNameBytes);
    return {};
}

QString DisplayName(const StockRecord& record, int maxBytes)
{
    // With a limit of 8, one Latin letter and four Chinese characters (9 bytes) are cut to the
    // letter and three characters (7 bytes).
    return CutToGbkLength(record.GetName(), maxBytes);
}

// Works on its own copy of the list. A, B, C with stocks B, D becomes A, C, B, D; a stock given
// twice ends up once, at its last place.
std::vector<StockCode> MovedToEnd(std::vector<StockCode> list, const std::vector<StockCode>& stocks)
{
    for (const StockCode& stock : stocks) {
        std::erase_if(list, [&](const StockCode& held) { return IsSameStockCode(held, stock); });
        list.push_back(stock);
    }
    return list;
}

std::vector<StockCode> CodesOf(const std::vector<const StockRecord*>& records)
{
    std::vector<StockCode> codes;
    // The records are dereferenced unchecked, so the list must hold no null.
    for (const StockRecord* record : records)
        codes.push_back(record->stockCode);
    return codes;
}

qint64 RecordData(const StockRecord* record)
{
    // Stores only the address: the item does not own the record, and RecordOf is valid only while
    // the record lives.
    return static_cast<qint64>(reinterpret_cast<quintptr>(record));
}

const StockRecord* RecordOf(qint64 data)
{
    return reinterpret_cast<const StockRecord*>(static_cast<quintptr>(data));
}

QWidget* ActiveFrameWindow()
{
    CWekMainHost* host = GetMainHost();
    return host ? host->GetFrameWindow() : nullptr;
}

bool OpenStockInFrame(const StockCode& stock)
{
    QWidget* frame = ActiveFrameWindow();
    if (!frame)
        return false;
    // True means that the request was sent, not that the frame showed the stock.
    SendDragData(frame, DragKind::Stock, DragDataInfo::ForStock(stock));
    return true;
}

bool OpenBlockInFrame(const QString& block)
{
    QWidget* frame = ActiveFrameWindow();
    if (!frame)
        return false;
    SendDragData(frame, DragKind::BlockName, DragDataInfo::ForText(block));
    return true;
}

} // namespace kav
