#include "comm/records/ticks.h"
#include "comm/request_head.h"
#include "datastore/disk_comm.h"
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
