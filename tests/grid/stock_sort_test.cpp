#include "foundation/finance/finance_data.h"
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

// Codes sort by their bytes as the terminal stores them, the same way whether every code is plain or one of them
// has characters of two bytes. A code that is the beginning of another compares equal to it, so those keep their
// order in the list, as stocks of one code do.
TEST(StockSort, CodesSortByTheirStoredBytes)
{
    const auto stock = [](const char* code, const char* name) {
        return StockRecord{.stockCode = StockCode(0x1101, code), .name = name};
    };
    std::vector<StockRecord> plain{stock("600000", "a"), stock("000001", "b"), stock("60000", "c"),
                                   stock("600000", "d"), stock("a0001", "e"),  stock("A0001", "f")};
    EXPECT_EQ(SortedCodes(plain, true),
              (std::vector<QString>{"000001/b", "600000/a", "60000/c", "600000/d", "A0001/f", "a0001/e"}));
    EXPECT_EQ(SortedCodes(plain, false),
              (std::vector<QString>{"a0001/e", "A0001/f", "600000/a", "60000/c", "600000/d", "000001/b"}));

    std::vector<StockRecord> wide = plain;
    wide.push_back({.stockCode = StockCode(0x1101, QString("指数")), .name = "g"});
    std::vector<QString> expected{"000001/b", "600000/a", "60000/c", "600000/d", "A0001/f", "a0001/e", "指数/g"};
    EXPECT_EQ(SortedCodes(wide, true), expected);
}

// Header rows keep null entries in front; a finance sort keeps its values, so the same request sorts nothing
// again, and a stock without finance data sorts as 0.
TEST(StockSort, HeaderEntriesLeadAndAFinanceSortKeepsItsValues)
{
    std::vector<StockRecord> records;
    for (int i = 0; i < 100; ++i)
        records.push_back({.stockCode = StockCode(0x1101, QString::asprintf("%06d", (i * 37) % 100))});
    std::vector<const StockRecord*> stocks(3, nullptr);
    for (const StockRecord& record : records)
        stocks.push_back(&record);
    GridSortState state;
    SortStockRows(state, stocks, Column::Code, true, 3);
    EXPECT_EQ(std::count(stocks.begin(), stocks.begin() + 3, nullptr), 3);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(stocks[3 + i]->GetCode(), QString::asprintf("%06d", i));

    ClearFinanceMap();
    const ColumnId column = Column::FirstCapital;
    for (int i : {10, 20, 30})
        SetFinanceRecord(records[i].stockCode, {.values = {0, 0, float(i)}});
    std::vector<const StockRecord*> some{&records[20], &records[5], &records[30], &records[10]};
    const auto* values = SortStockRows(state, some, column, false);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(some, (std::vector<const StockRecord*>{&records[30], &records[20], &records[10], &records[5]}));
    EXPECT_EQ(GetSortValue(state, 3, &records[5]), 0) << "no finance data sorts as 0";
    EXPECT_EQ(GetSortValue(state, 0, &records[30]), 30);
    EXPECT_EQ(GetSortValue(state, 0, &records[20]), 0) << "another stock's entry";
    EXPECT_EQ(GetSortValue(state, 4), 0);

    std::ranges::reverse(some);
    EXPECT_EQ(SortStockRows(state, some, column, false), values);
    EXPECT_EQ(some.front(), &records[5]) << "the same column, direction and length sort nothing again";
    SortStockRows(state, some, column, true);
    EXPECT_EQ(some, (std::vector<const StockRecord*>{&records[5], &records[10], &records[20], &records[30]}));
    EXPECT_EQ(SortStockRows(state, std::span<const StockRecord*>(), column, true), nullptr);
    std::vector<const StockRecord*> headersOnly(3, nullptr);
    EXPECT_EQ(SortStockRows(state, headersOnly, Column::Name, true, 3), nullptr) << "nothing to sort by name";
    ClearFinanceMap();
}

} // namespace kav
