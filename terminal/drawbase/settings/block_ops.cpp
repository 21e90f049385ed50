/*
 * Serves the numbered block operations of CPublicData by translating their loose arguments and
 * passing them to the block library's free functions. An operation code becomes a BlockOp and the
 * stocks become plain stock codes before a block file is touched; an unknown code ends the call
 * with 0. Block names can go to a string list, a list widget or both. The system block names are
 * kept in a member that has to be loaded before it can be read by index.
 */
#include "drawbase/settings/public_data.h"

#include "drawbase/settings/shared_icons.h"
#include "foundation/blocks/block_files.h"
#include "foundation/records/stock_record.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/gui/image_strip.h"

#include <QListWidget>

namespace kav {
namespace {

constexpr int kUserKind = 1;
constexpr int kSystemKind = 2;

void AddRow(QListWidget* list, const QString& name)
{
    if (!list)
        return;
    auto* row = new QListWidgetItem(GetPublicData()->GetImageList().Icon(SharedIcon::Block), name);
    list->insertItem(list->count(), row);
}

// The codes are fixed numbers passed in by callers, so a case must keep its number. Code 6, for
// example, gives nullopt, and the callers then return 0 without reaching the block routine.
std::optional<BlockOp> BlockOpOfCode(int code)
{
    switch (code) {
    case 0: return BlockOp::AddStocks;
    case 1: return BlockOp::AddStockArray;
    case 2: return BlockOp::Create;
    case 3: return BlockOp::Delete;
    case 4: return BlockOp::Unregister;
    case 5: return BlockOp::Register;
    default: return std::nullopt;
    }
}

// A single stock wins over the array, which is read only when the stock is null. Null entries in
// the array are skipped, and with neither given the stock list stays empty.
BlockOpArgs ArgsOf(const StockRecord* stock, const std::vector<const StockRecord*>* stocks, const QString& section,
                   bool system)
{
    BlockOpArgs args{.section = section, .system = system};
    if (stock)
        args.stocks.push_back(stock->stockCode);
    else if (stocks) {
        for (const StockRecord* each : *stocks) {
            if (each)
                args.stocks.push_back(each->stockCode);
        }
    }
    return args;
}

/// Registering and unregistering give 0 whatever they did; the others give what the block routine gave.
int ResultOf(int code, int done)
{
    return code == 4 || code == 5 ? 0 : done;
}

} // namespace

int CPublicData::BlockListOp(int kind, QStringList* names, QListWidget* list, const QString& lookFor)
{
    if (list)
        list->clear();
    const auto add = [&](const QString& name) {
        if (names)
            names->append(name);
        AddRow(list, name);
    };
    // Only the low four bits choose the kind: 0x12 becomes 2 and lists the system blocks, while
    // 0x10 becomes 0 and goes on to the files.
    kind &= 0xF;
    if (kind == kUserKind || kind == kSystemKind) {
        // The kav:: prefix is needed here and in the other forwarding methods; without it the name
        // would find the member itself.
        const QStringList listed = kav::BlockListOp(kind == kUserKind ? BlockListKind::User : BlockListKind::System);
        for (const QString& name : listed)
            add(name);
        return int(listed.size());
    }
    // The self block goes in first whether or not it has a file, which is why the loop below
    // leaves its file out.
    add(kSelfBlockName);
    for (const QString& file : ListFiles(GetDataPath(DataPathKind::Block), "*.blk")) {
        const QString name = file.section('.', 0, 0);
        // A name with a further dot is passed over: "a.b.blk" has two dots, and its first section
        // "a" would name another block.
        if (file.count('.') != 1)
            continue;
        if (!lookFor.isEmpty() && name.compare(lookFor, Qt::CaseInsensitive) == 0)
            return 1;
        if (!name.isEmpty() && name != kScreeningBlockName && name.compare(kSelfBlockName, Qt::CaseInsensitive) != 0)
            add(name);
    }
    return names ? int(names->size()) : 0;
}

int CPublicData::BlockFileOp(const QString& name, int code, const StockRecord* stock,
                             const std::vector<const StockRecord*>* stocks, const QString& section, bool system)
{
    const std::optional<BlockOp> op = BlockOpOfCode(code);
    return op ? ResultOf(code, kav::BlockFileOp(name, *op, ArgsOf(stock, stocks, section, system))) : 0;
}

int CPublicData::WriteBlockFile(const QString& name, const QString& folder, int code, const StockRecord* stock,
                                const std::vector<const StockRecord*>* stocks, const QString& section, bool system)
{
    const std::optional<BlockOp> op = BlockOpOfCode(code);
    return op ? ResultOf(code, kav::WriteBlockFile(name, folder, *op, ArgsOf(stock, stocks, section, system))) : 0;
}

bool CPublicData::IsUserBlockName(const QString& name)
{
    return !name.isEmpty() && kav::IsUserBlockName(name);
}

int CPublicData::LoadSystemBlockNames()
{
    if (!m_systemBlockNames)
        m_systemBlockNames.emplace();
    // An empty result is not kept as final: the next call asks again, while a filled list is
    // reused.
    if (m_systemBlockNames->isEmpty())
        *m_systemBlockNames = kav::BlockListOp(BlockListKind::System);
    return int(m_systemBlockNames->size());
}

QString CPublicData::GetSystemBlockName(int index) const
{
    // Gives an empty string before LoadSystemBlockNames has run, and also for an index outside the
    // list.
    return m_systemBlockNames ? m_systemBlockNames->value(index) : QString();
}

int CPublicData::FindBlocksOfStock(const StockRecord& stock, QStringList& names, const QString& section)
{
    names += kav::FindBlocksOfStock(stock.stockCode, section);
    return int(names.size());
}

void CPublicData::UpdateBlockDefinitions()
{
    kav::UpdateBlockDefinitions();
}

} // namespace kav
