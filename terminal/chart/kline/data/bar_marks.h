#pragma once

#include "chart/export.h"

#include "foundation/markets/stock_code.h"
#include "foundation/time/periods.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

class BarMarkStore;
struct KLineRecord;

/// The days of a stock that have a memo or an end of the trading link. They are read once for each stock.
class BarMarkDates {
public:
    /// A trading link that is for another stock, or for a chart of other bars than days, is cleared.
    void Load(const StockCode& code, Period period);
    /// Sets the bar's flags, and hangs the end of the trading link on it: MarkInfoIndex, then AttachTradeLink.
    void Mark(KLineRecord& bar, BarMarkStore& store) const;
    /// Marks a bar whose day has memos, and clears the mark of one that has none. Answers the number of memos
    /// looked at.
    int MarkInfoIndex(KLineRecord& bar) const;
    /// Hangs the end of the trading link that falls on the bar's day on it, and takes it off a bar of another day.
    /// 0 without a trading link or for a bar without a date, else 1.
    int AttachTradeLink(KLineRecord& bar, BarMarkStore& store) const;
    /// Whether an end of the trading link falls on a day of these bars' stock.
    bool HasTradeLink() const { return !m_trades.empty(); }
    bool HasMemos() const { return !m_memos.empty(); }
    /// The titles of the memos of that day, in the order of the file.
    QStringList MemosOf(std::uint32_t date) const;

private:
    std::multimap<std::uint32_t, QString> m_memos;
    std::map<std::uint32_t, int> m_trades; ///< the date of each end, and its BarMarks::tradeSignal
};

/// The after-close information items of a bar's day, as BarMarks::info carries them.
struct BarInfoItems {
    QStringList titles;
};

/// The title of a memo record of a stock's index file: the text before the date.
QString GetMemoTitle(QByteArrayView record);

} // namespace kav
KAV_CHART_END_EXPORTS
