#include "comm/connection/server_sites.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "tests/support/temp_home.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr char kSite[] = "站点公共信息";

class ServerSites : public testing::Test {
protected:
    /// Stores a site record as the module would, byte for byte.
    void WriteSite(const QByteArray& image) { CServerSiteList::WriteEncodedValue(kSite, image); }
    QByteArray StoredSite() const { return CServerSiteList::ReadBinary(kSite, kSite).value_or(QByteArray()); }
    void AddEntry(const QString& name, quint16 port = 8001)
    {
        ASSERT_TRUE(CServerSiteList::WriteServerEntry({.name = name, .address = "10.0.0.1", .port = port}));
    }

    TempHome home;
};

TEST_F(ServerSites, BothWritingFormsOfAByteReadBackAlike)
{
    const QByteArray bytes("\xFF\x00\x7F\x80", 4);
    EXPECT_EQ(EncodeProfileString(QByteArray(1, '\xFF')), QString("@A"));
    ASSERT_TRUE(CServerSiteList::WriteBinary("记录", "值", QByteArray(1, '\xFF')));
    EXPECT_EQ(CServerSiteList::ReadString("记录", "值"), "PP");
    EXPECT_EQ(CServerSiteList::ReadBinary("记录", "值"), QByteArray(1, '\xFF'));

    ASSERT_TRUE(CServerSiteList::WriteBinary("记录", "无符号", bytes));
    ASSERT_TRUE(WriteEncodedIniString("记录", "有符号", bytes, CServerSiteList::GetIniPath()));
    EXPECT_EQ(CServerSiteList::ReadBinary("记录", "无符号"), bytes);
    EXPECT_EQ(CServerSiteList::ReadBinary("记录", "有符号"), bytes);
    EXPECT_EQ(CServerSiteList::ReadBinary("记录", "没有"), std::nullopt);

    ASSERT_TRUE(CServerSiteList::WriteInt("记录", "数", -7));
    EXPECT_EQ(CServerSiteList::ReadString("记录", "数"), "-7");
    EXPECT_EQ(CServerSiteList::ReadInt("记录", "数", 0), -7);
    EXPECT_EQ(CServerSiteList::ReadInt("记录", "没有", 42), 42);
}

TEST_F(ServerSites, ASiteRecordIsMendedOnlyInMemory)
{
    // Block version 0: only the old server block at 915 holds anything; every market switch is off.
    ByteWriter out;
    out.PadTo(915).Text(u"甲", 64).Text(u"乙", 64).Text(u"10.1.2.3", 17).I32(81).I32(3);
    const QByteArray image = out.PadTo(SiteConfig::kSize).Take();
    WriteSite(image);

    const SiteConfig site = CServerSiteList::ReadSiteInfo();
    EXPECT_EQ(site.marketSwitches, (std::array{true, false, false, false, false, false}));
    ByteReader in(site.image);
    EXPECT_EQ(in.Seek(1210).U32(), 1u);
    EXPECT_EQ(in.Text(64), "甲");
    EXPECT_EQ(in.Text(64), "乙");
    EXPECT_EQ(in.Text(128), "10.1.2.3");
    EXPECT_EQ(in.I32(), 81);
    EXPECT_EQ(in.I32(), 3);
    EXPECT_EQ(StoredSite(), image) << "the file changes only when the record is written back";

    // A kind without a current-server field writes the record back and changes nothing else in it.
    ASSERT_TRUE(CServerSiteList::SaveServer("交易一", ConnectionKind::Trading));
    const QByteArray saved = StoredSite();
    EXPECT_EQ(ByteReader(saved).Seek(776).U8(), 1);
    EXPECT_EQ(ByteReader(saved).Text(128), "");
    ASSERT_TRUE(CServerSiteList::SaveServer("行情一", ConnectionKind::Quote));
    EXPECT_EQ(ByteReader(StoredSite()).Text(128), "行情一");

    QByteArray withTrading = StoredSite();
    withTrading.replace(1478, 4, ToGbk(u"交易"));
    WriteSite(withTrading);
    EXPECT_EQ(GetCurrentServerName(CServerSiteList::ReadSiteInfo(), ConnectionKind::Trading), "交易");
    EXPECT_EQ(GetCurrentServerName(CServerSiteList::ReadSiteInfo(), ConnectionKind::Quote), "行情一");
}

// Without the file the record stays as it was and the read succeeds; a file without the record fails it.
TEST_F(ServerSites, ASiteRecordCanBeReadWithoutTheFileButNotFromAFileWithoutIt)
{
    SiteConfig site;
    site.currentServers[0] = "行情保留";
    ASSERT_FALSE(QFile::exists(CServerSiteList::GetIniPath()));
    EXPECT_TRUE(CServerSiteList::ReadSiteInfo(site));
    EXPECT_EQ(site.currentServers[0], "行情保留");

    AddEntry("行情一");
    EXPECT_FALSE(CServerSiteList::ReadSiteInfo(site));
    ASSERT_TRUE(CServerSiteList::WriteString(kSite, kSite, ""));
    EXPECT_FALSE(CServerSiteList::ReadSiteInfo(site));
    EXPECT_EQ(site.currentServers[0], "行情保留");

    SiteConfig written;
    written.currentServers[0] = "行情一";
    ASSERT_TRUE(CServerSiteList::WriteSiteCommonInfo(written));
    EXPECT_TRUE(CServerSiteList::ReadSiteInfo(site));
    EXPECT_EQ(site.currentServers[0], "行情一");
}

TEST_F(ServerSites, AnEntryBelongsToTheKindItsNameBeginsWith)
{
    for (const char* name : {"行情一", "期货一", "资讯一", "外汇一", "港股一", "外盘一", "交易一", "代理行情"})
        AddEntry(name);
    WriteSite(QByteArray(SiteConfig::kSize, '\0'));

    const struct {
        ConnectionKind kind;
        QStringList listed;
    } cases[] = {
        {ConnectionKind::Quote, {"行情一"}},
        {ConnectionKind::Futures, {"期货一"}},
        {ConnectionKind::Information, {"资讯一"}},
        {ConnectionKind::Forex, {"外汇一"}},
        {ConnectionKind::HongKong, {"港股一"}},
        {ConnectionKind::Foreign, {"外盘一"}},
        {ConnectionKind::Trading, {"交易一"}},
        // Any kind, but never the site record nor a proxy section.
        {ConnectionKind::AnyListed, {"行情一", "期货一", "资讯一", "外汇一", "港股一", "外盘一", "交易一"}},
    };
    for (const auto& [kind, listed] : cases)
        EXPECT_EQ(CServerSiteList::ListServers(kind), listed) << int(kind);
    EXPECT_EQ(CServerSiteList::ReadServerEntry("行情一", ConnectionKind::Futures), std::nullopt);
    EXPECT_EQ(CServerSiteList::ReadServerEntry("没有", ConnectionKind::AnyListed), std::nullopt);
}

TEST_F(ServerSites, TheNextServerWrapsRoundAndNeedsAListedName)
{
    for (const char* name : {"行情一", "行情二", "行情三"})
        AddEntry(name);
    EXPECT_EQ(CServerSiteList::NextServer("行情二", ConnectionKind::Quote)->name, "行情三");
    EXPECT_EQ(CServerSiteList::NextServer("行情三", ConnectionKind::Quote)->name, "行情一");
    EXPECT_EQ(CServerSiteList::NextServer("行情四", ConnectionKind::Quote), std::nullopt);
}

TEST_F(ServerSites, FillingTheOptionsTakesTheServerAndKeepsWhatTheConnectionHolds)
{
    CommOptions options{.name = "旧", .address = "10.9.9.9", .port = 7000};
    options.flags = CommOptions::kConnectionFlag;
    options.saveMarker = CommOptions::kSaveEntry;
    // Without the file, the options do only when they already name a server.
    EXPECT_TRUE(CServerSiteList::FillCommOptions(options, ConnectionKind::Quote));
    CommOptions empty;
    EXPECT_FALSE(CServerSiteList::FillCommOptions(empty, ConnectionKind::Quote));

    CServerSiteList::WriteServerEntry(
        {.name = "行情一", .address = "10.0.0.1", .port = 8001, .account = {"自己", "口令", true}});
    SiteConfig site = CServerSiteList::ReadSiteInfo();
    site.currentServers[0] = "行情一";
    CServerSiteList::WriteSiteCommonInfo(site);
    ASSERT_TRUE(CServerSiteList::FillCommOptions(options, ConnectionKind::Quote));
    EXPECT_EQ(options.name, "行情一");
    EXPECT_EQ(options.address, "10.0.0.1");
    EXPECT_EQ(options.port, 8001);
    EXPECT_EQ(options.account.userId, "自己");
    EXPECT_EQ(options.flags, CommOptions::kConnectionFlag);
    EXPECT_EQ(options.saveMarker, CommOptions::kSaveEntry);
    EXPECT_FALSE(CServerSiteList::FillCommOptions(options, ConnectionKind::Futures)) << "no current server";

    // The shared account of the site stands in for the entry's own.
    site.useSharedAccount = true;
    site.sharedAccount = {"共用", "共用口令", true};
    EXPECT_TRUE(CServerSiteList::FillCommOptions(options, ConnectionKind::Quote, &site));
    EXPECT_EQ(options.account.userId, "共用");
    EXPECT_EQ(CServerSiteList::ReadServerEntry("行情一", ConnectionKind::Quote)->account.userId, "自己");
    EXPECT_FALSE(CopyServerEntry(options, nullptr, &site));
}

TEST_F(ServerSites, TheStoredEntryCarriesTheRunTimeFieldsOfTheConnection)
{
    CommOptions options{.name = "行情一", .address = "10.0.0.1", .port = 8001, .typeWord = RequestType::ConnectQuote};
    options.flags = CommOptions::kConnectionFlag;
    options.saveMarker = CommOptions::kSaveEntry;
    options.loginData = "abc";
    const QByteArray image = options.ToImage();
    ASSERT_EQ(image.size(), CommOptions::kSize);
    ByteReader in(image);
    EXPECT_EQ(in.Seek(338).U16(), 8001);
    EXPECT_EQ(in.U16(), 8);
    EXPECT_EQ(in.Seek(352).U16(), 100);
    EXPECT_EQ(in.U32(), 0x0102u);
    EXPECT_EQ(in.Text(128), "10.0.0.1");
    EXPECT_EQ(in.Seek(490).I16(), 3);
    EXPECT_EQ(in.U32(), 0u) << "an address means nothing in a file";

    const CommOptions read = CommOptions::Read(image);
    EXPECT_EQ(read.flags, 0) << "a reader ignores the run-time fields";
    EXPECT_EQ(read.saveMarker, 0);
    EXPECT_TRUE(read.loginData.isEmpty());
}

TEST_F(ServerSites, TheTextFormKeysBeginWithTheWholePrefix)
{
    const QString path = CServerSiteList::GetIniPath();
    WriteIniString("网站", "Socket/Http/Https_Name0", "网站一", path);
    WriteIniString("网站", "Socket/Http/Https_Address0", "10.0.0.5", path);
    WriteIniInt("网站", "Socket/Http/Https_UseProxy", 1, path);
    const std::optional<HttpServerEntry> entry = ReadHttpServer("网站", 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "网站一");
    EXPECT_EQ(entry->port, 8001);
    EXPECT_EQ(ReadHttpServer("网站", 1), std::nullopt) << "an entry without an address does not exist";
    EXPECT_EQ(CServerSiteList::ReadProxySettings("网站")->port, 1080);
}

} // namespace
} // namespace kav
