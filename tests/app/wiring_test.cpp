#include "app/wiring.h"
#include "comm/request_type.h"
#include "datastore/info/info_config.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(InitBatch, AsksWhereTheReportInformationOfTheMarketLies)
{
    TempHome home;
    // Asked on a fresh start too, when no provider is chosen and no settings file names a path yet.
    for (const char* provider : {"", "资讯商"}) {
        SetCurrentInfoProvider(provider, false);
        const QByteArray fresh = BuildInitInfoPathRequest(7);
        ASSERT_FALSE(fresh.isEmpty()) << provider;
        EXPECT_EQ(ByteReader(fresh).U16(), quint16(RequestType::InfoPath));
        EXPECT_FALSE(fresh.contains("report/"));
    }

    WriteIniString("资讯商", "上证报表资讯路径", "report/sh.txt;text", GetSettingFile("infopath.ini"));
    const QByteArray packet = BuildInitInfoPathRequest(7);
    ByteReader in(packet);
    EXPECT_EQ(in.U16(), quint16(RequestType::InfoPath));
    EXPECT_EQ(in.U8(), 7);
    EXPECT_TRUE(packet.contains("report/sh.txt"));
    SetCurrentInfoProvider({}, false);
}

} // namespace
} // namespace kav
