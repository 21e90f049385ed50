#include "foundation/records/stock_record.h"
#include "grid/columns/column_id.h"
#include "grid/control/stock_sort.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kav {
namespace {

std::vector<QString> SortedCodes(const std::vector<StockRecord>& records, bool ascending)
{
    std::vector<const StockRecord*> stocks;
    for (const StockRecord& record : records)
        stocks.push_back(&record);
    stocks.push_back(nullptr);
    GridSortState state;
    SortStockRows(state, stocks, Column::Code, ascending);
    EXPECT_EQ(state.columnId, Column::Code);
    EXPECT_EQ(stocks.back(), nullptr);
    std::vector<QString> codes;
    for (const StockRecord* stock : stocks) {
        if (stock)
            codes.push_back(stock->GetCode() + "/" + stock->name);
    }
    return codes;
}

} // namespace

// Codes sort by their bytes as the terminal stores them, shorter before longer, the same way whether every code is
// plain or one of them has characters of two bytes; stocks of one code keep their order.
TEST(StockSort, CodesSortByTheirStoredBytes)
{
    const auto stock = [](const char* code, const char* name) {
        return StockRecord{.stockCode = StockCode(0x1101, code), .name = name};
    };
    std::vector<StockRecord> plain{stock("600000", "a"), stock("000001", "b"), stock("60000", "c"),
                                   stock("600000", "d"), stock("a0001", "e"),  stock("A0001", "f")};
    EXPECT_EQ(SortedCodes(plain, true),
              (std::vector<QString>{"000001/b", "60000/c", "600000/a", "600000/d", "A0001/f", "a0001/e"}));
    EXPECT_EQ(SortedCodes(plain, false),
              (std::vector<QString>{"a0001/e", "A0001/f", "600000/a", "600000/d", "60000/c", "000001/b"}));

    std::vector<StockRecord> wide = plain;
    wide.push_back({.stockCode = StockCode(0x1101, QString("指数")), .name = "g"});
    std::vector<QString> expected{"000001/b", "60000/c", "600000/a", "600000/d", "A0001/f", "a0001/e", "指数/g"};
    EXPECT_EQ(SortedCodes(wide, true), expected);
}

} // namespace kav
