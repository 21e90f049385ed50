#include "foundation/system/block_convert.h"

#include "foundation/blocks/block_files.h"
#include "foundation/markets/stock_code.h"
#include "foundation/system/run_log.h"
#include "foundation/system/text_utils.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/ini_document.h"
#include "platform/numbers.h"
#include "platform/paths.h"

namespace kav {

namespace {

constexpr int kOldItemSize = 12;
constexpr int kBlockFileMark = 888;

bool Refuse(const QString& reason)
{
    LogError("FOUNDATION", "BlockConvert", reason);
    return false;
}

/// False when the block cannot be offered to the user.
bool WriteBlock(const QString& folder, const QString& name, const QString& range, const RecordRange& items)
{
    if (range.isEmpty() || !IsSafeName(name))
        return Refuse("Read blocks " + name + " fail...");
    const QStringList parts = SplitString(range, ",");
    if (parts.size() != 2)
        return true;
    const qint64 first = LeadingInt(parts[0]);
    const qint64 count = LeadingInt(parts[1]);
    if (first < 0 || count < 0 || first + count > items.size())
        return Refuse("Read blocks " + name + " fail...");
    ByteWriter out;
    out.I32(kBlockFileMark);
    for (qint64 i = first; i < first + count; ++i)
        out.Bytes(items[i].Bytes(StockCode::kSize));
    const QString path = folder + name + ".blk";
    return SaveFile(path, out.Data(), {.flushToDisk = false, .onlyIfChanged = true}).Ok() ||
           Refuse("Open file : " + path + " fail...");
}

} // namespace

bool ConvertSystemBlocks(const BlockConversion& job, std::stop_token stop)
{
    const Result<QByteArray> definitionText = ReadFile(job.definitionFile);
    if (!definitionText || !FileExists(job.dataFile))
        return false;
    const Result<QByteArray> data = ReadFile(job.dataFile);
    if (!data)
        return Refuse("Open File : " + job.dataFile + " Fail ...");
    if (data->size() % kOldItemSize != 0)
        return Refuse("Block data file read fail...");
    IniDocument definition = IniDocument::Parse(*definitionText);
    if (definition.Sections().isEmpty())
        return false;

    const QString folder = job.targetFolder.endsWith('/') ? job.targetFolder : job.targetFolder + '/';
    const RecordRange items(*data, kOldItemSize);
    for (const QString& group : definition.Sections()) {
        for (const auto& [key, range] : definition.Entries(group)) {
            if (stop.stop_requested())
                return false;
            const QString name = QString(key).replace('"', '\'');
            const bool usable = WriteBlock(folder, name, range, items);
            if (name != key || !IsSafeName(name))
                definition.RemoveKey(group, key);
            if (name != key && usable)
                definition.Set(group, name, range);
        }
    }
    const QString target = folder + "block.def";
    // A definition that was merged with the user's blocks keeps the one it was made from beside it.
    const QByteArray definitions = definition.ToBytes();
    if (IsBlockDefinitionMergedFrom(target, definitions))
        return true;
    if (!SaveFile(target, definitions, {.onlyIfChanged = true}))
        return Refuse("Copy File : " + job.definitionFile + " to " + target + " Fail...");
    // The user's groups are merged in at once: the windows that list the groups read this file alone.
    MergeBlockDefinitions(folder);
    return true;
}

} // namespace kav
