#include "datastore/exchange/dfx_builder.h"

#include "datastore/store_paths.h"
#include "foundation/time/dates.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <set>

namespace kav {

namespace {

constexpr int kFirstEndDate = 10'000'000;
constexpr qint32 kFormatWord = 4000;

/// By exchange and code, so Shanghai comes first.
using InputFiles = std::map<StockCode, QString>;

void CollectMarketFiles(InputFiles& files, const QString& folder, MarketType market, const DfxBuildParams& params)
{
    std::set<QString> wanted;
    for (const StockCode& stock : params.stocks) {
        if (GetMarketKey(stock.marketType) == market)
            wanted.insert(stock.GetTrimmedCode());
    }
    for (const QString& name : ListFiles(folder)) {
        const QString code = QFileInfo(name).completeBaseName();
        const bool isBarFile = HasExtension(name, "day") || (params.minutes && HasExtension(name, "nmn"));
        if (isBarFile && code.size() <= StockCode::kCodeLength && (params.stocks.empty() || wanted.contains(code)))
            files.emplace(StockCode(market, code), folder + name);
    }
}

/// The store's own files, then those of the folders that other programs fill.
InputFiles CollectInputFiles(const DfxBuildParams& params)
{
    const QString kindFolder = GetDataKindFolder(params.minutes ? DataFileKind::Minute5 : DataFileKind::Day);
    InputFiles files;
    for (const auto& [market, otherFolder] :
         {std::pair(kMarketShanghai, "shase/"), std::pair(kMarketShenzhen, "sznse/")}) {
        CollectMarketFiles(files, GetMarketDataFolder(market) + kindFolder, market, params);
        CollectMarketFiles(files, GetDataRoot() + otherFolder + kindFolder, market, params);
    }
    return files;
}

bool IsOfListedDay(const KLineRecord& bar, const std::vector<int>& dates, bool minutes)
{
    if (!minutes || IsMinuteKey(bar.date))
        return std::ranges::binary_search(dates, DayOfBarKey(bar.date));
    // MMDDhhmm has no year.
    return std::ranges::any_of(dates, [&](int date) { return quint32(date % 10000) == bar.date / 10000; });
}

/// Empty when the file has no bar of those dates.
QByteArray BuildStockBlock(const StockCode& code, const QString& path, const std::vector<int>& dates,
                           const DfxBuildParams& params)
{
    const QByteArray content = ReadFile(path).ValueOr({});
    ByteWriter records;
    for (ByteReader stored : ByteReader(content).RecordsUpTo(content.size(), KLineRecord::kFileSize)) {
        const KLineRecord bar = KLineRecord::ReadFile(stored);
        if (params.dayCountOrEndDate == 0 || IsOfListedDay(bar, dates, params.minutes))
            records.Bytes(stored.All().first(dfx::kRecordSize));
    }
    if (records.Size() == 0)
        return {};
    ByteWriter out;
    code.Write(out.I32(dfx::kBlockMarker));
    return out.PadTo(dfx::kBlockHeaderSize - 4).U32(quint32(records.Size())).Bytes(records.Data()).Take();
}

} // namespace

CDfxFileBuilder::CDfxFileBuilder(TransferProgress progress, std::stop_token stop)
    : m_progress(std::move(progress)), m_stop(std::move(stop))
{}

std::vector<int> CDfxFileBuilder::BuildDateList(int startDate, int dayCountOrEndDate)
{
    const bool toEndDate = dayCountOrEndDate >= kFirstEndDate;
    std::vector<int> dates;
    if (toEndDate && !IsValidPastDate(dayCountOrEndDate))
        return dates;
    for (int date = startDate; IsValidPastDate(date); date = ToYyyymmdd(ToQDate(date).addDays(1))) {
        if (toEndDate ? date > dayCountOrEndDate : std::ssize(dates) >= dayCountOrEndDate)
            break;
        dates.push_back(date);
    }
    return dates;
}

QString CDfxFileBuilder::BuildDfxFile(const DfxBuildParams& params) const
{
    const QString& output = params.outputPath;
    const std::vector<int> dates = BuildDateList(params.startDate, params.dayCountOrEndDate);
    if (output.isEmpty() || (dates.empty() && params.dayCountOrEndDate != 0))
        return "^_^ 请您告诉我您要将结果输出到何处?\r\n\r\n或者您指定的日期为无效日期\r\n\r\n";
    QSaveFile file(ResolvePath(output));
    if (!file.open(QFile::WriteOnly))
        return QString(":-( 操作文件:%1失败\r\n\r\n").arg(output);

    const InputFiles inputs = CollectInputFiles(params);
    file.write(ByteWriter()
                   .I32(dfx::kMagic)
                   .U32(quint32(Now().toSecsSinceEpoch()))
                   .I32(qint32(inputs.size()))
                   .I32(kFormatWord)
                   .Data());
    qint64 done = 0;
    for (const auto& [code, path] : inputs) {
        if (m_stop.stop_requested())
            return QString("O_O 用户终止生成%1\r\n\r\n").arg(output);
        file.write(BuildStockBlock(code, path, dates, params));
        if (m_progress)
            m_progress(++done, std::ssize(inputs), code.GetTrimmedCode());
    }
    if (file.pos() == dfx::kFileHeaderSize)
        return QString(":-( 没有找到任何数据,生成 %1 失败!\r\n\r\n").arg(output);
    file.write(ByteWriter().I32(dfx::kBlockMarker).I32(0).Data());
    if (!file.commit())
        return QString(":-( 数据生成过程中出现异常错误,结果文件:%1可能数据不完整!\r\n\r\n").arg(output);
    return QString(dates.size() == 1 ? "^_^ 数据生成成功!\r\n\r\n^_^ 结果文件:%1!\r\n\r\n"
                                     : "^_^ 数据生成成功,结果文件:%1\r\n\r\n")
        .arg(output);
}

} // namespace kav
