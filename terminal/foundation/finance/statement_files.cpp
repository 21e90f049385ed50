/*
 * Stores each stock's financial statements as a file of fixed-size records and fills these files
 * from two sources. Loose records go straight into the live files, while a package is first built
 * up in a temporary folder and then moved over by Commit. Both ways pass through Install, which
 * compares a record only with the last one in its file, so a record of an earlier date than the
 * last is appended, not matched. The newest update stamp written on the way ends up in the
 * profile.
 */
#include "foundation/finance/statement_files.h"

#include "foundation/markets/stock_code.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/system/run_log.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

namespace kav {

namespace {

constexpr int kPackageType = 20040401;
constexpr int kPackageVersion = 2;
constexpr int kPackageHeadSize = 16;
constexpr char kStampSection[] = "LastUpdated";
constexpr char kStampKey[] = "hisfinance.dat";

/// Appends the record, or puts it in place of an older one of the same report date. False on a file error.
bool Install(const StatementRecord& record, const QString& folder, int& newestStamp)
{
    // The code becomes part of a file name, so it is checked before the path is built. A skipped
    // record counts as success, so that it does not end a package's installation.
    if (!IsSafeName(record.code) || record.IsEmpty())
        return true;
    QFile file(folder + record.code + ".dat");
    const bool opened = file.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    // Rounds down to whole records: a file of 1000 bytes gives 972, so the 28 stray bytes at its
    // end are overwritten by the next record.
    qint64 place = file.size() - file.size() % StatementRecord::kSize;
    if (opened && place > 0 && file.seek(place - StatementRecord::kSize)) {
        const QByteArray bytes = file.read(StatementRecord::kSize);
        ByteReader in(bytes);
        if (const StatementRecord last = StatementRecord::Read(in); last.reportDate == record.reportDate) {
            // An equal stamp counts as already installed, so the same records given twice are
            // written once.
            if (last.updateStamp >= record.updateStamp)
                return true;
            // Steps back over the older record, from 972 to 486 in a file of two, so that the
            // write below replaces it.
            place -= StatementRecord::kSize;
        }
    }
    ByteWriter out;
    record.Write(out);
    // The file is unbuffered, so a failed write shows in this result and not later, when the file
    // is closed.
    if (!opened || !file.seek(place) || file.write(out.Data()) != out.Size()) {
        LogError(log_module::kFoundation, "FinanceStatmentFile",
                 QString("File:%1, cause:%2, Oserror:%3")
                     .arg(file.fileName(), QString::number(file.error()), QString::number(errno)));
        return false;
    }
    newestStamp = std::max(newestStamp, record.updateStamp);
    return true;
}

/// Moves the staged files into the statement folder; with `dropOthers`, the rest of that folder then goes.
bool Commit(const QString& staging, bool dropOthers)
{
    const QString folder = GetStatementFilePath();
    const QStringList names = ListFiles(staging);
    // Stops at the first file that cannot be moved. Those moved before it stay, and the removal
    // below is not reached.
    if (!std::ranges::all_of(names,
                             [&](const QString& name) { return ReplaceFile(staging + name, folder + name).Ok(); }))
        return false;
    // A package whose records were all skipped stages no file; without the check for names it
    // would empty the folder.
    if (dropOthers && !names.isEmpty()) {
        for (const QString& name : ListFiles(folder)) {
            if (!names.contains(name, Qt::CaseInsensitive))
                RemoveFile(folder + name);
        }
    }
    return true;
}

/// Reads the head; the result is the reason to refuse the package, if there is one.
QString OpenPackage(QFile& package)
{
    if (!package.open(QIODevice::ReadOnly))
        return "无法打开指定的文件，请确定文件是否存在或是否有足够的访问权限！";
    // Leaves the file position at the first record, from where InstallPackage reads on.
    const QByteArray head = package.read(kPackageHeadSize);
    const int type = ByteReader(head).I32();
    const int version = ByteReader(head).At(8).I32();
    if (type != kPackageType || version != kPackageVersion)
        return QString("试图安装错误类型(或版本)的数据文件,\t\t\t\t\t\t\t\t  失败!\r\n文件类型:%1 版本:%2")
            .arg(type)
            .arg(version);
    // An empty string means the package is accepted; it needs at least one record, so 16 + 486 =
    // 502 bytes.
    return package.size() < kPackageHeadSize + StatementRecord::kSize ? "试图安装没有数据的文件,失败!" : QString();
}

} // namespace

bool StatementRecord::IsEmpty() const
{
    // A figure of 0.0004 still counts as zero, and so does a NaN, since its comparison is false.
    return std::ranges::none_of(figures, [](float figure) { return std::abs(figure) > 0.0005f; });
}

StatementRecord StatementRecord::Read(ByteReader& in)
{
    // Braced initializers run in order, so the reads follow the layout: 6 bytes of code, 4 of
    // date, 4 of stamp and 118 floats make the 486 of kSize. Write must keep the same order.
    StatementRecord record{.code = in.Text(StockCode::kCodeLength), .reportDate = in.U32(), .updateStamp = in.I32()};
    for (float& figure : record.figures)
        figure = in.F32();
    return record;
}

void StatementRecord::Write(ByteWriter& out) const
{
    out.FullText(code, StockCode::kCodeLength).U32(reportDate).I32(updateStamp);
    for (const float figure : figures)
        out.F32(figure);
}

QString GetStatementFilePath(const QString& code)
{
    if (code.isEmpty())
        return GetDataPath(DataPathKind::FinancialData);
    return IsSafeName(code) ? GetDataFile(DataPathKind::FinancialData, code + ".dat") : QString();
}

bool FinanceStatmentFile::InstallRecords(std::span<const StatementRecord> records)
{
    const QString folder = GetStatementFilePath();
    const int before = GetProfileInt(kStampSection, kStampKey);
    // Starts from the saved stamp, so that older records cannot lower it.
    int stamp = before;
    bool written = true;
    for (const StatementRecord& record : records)
        written &= Install(record, folder, stamp);
    return (stamp == before || WriteProfileInt(kStampSection, kStampKey, stamp)) && written;
}

FinanceStatmentFile::Result FinanceStatmentFile::InstallPackage(const QString& path, const Progress& progress,
                                                                std::stop_token stop)
{
    QFile package(ResolvePath(path));
    if (const QString refusal = OpenPackage(package); !refusal.isEmpty())
        return {refusal};
    const Result failure{"写入财务数据失败!"};
    // The folder deletes itself with its content on return, so a failure before Commit leaves the
    // live statements untouched.
    const QTemporaryDir staging(GetDataPath(DataPathKind::DownloadDataTemp) + "finance-XXXXXX");
    if (!staging.isValid())
        return failure;

    const qint64 total = package.size() - kPackageHeadSize;
    // The division drops an incomplete record at the end.
    const qint64 count = total / StatementRecord::kSize;
    int done = 0;
    // Unlike in InstallRecords, the stamp starts at 0, because it is the package's own newest
    // stamp that gets saved, even if it is lower than the one before.
    int stamp = 0;
    for (; done < count && !stop.stop_requested(); ++done) {
        if (progress)
            progress(qint64{done} * StatementRecord::kSize, total);
        const QByteArray bytes = package.read(StatementRecord::kSize);
        ByteReader in(bytes);
        const StatementRecord record = StatementRecord::Read(in);
        if (!in.Ok() || !Install(record, staging.path() + '/', stamp))
            return failure;
    }
    if (done == 0)
        return {"被用户强制终止, 没有安装任何数据!"};
    // A stop requested after the last record no longer matters: the package is complete and the
    // other files may go.
    const bool complete = done == count;
    if (!Commit(staging.path() + '/', complete))
        return failure;
    WriteProfileInt(kStampSection, kStampKey, stamp);
    // The loop reports the bytes before each record, so the full total is reported only here,
    // after the files are in place.
    if (complete && progress)
        progress(total, total);
    const QString text = complete ? "成功安装了%1个数据,请到%2查看安装结果"
                                  : "被用户强制终止,但已成功安装了%1个数据,请到%2查看安装结果\r\n\r\n";
    return {text.arg(done).arg(GetStatementFilePath()), done, complete};
}

} // namespace kav
