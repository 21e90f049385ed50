/*
 * Reads the member codes of a block file and either tests one code against them or looks up each
 * stock record and hands it to the outputs that were given. The variant by name trims the name and
 * supplies the standard block folder.
 */
#include "drawbase/settings/public_data.h"

#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/records/stock_record.h"
#include "foundation/settings/data_paths.h"

#include <QListWidget>

#include <algorithm>

namespace kav {

int CPublicData::ReadBlockStocks(std::vector<const StockRecord*>* stocks, const QString& name, const QString& folder,
                                 bool test, const StockCode* testKey, QListWidget* list, QStringList* texts)
{
    const std::vector<StockCode> members = ReadBlockCodes(name, folder);
    // The test compares codes before the record lookup, so a member without a stock record still
    // counts, and the outputs stay untouched.
    if (test)
        return testKey && std::ranges::find(members, *testKey) != members.end() ? 1 : 0;
    int count = 0;
    for (const StockCode& code : members) {
        const StockRecord* record = GetStockRecord(code);
        // Members without a record are left out of the outputs and of the count.
        if (!record)
            continue;
        if (stocks)
            stocks->push_back(record);
        if (list) {
            auto* row = new QListWidgetItem(record->GetName());
            // The row carries the record's address, not a copy.
            row->setData(Qt::UserRole, QVariant::fromValue(static_cast<const void*>(record)));
            list->insertItem(list->count(), row);
        }
        if (texts)
            texts->append(record->GetName());
        ++count;
    }
    return count;
}

int CPublicData::ReadBlockStocksByName(std::vector<const StockRecord*>* stocks, const QString& name, bool test,
                                       const StockCode* testKey, QListWidget* list, QStringList* texts)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return 0;
    return ReadBlockStocks(stocks, trimmed, GetDataPath(DataPathKind::Block), test, testKey, list, texts);
}

} // namespace kav
