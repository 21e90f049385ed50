#include "download/dialogs/server_correction.h"
#include "download/maintain/data_maintain.h"
#include "platform/bytes.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(DataMaintain, UploadCarriesTheBarsAfterA20ByteHead)
{
    const std::vector<KLineRecord> bars(3, KLineRecord{.date = 20050307, .close = 1000});
    const QByteArray packet = BuildUploadPacket({0x1101, "600000"}, 16, bars);
    ByteReader in(packet);
    EXPECT_EQ(in.At(0).U16(), 0x0C01);
    EXPECT_EQ(in.At(4).U32(), 140u);
    EXPECT_EQ(in.At(16).U16(), 0xFFFF);
    EXPECT_EQ(in.At(18).U16(), 4);
    EXPECT_EQ(in.At(28).U16(), 3);
    EXPECT_EQ(in.At(30).U16(), 16);
    EXPECT_EQ(in.At(34).Bytes(6), "600000");
    EXPECT_EQ(in.At(40).U32(), 20050307u);
    EXPECT_EQ(packet.size() % 8, 0);
    EXPECT_GE(packet.size(), 160);
    EXPECT_TRUE(BuildUploadPacket({0x1101, "600000"}, 16, std::vector<KLineRecord>(65536)).isEmpty())
        << "more bars than the count holds";
}

TEST(DataMaintain, DatesArePrintedByPeriod)
{
    EXPECT_EQ(FormatBarDateText(1503070930, Period::Minute1), "2005年03月07日-09:30");
    EXPECT_EQ(FormatBarDateText(2503070930, Period::Minute5), "2015年03月07日-09:30");
    EXPECT_EQ(FormatBarDateText(20050307, Period::Day), "2005年03月07日");
    EXPECT_EQ(FormatBarDateText(20050307, Period::Week), "");
}

TEST(ServerCorrection, PricesAreRoundedToTheUnitAndAmountsInThousands)
{
    EXPECT_EQ(PriceToUnits(8.03, 1000), 8030) << "not 8029";
    EXPECT_EQ(PriceToUnits(10.5, 1000), 10500);
    EXPECT_EQ(PriceToUnits(10.5, 0), 11);
    EXPECT_EQ(LeadingNumber("10.5元"), 10.5);
    EXPECT_EQ(LeadingNumber("abc"), 0.0);
    EXPECT_EQ(std::int32_t(LeadingNumber("123456") * 0.001), 123);
}

} // namespace
} // namespace kav
