// What a panel derives from its stock: the labels of the minute axis, and the local files.
#include "chart/objects/cut_base.h"

#include "datastore/store_paths.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/time/periods.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <utility>

namespace kav {

QString CCutBase::GetTipText(int index, TimeTextKind kind) const
{
    const StockRecord* stock = GetStockInfo();
    if (index < 0 || !stock || !FindMarketTableExact(GetMarketKey(stock->stockCode.marketType)))
        return {};
    const std::optional<QDateTime> time =
        MinuteIndexToTime(stock->stockCode.marketType, index, kind == TimeTextKind::ClosingTime);
    if (!time)
        return {};
    switch (kind) {
    case TimeTextKind::Time:
    case TimeTextKind::ClosingTime: return time->toString("hh:mm");
    case TimeTextKind::DateAndTime: return time->toString("MM/dd-hh:mm");
    default: return time->toString("MMddhhmm");
    }
}

void CCutBase::DeleteStockCacheFiles(const StockCode& code)
{
    // The folder of each period, beside that of the day bars, and its file extension.
    static constexpr std::pair<const char*, const char*> kPeriods[] = {
        {"day", "day"},  {"min", "nmn"},  {"min1", "1"},    {"min15", "15"},
        {"min30", "30"}, {"min60", "60"}, {"week", "week"}, {"month", "month"},
    };
    const QString dayPath = IsSafeName(code.GetCode()) ? BuildDataFilePath(code, DataFileKind::Day) : QString();
    if (dayPath.isEmpty())
        return;
    const QFileInfo dayFile(ResolvePath(dayPath));
    const QString market = QFileInfo(dayFile.path()).path();
    for (const auto& [folder, extension] : kPeriods)
        RemoveFile(market + '/' + folder + '/' + dayFile.completeBaseName() + '.' + extension);
}

} // namespace kav
