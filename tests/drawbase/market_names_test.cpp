#include "drawbase/settings/market_names.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(MarketNames, NameSubMarketsCategoriesAndBlockKinds)
{
    const TempHome home;
    const SampleMarkets markets;
    EXPECT_EQ(GetMarketSubName(0x1100, 1), "上证A股");
    EXPECT_EQ(GetMarketSubName(0x1200, 0), "深证指数");
    EXPECT_EQ(GetMarketSubName(0x1100, 9), "");
    EXPECT_EQ(GetMarketSubName(0x7700, 1), "");

    const auto nameOf = [](MarketType type) {
        const StockRecord stock{.stockCode = {type, "000001"}};
        return GetMarketGroupName(&stock);
    };
    EXPECT_EQ(nameOf(0x1141), "所有A股");
    EXPECT_EQ(nameOf(0x114A), "所有权证");
    EXPECT_EQ(nameOf(0x1145), "");
    EXPECT_EQ(nameOf(0x4662), "概念板块"); // no table names the block kinds
    EXPECT_EQ(nameOf(0x4665), "板块指数");
    EXPECT_EQ(nameOf(0x1201), "深证A股");
    EXPECT_EQ(GetMarketGroupName(nullptr), "");
}

} // namespace
} // namespace kav
