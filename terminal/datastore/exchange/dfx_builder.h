#pragma once

#include "datastore/export.h"

#include "datastore/exchange/day_files.h"

#include <set>
#include <unordered_map>
#include <unordered_set>

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

struct DfxBuildParams {
    int startDate = 0;
    /// From 10000000 on an end date; 1 to 9999999 a number of days; 0 for the dates of the first input file; below 0
    /// no dates.
    int dayCountOrEndDate = 0;
    QString outputPath{};
    bool minutes = false;            ///< five-minute bars in place of days
    std::vector<StockCode> stocks{}; ///< the range of stocks; none: every file of the folders
};

/// The head of a ".dfx" file.
struct DfxFileHeader {
    qint32 magic = dfx::kMagic;
    quint32 created = 0; ///< seconds since 1970
    qint32 fileCount = 0;
    qint32 formatWord = 4000;
};

/// The block of one stock in a ".dfx" file.
struct DfxStockBlock {
    StockCode code{};
    QByteArray records{}; ///< `DfxRecord`s
};

/// Packs the K-line files of Shanghai and Shenzhen into one ".dfx" exchange file, for one generation. Meant for a
/// worker thread.
class CDfxFileBuilder {
public:
    CDfxFileBuilder() = default;
    virtual ~CDfxFileBuilder() = default;

    /// Where the notices of the generation go, and the stop that the user can ask for between stocks.
    void SetProgressTarget(TransferProgress progress, std::stop_token stop = {});

    /// The result text for the user.
    QString BuildDfxFile(const DfxBuildParams& params);

    void SetPaths(const QString& dataRoot, const QString& outputPath);
    int CollectInputFiles(bool minutes, const std::vector<StockCode>& stocks = {});
    int CollectMarketFiles(const QString& folder, MarketType market, bool minutes,
                           const std::vector<StockCode>& stocks);
    std::vector<int> BuildDateList(int startDate, int dayCountOrEndDate);
    QString BuildDates(std::vector<int>& dates, bool minutes);
    QString BuildOneDate(int date, bool minutes);
    /// The bars of the date in the file, as `DfxRecord`s; with `dates` and dates taken from the file, every date of
    /// the file that the list lacks is added to it.
    QByteArray ReadDayFileRecords(int date, const QString& path, bool minutes, std::vector<int>* dates);

    static bool WriteFileHeader(QFile& file, const DfxFileHeader& header);
    static bool WriteStockBlock(const DfxStockBlock& block, QFile& file);
    /// The text after the last "/", else after the last "\".
    static QString FileNamePart(const QString& path);

    const QStringList& InputFiles() const { return m_inputFiles; }
    const DfxFileHeader& Header() const { return m_header; }

private:
    enum class Outcome { Done, Stopped, Failed };

    /// The blocks of all input files into the open file; whether any file gave data.
    Outcome WriteBlocks(QFile& file, const std::function<QByteArray(const QString& path)>& records, bool& anyData);
    void Notify(qint64 done) const;
    QString FailureText() const;

    TransferProgress m_progress;
    std::stop_token m_stop;
    QString m_dataRoot;
    QString m_outputPath;
    QStringList m_inputFiles;                         ///< Shanghai first
    std::set<std::pair<MarketType, QString>> m_taken; ///< by exchange and code
    DfxFileHeader m_header;
    int m_shanghaiCount = 0;
    int m_shenzhenCount = 0;
    bool m_datesFromFile = false;

    /// The file that was read last.
    struct ReadFile {
        QString path{};
        QByteArray content{};
        std::unordered_map<quint32, qint64> firstOfDate{}; ///< offset of the first record of each date
        qint64 scanned = 0;                                ///< how far the dates have joined the list
    } m_read;
    std::unordered_set<int> m_listedDates; ///< the dates of the list that the files add to
};

} // namespace kav
KAV_DATASTORE_END_EXPORTS
