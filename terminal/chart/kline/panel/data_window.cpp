/*
 * Turns one bar of a data set into the row texts of the table beside the chart, together with the
 * kind bits that tell the table which rows it has. BuildDataWindow appends the texts strictly in
 * row order: date, four prices, volume and amount, change, turnover, the extra value of funds and
 * bonds, amplitude and the cursor's value. A row that a market lacks is left out rather than left
 * blank, so the texts and the kind have to change together. The small helpers above it choose
 * units and guard the divisions.
 */
#include "chart/kline/panel/data_window.h"

#include "chart/kline/kline_data_set.h"
#include "datastore/store_helpers.h"
#include "drawbase/text/number_text.h"
#include "formula/records/text_helpers.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"

namespace kav {
namespace {

constexpr MarketType kSubtypeListedFund = 0x8;
constexpr MarketType kMarketWithoutAmount = kMarketBlockIndex;
constexpr int kDateDigits = 6;
constexpr double kSmallestCapital = 0.0001;

QString Plain(double value, int divisor = 1, int decimals = 0)
{
    return FormatNumberText(value, value, divisor, decimals);
}

// The units change at ten times their size, so 999,999 is still written out, 1,000,000 becomes
// 100万 and 1,000,000,000 becomes 10亿.
QString VolumeText(std::uint32_t lots)
{
    if (lots >= 1'000'000'000)
        return Plain(lots, 100'000'000) + "亿";
    return lots >= 1'000'000 ? Plain(lots, 10'000) + "万" : Plain(lots);
}

// The amount comes in thousands, which is why the divisors look a thousand times too small:
// 100,000 thousands make 1亿 and 10 make 1万. Below 10 the bare number of thousands stands without a
// unit.
QString AmountText(std::int32_t thousands)
{
    if (thousands >= 100'000'000)
        return Plain(thousands, 100'000'000, 1) + "千亿";
    if (thousands >= 100'000)
        return Plain(thousands, 100'000, 1) + "亿";
    return thousands >= 10 ? Plain(thousands, 10) + "万" : Plain(thousands);
}

QString PercentText(double part, double whole)
{
    return FormatNumberText(whole > 0 ? part * 100 / whole : 0, 0, 1, 2, NumberFlag::Percent);
}

// Without a finance record the capital counts as 0, and a capital that small gives a rate of 0
// instead of a division by almost nothing.
QString TurnoverText(const StockCode& code, std::uint32_t lots)
{
    const std::optional<FinanceRecord> finance = GetFinanceRecord2(code);
    const double capital = finance ? finance->GetCapital(code) : 0;
    return capital > kSmallestCapital ? TrimNumberText(QString::asprintf("-%.2f%%", lots / capital * 100))
                                      : PercentText(0, 0);
}

// Forex adds no text at all, an index of blocks only its volume, and the others two texts; for
// futures the second is the open interest, undivided.
void AddVolumeAndAmount(DataWindowValues& values, MarketType market, std::uint32_t volume, std::int32_t amount)
{
    if (IsForex(market)) {
        values.kind |= DataWindowKind::Forex;
        return;
    }
    values.texts << VolumeText(market == (kMarketShenzhen | kSubtypeBond) ? volume / 10 : volume);
    if (GetMarketKey(market) == kMarketWithoutAmount) {
        values.kind |= DataWindowKind::NoAmount;
    } else if (IsFuturesOrForeign(market)) {
        values.kind |= DataWindowKind::OpenInterest;
        values.texts << Plain(amount);
    } else {
        if (IsHongKong(market))
            values.kind |= DataWindowKind::HongKong;
        values.texts << AmountText(amount);
    }
}

} // namespace

bool IsNetValueStock(std::uint16_t marketType)
{
    return IsDomesticSubtype(marketType, kSubtypeFund) || IsDomesticSubtype(marketType, kSubtypeListedFund);
}

DataWindowValues BuildDataWindow(const KLineDataSet& set, int index, int volumeUnit, const QString& cursorValue)
{
    DataWindowValues values;
    const KLineRecord* bar = set.At(index);
    if (!bar)
        return values;
    const MarketType market = set.code.marketType;
    const int unit = GetPriceUnit(set.code);
    const int decimals = GetPriceDecimals(set.code);
    // The first bar has no previous close and is measured against its own, so its change is 0.
    // With a previous close of 1000 and a close of 1050 the change is 50, or 5%.
    const int previous = index > 0 ? set.records[index - 1].close : 0;
    const int reference = previous > 0 ? previous : bar->close;
    const double change = bar->close > 0 && reference > 0 ? double(bar->close) - reference : 0;
    const std::uint32_t volume = bar->volume / std::max(volumeUnit, 1);

    values.texts << FormatUIntNumberText(bar->date % 1'000'000, 0, 1, -kDateDigits);
    for (const int price : {bar->open, bar->high, bar->low, bar->close})
        values.texts << FormatIntNumberText(price, reference, unit, decimals);
    AddVolumeAndAmount(values, market, volume, bar->amount);
    values.texts << PercentText(change, reference) << FormatNumberText(change, 0, unit, decimals);
    if (IsDomestic(market))
        values.texts << TurnoverText(set.code, volume);
    if (IsNetValueStock(market) || IsDomesticSubtype(market, kSubtypeBond)) {
        // This replaces the kind gathered so far instead of adding a bit to it.
        values.kind = IsNetValueStock(market) ? DataWindowKind::NetValue : DataWindowKind::BondInterest;
        // A negative value shows as 0 in the value's own form, a value of 0 as a rate.
        const int value = bar->extra == KLineRecord::kNoExtra ? 0 : bar->extra;
        values.texts << (value == 0 ? PercentText(0, 0) : Plain(std::max(value, 0), 1000, 3));
    }
    // The first bar has no amplitude, but keeps its row.
    values.texts << PercentText(double(bar->high) - bar->low, previous) << ' ' + cursorValue;
    return values;
}

} // namespace kav
