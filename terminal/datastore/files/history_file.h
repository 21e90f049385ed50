#pragma once

#include "datastore/export.h"

#include "comm/records/ticks.h"

#include <QString>

KAV_DATASTORE_BEGIN_EXPORTS
class QFile;

namespace kav {

/// What a history file holds; the value is its version word.
enum class HistoryVersion : qint32 {
    OrderBooks = 20031001,
    Trend = 20031002, ///< each day with a summary
    Ticks = 20031003,
    TickSummary = 20031004,
    ShortSummary = 20031006,
};

/// The intraday records of one stock for up to 250 days: a header, a directory sorted by date, and each day's records
/// in one piece. Reading never creates or changes the file.
class CHisDataBaseFile {
public:
    struct Day {
        qint32 date = 0;
        QByteArray summary{}; ///< `HistoryVersion::Trend` only
        QByteArray records{};
    };

    CHisDataBaseFile(QString path, HistoryVersion version);

    /// `selector` is a date, or 0 for `today`, or -n for the n-th stored day before `today`.
    std::optional<Day> ReadEntry(qint32 selector, qint32 today, RecordWindow window = {}) const;
    /// Adds or replaces a day; a full file gives up its oldest. A file of another kind is started anew.
    bool WriteEntry(Day day) const;

private:
    struct Entry {
        qint32 date = 0;
        qint64 offset = 0;
        int count = 0;
        int reserved = 0; ///< how many records its place can hold
        QByteArray summary{};
    };
    struct Directory {
        quint32 created = 0;
        std::vector<Entry> entries{}; ///< only those whose records lie inside the file
    };

    qint64 RecordsStart() const;
    std::optional<Directory> Load(QFile& file) const;
    QByteArray Encode(const Directory& directory) const;

    QString m_path;
    HistoryVersion m_version;
    int m_capacity = 0;
    int m_recordSize = 0;
    int m_entrySize = 0;
};

} // namespace kav
KAV_DATASTORE_END_EXPORTS
