#include "drawbase/settings/public_data.h"
#include "foundation/codes/code_table.h"
#include "foundation/records/stock_record.h"
#include "platform/bytes.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace kav {
namespace {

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
    EXPECT_EQ(List(" one "), 1);

    const StockCode unknown{0x1101, "699999"};
    home.Write("Block/three.blk", BlockFile({SampleMarkets::kBeer, unknown, SampleMarkets::kPufa}));
    std::vector<const StockRecord*> stocks;
    QListWidget list;
    list.addItem("earlier");
    QStringList texts{"earlier"};
    EXPECT_EQ(List("three", &stocks, &list, &texts), 2);
    const StockRecord* beer = GetStockRecord(SampleMarkets::kBeer);
    const StockRecord* pufa = GetStockRecord(SampleMarkets::kPufa);
    EXPECT_EQ(stocks, (std::vector{beer, pufa}));
    EXPECT_EQ(texts, (QStringList{"earlier", beer->GetName(), pufa->GetName()}));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(2)->text(), pufa->GetName());
    EXPECT_EQ(list.item(2)->data(Qt::UserRole).value<const void*>(), pufa);
    EXPECT_EQ(home.Read("Block/three.blk").size(), 28) << "an unknown stock stays in the file";

    for (const QString& missing : {QString(), QString("  "), QString("none")})
        EXPECT_EQ(List(missing), 0);
    home.Write("Block/other.blk", QByteArray::fromHex("01000000") + BlockFile({SampleMarkets::kPufa}).mid(4));
    EXPECT_EQ(List("other"), 0);
}

TEST_F(BlockReaders, TestModeFindsTheKeyByteForByte)
{
    const StockCode unknown{0x1101, "699999"};
    home.Write("Block/b.blk", BlockFile({SampleMarkets::kPufa, unknown}));
    const QString folder = home.Path("Block");
    for (const auto& [key, member] : {std::pair{&SampleMarkets::kPufa, 1}, {&unknown, 1}, {&SampleMarkets::kBeer, 0}})
        EXPECT_EQ(CPublicData::ReadBlockStocks(nullptr, "b", folder, true, key, nullptr, nullptr), member);
    EXPECT_EQ(CPublicData::ReadBlockStocksByName(nullptr, "b", true, nullptr, nullptr, nullptr), 0);
}

TEST_F(BlockReaders, AnOlderFileIsRewrittenWithTheStocksThatAreKnown)
{
    const QByteArray older = QByteArray::fromHex("a5000000") + QByteArray::fromHex("0000") + "600000" +
                             QByteArray(4, 0) + QByteArray::fromHex("0000") + "699999" + QByteArray(4, 0);
    home.Write("Block/old.blk", older);
    QStringList texts;
    EXPECT_EQ(List("old", nullptr, nullptr, &texts), 1);
    EXPECT_EQ(home.Read("Block/old.blk"), BlockFile({SampleMarkets::kPufa}));
}

} // namespace
} // namespace kav
