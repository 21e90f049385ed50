/*
 * Looks up the memos and trade signals of one stock by date and marks its bars with them. Load
 * fills the two date-keyed tables and the marking calls only read them, so Load must run first,
 * and again after a change of stock or period. Flags are set in the bar itself, while the signal's
 * value goes into marks obtained from the store.
 */
#include "chart/kline/data/bar_marks.h"

#include "drawbase/settings/public_data.h"
#include "drawbase/settings/side_files.h"
#include "foundation/codes/stock_index_file.h"
#include "foundation/finance/ex_rights.h"
#include "foundation/records/kline_record.h"
#include "platform/bytes.h"
#include "platform/gbk.h"

namespace kav {
namespace {

constexpr int kMemoDateOffset = 195;
constexpr int kBuySignal = 1;
constexpr int kStopSignal = 2;

} // namespace

void BarMarkDates::Load(const StockCode& code, Period period)
{
    m_memos.clear();
    m_trades.clear();
    if (code.IsEmpty())
        return;
    for (const QByteArray& memo : LoadStockIndexFile(code))
        m_memos.emplace(ByteReader(memo).At(kMemoDateOffset).U32(), GetMemoTitle(memo));

    TradeLink link;
    CPublicData::LoadTradeLink(&link);
    if (link.code.isEmpty())
        return;
    // The link is shown once, on the day bars of its stock: any other stock or period is done with it.
    if (period != Period::Day || !IsTradeLinkOf(link, code)) {
        CPublicData::SaveTradeLink(nullptr, true);
        return;
    }
    // An end without a date is not given; the buy wins where both fall on one day.
    if (link.stopTime != 0)
        m_trades[std::uint32_t(link.stopTime)] = kStopSignal;
    // Assigned after the stop so that it overwrites: for a shared day the entry goes from 2 to 1.
    if (link.buyTime != 0)
        m_trades[std::uint32_t(link.buyTime)] = kBuySignal;
}

void BarMarkDates::Mark(KLineRecord& bar, BarMarkStore& store) const
{
    MarkInfoIndex(bar);
    AttachTradeLink(bar, store);
}

// Returns the number of memos loaded, not whether this bar matched one.
int BarMarkDates::MarkInfoIndex(KLineRecord& bar) const
{
    bar.flags &= ~kBarMemo;
    if (m_memos.contains(bar.date))
        bar.flags |= kBarMemo | kBarHasMarks;
    return int(m_memos.size());
}

// Returns 1 even when the bar's day has no signal; 0 means that there was nothing to compare.
// Marks are requested from the store only for a matching day.
int BarMarkDates::AttachTradeLink(KLineRecord& bar, BarMarkStore& store) const
{
    if (m_trades.empty() || bar.date == 0)
        return 0;
    if (const auto trade = m_trades.find(bar.date); trade != m_trades.end()) {
        bar.flags |= kBarTradeLink | kBarHasMarks;
        store.MarksOf(bar).tradeSignal = trade->second;
    } else {
        bar.flags &= ~kBarTradeLink;
        if (bar.marks)
            bar.marks->tradeSignal = 0;
    }
    return 1;
}

QStringList BarMarkDates::MemosOf(std::uint32_t date) const
{
    QStringList titles;
    for (auto [at, end] = m_memos.equal_range(date); at != end; ++at)
        titles.append(at->second);
    return titles;
}

QString GetMemoTitle(QByteArrayView record)
{
    // The title ends where the date begins; the minimum keeps first() within a shorter record, so
    // 120 bytes yield 120 and 300 yield 195.
    return FromGbkField(record.first(std::min<qsizetype>(record.size(), kMemoDateOffset))).trimmed();
}

} // namespace kav
