#include "datastore/exchange/install.h"

#include "datastore/kline_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/statement_files.h"
#include "foundation/system/zip_library.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDirIterator>
#include <QTemporaryDir>

namespace kav {

namespace {

constexpr char kUnknownFormat[] = "无法识别的数据格式!!!\r\n\r\n";
constexpr char kStopped[] = "被用户强制终止!!!\r\n\r\n";

std::unique_ptr<DayDataReader> MakeReader(const QString& path)
{
    if (HasExtension(path, "dad"))
        return std::make_unique<CDadDayFile>();
    if (HasExtension(path, "dfx"))
        return std::make_unique<CDfxDayFile>();
    if (FolderExists(path))
        return std::make_unique<DayFolderReader>();
    return nullptr;
}

QString SubFolder(const QString& folder, const QString& name)
{
    for (const QString& found : ListFolders(folder)) {
        if (found.compare(name, Qt::CaseInsensitive) == 0)
            return folder + '/' + found;
    }
    return folder + '/' + name;
}

/// An exchange file may hold five-minute bars, whose dates are no yyyymmdd.
BarKind KindOfBars(const KLineRecord& bar)
{
    return bar.date >= 1900'01'01 && bar.date <= 9999'12'31 ? BarKind::Day : BarKind::Minute5;
}

class DayDataInstaller {
public:
    DayDataInstaller(const TransferProgress& progress, std::stop_token stop)
        : m_progress(progress), m_stop(std::move(stop))
    {}

    QString Install(const QString& source)
    {
        const QString path = QDir::cleanPath(ResolvePath(source));
        if (HasExtension(path, "zip") || IsZipFile(path)) {
            InstallArchive(path);
        } else if (FolderExists(path) && path.endsWith("DATA", Qt::CaseInsensitive)) {
            for (const char* exchange : {"shase", "sznse"})
                InstallFile(SubFolder(SubFolder(path, exchange), "DAY"));
        } else if (MakeReader(path)) {
            InstallFile(path);
        } else {
            m_report += kUnknownFormat;
        }
        return m_report;
    }

private:
    void InstallArchive(const QString& path)
    {
        const QTemporaryDir folder;
        if (!folder.isValid() || !CZipLibrary().UnZip(path, folder.path())) {
            m_report += "打开文件 " + path + " 错误!!!\r\n\r\n";
            return;
        }
        QStringList members;
        for (QDirIterator files(folder.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
            members += files.next();
        members.sort();
        if (members.isEmpty())
            m_report += kUnknownFormat;
        for (const QString& member : members)
            InstallFile(member, QDir(folder.path()).relativeFilePath(member));
    }

    void InstallFile(const QString& path) { InstallFile(path, path); }

    void InstallFile(const QString& path, const QString& name)
    {
        if (m_stopped)
            return;
        const auto reader = MakeReader(path);
        if (!reader) {
            m_report += "打开文件 " + name + " 错误!!!\r\n\r\n";
        } else if (!reader->Open(path, m_progress, m_stop)) {
            m_report += "初始化文件 " + name + " 失败，请您确认磁盘空间是否够用!!!\r\n\r\n";
        } else {
            m_report += "):安装文件 " + name + " 数据开始!!!\r\n\r\n";
            // A stop before the first stock is told without the blank line that ends a list of stocks.
            const bool begun = InstallStocks(*reader);
            if (m_stopped)
                m_report += begun ? QString("\r\n") + kStopped : QString(kStopped);
            else
                m_report += "\r\n):安装文件 " + name + " 数据结束!!!\r\n\r\n";
        }
    }

    /// Whether any stock was reached.
    bool InstallStocks(DayDataReader& reader)
    {
        const std::vector<const StockRecord*> records = CollectMarketRecords();
        qint64 done = 0;
        int number = 0;
        for (const StockRecord* record : records) {
            m_stopped = m_stop.stop_requested();
            if (m_stopped)
                return done > 0;
            const StockRecord stock = CopyStockRecord(record->stockCode).value_or(StockRecord());
            const auto bars = reader.ReadDayRecords(stock.stockCode, GetPriceUnit(stock.stockCode));
            if (!bars.empty()) {
                const bool saved =
                    MergeIntoKLineFile({.baseKind = KindOfBars(bars.front()), .code = stock.stockCode}, bars);
                m_report += QString::asprintf(" %04i.股票 ", ++number) + stock.stockCode.GetTrimmedCode() + '-' +
                            stock.GetName() + (saved ? " 数据成功安装!\r\n" : " 数据安装失败!\r\n");
            }
            if (m_progress)
                m_progress(++done, std::ssize(records), stock.GetName());
        }
        return done > 0;
    }

    const TransferProgress& m_progress;
    std::stop_token m_stop;
    QString m_report;
    bool m_stopped = false;
};

QString InstallStatements(const QString& path, const TransferProgress& progress, std::stop_token stop)
{
    const auto onProgress = [&](qint64 done, qint64 total) {
        if (progress)
            progress(done, total, path);
    };
    return "操作:\r\n安装财务报表分析数据文件\r\n\r\n路径:\r\n" + path + "\r\n\r\n信息:\r\n" +
           FinanceStatmentFile::InstallPackage(path, onProgress, std::move(stop)).text + "\r\n\r\n";
}

} // namespace

bool IsZipFile(const QString& path)
{
    QFile file(ResolvePath(path));
    return FileExists(path) && file.open(QFile::ReadOnly) && file.read(4) == "PK\x03\x04";
}

QString InstallDataPackage(const DataJob& job, const TransferProgress& progress, std::stop_token stop)
{
    QString report = "提示信息开始\r\n\r\n";
    try {
        if (const auto* days = std::get_if<DayDataPackage>(&job))
            report += DayDataInstaller(progress, stop).Install(days->path);
        else if (const auto* statements = std::get_if<StatementPackage>(&job))
            report += InstallStatements(statements->path, progress, stop);
        else
            report += CDfxFileBuilder(progress, stop).BuildDfxFile(std::get<DfxBuildParams>(job));
    } catch (const std::exception&) {
        report += "处理过程中出现异常错误,不能完整进行!!!\r\n\r\n";
    }
    return report + "提示信息终止\r\n\r\n";
}

} // namespace kav
