/*
 * Checks which parts of a quote each column needs and what number each column shows. The fixture
 * builds one quote by hand, with raw prices in thousandths and volumes in single shares, and Value
 * reads a column from it. Expected numbers are worked out from those inputs, so changing a fixture
 * value changes several of them. Finance columns take another path: they read a program-wide
 * finance map and need neither quote nor unit.
 */
#include "drawbase/quotes/quote_field_values.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "foundation/records/quote_record.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(QuoteFields, MasksNameThePartsOfTheQuoteThatColumnsNeed)
{
    QuoteFieldMasks masks;
    EXPECT_TRUE(GetQuoteFieldMask(masks, std::vector{10071, 10065}));
    EXPECT_EQ(masks.need, 0x6AAAA80u);
    EXPECT_EQ(masks.extra, 0x8u);
    // Column 10058 needs no part of the quote, so the call reports false.
    EXPECT_FALSE(GetQuoteFieldMask(masks, std::vector{10058}));

    const std::pair<int, std::uint32_t> kBook[] = {{10104, 0x100},     {10105, 0x4000200}, {10111, 0x4008000},
                                                   {10114, 0x40000},   {10117, 0x4200000}, {10121, 0x6000000},
                                                   {10113, 0x4020000}, {10102, 0x40},      {10051, 0x4000010},
                                                   {10069, 0x30},      {10070, 0x6},       {10124, 0x8}};
    for (const auto& [id, need] : kBook) {
        // The same masks object is used for each column and compared exactly, so a call must
        // replace the former bits instead of adding to them.
        GetQuoteFieldMask(masks, std::vector{id});
        EXPECT_EQ(masks.need, need) << id;
    }
}

// One stock with its quote, shared by the value tests. Members are built in the order of
// declaration, so the home folder and the markets exist before the stock and are destroyed after
// it.
class QuoteFieldValues : public testing::Test {
protected:
    QuoteFieldValues()
    {
        record.open = 10'500;
        record.high = 11'000;
        record.low = 9'000;
        record.latest = 10'800;
        record.volume = 3'000'000'000u; // above 2^31
        record.amount = 2.5e9f;
        record.bids[0] = {10'790, 300};
        record.asks[0] = {10'810, 100};
        record.bids[1] = {10'780, 300};
        record.asks[4] = {10'900, 100};
        // The quote is made from the record at this point; a test that changes record afterwards
        // has to build quote again.
        quote = QuoteRecord::Of(record);
        extra.currentVolume = 1'200;
        extra.innerVolume = 40'000;
    }

    double Value(int id, const StockRecord* on = nullptr) const
    {
        return GetQuoteFieldValue(&quote, &extra, on ? on : &stock, kUnit, id);
    }

    // Divides raw prices: 10'800 is shown as 10.8.
    static constexpr int kUnit = 1000;
    TempHome home;
    SampleMarkets markets;
    StockRecord stock = SampleMarkets::Stock(SampleMarkets::kPufa, "浦发银行", 10'000);
    StockQuoteRecord record;
    QuoteRecord quote;
    QuoteCommonBlock extra;
};

TEST_F(QuoteFieldValues, ComeInTheScaleOfTheScatterChart)
{
    // The volumes below are expected in lots: 3e9 shares are 3e7 lots of 100. Another lot size
    // would break those numbers for a reason that has nothing to do with the columns.
    ASSERT_EQ(GetLotSizeOfStock(stock.stockCode), 100);
    // The change is 10.8 - 10 = 0.8, which is 8 percent. Bids add up to 600 and asks to 200, so
    // 10065 is 400 and 10071 is 400 / 800, or 50 percent. The day's range, 11 - 9 over a close of
    // 10, gives 0.2 as a plain ratio.
    const std::pair<int, double> kCases[] = {
        {10048, 10.5},  {10049, 10.8},        {10050, 0.8},  {10051, 3e7}, {10052, 12}, {10053, 11},    {10055, 10.79},
        {10112, 10.81}, {10057, 8},           {10059, 10},   {10062, 3},   {10064, 1},  {10065, 400},   {10066, 0},
        {10067, 2.5e5}, {10069, 2.5e9 / 3e9}, {10070, 0.2},  {10071, 50},  {10072, 4},  {10104, 10.78}, {10105, 3},
        {10120, 10.9},  {10121, 1},           {10123, 24e6}, {10058, 0},   {10068, 0},  {10090, 0},
    };
    for (const auto& [id, expected] : kCases)
        EXPECT_NEAR(Value(id), expected, 1e-6) << id;
}

TEST_F(QuoteFieldValues, MissingInputsAndZeroDivisorsGiveZero)
{
    StockRecord noClose = stock;
    noClose.prevClose = 0;
    EXPECT_EQ(Value(10070, &noClose), 0);
    EXPECT_EQ(Value(10057, &noClose), 0);
    // The latest price alone would do for this column, but without the extra block, the unit or
    // the stock the answer is still 0.
    EXPECT_EQ(GetQuoteFieldValue(&quote, nullptr, &stock, kUnit, 10049), 0);
    EXPECT_EQ(GetQuoteFieldValue(&quote, &extra, &stock, 0, 10049), 0);
    EXPECT_EQ(GetQuoteFieldValue(&quote, &extra, nullptr, kUnit, 10049), 0);

    // The bids are now 300 and the asks 100 + 200, so the difference is 0.
    record.bids[1].volume = 0; // as much bid as asked
    record.asks[4].volume = 200;
    quote = QuoteRecord::Of(record);
    EXPECT_EQ(Value(10071), 0);
    record.latest = 0;
    quote = QuoteRecord::Of(record);
    // With no latest price the change is 0, not 0 - 10.
    EXPECT_EQ(Value(10050), 0);
    EXPECT_EQ(Value(10124), 0); // and no finance record
}

TEST_F(QuoteFieldValues, TheVolumeRatioDoesNotOverflow)
{
    const MarketSubtype subtype = *GetMarketSubtype(stock.stockCode.marketType);
    // The product is far beyond 32 bits, so it is worked out in double. It is cut to a whole
    // number of hundredths before the factor 0.01.
    const double expected = std::trunc(3e9 * subtype.dayMinutes * 100 / ((subtype.currentMinute + 1.0) * 24e6)) * 0.01;
    // A ratio below 0.01 would be cut to 0, and then a column that returned 0 by mistake would
    // pass.
    EXPECT_GT(expected, 0);
    EXPECT_DOUBLE_EQ(Value(10060), expected);
}

TEST_F(QuoteFieldValues, FinanceColumnsNeedOnlyTheStock)
{
    FinanceRecord finance;
    finance.values[*FinanceRecord::IndexOfField(11157)] = 50'000; // 10,000 shares
    finance.values[*FinanceRecord::IndexOfField(11195)] = 0.5f;
    finance.values[*FinanceRecord::IndexOfField(11180)] = 7;
    SetFinanceRecord(stock.stockCode, finance);
    EXPECT_EQ(GetQuoteFieldValue(nullptr, nullptr, &stock, 0, 11157), 50'000);
    EXPECT_EQ(GetQuoteFieldValue(nullptr, nullptr, &stock, 0, 11180), 7);
    EXPECT_EQ(GetQuoteFieldValue(nullptr, nullptr, &stock, 0, 11171), 0);
    EXPECT_EQ(GetQuoteFieldValue(nullptr, nullptr, &stock, 0, 11222), 0);
    EXPECT_EQ(GetQuoteFieldValue(nullptr, nullptr, &stock, 0, 11165), 0); // a column without a figure
    // Price over the figure of 11195: 10.8 / 0.5 = 21.6.
    EXPECT_NEAR(Value(10124), 10.8 / 0.5, 1e-9);
    // 3e9 shares traded against 50'000 * 10'000 = 5e8 shares make 6 times, shown as 600 percent.
    EXPECT_NEAR(Value(10122), 3e9 / (5e6 * 0.0001) * 0.0001, 1e-9);
    // The map outlives the test, and the zero expected of 10124 elsewhere relies on there being no
    // finance record.
    ClearFinanceMap();
}

} // namespace
} // namespace kav
