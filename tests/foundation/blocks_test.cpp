#include "foundation/blocks/block_files.h"
#include "foundation/blocks/block_market.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/pinyin.h"
#include "foundation/markets/market_table.h"
#include "platform/ini.h"
#include "platform/numbers.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace kav {
namespace {

class Blocks : public testing::Test {
protected:
    TempHome home;
    SampleMarkets markets;
};

TEST_F(Blocks, AStockIsListedOnceAndDeletingRemovesFileAndName)
{
    ASSERT_TRUE(BlockFileOp("银行", BlockOp::Create, {.section = kUserBlockSection}));
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(BlockFileOp("银行", BlockOp::AddStocks, {{SampleMarkets::kPufa}}), 1);
    EXPECT_EQ(home.Read("Block/银行.blk"), QByteArray::fromHex("78030000 0111") + "600000");
    EXPECT_EQ(FindBlocksOfStock(SampleMarkets::kPufa), QStringList{"银行"});

    EXPECT_TRUE(BlockFileOp("银行", BlockOp::Delete));
    EXPECT_FALSE(BlockFileExists("银行") || IsUserBlockName("银行"));
    EXPECT_FALSE(BlockFileOp("../x", BlockOp::Create));
}

TEST_F(Blocks, CustomStocksAreReadWhereTheyAreWritten)
{
    EXPECT_EQ(BlockFileOp(kSelfBlockName, BlockOp::AddStocks, {{SampleMarkets::kBeer, {0x1101, "699999"}}}), 2);
    EXPECT_EQ(LoadBlockStocks(kSelfBlockName), std::vector{GetStockRecord(SampleMarkets::kBeer)});
    ASSERT_TRUE(InitUserBlocks(false));
    EXPECT_EQ(FindLongNameStock(kSelfBlockName)->GetCode(), "BK0001");

    // A block keeps two spellings of its initials.
    ASSERT_TRUE(BlockFileOp("重行", BlockOp::Create, {.section = kUserBlockSection}));
    ASSERT_TRUE(InitUserBlocks(true));
    const PinyinField full = MakePinyinInitials(u"重行");
    ASSERT_NE(full[8], '\0') << "the name has four spellings";
    PinyinField two = full;
    std::fill(two.begin() + 8, two.end(), '\0');
    EXPECT_EQ(FindLongNameStock("重行")->pinyin, two);
}

// The block market is built again only when the system blocks' file has a new date; without the file's time the
// table that was built stays.
TEST_F(Blocks, TheBlockMarketFollowsTheDateOfTheSystemBlocks)
{
    const auto codeOf = [](const QString& name) {
        const StockRecord* block = FindLongNameStock(name);
        return block ? block->GetCode() : QString();
    };
    ASSERT_TRUE(InitUserBlocks(false));
    EXPECT_EQ(IniFile(GetBlockDefinitionPath(false)).String(kUserBlockSection, kSelfBlockName), "-");
    EXPECT_EQ(home.ReadText("Setting/runlog.dat").count("模块：Kelbrin  文件：.\\PublicData 行：530 "), 1);
    EXPECT_EQ(home.ReadText("Setting/runlog.dat").count("得到时间错误"), 1);
    EXPECT_EQ(BlockMarketCode(9999).GetCode(), "BK0000") << "the 10000th block";
    ASSERT_TRUE(BlockFileOp("银行", BlockOp::Create, {.section = kUserBlockSection}));
    EXPECT_TRUE(InitUserBlocks(false));
    EXPECT_EQ(codeOf("银行"), "") << "the table of the last build is kept";

    home.Write("Block/食品.blk", "");
    QFile system(home.WriteText("Block/block.def", "[行业]\n钢铁=\n"));
    ASSERT_TRUE(system.open(QIODevice::ReadWrite));
    ASSERT_TRUE(system.setFileTime(QDateTime(QDate(2026, 3, 2), QTime(9, 0)), QFileDevice::FileModificationTime));
    system.close();
    EXPECT_TRUE(InitUserBlocks(false));
    EXPECT_EQ(FindMarketTableExact(kMarketLongName)->GetDate(), 20260302);
    EXPECT_EQ(codeOf("银行"), "BK0002");

    // The same date again: the table stays and gains only the user blocks created since, at its end, so that every
    // block keeps the code under which its quotes are asked for.
    EXPECT_FALSE(InitUserBlocks(false)) << "no user block to add";
    ASSERT_TRUE(BlockFileOp("券商", BlockOp::Create, {.section = kUserBlockSection}));
    ASSERT_TRUE(BlockListOp(BlockListKind::Files).indexOf("券商") < BlockListOp(BlockListKind::Files).indexOf("食品"))
        << "the new block lies among the others in the folder";
    const auto codes = [] {
        std::map<QString, QString> byName;
        for (const StockRecord* block : FindMarketTableExact(kMarketLongName)->Records())
            byName[block->GetName()] = block->GetCode();
        return byName;
    };
    const std::map<QString, QString> before = codes();
    EXPECT_TRUE(InitUserBlocks(false));
    std::map<QString, QString> after = codes();
    EXPECT_EQ(after["券商"], Sprintf("BK%04d", int(before.size()) + 1));
    after.erase("券商");
    EXPECT_EQ(after, before);
    EXPECT_EQ(home.ReadText("Setting/runlog.dat").count("得到时间错误"), 2);
}

TEST_F(Blocks, AnOlderFileIsConvertedOnlyWithACodeTable)
{
    const QByteArray older = QByteArray::fromHex("a5000000 0000") + "600000" + QByteArray(4, 0);
    home.Write("Block/old.blk", older);
    EXPECT_EQ(ReadBlockCodes("old"), std::vector{SampleMarkets::kPufa});
    EXPECT_EQ(home.Read("Block/old.blk").size(), 12);

    home.Write("Block/old.blk", older);
    DestroyAllMarketTables();
    EXPECT_EQ(BlockFileOp("old", BlockOp::AddStocks, {{SampleMarkets::kBeer}}), 0);
    EXPECT_EQ(home.Read("Block/old.blk"), older);
}

TEST_F(Blocks, ADamagedBlockIsNamedOnceAndLeftAsItIs)
{
    const QByteArray damaged = QByteArray::fromHex("12345678 0111") + "600000";
    home.Write("Block/坏.blk", damaged);
    for (int time = 0; time < 2; ++time) {
        EXPECT_TRUE(ReadBlockCodes("坏").empty());
        EXPECT_EQ(BlockFileOp("坏", BlockOp::AddStocks, {{SampleMarkets::kBeer}}), 0);
    }
    EXPECT_EQ(home.Read("Block/坏.blk"), damaged);
    EXPECT_EQ(home.ReadText("Setting/runlog.dat").count("坏.blk"), 1);
}

// The custom stocks cut short: the whole records still show, the file is named once, and its bytes are kept aside
// before the list is written again.
TEST_F(Blocks, ABlockCutShortIsNamedAndSetAsideBeforeItIsWritten)
{
    const QByteArray whole = QByteArray::fromHex("78030000 0111") + "600000" + QByteArray::fromHex("0111") + "600132";
    const std::tuple<QString, QByteArray, std::vector<StockCode>> cut[] = {
        {kSelfBlockName, whole.first(7), {}},
        {"三字节", whole.first(3), {}},
        {"一只半", whole.first(17), {SampleMarkets::kPufa}},
    };
    for (const auto& [name, content, readable] : cut) {
        SCOPED_TRACE(name.toStdString());
        const QString file = QDir(home.Path()).relativeFilePath(GetBlockFilePath(name));
        home.Write(file, content);
        for (int time = 0; time < 2; ++time)
            EXPECT_EQ(ReadBlockCodes(name), readable);
        EXPECT_EQ(home.Read(file + ".damaged"), content);
        EXPECT_EQ(home.ReadText("Setting/runlog.dat").split('\n').filter(name + ".blk").size(), 1);
        EXPECT_EQ(BlockFileOp(name, BlockOp::AddStocks, {{SampleMarkets::kBeer}}), 1);
        EXPECT_EQ(home.Read(file + ".damaged"), content);
        EXPECT_EQ(ReadBlockCodes(name).back(), SampleMarkets::kBeer);
    }
}

TEST_F(Blocks, ReceivedDefinitionsAreMergedOnce)
{
    home.WriteText("Block/UsrDefblock.def", "[自定义板块]\r\n我的=\r\n");
    for (const QString trade : {"银行", "钢铁"}) {
        const QString path = home.WriteText("Block/block.def", "[行业]\r\n" + trade + "=\r\n");
        UpdateBlockDefinitions();
        EXPECT_EQ(BlockListOp(BlockListKind::System), QStringList{trade});
        EXPECT_EQ(ReadProfileSection(kUserBlockSection, path), QStringList{"我的"});
        const QByteArray merged = home.Read("Block/block.def");
        UpdateBlockDefinitions();
        EXPECT_EQ(home.Read("Block/block.def"), merged);
    }
}

TEST_F(Blocks, TheSecondProfileOfAPairWins)
{
    const QString first = home.WriteText("a.ini", "[s]\nboth=1\nonly=1\n");
    const QString second = home.WriteText("b.ini", "[s]\nboth=2\nsecond=3\n");
    EXPECT_EQ(ReadProfileStringEx("s", "both", first, second), "2");
    EXPECT_EQ(ReadProfileStringEx("s", "only", first, second), "1");
    EXPECT_EQ(ReadProfileStringEx("s", "second", first, second), "3");
    EXPECT_EQ(ReadProfileStringEx("s", "none", first, second), std::nullopt);
    EXPECT_FALSE(WriteProfileStringEx("s", "k", "v", home.Path("missing.ini")));
}

// A pair of files: the first file's names, then the second's; a first file that is missing leaves the second alone,
// and one of 0 bytes lets the second be read but gives false.
TEST_F(Blocks, AProfileSectionIsReadFromBothFilesOfThePair)
{
    const QString first = home.WriteText("a.ini", "[s]\nx=\ny=\n");
    const QString second = home.WriteText("b.ini", "[s]\ny=\nz=\n");
    const QString empty = home.WriteText("e.ini", "");
    const QString missing = home.Path("none.ini");
    const std::tuple<QString, QString, bool, QStringList> cases[] = {
        {first, second, true, {"x", "y", "y", "z"}},
        {missing, second, true, {"y", "z"}},
        {empty, second, false, {"y", "z"}},
        {{}, second, true, {"y", "z"}},
        {missing, {}, false, {}},
    };
    for (const auto& [one, two, result, names] : cases) {
        SCOPED_TRACE((one + " | " + two).toStdString());
        QStringList read{"before"};
        EXPECT_EQ(ReadProfileSection("s", read, one, two), result);
        EXPECT_EQ(read, QStringList{"before"} + names);
    }
    QStringList sections;
    EXPECT_TRUE(ReadProfileSection(QString(), sections, first, second));
    EXPECT_EQ(sections, (QStringList{"s", "s"}));

    home.WriteText("Setting/SollenStar.ini", "[l]\nk=5;10;;x\n");
    EXPECT_EQ(ReadProfileIntList("l", "k"), (std::vector{5, 10, 0}));
    QStringList own;
    EXPECT_TRUE(ReadProfileSection("l", own));
    EXPECT_EQ(own, QStringList{"k"}) << "two empty names read the program's settings file";
    EXPECT_TRUE(WriteProfileStringEx("l", "w", "7"));
    EXPECT_EQ(ReadProfileStringEx("l", "w"), "7") << "and write it";
    EXPECT_TRUE(home.ReadText("Setting/SollenStar.ini").contains("w=7"));
}

} // namespace
} // namespace kav
