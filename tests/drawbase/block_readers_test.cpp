/*
 * Checks how the block files, the stock lists in the Block folder, are read, changed and listed.
 * The tests write a file byte by byte or through an operation, call the CPublicData functions and
 * compare the results and the file's bytes, since even a read can rewrite a file. The last test
 * follows the notice that goes to the frame window before a change is made. All of them work in a
 * temporary home with the sample markets, which decide which stocks are known.
 */
#include "drawbase/channels/block_channel.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/main_host.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/records/stock_record.h"
#include "platform/bytes.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QFile>
#include <QListWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

// Builds a file in the current layout: the number 888 in four bytes, then eight bytes for each
// stock. Three stocks give 4 + 3 * 8 = 28 bytes.
QByteArray BlockFile(std::initializer_list<StockCode> stocks)
{
    ByteWriter out;
    out.I32(888);
    for (const StockCode& stock : stocks)
        stock.Write(out);
    return out.Data();
}

class BlockReaders : public testing::Test {
protected:
    // Reads in list mode, with no key to look for; an output left null is not filled.
    int List(const QString& name, std::vector<const StockRecord*>* stocks = nullptr, QListWidget* list = nullptr,
             QStringList* texts = nullptr)
    {
        return CPublicData::ReadBlockStocksByName(stocks, name, false, nullptr, list, texts);
    }

    TempHome home;
    SampleMarkets markets;
};

TEST_F(BlockReaders, ListModeCountsTheKnownMembersAndFillsEachOutput)
{
    home.Write("Block/head.blk", BlockFile({}));
    EXPECT_EQ(List("head"), 0);
    home.Write("Block/one.blk", BlockFile({SampleMarkets::kPufa}));
    // The spaces around the name are dropped before the file is looked up.
    EXPECT_EQ(List(" one "), 1);

    const StockCode unknown{0x1101, "699999"};
    home.Write("Block/three.blk", BlockFile({SampleMarkets::kBeer, unknown, SampleMarkets::kPufa}));
    std::vector<const StockRecord*> stocks;
    QListWidget list;
    // The list and the texts start with an entry of their own, to show that reading appends to
    // them and does not clear them.
    list.addItem("earlier");
    QStringList texts{"earlier"};
    EXPECT_EQ(List("three", &stocks, &list, &texts), 2);
    const StockRecord* beer = GetStockRecord(SampleMarkets::kBeer);
    const StockRecord* pufa = GetStockRecord(SampleMarkets::kPufa);
    EXPECT_EQ(stocks, (std::vector{beer, pufa}));
    EXPECT_EQ(texts, (QStringList{"earlier", beer->GetName(), pufa->GetName()}));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2)->text(), pufa->GetName());
    // Each row carries the pointer to its stock record, so a row can be traced to its stock
    // without going by the name.
    EXPECT_EQ(list.item(2)->data(Qt::UserRole).value<const void*>(), pufa);
    EXPECT_EQ(home.Read("Block/three.blk").size(), 28) << "an unknown stock stays in the file";

    for (const QString& missing : {QString(), QString("  "), QString("none")})
        EXPECT_EQ(List(missing), 0);
    // The head is 1 instead of 888 while the stock after it is intact: a file with an unknown head
    // is not read at all.
    home.Write("Block/other.blk", QByteArray::fromHex("01000000") + BlockFile({SampleMarkets::kPufa}).mid(4));
    EXPECT_EQ(List("other"), 0);
}

TEST_F(BlockReaders, TestModeFindsTheKeyByteForByte)
{
    const StockCode unknown{0x1101, "699999"};
    home.Write("Block/b.blk", BlockFile({SampleMarkets::kPufa, unknown}));
    const QString folder = home.Path("Block");
    // Membership is decided by the stored bytes alone, so a stock without a record is found as
    // well, unlike in list mode, which leaves it out. Without a key the answer is 0.
    for (const auto& [key, member] : {std::pair{&SampleMarkets::kPufa, 1}, {&unknown, 1}, {&SampleMarkets::kBeer, 0}})
        EXPECT_EQ(CPublicData::ReadBlockStocks(nullptr, "b", folder, true, key, nullptr, nullptr), member);
    EXPECT_EQ(CPublicData::ReadBlockStocksByName(nullptr, "b", true, nullptr, nullptr, nullptr), 0);
}

TEST_F(BlockReaders, AnOlderFileIsRewrittenWithTheStocksThatAreKnown)
{
    // The older layout has another head and twelve bytes a stock: two zero bytes, the six digits
    // and four zero bytes. Reading it finds the stock for 600000, drops 699999, which has no
    // record, and writes the file back in the current layout.
    const QByteArray older = QByteArray::fromHex("a5000000") + QByteArray::fromHex("0000") + "600000" +
                             QByteArray(4, 0) + QByteArray::fromHex("0000") + "699999" + QByteArray(4, 0);
    home.Write("Block/old.blk", older);
    QStringList texts;
    EXPECT_EQ(List("old", nullptr, nullptr, &texts), 1);
    EXPECT_EQ(home.Read("Block/old.blk"), BlockFile({SampleMarkets::kPufa}));
}

TEST_F(BlockReaders, AddingAppendsOnlyNewMembersAndKeepsWhatTheFileHeld)
{
    const StockRecord* pufa = GetStockRecord(SampleMarkets::kPufa);
    const StockRecord* beer = GetStockRecord(SampleMarkets::kBeer);
    const StockRecord* moutai = GetStockRecord(SampleMarkets::kMoutai);
    // Operation 2 creates a block, 0 adds one stock and 1 adds a list. A new block is a file of 0
    // bytes, without even the head.
    ASSERT_EQ(CPublicData::BlockFileOp("b", 2, nullptr, nullptr, {}, false), 1);
    EXPECT_EQ(home.Read("Block/b.blk").size(), 0);
    EXPECT_EQ(CPublicData::BlockFileOp("b", 0, pufa, nullptr, {}, false), 1);
    EXPECT_EQ(home.Read("Block/b.blk"), BlockFile({SampleMarkets::kPufa})) << "the head comes with the first stock";
    // Adding a member again reports success but writes nothing. In the list below, the stock
    // already in the file keeps its place and the two new ones follow in the order given.
    EXPECT_EQ(CPublicData::BlockFileOp("b", 0, pufa, nullptr, {}, false), 1);
    EXPECT_EQ(home.Read("Block/b.blk"), BlockFile({SampleMarkets::kPufa}));
    const std::vector three{beer, pufa, moutai};
    EXPECT_EQ(CPublicData::BlockFileOp("b", 1, nullptr, &three, {}, false), 3);
    EXPECT_EQ(home.Read("Block/b.blk"),
              BlockFile({SampleMarkets::kPufa, SampleMarkets::kBeer, SampleMarkets::kMoutai}));

    // Only the stock being added is checked against the file; a double entry that is already there
    // stays.
    home.Write("Block/twice.blk", BlockFile({SampleMarkets::kPufa, SampleMarkets::kPufa}));
    EXPECT_EQ(CPublicData::BlockFileOp("twice", 0, beer, nullptr, {}, false), 1);
    EXPECT_EQ(home.Read("Block/twice.blk"),
              BlockFile({SampleMarkets::kPufa, SampleMarkets::kPufa, SampleMarkets::kBeer}));

    ASSERT_EQ(CPublicData::BlockFileOp("b", 2, nullptr, nullptr, {}, false), 1);
    EXPECT_EQ(home.Read("Block/b.blk").size(), 0) << "creating a block that exists empties it";

    // Adding does not convert an older file as reading does: it returns 0 and leaves the bytes
    // alone. Nor does it create a block that does not exist.
    const QByteArray older = QByteArray::fromHex("a5000000 0000") + "600000" + QByteArray(4, 0);
    home.Write("Block/old.blk", older);
    EXPECT_EQ(CPublicData::BlockFileOp("old", 0, beer, nullptr, {}, false), 0);
    EXPECT_EQ(home.Read("Block/old.blk"), older);
    EXPECT_EQ(CPublicData::BlockFileOp("none", 0, beer, nullptr, {}, false), 0);
    EXPECT_EQ(CPublicData::BlockFileOp(" ", 2, nullptr, nullptr, {}, false), 0);
}

TEST_F(BlockReaders, NamesAreListedByKindAndKeptInTheDefinitions)
{
    QStringList names;
    EXPECT_EQ(CPublicData::BlockListOp(0xF1, &names, nullptr), 1);
    EXPECT_EQ(names, QStringList{"自选板块"});

    // Operation 5 registers the name under a group. It returns 0 whether or not it did so, so the
    // outcome is read from the definitions instead.
    EXPECT_EQ(CPublicData::BlockFileOp("甲", 5, nullptr, nullptr, {}, false), 0);
    EXPECT_FALSE(QFile::exists(home.Path("Block/UsrDefblock.def"))) << "registering needs a group";
    EXPECT_EQ(CPublicData::BlockFileOp("甲", 5, nullptr, nullptr, "自定义板块", false), 0);
    EXPECT_EQ(CPublicData::BlockFileOp("甲", 5, nullptr, nullptr, "常用", false), 0);
    EXPECT_TRUE(CPublicData::IsUserBlockName("甲"));
    EXPECT_FALSE(CPublicData::IsUserBlockName({}));
    EXPECT_EQ(CPublicData::BlockFileOp("甲", 3, nullptr, nullptr, {}, false), 1) << "no list file";
    EXPECT_EQ(home.ReadText("Block/UsrDefblock.def").count("甲"), 0);

    // Of the five files two are listed. A name with a second dot, an empty name and 条件选股 are left
    // out.
    for (const QString& file : {"自选板块.blk", "乙.blk", "丙.old.blk", "条件选股.blk", ".blk"})
        home.Write("Block/" + file, BlockFile({}));
    QListWidget list;
    names.clear();
    EXPECT_EQ(CPublicData::BlockListOp(0xF3, &names, &list), 2);
    EXPECT_EQ(names, (QStringList{"自选板块", "乙"}));
    EXPECT_EQ(list.count(), 2);
    // With a name given, the call tells whether that block is listed, so this 1 is not a count;
    // without a name or an output it returns 0.
    EXPECT_EQ(CPublicData::BlockListOp(0xF3, nullptr, nullptr, "自选板块"), 1);
    EXPECT_EQ(CPublicData::BlockListOp(0xF3, nullptr, nullptr), 0);

    home.WriteText("Block/block.def", "[行业]\n钢铁=\n银行=\n[自定义板块]\n甲=\n");
    CPublicData data;
    EXPECT_EQ(data.GetSystemBlockName(0), QString());
    // Only the two names under 行业 are loaded, not the user's own group. An index past the last
    // name, or one asked for before loading, gives a null string.
    EXPECT_EQ(data.LoadSystemBlockNames(), 2);
    EXPECT_EQ(data.GetSystemBlockName(1), "银行");
    EXPECT_EQ(data.GetSystemBlockName(2), QString());
}

/// A frame window that counts the block notices it hears, with the answer it gives.
class NoticedFrame final : public QWidget, public CWekMainHost, public BlockChangeReceiver {
public:
    QWidget* GetFrameWindow() override { return window; }
    int OnBlocksChanging() override
    {
        ++notices;
        // Reads the block during the notice, which records what the file held before the change.
        seenStocks.push_back(ReadBlockCodes("银行").size());
        return 0;
    }

    QWidget* window = this;
    int notices = 0;
    std::vector<std::size_t> seenStocks;
};

TEST_F(BlockReaders, TheFrameInFrontHearsOfEveryBlockChangeBeforeItIsMade)
{
    NoticedFrame frame;
    // The hooks stand in for the running program: the first makes this frame the one in front, the
    // second passes block changes on to it.
    const ScopedHook<std::function<CWekMainHost*()>> inFront{SetActiveHostQuery,
                                                             [&]() -> CWekMainHost* { return &frame; }};
    const ScopedHook<BlockHooks> notice{SetBlockHooks, {.aboutToChange = NotifyBlocksChanging}};

    ASSERT_TRUE(BlockFileOp("银行", BlockOp::Create, {.section = "自定义板块"}));
    EXPECT_EQ(BlockFileOp("银行", BlockOp::AddStocks, {{SampleMarkets::kPufa}}), 1);
    EXPECT_EQ(BlockFileOp("银行", BlockOp::Replace, {{SampleMarkets::kPufa, SampleMarkets::kBeer}}), 1);
    EXPECT_EQ(frame.notices, 3);
    // Before the creation there is no file and before the adding an empty one, so both notices see
    // 0 stocks; the replacement still finds the 1 that was added.
    EXPECT_EQ(frame.seenStocks, (std::vector<std::size_t>{0, 0, 1})) << "each notice comes before its change";

    EXPECT_EQ(BlockFileOp("  ", BlockOp::Create), 0);
    EXPECT_EQ(frame.notices, 3) << "a block without a name is no operation";

    QWidget plainWindow;
    // Neither a null window nor a plain widget, which is no BlockChangeReceiver, can take the
    // notice, and that must not hold up the change.
    for (QWidget* window : {static_cast<QWidget*>(nullptr), &plainWindow}) {
        frame.window = window;
        EXPECT_EQ(BlockFileOp("银行", BlockOp::AddStocks, {{SampleMarkets::kBeer}}), 1) << "the change goes on";
    }
    EXPECT_EQ(frame.notices, 3) << "nothing is sent without a frame window that takes it";
}

} // namespace
} // namespace kav
