#include "foundation/blocks/block_files.h"

#include "foundation/blocks/profile_files.h"
#include "foundation/blocks/user_folder.h"
#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/run_log.h"
#include "platform/bytes.h"
#include "platform/ini.h"
#include "platform/paths.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <new>
#include <unordered_set>
#include <utility>

namespace kav {
namespace {

constexpr qint32 kBlockHead = 888;
constexpr quint16 kOlderHead = 165;
constexpr int kOlderItemSize = 12;
constexpr char kSystemDefinitions[] = "block.def";
constexpr char kUserDefinitions[] = "UsrDefblock.def";

BlockHooks g_hooks;

QString BlockFolder()
{
    return GetDataPath(DataPathKind::Block);
}

QString FolderOfBlock(const QString& name)
{
    return name.trimmed() == kSelfBlockName ? GetOwnUserDir() : BlockFolder();
}

QString InFolder(const QString& folder, const QString& fileName)
{
    return ResolvePath(folder.endsWith('/') ? folder + fileName : folder + '/' + fileName);
}

QString MemberFilePath(const QString& name, const QString& folder)
{
    return IsSafeName(name.trimmed()) ? InFolder(folder, name.trimmed() + ".blk") : QString();
}

bool WriteMembers(const QString& path, const std::vector<StockCode>& stocks)
{
    ByteWriter out;
    out.I32(kBlockHead);
    for (const StockCode& stock : stocks)
        stock.Write(out);
    return SaveFile(path, out.Data()).Ok();
}

std::vector<StockCode> EachOnce(const std::vector<StockCode>& stocks)
{
    std::vector<StockCode> once;
    std::unordered_set<StockCode> seen;
    for (const StockCode& stock : stocks) {
        if (seen.insert(stock).second)
            once.push_back(stock);
    }
    return once;
}

/// A file cut short keeps its bytes beside it, and the stocks of its whole records take its place, so that the list
/// shows what could be read and the next save cannot lose the rest. Nothing when it cannot be moved.
std::optional<std::vector<StockCode>> KeepCutFile(const QString& path, std::vector<StockCode> stocks)
{
    const QString what = stocks.empty() ? QString("没有读出股票") : QString("读出%1只股票").arg(stocks.size());
    if (!SetDamagedFileAside(path, what) || !WriteMembers(path, stocks))
        return std::nullopt;
    return stocks;
}

/// Nothing for a file that cannot be understood, which must then not be written either.
std::optional<std::vector<StockCode>> ReadMembers(const QString& path)
{
    std::vector<StockCode> stocks;
    const qint64 size = FileSize(path);
    if (size <= 0)
        return stocks;
    if (size < qint64(sizeof kBlockHead))
        return KeepCutFile(path, {});
    const QByteArray content = ReadFile(path).ValueOr({});
    ByteReader in(content);
    const qint32 head = in.I32();
    if (head == kBlockHead) {
        const bool cut = in.Remaining() % StockCode::kSize != 0;
        try {
            stocks.reserve(std::size_t(in.Remaining() / StockCode::kSize));
        } catch (const std::bad_alloc&) {
            ReportError("memeroy out");
            return std::nullopt;
        }
        for (ByteReader item : in.RecordsUpTo(in.Remaining(), StockCode::kSize))
            stocks.push_back(StockCode::Read(item));
        return cut ? KeepCutFile(path, std::move(stocks)) : stocks;
    }
    // The older layout has no markets, so without a code table its conversion would lose every member.
    if (quint16(head) != kOlderHead) {
        ReportError("板块格式不对");
        ReportDamagedFile(path);
        return std::nullopt;
    }
    if (IsCodeTableEmpty())
        return std::nullopt;
    for (ByteReader item : in.RecordsUpTo(in.Remaining(), kOlderItemSize)) {
        StockCode code = StockCode::Read(item);
        code.marketType = kAnyMarket;
        if (const StockRecord* record = GetStockRecord(code))
            stocks.push_back(record->stockCode);
    }
    // One that cannot be written again stays as it is and lists nothing, so that it is converted on a later read.
    if (!WriteMembers(path, stocks))
        return std::nullopt;
    return stocks;
}

/// Whether the file starts with the head of the older layout, which the writers leave to the readers to convert.
bool HasOlderHead(const QString& path)
{
    const QByteArray content = ReadFile(path).ValueOr({});
    return content.size() > 2 && ByteReader(content).U16() == kOlderHead;
}

/// Appends the stocks that are not members yet, in their order; gives the number handed in.
int AppendMembers(const QString& path, const std::vector<StockCode>& stocks)
{
    if (HasOlderHead(path))
        return 0;
    std::optional<std::vector<StockCode>> members = ReadMembers(path);
    if (!members)
        return 0;
    std::unordered_set<StockCode> listed(members->begin(), members->end());
    const std::size_t before = members->size();
    for (const StockCode& stock : stocks) {
        if (listed.insert(stock).second)
            members->push_back(stock);
    }
    if (members->size() == before && FileSize(path) > 0)
        return int(stocks.size());
    return WriteMembers(path, *members) ? int(stocks.size()) : 0;
}

/// The first line of a merged "block.def" and of its copy; a "block.def" from the server has none.
QByteArray MergeStamp(const QByteArray& content)
{
    return content.startsWith(";merged ") ? content.left(content.indexOf('\n') + 1) : QByteArray();
}

} // namespace

QString GetBlockDefinitionPath(bool system)
{
    return InFolder(BlockFolder(), system ? kSystemDefinitions : kUserDefinitions);
}

QString GetBlockFilePath(const QString& name)
{
    return MemberFilePath(name, FolderOfBlock(name));
}

bool BlockFileExists(const QString& name)
{
    return FileExists(GetBlockFilePath(name));
}

QStringList BlockListOp(BlockListKind kind)
{
    QStringList names;
    if (kind == BlockListKind::System) {
        const auto definitions = IniFile(GetBlockDefinitionPath(true)).Snapshot();
        for (const QString& section : definitions->Sections()) {
            if (section != kUserBlockSection)
                names += definitions->Keys(section);
        }
        return names;
    }
    if (kind == BlockListKind::User) {
        names = IniFile(GetBlockDefinitionPath(false)).Keys(kUserBlockSection);
    } else {
        for (const QString& file : ListFiles(BlockFolder(), "*.blk")) {
            if (const QString name = file.section('.', 0, 0);
                file.count('.') == 1 && !name.isEmpty() && name != kScreeningBlockName)
                names << name;
        }
    }
    names.removeIf([](const QString& name) { return name.compare(kSelfBlockName, Qt::CaseInsensitive) == 0; });
    names.prepend(kSelfBlockName);
    return names;
}

bool IsUserBlockName(const QString& name)
{
    return BlockListOp(BlockListKind::User).contains(name, Qt::CaseInsensitive);
}

QStringList FindBlocksOfStock(const StockCode& stock, const QString& section)
{
    QStringList names = section.isEmpty()
                            ? BlockListOp(BlockListKind::Files)
                            : ReadProfileSection(section, GetBlockDefinitionPath(true), GetBlockDefinitionPath(false));
    names.removeDuplicates();
    names.removeIf([&](const QString& name) { return !IsStockInBlock(stock, name); });
    return names;
}

std::vector<StockCode> ReadBlockCodes(const QString& name)
{
    return ReadBlockCodes(name, FolderOfBlock(name));
}

std::vector<StockCode> ReadBlockCodes(const QString& name, const QString& folder)
{
    return ReadMembers(MemberFilePath(name, folder)).value_or(std::vector<StockCode>());
}

std::vector<const StockRecord*> LoadBlockStocks(const QString& name)
{
    return ReadBlockStocks(name, FolderOfBlock(name));
}

std::vector<const StockRecord*> ReadBlockStocks(const QString& name, const QString& folder)
{
    std::vector<const StockRecord*> records;
    for (const StockCode& code : ReadBlockCodes(name, folder)) {
        if (const StockRecord* record = GetStockRecord(code))
            records.push_back(record);
    }
    return records;
}

int ReadBlockFileStocks(std::vector<const StockRecord*>& stocks, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const std::vector<const StockRecord*> read = ReadBlockStocks(trimmed, BlockFolder());
    stocks.insert(stocks.end(), read.begin(), read.end());
    return int(read.size());
}

bool IsStockInBlock(const StockCode& stock, const QString& name)
{
    return std::ranges::count(ReadBlockCodes(name), stock) > 0;
}

static int ChangeBlock(const QString& name, const QString& path, const QString& definitionFolder, BlockOp op,
                       const BlockOpArgs& args)
{
    if (path.isEmpty())
        return 0;
    if (g_hooks.aboutToChange)
        g_hooks.aboutToChange();
    const QString definitions = InFolder(definitionFolder, args.system ? kSystemDefinitions : kUserDefinitions);
    const auto changeName = [&](KeyOp keyOp) { return ProfileKeyOp(name, args.section, definitions, keyOp); };
    switch (op) {
    case BlockOp::AddStocks:
        // The custom-stock block exists before its file does.
        if (!FileExists(path) && name != kSelfBlockName)
            return 0;
        return AppendMembers(path,
                             args.stocks.empty() && g_hooks.offeredStocks ? g_hooks.offeredStocks() : args.stocks);
    case BlockOp::AddStockArray: return AppendMembers(path, args.stocks);
    case BlockOp::Create: return (args.section.isEmpty() || changeName(KeyOp::Add)) && SaveFile(path, {});
    case BlockOp::Delete:
        // A list file that cannot be deleted does not keep the name registered.
        RemoveFile(path);
        return ProfileKeyOp(name, {}, InFolder(definitionFolder, kUserDefinitions), KeyOp::RemoveEverywhere);
    case BlockOp::Unregister: return !args.section.isEmpty() && changeName(KeyOp::Remove);
    case BlockOp::Register: return !args.section.isEmpty() && changeName(KeyOp::Add);
    case BlockOp::Replace: return WriteMembers(path, EachOnce(args.stocks));
    }
    return 0;
}

BlockHooks SetBlockHooks(BlockHooks hooks)
{
    return std::exchange(g_hooks, std::move(hooks));
}

int BlockFileOp(const QString& name, BlockOp op, const BlockOpArgs& args)
{
    return ChangeBlock(name.trimmed(), GetBlockFilePath(name), BlockFolder(), op, args);
}

int WriteBlockFile(const QString& name, const QString& folder, BlockOp op, const BlockOpArgs& args)
{
    return ChangeBlock(name.trimmed(), MemberFilePath(name, folder), folder, op, args);
}

void UpdateBlockDefinitions()
{
    MergeBlockDefinitions(BlockFolder());
}

void MergeBlockDefinitions(const QString& folder)
{
    const QString path = InFolder(folder, kSystemDefinitions);
    const Result<QByteArray> received = FileExists(path) ? ReadFile(path) : QByteArray();
    if (!received)
        return;
    const QByteArray oldStamp = MergeStamp(*received);
    const QByteArray copy = ReadFile(path + ".def").ValueOr({});
    // One merged before is merged again from the copy of the file as it came, so that the user's groups as they
    // stand now take the place of those of the last merge: a block taken out of "常用板块" leaves it.
    const bool mergedBefore = !oldStamp.isEmpty() && oldStamp == MergeStamp(copy);
    const QByteArray source = mergedBefore ? copy.mid(oldStamp.size()) : received->mid(oldStamp.size());

    IniDocument merged;
    for (const IniDocument& part :
         {IniDocument::Parse(source), *IniFile(InFolder(folder, kUserDefinitions)).Snapshot()}) {
        for (const QString& section : part.Sections()) {
            for (const QString& name : part.Keys(section))
                merged.Set(section, name, {});
        }
    }
    // The same sources give the same stamp, so that a merge that changes nothing leaves the files alone.
    const QByteArray content = merged.ToBytes();
    const QByteArray stamp =
        ";merged " + QCryptographicHash::hash(source + '\0' + content, QCryptographicHash::Md5).toHex() + "\r\n";
    const SaveOptions unlessSame{.onlyIfChanged = true};
    Status saved = SaveFile(path + ".def", QByteArray(stamp + source), unlessSame);
    if (saved)
        saved = SaveFile(path, QByteArray(stamp + content), unlessSame);
    if (saved)
        saved = SaveFile(InFolder(folder, "UsrblockInfo.dat"), {}, unlessSame);
    if (!saved) {
        const int osError = errno;
        LogError("Kelbrin", ".\\PublicData",
                 QString("File:%1, cause:%2, Oserror:%3").arg(path, saved.Reason()).arg(osError));
    }
}

bool IsBlockDefinitionMergedFrom(const QString& path, QByteArrayView received)
{
    const QByteArray copy = ReadFile(path + ".def").ValueOr({});
    const QByteArray stamp = MergeStamp(copy);
    return !stamp.isEmpty() && QByteArrayView(copy).sliced(stamp.size()) == received &&
           MergeStamp(ReadFile(path).ValueOr({})) == stamp;
}

} // namespace kav
