#include "foundation/system/block_convert.h"

#include "foundation/blocks/block_files.h"
#include "foundation/markets/stock_code.h"
#include "foundation/settings/data_paths.h"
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

/// A block that cannot be written is left out and named in the run log.
void WriteBlock(const QString& folder, const QString& name, const QString& range, const RecordRange& items)
{
    if (range.isEmpty() || !IsSafeName(name)) {
        Refuse("Read blocks " + name + " fail...");
        return;
    }
    const QStringList parts = SplitString(range, ",");
    if (parts.size() != 2)
        return;
    const qint64 first = LeadingInt(parts[0]);
    const qint64 count = LeadingInt(parts[1]);
    if (first < 0 || count < 0 || first + count > items.size()) {
        Refuse("Read blocks " + name + " fail...");
        return;
    }
    ByteWriter out;
    out.I32(kBlockFileMark);
    for (qint64 i = first; i < first + count; ++i)
        out.Bytes(items[i].Bytes(StockCode::kSize));
    const QString path = folder + name + ".blk";
    if (!SaveFile(path, out.Data(), {.flushToDisk = false, .onlyIfChanged = true}))
        Refuse("Open file : " + path + " fail...");
}

/// The definitions as the block files will be named: a double quote becomes a single one, and a name that would
/// leave the folder is dropped.
void NameBlocksForFiles(IniDocument& definition)
{
    for (const QString& group : definition.Sections()) {
        for (const auto& [key, range] : definition.Entries(group)) {
            const QString name = QString(key).replace('"', '\'');
            if (name == key && IsSafeName(name))
                continue;
            definition.RemoveKey(group, key);
            if (IsSafeName(name))
                definition.Set(group, name, range);
        }
    }
}

/// "block.def" in the folder, unless it is the merge of these very definitions already.
bool SaveDefinitions(const QString& folder, const QString& source, const IniDocument& definition)
{
    const QString target = folder + "block.def";
    // A definition that was merged with the user's blocks keeps the one it was made from beside it.
    const QByteArray definitions = definition.ToBytes();
    if (IsBlockDefinitionMergedFrom(target, definitions))
        return true;
    if (!SaveFile(target, definitions, {.onlyIfChanged = true}))
        return Refuse("Copy File : " + source + " to " + target + " Fail...");
    // The user's groups are merged in at once: the windows that list the groups read this file alone.
    MergeBlockDefinitions(folder);
    return true;
}

} // namespace

bool ConvertSystemBlocks(const BlockConversion& job, std::stop_token stop)
{
    const Result<QByteArray> definitionText = ReadFile(job.definitionFile);
    if (!definitionText || !FileExists(job.dataFile))
        return false;
    IniDocument definition = IniDocument::Parse(*definitionText);
    if (definition.Sections().isEmpty())
        return false;
    const QString folder = job.targetFolder.endsWith('/') ? job.targetFolder : job.targetFolder + '/';
    if (!CreateDirectories(folder))
        return false;
    // The definitions are in place before the data is read, as they are when the data cannot be.
    NameBlocksForFiles(definition);
    if (!SaveDefinitions(folder, job.definitionFile, definition))
        return false;

    const Result<QByteArray> data = ReadFile(job.dataFile);
    if (!data)
        return Refuse("Open File : " + job.dataFile + " Fail ...");
    if (data->size() % kOldItemSize != 0)
        return Refuse("Block data file read fail...");
    const RecordRange items(*data, kOldItemSize);
    for (const QString& group : definition.Sections()) {
        for (const auto& [name, range] : definition.Entries(group)) {
            if (stop.stop_requested())
                return false;
            WriteBlock(folder, name, range, items);
        }
    }
    return true;
}

} // namespace kav
