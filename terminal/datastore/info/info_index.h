#pragma once

#include "datastore/export.h"

#include "datastore/info/info_records.h"

#include <QStringList>

#include <functional>
#include <stop_token>

// Index files: favourites, search results and commentary lists. Safe on any thread.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// None for a file that is not made of whole records. An empty file is deleted.
std::vector<InfoIndexRecord> LoadInfoIndexFile(const QString& path);
/// Whether a record has the item's title, in any case, its date and its time.
bool IsInInfoIndexFile(const InfoTitleRecord& item, const QString& path);
/// False when the item is there already, or the file cannot be read or written.
bool AddToInfoIndexFile(const InfoIndexRecord& record, const QString& path);

/// Both dates included; none when both are 0. A stop ends the walk with the records found so far.
std::vector<InfoTitleRecord> FilterInfoRecordsByDate(std::vector<InfoTitleRecord> records, int firstDate, int lastDate,
                                                     std::stop_token stop = {});
/// The titles that hold every word; none without words. A stop ends the walk with the records found so far.
std::vector<InfoTitleRecord> FilterInfoRecordsByWords(std::vector<InfoTitleRecord> records, const QStringList& words,
                                                      std::stop_token stop = {});

struct InfoSearch {
    QString folder{};
    QString extension{}; ///< of the index data files, with its dot
    QStringList words{}; ///< when there are words, the dates do not count
    int firstDate = 0;
    int lastDate = 0;
    InfoProviderEntry provider{}; ///< its section, key and ini file are noted with each hit
    QString resultFile{};
    std::function<void(const QString& path)> onFile{}; ///< called on the searching thread
};

/// Searches the folder and all below it, and adds the hits to the result file.
void SearchInfoFiles(const InfoSearch& search, std::stop_token stop = {});

enum class Removal { Empty, Delete };
/// A failed delete goes to the run log.
bool RemoveFileWithLog(const QString& path, Removal removal);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
