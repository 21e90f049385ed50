/*
 * Fills a store of block reports, then checks when it goes stale and how it survives a trip
 * through a file. Staleness is asked under one clock and the item stored under another, as the
 * answer depends on both times. The file test saves and loads through DefaultPath, then edits the
 * written bytes by hand to check the number list and the refusal of damaged data.
 */
#include "platform/clock.h"
#include "platform/files.h"
#include "reports/blocks/block_store.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

StockRecord Block(const char* code, const QString& name)
{
    // The short name keeps 8 characters and the long name all of them, so GetName on a longer name
    // shows which of the two it uses.
    return {.stockCode = StockCode(kMarketLongName | 1, code), .name = name.left(8), .longName = name};
}

AnalysisCellMap Cells()
{
    return {{11364, {.value = "+1.25"}},
            {11367, {.value = "3.5", .unit = "亿"}},
            {11371, {.textOnly = true, .value = "样甲银行"}}};
}

TEST(BlockReportStore, StalenessComparesHoursAndMinutesOfTheClock)
{
    struct Case {
        const char* saved;
        const char* now;
        bool stale;
    };
    // The clock times are subtracted as plain decimal numbers: 1059 - 959 = 100 after one hour.
    // The limit of 60 therefore acts as 100 here, while 09:59 to 10:00 already counts as 41.
    const Case cases[] = {
        {"2026-03-02T09:59:00", "2026-03-02T10:58:59", false}, // hhmm difference 99
        {"2026-03-02T09:59:00", "2026-03-02T10:59:00", true},  // 100
        {"2026-03-02T09:59:00", "2026-03-02T10:00:00", false}, // only 41
        {"2026-03-02T09:59:30", "2026-03-02T10:59:10", false}, // 9980 / 100
        {"2026-03-01T14:00:00", "2026-03-02T09:31:00", true},  // another day
    };
    for (const Case& each : cases) {
        std::optional<BlockReportStore> store;
        {
            const ScopedClock clock(QDateTime::fromString(each.saved, Qt::ISODate));
            store.emplace();
            store->SetItem(Block("BK0001", "板块银行"), Cells());
        }
        const ScopedClock clock(QDateTime::fromString(each.now, Qt::ISODate));
        EXPECT_EQ(store->IsStale(60), each.stale) << each.saved << " " << each.now;
        EXPECT_EQ(store->IsValid(), !each.stale) << each.saved << " " << each.now;
    }
    const BlockReportStore empty;
    EXPECT_FALSE(empty.IsValid());
}

TEST(BlockReportStore, SavedAndLoadedWholeOrNotAtAll)
{
    const TempHome home;
    BlockReportStore store;
    const QString longName = "一二三四五六七八九十一二三四五六七八"; // 36 bytes in GBK
    store.SetItem(Block("BK0001", "板块银行"), Cells());
    store.SetItem(Block("BK0002", longName), {});
    store.Stamp();
    ASSERT_TRUE(store.Save(BlockReportStore::DefaultPath()).Ok());

    BlockReportStore loaded;
    ASSERT_TRUE(loaded.Load(BlockReportStore::DefaultPath()));
    EXPECT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.Items().size(), 2u);
    const BlockReportItem* bank = loaded.FindItem("BK0001");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->block.GetName(), "板块银行");
    EXPECT_EQ(bank->cells.at(11367).Display(), "3.5亿");
    EXPECT_DOUBLE_EQ(bank->cells.at(11367).Number(), 3.5e8);
    EXPECT_TRUE(bank->cells.at(11371).textOnly);
    EXPECT_EQ(loaded.FindItem("BK0002")->block.GetName(), longName.left(16)); // cut to 32 bytes
    EXPECT_EQ(loaded.IntList(), store.IntList());

    // The list of numbers behind the header, which the report never fills, goes back as it came, count and all.
    BlockReportStore one;
    one.SetItem(Block("BK0001", "板块银行"), Cells());
    QByteArray numbers = one.Write();
    // Offset 20 holds the list's count, zero so far. The twelve bytes put a count of 2 there, then
    // 7 and -3, each little-endian; the explicit length is needed because the bytes contain zeros.
    numbers.replace(20, 4, QByteArray("\x02\x00\x00\x00\x07\x00\x00\x00\xFD\xFF\xFF\xFF", 12));
    const std::optional<BlockReportStore> listed = BlockReportStore::Read(numbers);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->IntList(), (std::vector<qint32>{7, -3}));
    EXPECT_EQ(listed->Write(), numbers);

    // A file cut short, or one that promises more items than it holds, changes nothing.
    const QByteArray whole = store.Write();
    for (const QByteArray& damaged :
         {whole.left(whole.size() - 3), QByteArray(whole).replace(24, 4, "\xFF\xFF\x00\x00")}) {
        ASSERT_TRUE(SaveFile(BlockReportStore::DefaultPath(), damaged).Ok());
        BlockReportStore other;
        other.SetItem(Block("BK0009", "板块其他"), {});
        EXPECT_FALSE(other.Load(BlockReportStore::DefaultPath()));
        // The whole file has two items, so a size of 1 means that none was added.
        EXPECT_EQ(other.Items().size(), 1u);
    }
}

} // namespace
} // namespace kav
