/*
 * Packs many K-line files into one exchange file: it gathers the input paths, settles the dates,
 * then writes a head, a block for each stock with records, and an end mark. BuildDfxFile keeps the
 * steps in order, because the dates may come from the first input file and the market of a block
 * follows from its place in the path list. The builds for one date and for several share
 * WriteBlocks and differ in the callback that fetches records. ReadDayFileRecords keeps the last
 * file in memory and, when dates come from the files, extends the date list while BuildDates walks
 * it.
 */
#include "datastore/exchange/dfx_builder.h"

#include "datastore/store_paths.h"
#include "foundation/time/dates.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace kav {

namespace {

constexpr int kFirstEndDate = 10'000'000;
constexpr int kDay = 86'400;
constexpr char kNoOutput[] = "^_^ 请您告诉我您要将结果输出到何处?\r\n\r\n或者您指定的日期为无效日期\r\n\r\n";
constexpr char kNoData[] = ":-( 没有找到任何数据,生成 %1 失败!\r\n\r\n";

// Backslashes go first and slashes after them, so "D:/data/\" becomes "D:/data". Code that builds
// on the result joins the next part with a "/" of its own.
QString WithoutTrailingSeparators(QString path)
{
    while (path.endsWith('\\'))
        path.chop(1);
    while (path.endsWith('/'))
        path.chop(1);
    return path;
}

void AddOnce(std::vector<int>& dates, int date)
{
    if (std::ranges::find(dates, date) == dates.end())
        dates.push_back(date);
}

/// MMDDhhmm has no year; the program's own minute keys name the whole day.
bool IsBarOfMinuteDay(quint32 key, int date)
{
    // For a key without a year, 1050935 (5 January, 09:35) / 10000 gives 105, and 20240105 % 10000
    // gives 105 too, so the bar belongs to that day.
    return IsMinuteKey(key) ? DayOfBarKey(key) == date : int(key / 10000) == date % 10000;
}

} // namespace

void CDfxFileBuilder::SetProgressTarget(TransferProgress progress, std::stop_token stop)
{
    m_progress = std::move(progress);
    m_stop = std::move(stop);
}

QString CDfxFileBuilder::BuildDfxFile(const DfxBuildParams& params)
{
    // The root must be set before the files are collected, and the files before the dates, since a
    // count of 0 reads the dates from the first collected file. The list is cleared here because
    // CollectMarketFiles only appends.
    SetPaths(GetDataRoot(), params.outputPath);
    m_inputFiles.clear();
    CollectInputFiles(params.minutes, params.stocks);
    std::vector<int> dates = BuildDateList(params.startDate, params.dayCountOrEndDate);
    return BuildDates(dates, params.minutes);
}

void CDfxFileBuilder::SetPaths(const QString& dataRoot, const QString& outputPath)
{
    m_dataRoot = WithoutTrailingSeparators(dataRoot);
    m_outputPath = outputPath;
}

int CDfxFileBuilder::CollectInputFiles(bool minutes, const std::vector<StockCode>& stocks)
{
    m_dataRoot = WithoutTrailingSeparators(m_dataRoot);
    const QString kind = minutes ? "min" : "day";
    // The store's own files come first; the folders that other programs fill add the stocks that it lacks.
    const auto collect = [&](MarketType market, const char* exchange) {
        const QString store = WithoutTrailingSeparators(
            GetMarketDataFolder(market) + GetDataKindFolder(minutes ? DataFileKind::Minute5 : DataFileKind::Day));
        return CollectMarketFiles(store, market, minutes, stocks) +
               CollectMarketFiles(m_dataRoot + '/' + exchange + '/' + kind, market, minutes, stocks);
    };
    m_taken.clear();
    // Shanghai must be collected before Shenzhen: WriteBlocks takes the first m_shanghaiCount
    // paths as Shanghai and the rest as Shenzhen.
    m_shanghaiCount = collect(kMarketShanghai, "shase");
    m_shenzhenCount = collect(kMarketShenzhen, "sznse");
    m_header.created = quint32(Now().toSecsSinceEpoch());
    // Counts the collected files, before any of them is read for its records; a file that gives
    // none gets no block later.
    m_header.fileCount = m_shanghaiCount + m_shenzhenCount;
    return m_header.fileCount;
}

int CDfxFileBuilder::CollectMarketFiles(const QString& folder, MarketType market, bool minutes,
                                        const std::vector<StockCode>& stocks)
{
    if (folder.isEmpty() || !FolderExists(folder))
        return 0;
    const QString base = WithoutTrailingSeparators(folder) + '/';
    const auto isNew = [&](const QString& path) {
        // The insertion succeeds only for the first file of a market and code, so "600000.day" and
        // "600000.nmn" yield one input file. The market is part of the key because both exchanges
        // can use the same code.
        return m_taken.emplace(market, QFileInfo(path).completeBaseName()).second;
    };
    int added = 0;
    const auto add = [&](const QString& path) {
        if (isNew(path)) {
            m_inputFiles += path;
            ++added;
        }
    };
    if (!stocks.empty()) {
        for (const StockCode& stock : stocks) {
            // The low four bits of the type are masked out before the comparison, so 0x1234 would
            // count as 0x1230. Stocks of the other market are left to the call for that market.
            if ((stock.marketType & ~0xF) != market)
                continue;
            // The store keeps its five-minute bars in ".nmn" files.
            const QString name = base + stock.GetCode().left(StockCode::kCodeLength).trimmed();
            // A ".day" file wins over ".nmn", which counts only for minutes. A stock with neither
            // file is passed over without a message.
            if (FileExists(name + ".day"))
                add(name + ".day");
            else if (minutes && FileExists(name + ".nmn"))
                add(name + ".nmn");
        }
        return added;
    }
    // The K-line files of the folder; the store keeps other files beside them.
    for (const QString& name : ListFiles(base)) {
        if (HasExtension(name, "day") || (minutes && HasExtension(name, "nmn")))
            add(base + name);
    }
    return added;
}

std::vector<int> CDfxFileBuilder::BuildDateList(int startDate, int dayCountOrEndDate)
{
    std::vector<int> dates;
    if (dayCountOrEndDate >= kFirstEndDate) {
        const TimeValue end = YyyymmddToDate(dayCountOrEndDate);
        // Walks calendar days with both ends included, weekends too; a day without records simply
        // adds nothing later. The first date that IsValidPastDate rejects ends the list, and a
        // start after the end leaves it empty.
        for (TimeValue time = YyyymmddToDate(startDate); time <= end; time += kDay) {
            const int date = TimeToYyyymmdd(time);
            if (!IsValidPastDate(date))
                break;
            dates.push_back(date);
        }
    } else if (dayCountOrEndDate > 0) {
        // The start counts as the first day: 20240131 with a count of 3 gives 20240131, 20240201
        // and 20240202, if all are accepted. Stepping through a time value carries the date over
        // the end of a month.
        for (int date = startDate; IsValidPastDate(date) && std::ssize(dates) < dayCountOrEndDate;
             date = TimeToYyyymmdd(YyyymmddToDate(date) + kDay))
            dates.push_back(date);
    } else if (dayCountOrEndDate == 0) {
        m_datesFromFile = true;
        QFile first(m_inputFiles.isEmpty() ? QString() : ResolvePath(m_inputFiles.front()));
        // The check for an empty list comes first, so that no file without a name is opened.
        // Without a readable first file, the start date is the only date.
        if (!m_inputFiles.isEmpty() && first.open(QFile::ReadOnly)) {
            const QByteArray content = first.readAll();
            for (ByteReader record : ByteReader(content).RecordsUpTo(content.size(), KLineRecord::kFileSize))
                AddOnce(dates, qint32(record.U32()));
        } else {
            dates.push_back(startDate);
        }
    }
    return dates;
}

void CDfxFileBuilder::Notify(qint64 done) const
{
    if (m_progress)
        m_progress(done, m_inputFiles.size(), QString());
}

QString CDfxFileBuilder::FailureText() const
{
    return QString(":-( 数据生成过程中出现异常错误,结果文件:%1可能数据不完整!\r\n\r\n").arg(m_outputPath);
}

// Calls `records` once for each input file, in list order. A stop is noticed only between files,
// so a block is never cut off by it, while a failed write ends the loop at once. `anyData` is only
// ever set to true here, so the caller must start it at false.
CDfxFileBuilder::Outcome
CDfxFileBuilder::WriteBlocks(QFile& file, const std::function<QByteArray(const QString&)>& records, bool& anyData)
{
    Notify(0);
    for (qsizetype i = 0; i < m_inputFiles.size(); ++i) {
        if (m_stop.stop_requested())
            return Outcome::Stopped;
        const QString& path = m_inputFiles[i];
        const QString name = FileNamePart(path);
        // The market comes from the index and the code from the file name up to its last dot:
        // "600000.day" gives "600000".
        DfxStockBlock block{{i < m_shanghaiCount ? kMarketShanghai : kMarketShenzhen, name.left(name.lastIndexOf('.'))},
                            records(path)};
        if (!block.records.isEmpty()) {
            anyData = true;
            if (!WriteStockBlock(block, file))
                return Outcome::Failed;
        }
        Notify(i + 1);
    }
    return Outcome::Done;
}

QString CDfxFileBuilder::BuildDates(std::vector<int>& dates, bool minutes)
{
    // An empty list is let through when the dates come from the files; otherwise it means that no
    // date was accepted.
    if (m_outputPath.isEmpty() || (dates.empty() && !m_datesFromFile))
        return kNoOutput;
    // A single date goes to the build that hands no list to the reader, so the list cannot grow
    // there.
    if (dates.size() == 1)
        return BuildOneDate(dates.front(), minutes);
    QFile file(ResolvePath(m_outputPath));
    if (!file.open(QFile::ReadWrite | QFile::Truncate))
        return QString(":-( 操作文件:%1失败\r\n\r\n").arg(m_outputPath);
    if (!WriteFileHeader(file, m_header))
        return FailureText();
    bool anyData = false;
    const Outcome outcome = WriteBlocks(
        file,
        [&](const QString& path) {
            // The records of a stock follow the order of the date list. Since ReadDayFileRecords
            // may append to that list, it is walked by index with a fresh size; an iterator could
            // dangle after the vector reallocates.
            QByteArray records;
            // The list can grow during the first reads, when its dates come from the files.
            for (std::size_t i = 0; i < dates.size(); ++i)
                records += ReadDayFileRecords(dates[i], path, minutes, &dates);
            return records;
        },
        anyData);
    // A stopped run leaves no file behind. A failed write keeps the partial file, and the failure
    // text tells the user that it may be incomplete.
    if (outcome == Outcome::Stopped) {
        file.remove();
        return QString("O_O 用户终止生成%1\r\n\r\n").arg(m_outputPath);
    }
    if (outcome == Outcome::Failed)
        return FailureText();
    if (!anyData)
        return QString(kNoData).arg(m_outputPath);
    file.seek(file.size());
    // The end mark is a block marker followed by a zero where a stock block would have its code:
    // two 4-byte values, hence the 8. The flush brings buffered write errors to light before
    // success is reported.
    if (file.write(ByteWriter().I32(dfx::kBlockMarker).I32(0).Data()) != 8 || !file.flush())
        return FailureText();
    return QString("^_^ 数据生成成功,结果文件:%1\r\n\r\n").arg(m_outputPath);
}

QString CDfxFileBuilder::BuildOneDate(int date, bool minutes)
{
    // The date is checked again because BuildDateList can pass on the start date, or dates found
    // in a file, without a check.
    if (m_outputPath.isEmpty() || !IsValidPastDate(date))
        return kNoOutput;
    QFile file(ResolvePath(m_outputPath));
    if (!file.open(QFile::ReadWrite | QFile::Truncate))
        return QString(":-( 操作文件:%1失败\r\n\r\n").arg(m_outputPath);
    if (!WriteFileHeader(file, m_header))
        return FailureText();
    bool anyData = false;
    const Outcome outcome = WriteBlocks(
        file, [&](const QString& path) { return ReadDayFileRecords(date, path, minutes, nullptr); }, anyData);
    if (outcome == Outcome::Stopped) {
        file.remove();
        return QString("O_O 用户终止生成%1\r\n\r\n").arg(m_outputPath);
    }
    if (outcome == Outcome::Failed)
        return FailureText();
    file.seek(file.size());
    if (file.write(ByteWriter().I32(dfx::kBlockMarker).I32(0).Data()) != 8 || !file.flush())
        return FailureText();
    if (!anyData) {
        file.remove();
        return QString(kNoData).arg(m_outputPath);
    }
    return "^_^ 数据生成成功!\r\n\r\n^_^ 结果文件:" + m_outputPath + "!\r\n\r\n";
}

// Day files answer from the index with at most one record, the first of the date; minute files are
// scanned for every bar of the day. An unreadable file gives an empty result, just like a date
// without data.
QByteArray CDfxFileBuilder::ReadDayFileRecords(int date, const QString& path, bool minutes, std::vector<int>* dates)
{
    if (path.isEmpty() || !IsValidPastDate(date))
        return {};
    // A file is asked once for each date of the list, so it is read and indexed once. The records are scanned from
    // the start up to the first one of the date, or to the end; the dates of the scanned records join the list.
    if (m_read.path != path) {
        QFile file(ResolvePath(path));
        if (!file.open(QFile::ReadOnly))
            return {};
        // Assigning a new value also empties the index and resets the scan position, which would
        // otherwise still describe the previous file.
        m_read = {.path = path, .content = file.read(GetFileSize(path))};
        ByteReader in(m_read.content);
        // The index holds byte offsets into the content. try_emplace keeps the first record when a
        // date occurs twice.
        for (ByteReader record : in.RecordsUpTo(in.Size(), KLineRecord::kFileSize))
            m_read.firstOfDate.try_emplace(record.U32(), record.All().data() - m_read.content.constData());
    }
    const QByteArray& content = m_read.content;
    // Leaves out a partial record at the end: if a record took 32 bytes, 100 bytes would give 96.
    const qint64 whole = content.size() - content.size() % KLineRecord::kFileSize;
    const auto found = minutes ? m_read.firstOfDate.end() : m_read.firstOfDate.find(quint32(date));
    const qint64 scanEnd = found != m_read.firstOfDate.end() ? found->second + KLineRecord::kFileSize : whole;
    if (dates && m_datesFromFile) {
        // The set mirrors the list for quick lookups. A different size shows that the list was
        // changed elsewhere, so the set is filled anew.
        if (m_listedDates.size() != dates->size())
            m_listedDates = {dates->begin(), dates->end()};
        // Resumes where the last scan of this file ended. With 20240102 and 20240103 listed and a
        // file holding 0102, 0104, 0103 of that year, asking for 20240103 passes 20240104 and
        // appends it, so BuildDates asks for that date next.
        for (qint64 offset = m_read.scanned; offset < scanEnd; offset += KLineRecord::kFileSize) {
            const qint32 listed = qint32(ByteReader(content.sliced(offset, 4)).U32());
            if (m_listedDates.insert(listed).second)
                dates->push_back(listed);
        }
        // A date whose record lies before the scanned part must not move the position back.
        m_read.scanned = std::max(m_read.scanned, scanEnd);
    }
    const auto recordAt = [&](qint64 offset) {
        ByteReader in(QByteArrayView(content).sliced(offset, KLineRecord::kFileSize));
        return KLineRecord::ReadFile(in);
    };
    ByteWriter out;
    if (found != m_read.firstOfDate.end()) {
        DfxRecord::Of(recordAt(found->second)).Write(out);
        return out.Take();
    }
    // The scan ran into a piece of a record at the end: the read fails.
    if (whole != content.size())
        return {};
    // For day files the loop does not run and the result stays empty, since the date is not in the
    // index.
    for (qint64 offset = 0; minutes && offset < whole; offset += KLineRecord::kFileSize) {
        const KLineRecord bar = recordAt(offset);
        if (IsBarOfMinuteDay(bar.date, date))
            DfxRecord::Of(bar).Write(out);
    }
    return out.Take();
}

bool CDfxFileBuilder::WriteFileHeader(QFile& file, const DfxFileHeader& header)
{
    const QByteArray bytes =
        ByteWriter().I32(header.magic).U32(header.created).I32(header.fileCount).I32(header.formatWord).Take();
    return file.write(bytes) == bytes.size();
}

bool CDfxFileBuilder::WriteStockBlock(const DfxStockBlock& block, QFile& file)
{
    ByteWriter out;
    block.code.Write(out.I32(dfx::kBlockMarker));
    // The length is in bytes, not in records. The seek to the end makes each block follow the one
    // before it.
    out.Zeros(12).U32(quint32(block.records.size())).Bytes(block.records);
    return file.seek(file.size()) && file.write(out.Data()) == out.Size();
}

QString CDfxFileBuilder::FileNamePart(const QString& path)
{
    if (path.size() <= 1)
        return path;
    // A "/" takes precedence even when a "\" comes later: "a/b\c.day" gives "b\c.day", while
    // "a\c.day" gives "c.day".
    const qsizetype slash = path.lastIndexOf('/');
    if (slash >= 0)
        return path.mid(slash + 1);
    const qsizetype backslash = path.lastIndexOf('\\');
    return backslash >= 0 ? path.mid(backslash + 1) : path;
}

} // namespace kav
