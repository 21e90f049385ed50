/*
 * Decodes an ETF quote together with the order book of its stock basket, and supplies the captions
 * and the texts of the table that shows both. A record comes from Read or, without the basket,
 * from FromEntry, and EtfTableValues turns it into texts. These match the rows of EtfTableRows by
 * position alone: twenty prices, the latest price, twenty volumes and the IOPV, 42 in all. A
 * change to the order in one function must be repeated in the other.
 */
#include "column/quote/etf_layout.h"

#include "column/manager/right_manager.h"
#include "column/table/quote_table.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/market_info.h"
#include "platform/bytes.h"

namespace kav {
namespace {

constexpr MarketType kSubtypeEtf = 9;
constexpr int kCodeOffset = 8;
constexpr int kCommonOffset = 16;
constexpr int kQuoteOffset = 40;
// Five levels of eight bytes fill 40 bytes, so the asks follow the bids directly at 192.
constexpr int kBasketBidsOffset = 152;
constexpr int kBasketAsksOffset = 192;
constexpr int kIopvOffset = 264;
constexpr const char* kLevelMarks[kBookDepth] = {"①", "②", "③", "④", "⑤"};

BookSide ReadBook(ByteReader& in)
{
    BookSide side;
    // A level is a signed price followed by an unsigned volume; the braces guarantee that the
    // price is read first.
    for (BookLevel& level : side)
        level = {in.I32(), in.U32()};
    return side;
}

} // namespace

std::optional<EtfQuoteRecord> EtfQuoteRecord::Read(ByteReader in)
{
    EtfQuoteRecord record;
    record.code = StockCode::Read(in.Seek(kCodeOffset));
    record.common = QuoteCommonBlock::Read(in.Seek(kCommonOffset));
    record.etf = QuoteRecord::Read(in.Seek(kQuoteOffset), sizeof(StockQuoteRecord)).As<StockQuoteRecord>();
    record.basketBids = ReadBook(in.Seek(kBasketBidsOffset));
    record.basketAsks = ReadBook(in.Seek(kBasketAsksOffset));
    // This field ends at byte 268, the full record size, so the check below comes after the
    // furthest read.
    record.iopv = in.Seek(kIopvOffset).I32();
    return in.Ok() ? std::optional(record) : std::nullopt;
}

EtfQuoteRecord EtfQuoteRecord::FromEntry(const StockCode& code, const QuoteCommonBlock& common,
                                         const StockQuoteRecord& etf)
{
    // The IOPV stays zero as well as the basket's levels; their cells still get texts, which keeps
    // the row count intact.
    return {.code = code, .common = common, .etf = etf};
}

std::vector<TableItemDef> EtfTableRows()
{
    const bool compact = GetPublicData()->TestStyleFlags(PageStyleFlag::Compact);
    // The compact style drops the lines within a basket and ETF pair but keeps those that close a
    // pair.
    const unsigned lineUnlessCompact = compact ? ItemFlag::None : ItemFlag::Line;
    std::vector<TableItemDef> rows;
    const auto book = [&](const char* side, bool fromFifth, unsigned lastLine) {
        for (int i = 0; i < kBookDepth; ++i) {
            // Counting from the fifth level, i = 0 gives index 4 and i = 4 gives index 0, so the
            // best price comes last, next to the other book.
            const int level = fromFifth ? kBookDepth - 1 - i : i;
            rows.push_back({QString(side) + kLevelMarks[level],
                            ItemFlag::Painted | (i == kBookDepth - 1 ? lastLine : ItemFlag::None)});
        }
    };
    book("股票卖", true, lineUnlessCompact);
    book("ETF买", false, ItemFlag::Line);
    book("股票买", true, lineUnlessCompact);
    book("ETF卖", false, ItemFlag::Line);
    rows.push_back({"成交", ItemFlag::Painted});
    // The volumes have no captions. Even blocks belong to the basket and odd ones to the ETF, so
    // the lines repeat the pattern of the prices.
    for (int block = 0; block < 4; ++block) {
        for (int i = 0; i < kBookDepth; ++i) {
            const unsigned last = block % 2 == 0 ? lineUnlessCompact : ItemFlag::Line;
            rows.push_back(
                {{}, ItemFlag::Painted | (i == kBookDepth - 1 ? last : ItemFlag::None), ColorId::CurrentVolume});
        }
    }
    rows.push_back({" IOPV", ItemFlag::Painted | lineUnlessCompact, ColorId::CurrentVolume});
    return rows;
}

std::optional<QStringList> EtfTableValues(const StockRecord& stock, const EtfQuoteRecord& record,
                                          std::int64_t reference)
{
    const MarketType market = record.code.marketType;
    if (!IsDomesticSubtype(market, kSubtypeEtf))
        return std::nullopt;
    // The reference must be in the table's finer unit. A given one is taken as it is, while the
    // stock's previous close is scaled up, in 64 bits so that the product cannot overflow.
    const PriceFormat prices(stock.stockCode,
                             reference >= 1 ? reference : std::int64_t(QuoteFieldDivisor(2)) * stock.prevClose);
    // Keeps the lot size at one or more, even if the lookup yields zero.
    const int lot = std::max(GetLotSizeOfStock(stock.stockCode, LotOfWord(record.etf.lot)), 1);
    const auto price = [&](std::int64_t value) { return prices.Price(value * QuoteFieldDivisor(2)); };
    const auto volume = [&](std::uint32_t shares) { return FormatUIntNumberText(shares, 0, lot, 0); };

    // Both lists are filled in the same pass over the levels and joined at the end, because the
    // table wants all prices before the volumes.
    QStringList prices5, volumes;
    const auto fromFifth = [&](const BookSide& side, bool etf) {
        for (int level = kBookDepth - 1; level >= 0; --level) {
            // Basket prices are already in the finer unit; only the ETF's own need scaling.
            prices5 << (etf ? price(side[level].price) : prices.Price(side[level].price));
            volumes << volume(side[level].volume);
        }
    };
    const auto fromFirst = [&](const BookSide& side) {
        for (const BookLevel& level : side) {
            prices5 << price(level.price);
            volumes << volume(level.volume);
        }
    };
    // These four calls must keep the order of the four book calls in EtfTableRows.
    fromFifth(record.basketAsks, false);
    fromFirst(record.etf.bids);
    fromFifth(record.basketBids, false);
    fromFirst(record.etf.asks);
    return prices5 << price(record.etf.latest) << volumes << price(record.iopv);
}

} // namespace kav
