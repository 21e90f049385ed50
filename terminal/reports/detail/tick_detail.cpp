/*
 * Lists the day's trades of one stock and keeps the list growing. An answer to a tick request
 * replaces the list in OnRecords. Afterwards Hong Kong trades arrive through OnPushedTicks, while
 * OnQuote makes trades out of the quotes of other markets, foreign ones excepted. These paths all
 * store through Append, which fills in a missing price. They share m_dayVolume, the day's running
 * total: loading an answer resets it, and a trade made from a quote takes its volume as the
 * difference from it.
 */
#include "reports/detail/tick_detail.h"

#include "comm/records/packet_body.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "foundation/records/quote_fields.h"
#include "platform/numbers.h"

namespace kav {
namespace {

constexpr char kAutomatchedTrade = 'A';

} // namespace

std::vector<TickRecord> FindPushedTicks(const CQXGridTable& grid, const Answer& answer)
{
    const int offset = grid.FindStockInAnswer(answer);
    if (offset == -1)
        return {};
    // The entries follow the head and their count; the offset counts back from the first of them.
    ByteReader in = ByteReader(answer.bytes).At(RequestHead::kEchoedSize + 4 - offset);
    // Read only to move past the stock code, since the count of ticks follows it.
    StockCode::Read(in);
    const qint32 count = in.I32();
    std::vector<TickRecord> ticks = ReadRecords<TickRecord>(in, count);
    // When the reader reports a failure, the ticks read so far are dropped, so a caller gets the
    // whole entry or nothing.
    return in.Ok() ? ticks : std::vector<TickRecord>();
}

int GetClosingMinute(MarketType market)
{
    constexpr int kDomesticDayMinutes = 240;
    const std::optional<MarketSubtype> subtype = GetMarketSubtype(market);
    return subtype ? subtype->dayMinutes : kDomesticDayMinutes;
}

std::vector<ColumnId> CGridTrendDetail::GetColumns() const
{
    std::vector<ColumnId> ids{Column::TickTime, Column::TickPrice, Column::TickChange};
    if (!IsForex(Market()))
        ids.insert(ids.end(), {Column::TickBid, Column::TickAsk, Column::TickVolume});
    // FormatCell works out both of these columns from the change in open interest, which futures
    // keep in countOrInterest.
    if (IsFutures(Market()))
        ids.insert(ids.end(), {Column::TickOpenInterest, Column::TickKind});
    return ids;
}

void CGridTrendDetail::SetupColumns(const QString& columnSet)
{
    if (IsForex(Market()))
        SetPageLayout(3);
    CGridTableDetailBase::SetupColumns(columnSet);
}

void CGridTrendDetail::Append(TickRecord tick)
{
    // A record without a price repeats the price of the trade before, or the previous close at the
    // head of the list. After a trade at 1050, a price of 0 is stored as 1050, so the change
    // column does not show a fall to nothing.
    if (tick.price == 0)
        tick.price = m_ticks.empty() ? Stock().prevClose : m_ticks.back().price;
    m_ticks.push_back(tick);
}

// Each record here carries the day's total so far, so its own volume is the rise since the record
// before. With a lot of 100, totals of 500, 500 and 800 give a trade of 500, nothing for the
// repeat and a trade of 300. The list must not be empty, because its last record is read at the
// end; OnRecords returns early in that case.
void CGridTrendDetail::AppendCumulative(std::span<const TickRecord> ticks)
{
    const int lot = GetLotSizeOfStock(Stock().stockCode);
    const int closingMinute = GetClosingMinute(Market());
    const TickRecord* before = nullptr;
    for (const TickRecord& tick : ticks) {
        // Signed 64-bit arithmetic makes a falling total a negative rise, which the test below
        // rejects; unsigned it would wrap to a huge volume.
        const qint64 rise = qint64(tick.volume) - (before ? before->volume : 0);
        // From the closing minute on, a new price counts even without new volume, so that the list
        // can end on the closing price. Such a row is stored with a volume of 0.
        const bool closingPrice = rise == 0 && tick.minute >= closingMinute && (!before || before->price != tick.price);
        if (rise >= (before ? lot : 1) || closingPrice) {
            Append(tick);
            m_ticks.back().volume = quint32(rise);
        }
        before = &tick;
    }
    // OnQuote goes on counting from this total, whether or not the last record was listed.
    m_dayVolume = ticks.back().volume;
}

void CGridTrendDetail::OnRecords(const Answer& answer)
{
    const auto ticks =
        answer.head.type == RequestType::Ticks ? ParseRecordList<TickRecord>(answer.bytes) : std::nullopt;
    // An answer of another type, or one without records, leaves the present list untouched.
    if (!ticks || ticks->empty())
        return;
    ClearRecords();
    m_dayVolume = 0;
    if (IsHongKong(Market())) {
        for (const TickRecord& tick : *ticks) {
            // The indices move without volume.
            if (tick.volume != 0 || GetMarketKey(Market()) == kMarketHongKongIndex)
                Append(tick);
        }
    } else if (IsForex(Market()) || IsForeign(Market())) {
        for (size_t i = 0; i < ticks->size(); ++i) {
            if (i == 0 || (*ticks)[i].minute >= (*ticks)[i - 1].minute)
                Append((*ticks)[i]);
        }
    } else {
        AppendCumulative(*ticks);
    }
    ReloadGrid();
}

void CGridTrendDetail::ClearRecords()
{
    m_ticks.clear();
}

void CGridTrendDetail::OnPushedTicks(const Answer& answer)
{
    // Other markets' trades come from their quotes, and would be listed twice.
    if (!IsHongKong(Market()))
        return;
    for (const TickRecord& tick : FindPushedTicks(*this, answer)) {
        // A tick from an earlier minute than the last one listed ends the push, which keeps the
        // list in order of time. Ticks of the same minute are accepted.
        if (!m_ticks.empty() && tick.minute < m_ticks.back().minute)
            break;
        Append(tick);
    }
    UpdateRows();
}

void CGridTrendDetail::OnQuote(const RealTimeEntry& entry)
{
    if (IsHongKong(Market()) || IsForeign(Market()))
        return;
    const quint32 total = entry.quote.Volume();
    // Forex skips the volume tests, so a quote with an unchanged total can still add a row.
    if (!IsForex(Market())) {
        if (total == 0 || total == m_dayVolume)
            return;
        // The first quote of a futures contract only sets where its volumes are counted from.
        if (IsFutures(Market()) && m_dayVolume == 0) {
            m_dayVolume = total;
            return;
        }
    }
    TickRecord tick{
        .minute = qint16(entry.common.minute), .second = entry.common.second, .price = entry.quote.Latest()};
    if (!IsForex(Market())) {
        tick.bid = entry.quote.BestBid(Market());
        tick.ask = entry.quote.BestAsk(Market());
        if (IsFutures(Market()))
            tick.countOrInterest = quint32(entry.quote.As<FuturesQuoteRecord>().openInterest);
    }
    // A lower total means the day's count started again.
    if (total < m_dayVolume) {
        // The new total becomes the base and this quote adds no row: the unsigned difference below
        // would wrap round.
        m_dayVolume = total;
        return;
    }
    // The exchange stores the new total and returns the old one: after 12000, a quote with 12500
    // gives a trade of 500.
    tick.volume = total - std::exchange(m_dayVolume, total);
    Append(tick);
    UpdateRows();
}

bool CGridTrendDetail::FillDetailRow(int row, int dataIndex)
{
    if (!CGridTableDetailBase::FillDetailRow(row, dataIndex))
        return false;
    // Noted only after the base class has filled the row, because TimeText compares a record with
    // the row above it. Set earlier, a row would be compared with itself.
    m_lastShownMinute = m_ticks[RecordAt(dataIndex - GetFixedRowCount())].minute;
    return true;
}

void CGridTrendDetail::SetRowRange(PageRange page)
{
    // The first row of a page always shows its whole time.
    m_lastShownMinute = -1;
    CGridTableDetailBase::SetRowRange(page);
}

QString CGridTrendDetail::TimeText(int record) const
{
    const TickRecord& tick = m_ticks[record];
    // For Hong Kong the low byte of countOrInterest is the trade's type. Types other than 'A'
    // follow the minute as a letter, or are left out when the byte is no printable character.
    if (const char type = char(tick.countOrInterest); IsHongKong(Market()) && type != kAutomatchedTrade)
        return MinuteText(tick.minute) + (type >= ' ' ? QString(QLatin1Char(type)) : QString());
    // Below a row of the same minute only the seconds are written: 5 gives ".05" after three
    // spaces.
    if (m_lastShownMinute == tick.minute && tick.second != 0)
        return Sprintf("   .%02d", int(tick.second));
    return MinuteText(tick.minute);
}

QString CGridTrendDetail::VolumeText(int record) const
{
    const TickRecord& tick = m_ticks[record];
    // Counted in tenths of a lot on this exchange's bond boards.
    const bool tenths = (Market() & 0x0F00) == 0x0200 && (Market() & 0x000F) == kSubtypeBond;
    const quint32 volume = tenths ? tick.volume / 10 : tick.volume;
    QString text = FormatUIntNumberText(volume, 0, GetLotSizeOfStock(Stock().stockCode), 0);
    const TickRecord* before = record > 0 ? &m_ticks[record - 1] : nullptr;
    // The sign overwrites the first character of the text. It comes from the bid and ask stored
    // with the trade before: with 1000 and 1010 there, a price of 1000 gives '-', 1010 gives '+'
    // and 1005 a blank.
    text[0] = !before ? ' ' : tick.price <= before->bid ? '-' : tick.price >= before->ask ? '+' : ' ';
    return text;
}

QString CGridTrendDetail::FormatCell(int record, int above, ColumnId id) const
{
    const TickRecord& tick = m_ticks[record];
    switch (id) {
    case Column::TickTime: return TimeText(record);
    case Column::TickPrice: return PriceText(tick.price);
    case Column::TickChange: return ChangeText(qint64(tick.price) - Stock().prevClose);
    case Column::TickBid: return PriceText(tick.bid);
    case Column::TickAsk: return PriceText(tick.ask);
    case Column::TickVolume: return VolumeText(record);
    }
    // The futures columns are not in the switch and end up here. Both need the trade before, so
    // the first record stays blank.
    if (record == 0)
        return " ";
    const qint64 opened = qint64(tick.countOrInterest) - m_ticks[record - 1].countOrInterest;
    return id == Column::TickOpenInterest ? FormatIntNumberText(opened, 0, 1, 0)
                                          : ' ' + GetFuturesTradeKindText(tick.volume, opened, tick.tradeKind != 0);
}

double CGridTrendDetail::GetRecordSortKey(int record, ColumnId id) const
{
    const TickRecord& tick = m_ticks[record];
    switch (id) {
    // Trades of one minute share a key, as the seconds do not count.
    case Column::TickTime: return tick.minute;
    case Column::TickPrice: return tick.price;
    case Column::TickChange: return double(tick.price) - Stock().prevClose;
    case Column::TickBid: return tick.bid;
    case Column::TickAsk: return tick.ask;
    case Column::TickVolume: return tick.volume;
    // Sorts by the open interest itself, while the cell shows its change.
    case Column::TickOpenInterest: return tick.countOrInterest;
    default: return 0;
    }
}

} // namespace kav
