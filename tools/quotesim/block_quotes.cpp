/*
 * Quotes a block as an index of its member stocks, and packs the blocks' base values for a
 * terminal. QuoteBlock averages the members' relative moves and puts them on kBlockBase, which
 * turns many stock quotes into one. The caller must hand back the quote it got last time, since
 * the high, the low and the current volume are carried on from it and nothing is stored here.
 */
#include "tools/quotesim/block_quotes.h"

#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kav {

RealTimeEntry QuoteBlock(const StockCode& block, std::span<const TradingDay* const> members,
                         const RealTimeEntry& before)
{
    // Sums of the members' changes, as fractions of their previous closes.
    double open = 0;
    double high = 0;
    double low = 0;
    double latest = 0;
    double volume = 0;
    double amount = 0;
    double outer = 0;
    double inner = 0;
    int traded = 0;
    int lastSecond = -1;
    QuoteCommonBlock common;
    for (const TradingDay* day : members) {
        const RealTimeEntry quote = day->Quote();
        const double prevClose = day->PrevClose();
        // A member without a price or a previous close is left out of the average too, because
        // only traded divides the sums.
        if (quote.quote.Latest() <= 0 || prevClose <= 0)
            continue;
        ++traded;
        open += quote.quote.Open() / prevClose - 1;
        high += quote.quote.High() / prevClose - 1;
        low += quote.quote.Low() / prevClose - 1;
        latest += quote.quote.Latest() / prevClose - 1;
        volume += quote.quote.Volume();
        amount += quote.quote.As<StockQuoteRecord>().amount;
        outer += quote.common.outerVolume;
        inner += quote.common.innerVolume;
        // The block's time is that of its latest member; starting at -1 lets 0:00 count.
        if (const int second = quote.common.minute * 60 + quote.common.second; second > lastSecond) {
            lastSecond = second;
            common.minute = quote.common.minute;
            common.second = quote.common.second;
        }
    }
    if (traded == 0)
        return {.code = block};
    // Two members at +2% and -1% sum to 0.01, so the price is 1000 * (1 + 0.01 / 2) = 1005. The
    // return above keeps traded from being 0.
    const auto price = [traded](double change) { return RoundToInt(kBlockBase * (1 + change / traded)); };
    StockQuoteRecord record{.open = price(open), .high = price(high), .low = price(low), .latest = price(latest)};
    record.volume = Saturate<quint32>(volume);
    record.amount = float(amount);
    // The index moves on its own path: it has been where it has been, and stands where it stands.
    const StockQuoteRecord& was = before.quote.As<StockQuoteRecord>();
    const bool going = was.latest > 0;
    record.high = std::max({record.high, record.open, record.latest, going ? was.high : 0});
    // An earlier low of 0 is no price and must not win the minimum.
    record.low = std::min({record.low, record.open, record.latest, going && was.low > 0 ? was.low : record.low});
    // Growth since the last quote, 500 after 300 giving 200; the test keeps the unsigned
    // difference from wrapping.
    common.currentVolume = going && record.volume > was.volume ? record.volume - was.volume : 0;
    common.outerVolume = Saturate<quint32>(outer);
    common.innerVolume = Saturate<quint32>(inner);
    return {block, common, QuoteRecord::Of(record)};
}

QByteArray BuildBlockValues(const RequestHead& head, std::span<const BlockValues> blocks)
{
    constexpr int kCodeOffset = 16;
    if (blocks.empty())
        return {};
    RequestHead values = head;
    values.type = RequestType::StockValues;
    ByteWriter out = BeginPacket(values);
    out.I16(qint16(blocks.size())).U16(0);
    for (const BlockValues& block : blocks) {
        out.Zeros(kCodeOffset);
        block.code.Write(out);
        out.I32(kBlockBase).U32(std::max(block.avgVolume5, 1u));
    }
    return out.Take();
}

} // namespace kav
