#include "comm/records/ticks.h"
#include "comm/request_head.h"
#include "datastore/disk_comm.h"
#include "datastore/exchange/day_files.h"
#include "datastore/info/info_records.h"
#include "datastore/files/mass_data_file.h"
#include "datastore/store_paths.h"
#include "foundation/settings/data_paths.h"
#include "foundation/codes/market_info.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <bit>

namespace kav {
namespace {

constexpr StockCode kPufa = SampleMarkets::kPufa;

class LocalFiles : public testing::Test {
protected:
    TempHome home;
    SampleMarkets markets;
};

QByteArray MassHeader(qint32 date)
{
    return ByteWriter().I32(20031005).I32(date).I32(2003).I32(0).Take();
}

TEST_F(LocalFiles, FileSizeIsZeroForAMissingFile)
{
    EXPECT_EQ(GetFileSize(home.Path("none.dat")), 0);
    ASSERT_TRUE(SaveFile(home.Path("five.dat"), "12345"));
    EXPECT_EQ(GetFileSize(home.Path("five.dat")), 5);
}

TEST_F(LocalFiles, EachRunOfOneMarketStartsItsMassFileAnew)
{
    const StockCode shenzhen{0x1201, "000001"};
    const std::vector<MassTrade> trades{{.minute = 1, .code = kPufa},
                                        {.minute = 2, .code = kPufa},
                                        {.minute = 3, .code = shenzhen},
                                        {.minute = 4, .code = kPufa}};
    ASSERT_TRUE(WriteMassDataItems(trades));
    const auto shanghai = ReadMassDataFile(kPufa.marketType);
    ASSERT_EQ(shanghai.size(), 1u);
    EXPECT_EQ(shanghai.front().minute, 4);
    ASSERT_EQ(ReadMassDataFile(shenzhen.marketType).size(), 1u);
    EXPECT_FALSE(WriteMassDataItems({}));
}

TEST_F(LocalFiles, AMassFileOfAnotherHeaderIsEmptiedWhenRead)
{
    const QString path = MassDataFileName(kPufa.marketType, DataFileKind::MassData);
    const qint32 today = GetMarketDate(kPufa.marketType);
    ByteWriter record;
    MassTrade{.minute = 5, .code = kPufa}.Write(record);
    for (const QByteArray& header :
         {MassHeader(today - 1), ByteWriter().I32(1).I32(today).I32(2003).I32(0).Take(), QByteArray("\x1d\xa6")}) {
        ASSERT_TRUE(SaveFile(path, header + record.Data()));
        EXPECT_TRUE(ReadMassDataFile(kPufa.marketType).empty());
        EXPECT_EQ(ReadFile(path).ValueOr({}), MassHeader(today));
    }
    // Only the header: no data.
    EXPECT_TRUE(ReadMassDataFile(kPufa.marketType).empty());
    ASSERT_TRUE(SaveFile(path, MassHeader(today) + record.Data()));
    EXPECT_EQ(ReadMassDataFile(kPufa.marketType).size(), 1u);
    EXPECT_TRUE(MassDataFileName(0x8101, DataFileKind::Rankings).endsWith("/OTHER/FFFF8101.GEN"));
}

/// A .dad block: its header, then one record per price, each opening at that price.
QByteArray DadBlock(const char* name, std::initializer_list<float> prices)
{
    ByteWriter out;
    out.I32(-1).Bytes(name).PadTo(32);
    for (float price : prices)
        out.I32(1704412800).F32(price).F32(price).F32(price).F32(price).F32(5).F32(6).F32(0);
    return out.Take();
}

TEST_F(LocalFiles, DayPackageReadersIndexTheirBlocks)
{
    CDadDayFile dad;
    const QString dadPath =
        home.Write("a.dad", DadBlock("SH600000", {9}) + DadBlock("SZ1234", {7, 8}) + DadBlock("SH600000", {1}));
    ASSERT_TRUE(dad.Open(dadPath));
    // Followed at once by the next block: one record. The first block of a code wins.
    const auto pufa = dad.ReadDayRecords(kPufa, 1000);
    ASSERT_EQ(pufa.size(), 1u);
    EXPECT_EQ(pufa[0].open, 9000);
    EXPECT_EQ(dad.ReadDayRecords({0x1201, "001234"}, 1).size(), 2u);
    EXPECT_EQ(dad.ReadRawRecords({0x1201, "001234"}).at(1).open, std::bit_cast<qint32>(8.0f));
    EXPECT_EQ(dad.ReadBlockStock(64), StockCode(0x1200, "001234"));
    EXPECT_FALSE(dad.ReadBlockStock(4));
    qint64 offset = 64;
    EXPECT_EQ(dad.NextBlockLength(offset), 64);
    EXPECT_EQ(offset, 160);
    EXPECT_FALSE(dad.ReadBlockData({0x1101, "600001"}));

    ByteWriter dfx;
    dfx.I32(12344321).Zeros(12).I32(-1);
    kPufa.Write(dfx);
    DfxRecord{.date = 20240105, .open = 5, .closingState = 3}.Write(dfx.Zeros(12).U32(30));
    const QByteArray dfxFile = dfx.Data() + QByteArray::fromHex("ffffffff00000000");
    CDfxDayFile reader;
    ASSERT_TRUE(reader.Open(home.Write("a.dfx", dfxFile)));
    const auto bars = reader.ReadDayRecords(kPufa, 1);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].open, 5);
    EXPECT_EQ(bars[0].extra, KLineRecord::kNoExtra);
    EXPECT_EQ(reader.ReadRawRecords(kPufa).at(0).closingState, 3);

    QByteArray wrongMagic = dfxFile;
    wrongMagic[0] = 0;
    struct Case {
        const char* name;
        QByteArray content;
        bool dfxOpens;
        bool dadOpens;
    };
    const Case cases[] = {
        {"b.dfx", wrongMagic, false, false},
        {"short.dfx", dfxFile.first(12), false, false},
        {"c.txt", DadBlock("SH600000", {9}), false, false},
        {"c.DAD", DadBlock("SH600000", {9}), false, true},
    };
    for (const Case& c : cases) {
        const QString path = home.Write(c.name, c.content);
        EXPECT_EQ(CDfxDayFile().Open(path), c.dfxOpens) << c.name;
        EXPECT_EQ(CDadDayFile().Open(path), c.dadOpens) << c.name;
    }
    EXPECT_FALSE(CDadDayFile().Open(home.Path("missing.dad")));
    // An empty path opens nothing and succeeds.
    EXPECT_TRUE(CDfxDayFile().Open(""));
    EXPECT_TRUE(CDadDayFile().Open(""));
}

TEST_F(LocalFiles, SystemBlocksAreConvertedOnceBothHalvesHaveCome)
{
    CQXDiskComm store;
    store.Connect();
    int conversions = 0;
    QObject::connect(&store, &CQXDiskComm::SystemBlocksChanged, [&] { ++conversions; });
    const auto receive = [&](const char* name, const QByteArray& data) {
        ByteWriter head;
        kPufa.Write(head.U16(quint16(RequestType::FileUpdate)).Zeros(6));
        ByteReader in(head.Zeros(4).Data());
        store.StoreAnswer(BuildInfoAnswer(RequestHead::Read(in), {{.path = name}, data}));
    };
    ByteWriter items;
    kPufa.Write(items);
    items.Zeros(4);
    receive("sysblock.ini", "[行业]\r\nbank=0,1\r\n");
    EXPECT_EQ(conversions, 0);
    receive("sysblock.dat", items.Data());
    EXPECT_EQ(conversions, 1);
    EXPECT_TRUE(FileExists(GetDataPath(DataPathKind::Block) + "bank.blk"));
    // The flag was cleared: one half again starts nothing.
    receive("sysblock.dat", items.Data());
    EXPECT_EQ(conversions, 1);
}

} // namespace
} // namespace kav
