#include "datastore/kline_files.h"

#include "datastore/period_merge.h"
#include "datastore/store_paths.h"
#include "foundation/records/quote_fields.h"
#include "foundation/system/damaged_files.h"
#include "foundation/system/run_log.h"
#include "platform/files.h"

#include <algorithm>
#include <functional>
#include <map>

namespace kav {

namespace {

bool Refuse(const QString& reason)
{
    WriteRunLog("盘后数据保存:" + reason);
    return false;
}

bool HasOwnFile(const KLineRequestBlock& block)
{
    if (ServerMergesPeriods())
        return block.baseKind != BarKind::Second && IsDataKindEnabled(block.multiplier);
    return block.baseKind == BarKind::Day || block.baseKind == BarKind::Minute5 || block.baseKind == BarKind::Minute1;
}

void CutToWindow(std::vector<KLineRecord>& bars, std::size_t skip, std::size_t wanted)
{
    bars.resize(bars.size() - std::min(skip, bars.size()));
    bars.erase(bars.begin(), bars.end() - std::ptrdiff_t(std::min(wanted, bars.size())));
}

/// Whether bars that are merged already come out of a second merge unchanged.
bool MergesByClock(const KLineRequestBlock& block)
{
    return block.baseKind != BarKind::Day || IsCalendarPeriod(block);
}

} // namespace

QString GetKLineFilePath(const KLineRequestBlock& block)
{
    return BuildDataFilePath(ConvertFuturesCode(block.code).value_or(block.code), ToDataFileKind(block.baseKind),
                             {.multiplier = block.multiplier});
}

std::vector<KLineRecord> DropImpossibleBars(std::vector<KLineRecord> bars)
{
    const auto possible = [](const KLineRecord& bar) {
        return bar.low > 0 && bar.open > 0 && bar.close > 0 && bar.high >= bar.low;
    };
    std::erase_if(bars, std::not_fn(possible));
    // Of the dates, the longest run that rises keeps the most bars: a damaged date, however far off, costs one bar.
    std::vector<std::size_t> tails; // of each length of run, the bar that ends the lowest such run
    std::vector<std::ptrdiff_t> before(bars.size(), -1);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const auto place =
            std::ranges::lower_bound(tails, bars[i].date, {}, [&](std::size_t j) { return bars[j].date; });
        // Of bars of one date, the first stays.
        if (place != tails.end() && bars[*place].date == bars[i].date)
            continue;
        if (place != tails.begin())
            before[i] = std::ptrdiff_t(*(place - 1));
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<KLineRecord> rising(tails.size());
    for (std::ptrdiff_t i = tails.empty() ? -1 : std::ptrdiff_t(tails.back()), slot = std::ssize(rising) - 1; i >= 0;
         i = before[std::size_t(i)], --slot)
        rising[std::size_t(slot)] = bars[std::size_t(i)];
    return rising;
}

std::optional<std::vector<KLineRecord>> ReadKLineFile(const QString& path)
{
    const Result<QByteArray> content = ReadFile(path);
    if (content && content->size() % KLineRecord::kFileSize != 0)
        ReportDamagedFile(path, "长度不是整条记录");
    if (!content || content->size() % KLineRecord::kFileSize != 0)
        return std::nullopt;
    const RecordRange records(*content, KLineRecord::kFileSize);
    std::vector<KLineRecord> bars;
    bars.reserve(records.size());
    for (ByteReader record : records)
        bars.push_back(KLineRecord::ReadFile(record));
    const std::size_t stored = bars.size();
    bars = DropImpossibleBars(std::move(bars));
    if (bars.size() != stored)
        ReportDamagedFile(path, QString("舍去%1根不可能的K线").arg(stored - bars.size()));
    return bars;
}

std::vector<KLineRecord> ReadLocalData(const KLineRequestBlock& block, KLineReadMode mode, ExRightsMode exRights)
{
    if (mode == KLineReadMode::Whole && block.localCount != 0)
        return {};
    KLineRequestBlock base = block;
    base.multiplier = 1;
    const QString path = GetKLineFilePath(block);
    const bool fromBase = block.multiplier != 1 && !FileExists(path) && GetKLineFilePath(base) != path;
    auto bars = ReadKLineFile(fromBase ? GetKLineFilePath(base) : path).value_or(std::vector<KLineRecord>());

    if (exRights != ExRightsMode::None && block.baseKind == BarKind::Day)
        ApplyExRightsToKLine(bars, block.code, exRights);
    if (mode == KLineReadMode::Merged)
        return fromBase ? MergeToPeriod(bars, block) : MergeKLineRecords(std::move(bars), block);
    // The asker of unmerged bars may merge them itself, which must do no harm.
    if (fromBase && (MergesByClock(block) || ServerMergesPeriods()))
        bars = MergeToPeriod(bars, block);
    if (mode == KLineReadMode::Window)
        CutToWindow(bars, block.localCount, block.barCount);
    return bars;
}

std::vector<KLineRecord> ReadLocalDataToBlock(const StockCode& code)
{
    return ReadLocalData({.code = code}, KLineReadMode::Whole);
}

bool SaveKLineFile(const KLineRequestBlock& block, std::span<const KLineRecord> bars)
{
    if (bars.empty())
        return Refuse("数据为空");
    if (!HasOwnFile(block))
        return Refuse("类型错误");
    const QString path = GetKLineFilePath(block);
    if (path.isEmpty())
        return Refuse("行情数据没有初始化或代码不存在");
    ByteWriter out;
    out.Reserve(qsizetype(bars.size()) * KLineRecord::kFileSize);
    for (const KLineRecord& bar : bars)
        bar.WriteFile(out);
    return SaveFile(path, out.Data(), {.flushToDisk = false}) || Refuse("文件不能打开" + path);
}

bool MergeIntoKLineFile(const KLineRequestBlock& block, std::span<const KLineRecord> bars)
{
    const QString path = GetKLineFilePath(block);
    auto merged = FileExists(path) ? ReadKLineFile(path) : std::vector<KLineRecord>();
    if (!merged)
        return Refuse("文件不能打开" + path);
    std::map<quint32, KLineRecord> byDate;
    for (const KLineRecord& bar : *merged)
        byDate[bar.date] = bar;
    for (const KLineRecord& bar : bars)
        byDate[bar.date] = bar;
    merged->clear();
    for (const auto& [date, bar] : byDate)
        merged->push_back(bar);
    return SaveKLineFile(block, *merged);
}

} // namespace kav
