/*
 * Keeps lists of information titles in files of fixed-size records, and fills such a list by
 * searching index data files. Each addition loads the whole list, leaves out what it already holds
 * and writes everything back, so no list stays in memory between calls. A search walks a folder,
 * filters the titles of each matching file by words or else by dates, and adds the hits through
 * the same append step.
 */
#include "datastore/info/info_index.h"

#include "datastore/store_paths.h"
#include "foundation/system/run_log.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDirIterator>

#include <algorithm>

namespace kav {

namespace {

// Stock and provider do not count, so an item found again under another provider is not added
// twice.
bool Contains(std::span<const InfoIndexRecord> records, const InfoTitleRecord& item)
{
    return std::ranges::any_of(records, [&](const InfoIndexRecord& record) {
        return record.item.date == item.date && record.item.time == item.time &&
               record.item.title.compare(item.title, Qt::CaseInsensitive) == 0;
    });
}

/// Adds those that are new; false when none was added.
bool AppendRecords(std::span<const InfoIndexRecord> records, const QString& path)
{
    std::vector<InfoIndexRecord> all = LoadInfoIndexFile(path);
    // Loading removes an empty file, so one that still exists but gave no records could not be
    // read or is not made of whole records. Refusing here keeps it from being overwritten by a new
    // list.
    if (path.isEmpty() || (all.empty() && FileExists(path)))
        return false;
    const std::size_t before = all.size();
    for (const InfoIndexRecord& record : records) {
        // `all` grows during the loop, so a duplicate within `records` is dropped as well.
        if (!Contains(all, record.item))
            all.push_back(record);
    }
    ByteWriter out;
    WriteRecords(out, all);
    return all.size() > before && SaveFile(path, out.Data());
}

/// The records that pass, in their order, up to the record at which the walk is stopped.
template <typename Pass>
std::vector<InfoTitleRecord> KeepWhile(std::vector<InfoTitleRecord> records, const std::stop_token& stop, Pass pass)
{
    std::vector<InfoTitleRecord> kept;
    for (InfoTitleRecord& record : records) {
        // A default `stop_token` has no stop state and never asks for a stop, so the whole list is
        // walked.
        if (stop.stop_requested())
            break;
        if (pass(record))
            kept.push_back(std::move(record));
    }
    return kept;
}

} // namespace

std::vector<InfoIndexRecord> LoadInfoIndexFile(const QString& path)
{
    const Result<QByteArray> content = ReadFile(path);
    // At 520 bytes a record, 1040 bytes give two records and 1041 give none. Zero bytes pass this
    // check and are dealt with next.
    if (!content || content->size() % InfoIndexRecord::kSize != 0)
        return {};
    if (content->isEmpty())
        RemoveFile(path);
    ByteReader in(*content);
    return ReadRecords<InfoIndexRecord>(in, in.Size() / InfoIndexRecord::kSize);
}

bool IsInInfoIndexFile(const InfoTitleRecord& item, const QString& path)
{
    return Contains(LoadInfoIndexFile(path), item);
}

bool AddToInfoIndexFile(const InfoIndexRecord& record, const QString& path)
{
    return AppendRecords({&record, 1}, path);
}

std::vector<InfoTitleRecord> FilterInfoRecordsByDate(std::vector<InfoTitleRecord> records, int firstDate, int lastDate,
                                                     std::stop_token stop)
{
    if (firstDate == 0 && lastDate == 0)
        return {};
    return KeepWhile(std::move(records), stop, [&](const InfoTitleRecord& record) {
        // With only one bound set, 0 to 20240131 also keeps undated records, whose date is 0,
        // while 20240101 to 0 keeps none.
        return record.date >= firstDate && record.date <= lastDate;
    });
}

std::vector<InfoTitleRecord> FilterInfoRecordsByWords(std::vector<InfoTitleRecord> records, const QStringList& words,
                                                      std::stop_token stop)
{
    // `all_of` is true for an empty list, so without this check every title would pass.
    if (words.isEmpty())
        return {};
    return KeepWhile(std::move(records), stop, [&](const InfoTitleRecord& record) {
        return std::ranges::all_of(words, [&](const QString& word) { return record.title.contains(word); });
    });
}

void SearchInfoFiles(const InfoSearch& search, std::stop_token stop)
{
    if (search.words.isEmpty() && search.firstDate == 0 && search.lastDate == 0)
        return;
    InfoProviderEntry provider = search.provider;
    provider.keyFormat = GetInfoKeyFormat(InfoKind::Special);
    QDirIterator files(ResolvePath(search.folder), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext() && !stop.stop_requested()) {
        const QString path = files.next();
        // `suffix` is the part after the last dot, without the dot: "a.b.idx" is compared as
        // ".idx".
        if (search.extension.compare('.' + files.fileInfo().suffix(), Qt::CaseInsensitive) != 0)
            continue;
        if (search.onFile)
            search.onFile(path);
        auto titles = GetInfoIndexRecords(ReadFile(path).ValueOr({}));
        titles = search.words.isEmpty()
                     ? FilterInfoRecordsByDate(std::move(titles), search.firstDate, search.lastDate, stop)
                     : FilterInfoRecordsByWords(std::move(titles), search.words, stop);
        std::vector<InfoIndexRecord> hits;
        for (const InfoTitleRecord& title : titles)
            hits.push_back({.item = title, .provider = provider});
        // Adding after each file means that a stopped search still leaves its hits, including
        // those from the file at which it stopped.
        if (!hits.empty())
            AppendRecords(hits, search.resultFile);
    }
}

bool RemoveFileWithLog(const QString& path, Removal removal)
{
    if (removal == Removal::Empty) {
        // The file stays in place with no bytes; the next `LoadInfoIndexFile` on it removes it.
        const auto file = OpenDataFile(path, DataFileMode::Existing);
        return file && file->resize(0);
    }
    if (path.isEmpty())
        return false;
    const bool removed = RemoveFile(path);
    if (!removed)
        LogError(log_module::kFoundation, "info_index.cpp", 901, path + "Cann't Remove!");
    return removed;
}

} // namespace kav
