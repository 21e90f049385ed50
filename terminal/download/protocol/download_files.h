#pragma once

#include "download/export.h"

#include "download/protocol/download_packets.h"

#include <QStringList>

// What a download writes: K-line files, merged or replaced, and the day's market files with their installation.
// Meant for the download's worker; every file is replaced whole by write-and-rename.
KAV_DOWNLOAD_BEGIN_EXPORTS
namespace kav {

/// Reverses the byte order of each of the first eight 32-bit words of every whole 40-byte record; the last eight
/// bytes of each stay.
void SwapKLineRecordBytes(QByteArray& records);

/// Old and new records by their dates (the first field, unsigned): the new ones replace the old ones of their date
/// range. Nothing when either list is empty or the new ones end before they begin.
std::optional<std::vector<QByteArrayView>> MergeDownloadedRecords(QByteArrayView oldRecords, QByteArrayView newRecords);

struct SaveOutcome {
    bool written = false;
    QString path{};
    QString error{}; ///< for the user; empty when the answer was simply not for a file
};

struct KLineSaveOptions {
    /// With a trailing separator or without; empty for the folders of the local store.
    QString afterCloseFolder{};
    bool swapBytes = false; ///< "转换到 SUN-Linux 数据结构"
};

/// The file that a K-line answer goes to; empty for a period that has no file.
QString KLineDownloadPath(const KLineDownload& answer, const KLineSaveOptions& options);

/// Operation 1: the bars replace the file (history intraday too).
SaveOutcome SaveKLine(const KLineDownload& answer, const KLineSaveOptions& options);
/// Operation 8: the bars go into the file by date. A file whose length is no multiple of 40 is replaced.
SaveOutcome SaveMergedKLine(const KLineDownload& answer, const KLineSaveOptions& options);

/// Writes the file into the folder; nothing for an empty file.
SaveOutcome SaveTodayFile(const TodayFile& file, const QString& folder);

/// The nine files of a market's day, and whether they are there and whole.
struct TodayFileCheck {
    bool complete = false;
    QStringList names{}; ///< name and extension of all nine
    qint64 realSize = 0;
    QString tickPath{};
};
TodayFileCheck CheckTodayFiles(const QString& folder, MarketType market);

/// One 14008-byte record for each 112 bytes of the real file, zero but for -1 at offset 4.
bool CreateTickFile(qint64 realSize, const QString& tickPath);

struct InstallOutcome {
    bool installed = false;
    QString status{};
    QString message{}; ///< for a message box; empty for none
};
/// Checks the files of the market in the temporary folder, makes its tick file and copies all nine into the today's
/// folder; with at least six copied the market is installed and the copied ones leave the temporary folder.
InstallOutcome InstallTodayFiles(const QString& temporaryFolder, const QString& todayFolder, MarketType market);

} // namespace kav
KAV_DOWNLOAD_END_EXPORTS
