/*
 * Builds the sample's securities from fixed lists plus generated A shares, and sorts records into
 * the markets that the code tables are made of. The table in MarketOf is the source of price
 * units, steps and trading hours, which the other functions look up by market key. Prices in the
 * lists are plain numbers and become whole price units in MakeInstrument. Nothing here takes the
 * sample's seed, so codes, names and starting prices stay the same from one seed to another.
 */
#include "tools/market/instruments.h"

#include "foundation/codes/market_info.h"
#include "platform/numbers.h"
#include "tools/market/dice.h"

#include <algorithm>
#include <map>

namespace kav {
namespace {

// `priceUnit` is how many units make a price of 1, and `priceStep` is the smallest move in those
// units: 10 of 1000 is 0.01. Hours are minutes after midnight, so 570 is 9:30, and a segment such
// as {1290, 240} ends on the next day.
struct Market {
    MarketType key;
    const char* name;
    int priceUnit;
    int priceStep;
    std::vector<TradingSegment> hours;
};

const Market& MarketOf(MarketType type)
{
    static const Market kMarkets[] = {
        {kMarketShanghai, "上证", 1000, 10, {{570, 690}, {780, 900}}},
        {kMarketShenzhen, "深证", 1000, 10, {{570, 690}, {780, 900}}},
        {0x2100, "香港主板", 1000, 50, {{570, 720}, {780, 960}}},
        {0x2400, "香港权证", 1000, 1, {{570, 720}, {780, 960}}},
        {0x4100, "商品期货", 1, 1, {{540, 615}, {630, 690}, {810, 900}}},
        {0x4500, "金融期货", 10, 2, {{555, 690}, {780, 915}}},
        {kMarketOpenFund, "开放基金", 10000, 1, {{570, 690}, {780, 900}}},
        {kMarketBlockIndex, "板块指数", 100, 1, {{570, 690}, {780, 900}}},
        {0x4680, "股指期货", 10, 2, {{555, 690}, {780, 915}}},
        {0x5100, "外盘指数", 100, 1, {{1290, 240}}},
        // The regions of the world-index report (行情报价 -> 全球股指报价).
        {0x5110, "澳洲指数", 100, 1, {{420, 780}}},
        {0x5180, "菲律宾指数", 100, 1, {{570, 930}}},
        {0x5190, "中国大陆指数", 100, 1, {{570, 900}}},
        {0x8100, "基本汇率", 10000, 1, {{0, 1439}}},
    };
    // Matched by key, so that the sub-types of a market share a row. A market that is not listed
    // gets the first row, Shanghai's, rather than an error.
    const Market* found = std::ranges::find(kMarkets, GetMarketKey(type), &Market::key);
    return found == std::end(kMarkets) ? kMarkets[0] : *found;
}

QString SubtypeName(MarketType type)
{
    static const std::map<int, QString> kDomestic{{0, "指数"}, {1, "A股"},    {2, "B股"},     {3, "债券"},
                                                  {4, "基金"}, {6, "中小板"}, {11, "创业板"}, {14, "板块"}};
    const auto kind = kDomestic.find(GetMarketSubtypeIndex(type));
    // The block indices are listed by the kind of their blocks, as the terminal names them.
    if (GetMarketKey(type) == kMarketBlockIndex) {
        const int blockKind = GetMarketSubtypeIndex(type);
        return blockKind == 1 ? "行业板块" : blockKind == 2 ? "概念板块" : MarketOf(type).name;
    }
    if (!IsDomestic(type))
        return MarketOf(type).name;
    // A domestic sub-type missing from the map has an empty name.
    return kind == kDomestic.end() ? QString() : MarketOf(type).name + kind->second;
}

struct Listed {
    StockCode code;
    const char* name;
    double price;
};

// WriteBlocks finds the two sector indexes by the trade in their names, 银行 and 科技, so renaming
// them would cut them off from their members.
constexpr Listed kListed[] = {
    {{0x1100, "1A0001"}, "模拟沪指", 3000},
    {{0x1100, "1A0002"}, "模拟沪Ａ", 3150},
    {{0x1100, "1A0003"}, "模拟沪Ｂ", 260},
    {{0x1100, "1B0001"}, "模拟工业", 2700},
    {{0x1100, "1B0002"}, "模拟商业", 2900},
    {{0x1100, "1B0004"}, "模拟地产", 4600},
    {{0x1100, "1B0005"}, "模拟公用", 4700},
    {{0x1100, "1B0006"}, "模拟综合", 2600},
    {{0x1100, "1B0007"}, "模拟180", 8200},
    {{0x1200, "2A01  "}, "模拟深指", 10500},
    {{0x1200, "2A02  "}, "模拟深Ａ", 12000},
    {{0x1200, "2A03  "}, "模拟深Ｂ", 7400},
    {{0x1200, "2C01  "}, "模拟深综", 1900},
    {{0x1200, "399005"}, "模拟中小", 6600},
    {{0x1200, "399006"}, "模拟创业", 2100},
    {{0x1102, "900901"}, "虚构沪Ｂ", 1.6},
    {{0x1202, "200002"}, "虚构深Ｂ", 4.2},
    {{0x1103, "010107"}, "虚构国债", 101},
    {{0x1203, "101213"}, "虚构企债", 99},
    {{0x1104, "510050"}, "虚构沪基", 2.6},
    {{0x1204, "159901"}, "虚构深基", 2.8},
    {{kSectorIndexes, "881101"}, "虚构银行", 1200},
    {{kSectorIndexes, "881102"}, "虚构科技", 1800},
    {{0x2100, "00001"}, "虚构港股", 42},
    {{0x2100, "00002"}, "仿真港股", 13.5},
    {{kMarketHongKongWarrant, "10001"}, "虚构认购", 0.4},
    {{0x4100, "a2511"}, "虚构大豆", 4100},
    {{kMarketOpenFund, "F00001"}, "虚构开基", 1.2},
    {{kMarketOpenFund, "F00002"}, "仿真开基", 0.96},
    {{kMarketOpenFund, "F00003"}, "样本开基", 2.31},
    {{0x4680, "IF2509"}, "虚构股指", 4000},
    {{0x4501, "IC2509"}, "虚构中证", 6100},
    {{0x5100, "SIMUS"}, "虚构美股", 41000},
    {{0x5100, "SIMEU"}, "虚构欧股", 5200},
    {{0x5110, "SIMAU"}, "虚构澳指", 8600},
    {{0x5181, "SIMPH"}, "虚构菲指", 6300},
    {{0x5191, "SIMCN"}, "虚构中华", 3800},
    {{0x8100, "EURUSD"}, "虚构欧元", 1.15},
    {{0x8100, "GBPUSD"}, "虚构英镑", 1.33},
    // The rate at which the A/H report converts yuan into Hong Kong dollars.
    {{0x8100, "HKDRMB"}, "虚构港币", 0.8124},
};

/// One for each block of `kBlockTrades`, in that order, in the sub-type of the block indices that the block page lists,
/// each named as its block.
constexpr Listed kBlockIndexList[] = {
    {{kMarketBlockIndex | 1, "BK0001"}, "银行", 1000},
    {{kMarketBlockIndex | 1, "BK0002"}, "科技", 1000},
    {{kMarketBlockIndex | 1, "BK0003"}, "医药", 1000},
    {{kMarketBlockIndex | 1, "BK0004"}, "电力", 1000},
};
// Compares the lengths alone. The names must match as well, since TradeAsMembers looks for an
// index whose name equals the trade.
static_assert(std::size(kBlockIndexList) == std::size(kBlockTrades));

/// The boards take turns, so that even a few shares cover them all.
constexpr std::pair<MarketType, int> kBoards[] = {{0x1101, 600000},
                                                  {0x1201, 1},
                                                  {0x1101, 603000},
                                                  {kMarketShenzhenSmeBoard, 2001},
                                                  {kMarketShenzhenGrowthBoard, 300001}};
/// Each board above holds this many shares; those that come after them are spread over the boards below, whose codes
/// lie beyond the ranges above.
constexpr int kSharesOfABoard = 1000;
// With 20,000 shares, 15,000 come here, 7,500 to a board: 604000 to 611499 and 301001 to 308500.
constexpr std::pair<MarketType, int> kLaterBoards[] = {{0x1101, 604000}, {kMarketShenzhenGrowthBoard, 301001}};

/// "样甲银行", "样乙科技": no listed company is named like that.
QString InventName(int number)
{
    // The three lists have 10, 27 and 19 entries, which share no factor, so a name comes back only
    // after 5130 shares. The first four trades are those of `kBlockTrades`, so four shares are
    // enough to give every block a member.
    static const QString kFirst = "样虚拟仿演例测幻梦试";
    static const QString kSecond = "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥东南西北中";
    static const QStringList kTrades = QString("银行 科技 电力 医药 地产 汽车 钢铁 食品 航空 化工 证券 传媒 农业 机械 "
                                               "通信 能源 建材 物流 环保")
                                           .split(' ');
    return QString(kFirst[number % kFirst.size()]) + kSecond[number % kSecond.size()] +
           kTrades[number % kTrades.size()];
}

Instrument MakeInstrument(const StockCode& code, const QString& name, double price)
{
    return {{.stockCode = code, .name = name, .prevClose = RoundToInt(price * MarketOf(code.marketType).priceUnit)}};
}

MarketSubtype MakeSubtype(MarketType type, int first, int count, double progress)
{
    const Market& market = MarketOf(type);
    int minutes = 0;
    for (const TradingSegment& segment : market.hours)
        minutes += segment.Length();
    // The units in the table are powers of ten, so the logarithm is the number of decimals: 10000
    // gives 4.
    const int decimals = IsFuturesOrForeign(type) ? RoundToInt(std::log10(market.priceUnit)) : 0;
    return {SubtypeName(type), type,    count, first, market.priceUnit, minutes, RoundToInt(minutes * progress),
            market.hours,      decimals};
}

} // namespace

// TradeAsMembers and WriteBlocks both ask here, which keeps the summed volumes and the block files
// in agreement on who is a member.
bool IsBlockMember(const Instrument& instrument, const QString& trade)
{
    return IsDomesticShare(instrument.record.stockCode.marketType) && instrument.record.name.contains(trade);
}

std::vector<Instrument> InventInstruments(int shareCount)
{
    std::vector<Instrument> instruments;
    for (const Listed& listed : kListed)
        instruments.push_back(MakeInstrument(listed.code, listed.name, listed.price));
    for (const Listed& listed : kBlockIndexList)
        instruments.push_back(MakeInstrument(listed.code, listed.name, listed.price));
    constexpr int kFirstShares = kSharesOfABoard * int(std::size(kBoards));
    for (int i = 0; i < shareCount; ++i) {
        const int later = i - kFirstShares;
        // Share 7 goes to board 2 with number 1 and becomes 603001. Share 5003 has 3 as `later`,
        // so it goes to the growth board with number 1 and becomes 301002.
        const auto [type, firstCode] =
            later < 0 ? kBoards[i % std::size(kBoards)] : kLaterBoards[later % std::size(kLaterBoards)];
        const int number = later < 0 ? i / int(std::size(kBoards)) : later / int(std::size(kLaterBoards));
        const StockCode code(type, Sprintf("%06d", firstCode + number));
        // The dice get a fixed seed of 0, so the price belongs to the code. The exponent spreads
        // prices from about 6 to 55, with low ones more frequent.
        instruments.push_back(MakeInstrument(code, InventName(i), std::exp(Dice(code, 0).Between(1.8, 4))));
    }
    return instruments;
}

std::vector<MarketBlock> GroupIntoMarkets(std::vector<StockRecord> records, int date, double progress)
{
    // The loops below rely on this order: records of one market must be neighbours, and the last
    // record of a block must have its highest type.
    std::ranges::sort(records, {}, &StockRecord::stockCode);
    const auto typeOf = [](const StockRecord& record) { return record.stockCode.marketType; };
    std::vector<MarketBlock> blocks;
    for (const StockRecord& record : records) {
        const MarketType key = GetMarketKey(typeOf(record));
        if (blocks.empty() || blocks.back().head.type != key)
            blocks.push_back({{.name = MarketOf(key).name, .type = key, .date = date}});
        blocks.back().records.push_back(record);
    }
    for (MarketBlock& block : blocks) {
        int first = 0;
        // Types without records are listed too, with a count of 0: between records of 0x1100 and
        // 0x1102 stands an empty 0x1101. `first` is the position in the block at which a type's
        // records begin.
        for (MarketType type = block.head.type; type <= typeOf(block.records.back()); ++type) {
            const int count = int(std::ranges::count(block.records, type, typeOf));
            block.head.subtypes.push_back(MakeSubtype(type, first, count, progress));
            first += count;
        }
    }
    return blocks;
}

int PriceStep(MarketType type)
{
    // Funds and B shares move in single units, finer than the step the table gives for their
    // exchange, so they are tested first.
    const bool inThousandths = IsDomesticSubtype(type, kSubtypeFund) || IsDomesticSubtype(type, kSubtypeBShare);
    return inThousandths ? 1 : MarketOf(type).priceStep;
}

double TradeValue(MarketType type, int price, double shares)
{
    // An index level is not money, so for indexes the price is ignored. Otherwise 1000 shares at
    // 12340, with a unit of 1000, are worth 12,340 yuan.
    constexpr double kValueOfAnIndexLot = 1200;
    return shares * (IsIndexType(type) ? kValueOfAnIndexLot : double(price) / MarketOf(type).priceUnit);
}

bool IsDomesticShare(MarketType type)
{
    return IsDomesticSubtype(type, kSubtypeAShare) || IsDomesticSubtype(type, kSubtypeBShare) ||
           type == kMarketShenzhenSmeBoard || type == kMarketShenzhenGrowthBoard;
}

} // namespace kav
