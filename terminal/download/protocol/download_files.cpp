/*
 * Turns download answers into files: K-line records that replace or merge into a stored file, and
 * a market's day files, which are saved, checked and copied into place. Both K-line savers take
 * their path from KLineDownloadPath, let BrokenAnswer refuse the data before anything is written,
 * and report through Saved. SaveTodayFile has to fill the temporary folder before
 * InstallTodayFiles runs. Nothing is kept in memory between calls; the files are the only shared
 * state.
 */
#include "download/protocol/download_files.h"

#include "datastore/kline_files.h"
#include "datastore/store_paths.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <algorithm>

namespace kav {
namespace {

constexpr int kRecordSize = KLineRecord::kFileSize;
constexpr int kSwappedWords = 8;
constexpr qint64 kRealRecordSize = 112;
constexpr qint64 kTickRecordSize = 14008;

std::uint32_t DateOf(QByteArrayView record)
{
    return ByteReader(record).U32();
}

// The views point into the caller's buffer, which must outlive them. A partial record at the end
// is left out: 100 bytes give two views, at 0 and 40.
std::vector<QByteArrayView> SplitRecords(QByteArrayView records)
{
    std::vector<QByteArrayView> out;
    out.reserve(size_t(records.size() / kRecordSize));
    for (qsizetype at = 0; at + kRecordSize <= records.size(); at += kRecordSize)
        out.push_back(records.sliced(at, kRecordSize));
    return out;
}

std::optional<DataFileKind> FileKindOf(DownloadPeriod period)
{
    switch (period) {
    case DownloadPeriod::Day: return DataFileKind::Day;
    case DownloadPeriod::Minute5: return DataFileKind::Minute5;
    case DownloadPeriod::Minute1: return DataFileKind::Minute1;
    case DownloadPeriod::HistoryTrend: return DataFileKind::Trend;
    default: return std::nullopt;
    }
}

// An empty folder stays empty, because a lone '/' would turn a relative path into one from the
// root.
QString WithSeparator(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith('/') || folder.endsWith('\\') ? folder : folder + '/';
}

// Makes a deep copy, so the caller can swap bytes in it without touching the answer.
QByteArray WholeRecords(QByteArrayView data)
{
    return data.first(data.size() - data.size() % kRecordSize).toByteArray();
}

/// Why the bars of an answer may not take the place of a file's, or nothing when they may: an answer cut short or
/// not made of whole records, or bars that the store would drop as impossible.
std::optional<QString> BrokenAnswer(const KLineDownload& answer)
{
    if (answer.cutShort)
        return QString("数据没有收全");
    // Has to precede SplitRecords, which would skip a partial tail without a word.
    if (answer.data.size() % kRecordSize != 0)
        return QString("长度不是整条记录");
    // History intraday records hold minutes of a day, not bars.
    if (answer.period == DownloadPeriod::HistoryTrend)
        return std::nullopt;
    std::vector<KLineRecord> bars;
    bars.reserve(size_t(answer.data.size() / kRecordSize));
    for (QByteArrayView record : SplitRecords(answer.data)) {
        ByteReader in(record);
        bars.push_back(KLineRecord::ReadFile(in));
    }
    const std::size_t count = bars.size();
    // One dropped bar refuses the whole answer: 240 bars in and 239 out leave the file as it was.
    // The count is taken earlier because bars is moved from here.
    if (DropImpossibleBars(std::move(bars)).size() != count)
        return QString("有不可能的K线");
    return std::nullopt;
}

SaveOutcome Refused(const QString& path, const QString& reason)
{
    return {.path = path, .error = "下载的数据有误（" + reason + "），原文件没有改动：" + path};
}

SaveOutcome Saved(const QString& path, const Status& status)
{
    if (status)
        return {.written = true, .path = path};
    return {.path = path, .error = "文件不能够保存：" + path + "（" + status.Reason() + "）"};
}

// The nine files of a market's day; the first six must be there.
constexpr const char* kTodayKinds[] = {"real",  "bourseinfo", "trend", "stockinfo", "initinfo",
                                       "other", "tick",       "cdp",   "broker"};
// Used twice: CheckTodayFiles takes it as the length of the leading part of kTodayKinds that must
// exist, so the order of that table matters, and InstallTodayFiles as the least number of copies.
constexpr int kRequiredTodayFiles = 6;

} // namespace

void SwapKLineRecordBytes(QByteArray& records)
{
    for (qsizetype at = 0; at + kRecordSize <= records.size(); at += kRecordSize) {
        for (int word = 0; word < kSwappedWords; ++word)
            std::reverse(records.begin() + at + word * 4, records.begin() + at + word * 4 + 4);
    }
}

// Compares dates only and relies on both lists being in ascending order. The result holds views
// into both inputs, so neither buffer may change or go away while it is in use.
std::optional<std::vector<QByteArrayView>> MergeDownloadedRecords(QByteArrayView oldRecords, QByteArrayView newRecords)
{
    const std::vector<QByteArrayView> old = SplitRecords(oldRecords);
    const std::vector<QByteArrayView> fresh = SplitRecords(newRecords);
    if (old.empty() || fresh.empty())
        return std::nullopt;
    const std::uint32_t firstNew = DateOf(fresh.front());
    const std::uint32_t lastNew = DateOf(fresh.back());
    if (lastNew < firstNew)
        return std::nullopt;
    std::vector<QByteArrayView> merged;
    merged.reserve(old.size() + fresh.size());
    // The comparisons are strict, so a shared date falls through to the last branch: old 5 to 9
    // with new 9 to 12 keeps old 5 to 8 and takes 9 from the new records.
    if (lastNew < DateOf(old.front())) {
        merged = fresh;
        merged.insert(merged.end(), old.begin(), old.end());
    } else if (DateOf(old.back()) < firstNew) {
        merged = old;
        merged.insert(merged.end(), fresh.begin(), fresh.end());
    } else {
        // Old records inside the new range go even where the new list has no such date: old 10,
        // 11, 12, 13 with new 11, 13 gives 10, 11, 13.
        std::ranges::copy_if(old, std::back_inserter(merged),
                             [&](QByteArrayView record) { return DateOf(record) < firstNew; });
        merged.insert(merged.end(), fresh.begin(), fresh.end());
        std::ranges::copy_if(old, std::back_inserter(merged),
                             [&](QByteArrayView record) { return DateOf(record) > lastNew; });
    }
    return merged;
}

QString KLineDownloadPath(const KLineDownload& answer, const KLineSaveOptions& options)
{
    const std::optional<DataFileKind> kind = FileKindOf(answer.period);
    const bool merge = answer.operation == DownloadOperation::Merge;
    // History intraday files can be replaced but not merged; the empty path makes the savers
    // return a blank outcome without an error.
    if (!kind || (merge && *kind == DataFileKind::Trend))
        return {};
    DataPathOptions path{.form = CodeForm::WithFolder};
    // The after-close folder is a root with a folder for each market, as the store's own.
    if (!options.afterCloseFolder.isEmpty())
        path.root = WithSeparator(options.afterCloseFolder) + GetMarketClassName(answer.stock.marketType) + '/';
    // Futures files go by the short form of the contract, as the store reads them.
    const StockCode code = ConvertFuturesCode(answer.stock).value_or(answer.stock);
    return BuildDataFilePath(code, *kind, path);
}

SaveOutcome SaveKLine(const KLineDownload& answer, const KLineSaveOptions& options)
{
    const QString path = answer.data.isEmpty() ? QString() : KLineDownloadPath(answer, options);
    if (path.isEmpty())
        return {};
    if (const std::optional<QString> broken = BrokenAnswer(answer))
        return Refused(path, *broken);
    // Swapping comes after BrokenAnswer, which reads the bars in the byte order they arrived in.
    QByteArray fresh = WholeRecords(answer.data);
    if (options.swapBytes)
        SwapKLineRecordBytes(fresh);
    return Saved(path, SaveFile(path, fresh, {.flushToDisk = false}));
}

SaveOutcome SaveMergedKLine(const KLineDownload& answer, const KLineSaveOptions& options)
{
    const QString path = answer.data.isEmpty() ? QString() : KLineDownloadPath(answer, options);
    if (path.isEmpty())
        return {};
    if (const std::optional<QString> broken = BrokenAnswer(answer))
        return Refused(path, *broken);
    const QByteArray fresh = WholeRecords(answer.data);
    if (!FileExists(path))
        return Saved(path, SaveFile(path, fresh, {.flushToDisk = false}));
    const Result<QByteArray> old = ReadFile(path);
    // An existing file that cannot be read is reported, not overwritten, so its stored bars are
    // not lost to a shorter download.
    if (!old)
        return {.path = path, .error = "文件不能够读取：" + path + "（" + old.Reason() + "）"};
    // A file that is not made of whole records is replaced, and none of its old tail stays.
    if (old->isEmpty() || old->size() % kRecordSize != 0)
        return Saved(path, SaveFile(path, fresh, {.flushToDisk = false}));
    const std::optional<std::vector<QByteArrayView>> merged = MergeDownloadedRecords(*old, fresh);
    // Both lists hold records by now, so this means the last new date lies before the first. The
    // file stays as it is, and the outcome has a path but no error.
    if (!merged)
        return {.path = path};
    QByteArray content;
    content.reserve(qsizetype(merged->size()) * kRecordSize);
    for (QByteArrayView record : *merged)
        content.append(record);
    return Saved(path, SaveFile(path, content, {.flushToDisk = false}));
}

SaveOutcome SaveTodayFile(const TodayFile& file, const QString& folder)
{
    // The name is joined to the folder unchanged, so it has to pass this check first; failing it
    // gives the same blank outcome as empty data.
    if (file.data.isEmpty() || !IsSafeName(file.name))
        return {};
    const QString path = WithSeparator(folder) + file.name;
    return Saved(path, SaveFile(path, file.data, {.flushToDisk = false}));
}

TodayFileCheck CheckTodayFiles(const QString& folder, MarketType market)
{
    const QString base = WithSeparator(folder) + GetMarketClassName(market) + '-';
    // The market number in hexadecimal: 4352 gives ".1100".
    const QString extension = '.' + QString::number(market, 16);
    const auto pathOf = [&](const char* kind) { return base + kind + extension; };
    TodayFileCheck check;
    for (int i = 0; i < kRequiredTodayFiles; ++i) {
        if (!FileExists(pathOf(kTodayKinds[i])))
            return check;
    }
    // Lists the optional files whether or not they exist; InstallTodayFiles skips the missing
    // ones.
    for (const char* kind : kTodayKinds)
        check.names += QFileInfo(pathOf(kind)).fileName();
    const auto sizeOf = [&](const char* kind) { return std::max<qint64>(FileSize(pathOf(kind)), 0); };
    check.realSize = sizeOf("real");
    check.tickPath = pathOf("tick");
    const auto whole = [](qint64 size, qint64 record) { return size > 0 && size % record == 0; };
    // A size passes when it is a positive multiple of its record: 336 bytes of "real" are three
    // records, 300 are refused. The max with 0 above makes a negative size fail here too.
    check.complete = sizeOf("trend") > 0 && whole(check.realSize, kRealRecordSize) && whole(sizeOf("stockinfo"), 712) &&
                     whole(sizeOf("initinfo"), 32) && whole(sizeOf("other"), 24);
    return check;
}

// A real file of 336 bytes holds 3 records, so the tick file gets 3 * 14008 = 42024 bytes.
bool CreateTickFile(qint64 realSize, const QString& tickPath)
{
    if (realSize < kRealRecordSize || realSize % kRealRecordSize != 0)
        return false;
    QByteArray record(kTickRecordSize, '\0');
    record.replace(4, 4, ByteWriter().I32(-1).Data());
    QByteArray content;
    content.reserve(realSize / kRealRecordSize * kTickRecordSize);
    for (qint64 i = 0; i < realSize / kRealRecordSize; ++i)
        content.append(record);
    return bool(SaveFile(tickPath, content, {.flushToDisk = false}));
}

InstallOutcome InstallTodayFiles(const QString& temporaryFolder, const QString& todayFolder, MarketType market)
{
    const TodayFileCheck check = CheckTodayFiles(temporaryFolder, market);
    if (!check.complete) {
        const QString text = QString("[%1] 文件下载不完整，需要重新下载...").arg(GetMarketClassName(market));
        return {.status = text, .message = text};
    }
    // Runs before the copy loop so that the new tick file is copied with the others; it takes the
    // place of one already at that path.
    CreateTickFile(check.realSize, check.tickPath);
    if (check.names.isEmpty())
        return {.status = "没有下载完成"};
    // Six copies install the market. A file that could not be copied stays where it came, so that it can be copied
    // by hand; with fewer than six none leaves the temporary folder.
    QStringList copied;
    for (const QString& name : check.names) {
        const QString from = WithSeparator(temporaryFolder) + name;
        if (!FileExists(from))
            continue;
        const Result<QByteArray> content = ReadFile(from);
        // The list keeps source paths, since those are what gets removed once enough copies have
        // succeeded.
        if (content && SaveFile(WithSeparator(todayFolder) + name, *content))
            copied += from;
    }
    if (copied.size() < kRequiredTodayFiles)
        return {.status = "文件复制错误，请手工复制！"};
    for (const QString& path : copied)
        RemoveFile(path);
    return {.installed = true, .status = "复制文件..."};
}

} // namespace kav
