/*
 * Checks that the generated sample market can be repeated byte for byte and agrees with itself,
 * from ticks and minutes up to day bars and block indexes. Most tests write a market into a
 * temporary home, read it back through the live market or the stored day files, and destroy the
 * market tables at the end, since these are shared by the whole process. The block index tests
 * also send a trading day through the building and parsing of an answer, so that the units of the
 * wire are covered. The last two tests make the market from CSV files instead of inventing it.
 */
#include "datastore/kline_files.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "grid/columns/column_id.h"
#include "grid/table/block_index.h"
#include "platform/files.h"
#include "tests/support/temp_home.h"
#include "tools/market/history.h"
#include "tools/market/instruments.h"
#include "tools/market/sample_writer.h"
#include "tools/quotesim/detail_answers.h"
#include "tools/quotesim/live_market.h"

#include <QDirIterator>

#include <numeric>
#include <set>

#include <gtest/gtest.h>

namespace kav {
namespace {

// Writes a small market into a home of its own and returns the bytes of its files by their paths
// relative to that home, so that runs in different folders can be compared. The bytes are copied
// out because the home ends with the function.
QMap<QString, QByteArray> SampleFiles(quint64 seed)
{
    const TempHome home;
    EXPECT_TRUE(WriteSampleMarket({.shareCount = 3, .dayCount = 20, .seed = seed}));
    DestroyAllMarketTables();
    QMap<QString, QByteArray> files;
    for (QDirIterator each(home.Path(), QDir::Files, QDirIterator::Subdirectories); each.hasNext();) {
        const QString name = QDir(home.Path()).relativeFilePath(each.next());
        files[name] = home.Read(name);
    }
    return files;
}

TEST(SampleMarket, TheSameSeedGivesTheSameBytes)
{
    const QMap<QString, QByteArray> first = SampleFiles(1);
    const QMap<QString, QByteArray> second = SampleFiles(1);
    // A file that the second run lacks reads as empty bytes here; one that only the second run has
    // is found by comparing the keys afterwards. EXPECT_TRUE keeps a failure from printing whole
    // files.
    for (const QString& name : first.keys())
        EXPECT_TRUE(first[name] == second[name]) << qPrintable(name);
    EXPECT_EQ(first.keys(), second.keys());
    // Another seed must give other files, or equal bytes above would say nothing about the seed.
    EXPECT_FALSE(first == SampleFiles(2));
}

TEST(SampleMarket, TheLargestMarketHasNoCodeTwice)
{
    const std::vector<Instrument> few = InventInstruments(5000);
    const std::vector<Instrument> most = InventInstruments(kMostSampleShares);
    // The instruments that are not shares do not depend on the count asked for, so the two sizes
    // differ by exactly the shares added.
    ASSERT_EQ(most.size() - few.size(), size_t(kMostSampleShares - 5000));
    std::set<std::pair<MarketType, QString>> codes;
    for (const Instrument& instrument : most) {
        const StockCode& code = instrument.record.stockCode;
        // A code may occur once in each market, so the market's key is part of the entry.
        EXPECT_TRUE(codes.emplace(GetMarketKey(code.marketType), code.GetCode()).second) << qPrintable(code.GetCode());
    }
    // A smaller market is the start of a larger one.
    for (size_t i = 0; i < few.size(); ++i)
        EXPECT_EQ(few[i].record.stockCode, most[i].record.stockCode);
}

TEST(SampleMarket, TradesMinutesAndTheDayAgree)
{
    const TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 5, .dayCount = 20}));
    const LiveMarket market;
    for (const StockCode& code : market.Codes()) {
        const TradingDay& day = *market.Today(code);
        EXPECT_EQ(day.DayBar(), [&] {
            KLineRecord stored = ReadLocalDataToBlock(code).back();
            // The stored record's flags are cleared so that the comparison is about the day's
            // figures alone.
            stored.flags = 0;
            return stored;
        }()) << qPrintable(code.GetCode());
        quint32 volume = 0;
        int high = 0;
        // The five-minute bars have to add up to the day: their volumes to its volume, and the
        // highest of their highs to its high.
        for (const KLineRecord& bar : day.MinuteBars(5)) {
            volume += bar.volume;
            high = std::max(high, bar.high);
        }
        EXPECT_EQ(volume, day.DayBar().volume);
        // An open fund's record carries its net value in place of the day's prices.
        EXPECT_EQ(high,
                  GetMarketKey(code.marketType) == kMarketOpenFund ? day.DayBar().high : day.Quote().quote.High());
        EXPECT_EQ(day.Minutes().back().price, day.Ticks().back().price);
        // Ticks and minutes carry the running total, in Hong Kong their own volumes; a forex minute counts its ticks.
        const quint32 shares = day.DayBar().volume * quint32(GetLotSizeOfStock(code));
        // Used only where records carry their own volumes; elsewhere the last record already holds
        // the day's total, and adding up would count trades many times.
        const auto sum = [](const auto& records) {
            return std::accumulate(records.begin(), records.end(), 0u,
                                   [](quint32 total, const auto& each) { return total + each.volume; });
        };
        if (IsForex(code.marketType)) {
            EXPECT_EQ(day.Ticks().back().volume, shares) << qPrintable(code.GetCode());
            // Only the ticks that move the price count, so that the minutes differ as the market's pace does.
            const std::vector<TickRecord> ticks = day.Ticks();
            // The first tick counts as a move, having none before it: prices of 5, 5, 6, 6, 5 make
            // 3 moves.
            quint32 moves = 0;
            for (size_t i = 0; i < ticks.size(); ++i)
                moves += i == 0 || ticks[i].price != ticks[i - 1].price;
            EXPECT_EQ(sum(day.Minutes()), moves) << qPrintable(code.GetCode());
            EXPECT_LT(moves, ticks.size()) << qPrintable(code.GetCode());
            const auto [fewest, most] = std::ranges::minmax(day.Minutes(), {}, &MinuteItem::volume);
            EXPECT_LT(fewest.volume, most.volume) << "not one count in every minute";
        } else if (IsHongKong(code.marketType)) {
            EXPECT_EQ(sum(day.Ticks()), shares) << qPrintable(code.GetCode());
            EXPECT_EQ(sum(day.Minutes()), shares) << qPrintable(code.GetCode());
        } else {
            EXPECT_EQ(day.Ticks().back().volume, shares) << qPrintable(code.GetCode());
            EXPECT_EQ(day.Minutes().back().volume, shares) << qPrintable(code.GetCode());
        }
    }
    DestroyAllMarketTables();
}

constexpr StockCode kBankIndex{kMarketBlockIndex | 1, "BK0001"};

// Packs one index day into a block index answer and parses it again, so that the entry returned
// has been through the units of the wire. A failed parse is reported and gives an empty entry, so
// the caller's checks still run.
BlockIndexEntry BlockIndexEntryOf(const TradingDay& index)
{
    const std::vector days{&index};
    const QByteArray bytes = BuildBlockIndexAnswer({.type = RequestType::PushRegistration}, 0, kBlockIndexList, days);
    const std::optional<BlockIndexAnswer> answer = ParseBlockIndexAnswer(Answer(bytes));
    EXPECT_TRUE(answer && answer->entries.size() == 1);
    return answer && !answer->entries.empty() ? answer->entries.front() : BlockIndexEntry();
}

TEST(SampleMarket, ABlockIndexTradesTheAmountOfItsMembers)
{
    const TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 40, .dayCount = 5, .closed = true}));
    const LiveMarket market;
    double members = 0;
    for (const StockCode& code : ReadBlockCodes("银行")) {
        // A listed code without a trading day adds nothing. Day bars hold thousands of yuan, hence
        // the factor.
        if (const TradingDay* day = market.Today(code))
            members += double(day->DayBar().amount) * 1000;
    }
    ASSERT_GT(members, 0);
    ASSERT_NE(market.Today(kBankIndex), nullptr);
    // The list shows the amount in yuan from the tens of the wire; the index's volume is rounded to its lots.
    EXPECT_NEAR(double(BlockIndexEntryOf(*market.Today(kBankIndex)).amount) * 10, members, members * 0.005);
    DestroyAllMarketTables();
}

TEST(SampleMarket, ABlockIndexAmountPastTheRangeOfAnIntegerIsKept)
{
    const TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.shareCount = 3, .dayCount = 2, .closed = true}));
    // Two bank shares of 1.5 billion yuan each, and a share of another trade that does not count.
    const auto share = [](const char* code, const char* name, qint32 amount) {
        Instrument made{{.stockCode = {0x1101, code}, .name = name, .prevClose = 10'000}};
        made.bars = {{.date = 20261230,
                      .open = 10'000,
                      .high = 10'000,
                      .low = 10'000,
                      .close = 10'000,
                      .amount = amount,
                      .volume = 1'500'000}};
        return made;
    };
    std::vector<Instrument> instruments{share("600000", "样甲银行", 1'500'000), share("600001", "样乙银行", 1'500'000),
                                        share("600002", "样丙科技", 2'000'000)};
    // The first bar shares its date with the members and the second does not. The small amounts 9
    // and 7 make it plain which bar was replaced by a sum and which was kept.
    Instrument index{{.stockCode = kBankIndex, .name = "银行", .prevClose = 100'000}};
    index.bars = {
        {.date = 20261230, .open = 100'000, .high = 100'500, .low = 99'500, .close = 100'200, .amount = 9, .volume = 9},
        {.date = 20261231,
         .open = 100'200,
         .high = 100'200,
         .low = 100'200,
         .close = 100'200,
         .amount = 7,
         .volume = 7}};
    instruments.push_back(index);
    // Works on the list in place: the two bank shares bring 1,500,000 thousand yuan each,
    // 3,000,000 together, and the 2,000,000 of 样丙科技 stay out.
    TradeAsMembers(instruments);
    const KLineRecord& summed = instruments.back().bars.front();
    EXPECT_EQ(summed.amount, 3'000'000); // thousands of yuan
    // Index and shares may have lots of different sizes, so both volumes are compared after
    // multiplying by their own lot size.
    EXPECT_EQ(double(summed.volume) * GetLotSizeOfStock(kBankIndex),
              3'000'000.0 * GetLotSizeOfStock({0x1101, "600000"}));
    EXPECT_EQ(instruments.back().bars.back().amount, 7) << "a date without members keeps its own figures";

    // The sum of 3,000,000 thousand is 3,000,000,000 yuan, more than the 2,147,483,647 that a
    // signed 32-bit integer holds; in tens of yuan it is 300,000,000 and fits.
    const TradingDay day(kBankIndex, index.record.prevClose, summed, 240);
    const BlockIndexEntry entry = BlockIndexEntryOf(day);
    EXPECT_EQ(entry.amount, 300'000'000); // tens of yuan
    const StockRecord* record = GetStockRecord(kBankIndex);
    ASSERT_NE(record, nullptr);
    const std::optional<CellValue> cell = FormatBlockIndexCell(*record, entry, Column::Amount);
    ASSERT_TRUE(cell);
    // Only the end is compared, since the text of a cell can begin with a mark of its colour.
    EXPECT_TRUE(cell->text.endsWith("3000000000.00")) << qPrintable(cell->text);
    DestroyAllMarketTables();
}

TEST(SampleMarket, ACsvDayWithoutTradesKeepsItsPrices)
{
    constexpr StockCode kShare{0x1101, "600000"};
    const TempHome csv;
    csv.Write("codes.csv", "exchange,code,kind,name\nSH,600000,a,A\n");
    // The middle day has prices but neither volume nor amount. Prices are stored in thousandths,
    // so 10 is read back as 10000 and 10.3 as 10300.
    csv.Write("600000-day.csv", "head\n20250801,10,10.5,9.5,10,1000,10000\n20250804,10,10,10,10,0,0\n"
                                "20250805,10.1,10.3,10,10.2,1000,10200\n");
    const TempHome home;
    ASSERT_TRUE(WriteSampleMarket({.csvFolder = csv.Path()}));
    const std::vector<KLineRecord> bars = ReadLocalDataToBlock(kShare);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(std::tuple(bars[1].open, bars[1].low, bars[1].close, bars[1].volume),
              std::tuple(10000, 10000, 10000, 0u));
    EXPECT_EQ(bars[2].high, 10300);
    DestroyAllMarketTables();
}

TEST(SampleMarket, ABadCsvLineIsNamedAndNothingIsWritten)
{
    // Not a number, and a low above the high.
    for (const char* line : {"20250805,1,x,1,1,100,100", "20250805,1,1,2,1,100,100"}) {
        const TempHome csv;
        csv.Write("codes.csv", "exchange,code,kind,name\nSH,600000,a,A\n");
        csv.Write("600000-day.csv", QByteArray("head\n20250804,1,1,1,1,100,100\n") + line + '\n');
        const TempHome home;
        const Status written = WriteSampleMarket({.csvFolder = csv.Path()});
        EXPECT_TRUE(written.Reason().contains("600000-day.csv:3:")) << qPrintable(written.Reason());
        // The good line before the bad one leaves nothing behind either.
        EXPECT_TRUE(ListFolders(home.Path()).isEmpty());
    }
}

} // namespace
} // namespace kav
