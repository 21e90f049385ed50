/*
 * Runs one job, an installation of day data or statements or an export, and returns everything the
 * user should know as one report text. For day data, ClassifyInstallSource either supplies a
 * reader for the path or lists the files behind it, and each listed file is then classified again
 * to get its own reader. Each reader is asked for the bars of the stocks in the market records,
 * and the bars found are merged into the local K-line files. A stop request ends the stock loop
 * and keeps the remaining files from being opened.
 */
#include "datastore/exchange/install.h"

#include "datastore/kline_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/statement_files.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/zip_library.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDirIterator>

namespace kav {

namespace {

constexpr char kUnknownFormat[] = "无法识别的数据格式!!!\r\n\r\n";
constexpr char kStopped[] = "被用户强制终止!!!\r\n\r\n";

// Returns the name as it is spelled on disk, which matters where file names are case-sensitive. If
// there is no such folder, the given name is used, so the result need not exist. The path ends in
// "/".
QString SubFolder(const QString& folder, const QString& name)
{
    for (const QString& found : ListFolders(folder)) {
        if (found.compare(name, Qt::CaseInsensitive) == 0)
            return folder + '/' + found + '/';
    }
    return folder + '/' + name + '/';
}

/// An exchange file may hold five-minute bars, whose dates are no yyyymmdd.
BarKind KindOfBars(const KLineRecord& bar)
{
    // The largest month-day-hour-minute key, 12312359, is still below 19000101, so such keys fall
    // to Minute5, while 20240105 is a Day.
    return bar.date >= 1900'01'01 && bar.date <= 9999'12'31 ? BarKind::Day : BarKind::Minute5;
}

class DayDataInstaller {
public:
    DayDataInstaller(const TransferProgress& progress, std::stop_token stop)
        : m_progress(progress), m_stop(std::move(stop))
    {}

    QString Install(const DayDataPackage& package)
    {
        m_scaleVolume = package.volumeInShares;
        const QString path = QDir::cleanPath(ResolvePath(package.path));
        // Archives and folders are listed first and opened entry by entry. Any other path gets no
        // list, so ClassifyInstallSource must give a reader for it directly.
        const bool listed = HasExtension(path, "zip") || IsZipFile(path) || FolderExists(path);
        int kind = 0;
        QStringList files;
        std::unique_ptr<DayDataReader> reader = ClassifyInstallSource(path, kind, listed ? &files : nullptr);
        // Reached for a single file of another kind, and for an archive that is empty or could not
        // be unpacked.
        if (!reader && files.isEmpty())
            m_report += kUnknownFormat;
        if (reader)
            InstallFile(*reader, path, path);
        const QString unpacked = UnpackFolder();
        for (const QString& file : files) {
            // Files from an archive are reported by their path inside it, without the folder they
            // were unpacked to.
            const QString name = file.startsWith(unpacked) ? file.mid(unpacked.size()) : file;
            int fileKind = 0;
            // Passing no list asks for a reader this time. After a stop, InstallFile returns at
            // once and unreadable entries are not reported either.
            if (const auto fileReader = ClassifyInstallSource(file, fileKind, nullptr))
                InstallFile(*fileReader, file, name);
            else if (!m_stopped)
                m_report += "打开文件 " + name + " 错误!!!\r\n\r\n";
        }
        return m_report;
    }

private:
    void InstallFile(DayDataReader& reader, const QString& path, const QString& name)
    {
        if (m_stopped)
            return;
        if (!reader.Open(path, m_progress, m_stop)) {
            m_report += "初始化文件 " + name + " 失败，请您确认磁盘空间是否够用!!!\r\n\r\n";
            if (m_progress)
                m_progress(0, 0, name);
            return;
        }
        m_report += "):安装文件 " + name + " 数据开始!!!\r\n\r\n";
        // A stop before the first stock is told without the blank line that ends a list of stocks.
        const bool begun = InstallStocks(reader);
        if (m_stopped)
            m_report += begun ? QString("\r\n") + kStopped : QString(kStopped);
        else
            m_report += "\r\n):安装文件 " + name + " 数据结束!!!\r\n\r\n";
    }

    /// Whether any stock was reached.
    bool InstallStocks(DayDataReader& reader)
    {
        // The loop goes over the known stocks, not over the contents of the package, so data for a
        // stock without a market record is not installed.
        const std::vector<const StockRecord*> records = CollectMarketRecords();
        qint64 done = 0;
        int number = 0;
        for (const StockRecord* record : records) {
            m_stopped = m_stop.stop_requested();
            if (m_stopped)
                return done > 0;
            // Works on a copy of the record; if none can be had, an empty record takes its place.
            const StockRecord stock = CopyStockRecord(record->stockCode).value_or(StockRecord());
            auto bars = reader.ReadDayRecords(stock.stockCode, GetPriceUnit(stock.stockCode));
            if (!bars.empty()) {
                if (m_scaleVolume)
                    ScaleKLineVolume(bars, 1000);
                // The first bar decides the kind for the whole batch, so a reader must not mix day
                // and minute bars for one stock. The volumes are scaled before this point because
                // the merge writes them to the store.
                const bool saved =
                    MergeIntoKLineFile({.baseKind = KindOfBars(bars.front()), .code = stock.stockCode}, bars);
                // Numbers only the stocks that had bars, whether or not they were saved, and
                // starts again at 0001 for each file.
                m_report += QString::asprintf(" %04i.股票 ", ++number) + stock.stockCode.GetTrimmedCode() + '-' +
                            stock.GetName() + (saved ? " 数据成功安装!\r\n" : " 数据安装失败!\r\n");
            }
            if (m_progress)
                m_progress(++done, std::ssize(records), stock.GetName());
        }
        return done > 0;
    }

    // Held by reference, so the callback must outlive the installer; InstallDataPackage uses the
    // installer within a single expression.
    const TransferProgress& m_progress;
    std::stop_token m_stop;
    QString m_report;
    bool m_stopped = false;
    bool m_scaleVolume = false;
};

QString InstallStatements(const QString& path, const TransferProgress& progress, std::stop_token stop)
{
    // Adapts the callback of the statement package, which has no name argument, by adding the
    // path.
    const auto onProgress = [&](qint64 done, qint64 total) {
        if (progress)
            progress(done, total, path);
    };
    return "操作:\r\n安装财务报表分析数据文件\r\n\r\n路径:\r\n" + path + "\r\n\r\n信息:\r\n" +
           FinanceStatmentFile::InstallPackage(path, onProgress, std::move(stop)).text + "\r\n\r\n";
}

} // namespace

QString UnpackFolder()
{
    // The closing "/" lets Install cut this folder off the front of a listed path as a plain
    // prefix.
    return ProgramPath("$&Temp^") + '/';
}

bool IsZipFile(const QString& path)
{
    QFile file(ResolvePath(path));
    // Recognises an archive by the signature of its first entry, whatever its extension. An
    // archive without entries begins differently and gives false.
    return FileExists(path) && file.open(QFile::ReadOnly) && file.read(4) == "PK\x03\x04";
}

bool UnzipTo(const QString& zipPath, const QString& folder)
{
    // Opened only to find out whether it can be read, and closed again before the library opens it
    // by path.
    QFile zip(ResolvePath(zipPath));
    if (!FileExists(zipPath) || !zip.open(QFile::ReadOnly) || !FolderExists(folder))
        return false;
    zip.close();
    return CZipLibrary().UnZip(zipPath, folder);
}

void ScaleKLineVolume(std::span<KLineRecord> records, int divisor)
{
    // With a divisor of 1000, 123456 becomes 123 and 999 becomes 0. The records are changed in
    // place, so a second call would scale them again. The divisor must not be 0, as the infinite
    // factor has no integer result.
    for (KLineRecord& record : records)
        record.volume = quint32(double(record.volume) * (1.0 / divisor));
}

std::unique_ptr<DayDataReader> ClassifyInstallSource(const QString& path, int& kind, QStringList* files)
{
    kind = 16;
    if (HasExtension(path, "zip") || IsZipFile(path)) {
        const QString folder = UnpackFolder();
        DeleteDirectoryTree(folder);
        // The list takes in everything found in the folder, so leftovers of an earlier archive
        // must be gone by now. If a step fails, the list stays empty and Install reports an
        // unknown format.
        if (files && CreateDirectories(folder) && UnzipTo(path, folder)) {
            for (QDirIterator found(folder, QDir::Files, QDirIterator::Subdirectories); found.hasNext();)
                *files += found.next();
            // The iterator promises no order; sorting fixes the order of installation.
            files->sort();
        }
        return nullptr;
    }
    for (const char* extension : {"dad", "dfx"}) {
        if (!HasExtension(path, extension))
            continue;
        if (files) {
            *files += path;
            return nullptr;
        }
        // The string_view makes this a comparison of text; two plain char pointers would be
        // compared by address.
        if (extension == std::string_view("dad"))
            return std::make_unique<CDadDayFile>();
        return std::make_unique<CDfxDayFile>();
    }
    if (!FolderExists(path)) {
        if (files)
            *files += path;
        else
            kind |= 0x6000;
        return nullptr;
    }
    if (!files) {
        kind |= 0x2000;
        return std::make_unique<DayFolderReader>();
    }
    // A "DATA" folder holds the day folders of both exchanges.
    const QString folder = QDir::cleanPath(path);
    // The case of the ending does not matter: "D:/kav/Data" lists the "DAY" folder under "shase"
    // and the one under "sznse". The chopped character is the "/" that SubFolder appends and would
    // otherwise add twice.
    if (folder.endsWith("DATA", Qt::CaseInsensitive)) {
        *files += SubFolder(SubFolder(folder, "shase").chopped(1), "DAY");
        *files += SubFolder(SubFolder(folder, "sznse").chopped(1), "DAY");
    } else {
        *files += folder;
    }
    return nullptr;
}

QString InstallDataPackage(const DataJob& job, const TransferProgress& progress, std::stop_token stop)
{
    QString report = "提示信息开始\r\n\r\n";
    // The report grows only when a job returns, so after an exception the messages the job had
    // gathered are lost and this one line stands in for them.
    try {
        if (const auto* days = std::get_if<DayDataPackage>(&job))
            report += DayDataInstaller(progress, stop).Install(*days);
        else if (const auto* statements = std::get_if<StatementPackage>(&job))
            report += InstallStatements(statements->path, progress, stop);
        else {
            // Each export gets a new builder, because the flag for dates taken from the files is
            // not cleared once it is set.
            CDfxFileBuilder builder;
            builder.SetProgressTarget(progress, stop);
            report += builder.BuildDfxFile(std::get<DfxBuildParams>(job));
        }
    } catch (const std::exception&) {
        report += "处理过程中出现异常错误,不能完整进行!!!\r\n\r\n";
    }
    return report + "提示信息终止\r\n\r\n";
}

} // namespace kav
