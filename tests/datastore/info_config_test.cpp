#include "datastore/info/info_config.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "platform/ini.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kav {
namespace {

class InfoConfig : public testing::Test {
protected:
    void SetUp() override { SetCurrentInfoProvider({}, false); }
    void TearDown() override { SetCurrentInfoProvider({}, false); }
    TempHome m_home;
};

TEST_F(InfoConfig, EntriesKeepTheirFourPlacesThroughAJoin)
{
    const QString joined = JoinInfoProviderEntry({"%sF10资讯路径", "", "键", ""});
    EXPECT_EQ(joined, "%sF10资讯路径; ;键; ");
    EXPECT_EQ(SplitInfoProviderEntry(joined), (InfoProviderEntry{"%sF10资讯路径", "", "键", ""}));
    EXPECT_EQ(SplitInfoProviderEntry("%s分时资讯路径;甲"),
              (InfoProviderEntry{"%s分时资讯路径", "甲", "", "infopath.ini"}));
    // An empty field between two separators is skipped: the fields behind it move forward.
    EXPECT_EQ(SplitInfoProviderEntry("a;;b;c;d"), (InfoProviderEntry{"a", "b", "c", "d"}));
}

TEST_F(InfoConfig, MarketNamesAndTokensByMarket)
{
    struct Row {
        MarketType type;
        const char* anyProvider;
        const char* withSubtypes;
        const char* exchangeWord;
    };
    const Row rows[] = {
        {0x1101, "上证", "上证", "shase"},     {0x1103, "上证", "上证债券", "shase"},
        {0x110A, "上证", "上证权证", "shase"}, {0x1104, "上证", "上证基金", "shase"},
        {0x1201, "深证", "深证", "sznse"},     {0x1203, "深证", "深证债券", "sznse"},
        {0x120A, "深证", "深证权证", "sznse"}, {0x1204, "深证", "上证基金", "sznse"},
        {0x1301, "股票", "股票", ""},          {0x2101, "港股", "港股", ""},
        {0x4201, "期货", "期货", "future"},    {0x5101, "外盘", "外盘", ""},
        {0x8101, "外汇", "外汇", "exchange"},  {0x3101, "未知", "未知", ""},
    };
    for (const Row& row : rows) {
        SetCurrentInfoProvider("别家资讯", false);
        EXPECT_EQ(GetInfoMarketName(row.type), row.anyProvider) << std::hex << row.type;
        SetCurrentInfoProvider("澜川资讯", false);
        EXPECT_EQ(GetInfoMarketName(row.type), row.withSubtypes) << std::hex << row.type;
        EXPECT_EQ(ReplaceMarketCodeTokens("$jys/$code/$jys", StockCode(row.type, "600000")),
                  QString("%1/600000/%1").arg(row.exchangeWord))
            << std::hex << row.type;
    }
    EXPECT_EQ(ReplaceMarketCodeTokens("$jys/$code", StockCode()), "$jys/$code");
}

TEST_F(InfoConfig, TheProviderIsTheServersOrTheFirstOfTheFile)
{
    m_home.WriteText("Setting/Communication.ini", "[行情站点信息]\r\nSocket/Http/Https_Cur_Server=主站\r\n");
    m_home.WriteText("Setting/infopath.ini", "[甲资讯]\r\na=1\r\n[乙资讯]\r\na=2\r\n");
    EXPECT_EQ(GetCurrentInfoProvider(), "甲资讯");
    EXPECT_EQ(GetProfileString("资讯商配置", "主站"), "甲资讯");

    SetCurrentInfoProvider({}, false);
    WriteProfileString("资讯商配置", "主站", "乙资讯");
    EXPECT_EQ(GetCurrentInfoProvider(), "乙资讯");

    // A provider that the file no longer lists gives way to its first; without a file it stays.
    SetCurrentInfoProvider({}, false);
    WriteProfileString("资讯商配置", "主站", "丙资讯");
    EXPECT_EQ(GetCurrentInfoProvider(), "甲资讯");
    SetCurrentInfoProvider({}, false);
    WriteProfileString("资讯商配置", "主站", "丙资讯");
    QFile::remove(m_home.Path("Setting/infopath.ini"));
    EXPECT_EQ(GetCurrentInfoProvider(), "丙资讯");
}

TEST_F(InfoConfig, PathsOfAStockAndOfAnItem)
{
    const StockCode stock(0x1101, "600000");
    // No section and no current provider: nothing.
    EXPECT_FALSE(ResolveInfoPath(stock, {"%sF10资讯路径"}));

    m_home.WriteText("Setting/infopath.ini", "[甲]\r\n上证F10资讯路径=$jys/%s.idx;$jys/f10/%s;txt\r\n"
                                             "上证分时资讯路径=only/%s\r\n");
    const auto location = ResolveInfoPath(stock, {"%sF10资讯路径", "甲"});
    ASSERT_TRUE(location);
    EXPECT_EQ(location->path, "shase/600000.idx");
    EXPECT_EQ(location->contentType, "txt");
    EXPECT_TRUE(QDir(location->folder).exists());
    EXPECT_TRUE(location->folder.endsWith("InfoData/甲/上证F10资讯路径/"));

    InfoTitleRecord item;
    item.fileName = "news\\day\\600000_1.txt";
    const auto itemPath = ResolveInfoItemPath(stock, item, {"%sF10资讯路径", "甲"});
    ASSERT_TRUE(itemPath);
    EXPECT_EQ(itemPath->path, "shase/f10/600000_1.txt"); // the file name's last part
    // Without an ini file the whole file name is the path, as html.
    const auto unnamed = ResolveInfoItemPath(stock, item, {"%sF10资讯路径", "甲", "", ""});
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->path, "news\\day\\600000_1.txt");
    EXPECT_EQ(unnamed->contentType, "html");
    // A value of one field gives a stock path, but no item path and no content type.
    const auto single = ResolveInfoItemPath(stock, item, {"%s分时资讯路径", "甲"});
    ASSERT_TRUE(single);
    EXPECT_TRUE(single->path.isEmpty());
    EXPECT_TRUE(single->contentType.isEmpty());

    // A key that the file lacks is added to it empty, and the path fails.
    EXPECT_FALSE(ResolveInfoPath(stock, {"%s盘后资讯路径", "甲"}));
    const IniFile file(GetSettingFile("infopath.ini"));
    EXPECT_EQ(file.Value("甲", "上证盘后资讯路径"), std::optional<QString>(""));
}

} // namespace
} // namespace kav
