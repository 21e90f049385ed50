/*
 * Fills the block market of the code table with one record per block, numbered by position.
 * InitUserBlocks compares the table's date with the file date of the system definitions to choose
 * between a rebuild from the block files and merely adding new user blocks. Each path that changes
 * the records ends by renewing the head, which carries their count.
 */
#include "foundation/blocks/block_market.h"

#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/pinyin.h"
#include "foundation/system/run_log.h"
#include "foundation/time/dates.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/numbers.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace kav {
namespace {

constexpr char kMarketName[] = "热门板块报价表";
constexpr MarketType kBlockType = kMarketLongName | 1;
/// A block's initials hold two spellings at most.
constexpr int kBlockInitialsBytes = 8;
/// Where support staff find the entry of an unreadable file time.
constexpr int kFileTimeErrorLine = 530;

PinyinField BlockInitials(const QString& name)
{
    PinyinField initials = MakePinyinInitials(name);
    // Bytes from the ninth on are zeroed, so longer initials are cut there.
    std::fill(initials.begin() + kBlockInitialsBytes, initials.end(), '\0');
    return initials;
}

StockRecord BlockRecord(const QString& name, int position)
{
    return {.stockCode = BlockMarketCode(position),
            .name = CutToGbkLength(name, StockRecord::kNameBytes),
            .pinyin = BlockInitials(name),
            .longName = CutToGbkLength(name, StockRecord::kLongNameBytes)};
}

void UpdateHead(MarketTable& table, int date)
{
    // The count is taken at this moment, so the call has to follow any change of the records.
    const MarketSubtype blocks{.name = kMarketName, .type = kBlockType, .count = table.GetStockCount()};
    table.SetHead({.name = kMarketName, .type = kMarketLongName, .date = date, .subtypes = {blocks}});
}

} // namespace

StockCode BlockMarketCode(int position)
{
    // Position 0 gives BK0001 and 9998 gives BK9999; the remainder keeps four digits, so 9999
    // gives BK0000.
    return StockCode(kBlockType, Sprintf("BK%04d", (position + 1) % 10000));
}

bool InitUserBlocks(bool force)
{
    const IniFile userDefinitions(GetBlockDefinitionPath(false));
    // The value must not be empty, or the test above would find the entry missing each time.
    if (userDefinitions.String(kUserBlockSection, kSelfBlockName).isEmpty())
        userDefinitions.Set(kUserBlockSection, kSelfBlockName, "-");
    MarketTable* table = FindMarketTableExact(kMarketLongName);
    if (!table)
        return false;

    // Without the time of the system blocks' file the table keeps the date of its last build.
    const QDateTime modified = QFileInfo(GetBlockDefinitionPath(true)).lastModified();
    if (!modified.isValid()) {
        LogError(log_module::kDrawing, ".\\PublicData", kFileTimeErrorLine, "得到时间错误");
    } else if (const int date = ToYyyymmdd(modified.date()); force) {
        UpdateHead(*table, date);
    } else {
        // Same date: the existing records keep their codes, and the result tells whether a user
        // block was added.
        if (date == table->GetDate())
            return RegisterUserBlocks(*table);
        table->Clear();
        UpdateHead(*table, date);
    }
    // A table cleared above goes on to the rebuild; one with records returns here when the file
    // time could not be read.
    if (!force && table->GetStockCount() > 0)
        return true;

    table->Clear();
    const QStringList names = BlockListOp(BlockListKind::Files);
    if (names.isEmpty()) {
        UpdateHead(*table, table->GetDate());
        return false;
    }
    std::vector<StockRecord> records;
    // The number of records so far is the position, so codes follow the list and the custom-stock
    // block, which leads it, gets BK0001.
    for (const QString& name : names)
        records.push_back(BlockRecord(name, int(records.size())));
    table->ReplaceRecords(std::move(records));
    UpdateHead(*table, table->GetDate());
    return true;
}

bool RegisterUserBlocks(MarketTable& table)
{
    const int formerCount = table.GetStockCount();
    for (const QString& name : BlockListOp(BlockListKind::User)) {
        // The position is the current count, read anew for each name: with three records in the
        // table the next block becomes BK0004, and a name already present uses up no code.
        const StockRecord record = BlockRecord(name, table.GetStockCount());
        if (!table.FindInMarket(record.GetName(), SearchBy::Name))
            table.AddRecord(record);
    }
    UpdateHead(table, table.GetDate());
    return table.GetStockCount() > formerCount;
}

} // namespace kav
