/*
 * Checks the small files that stand beside the main settings: former stock names, the saved trade
 * link, memo indexes, ini profiles and the error dump. Each test writes a file in a temporary
 * home, or lets the code write it, then compares what the loaders return with the bytes on disk.
 * Several loaders remember a file's time or its absence, so file times and the order of writes and
 * loads within a test matter. Two tests fix the clock to make time stamps predictable.
 */
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/side_files.h"
#include "foundation/blocks/profile_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/stock_index_file.h"
#include "foundation/markets/market_table.h"
#include "foundation/records/stock_record.h"
#include "foundation/settings/app_profile.h"
#include "platform/clock.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kav {
namespace {

class SideFiles : public testing::Test {
protected:
    // The former names are loaded into this table and read back from it, so it must be registered
    // before a test looks it up; FormerNames() uses the result of the look-up without a null
    // check.
    void SetUp() override { RegisterMarketTable(kMarketReserved); }

    /// Writes "oldname.ini" with a fixed time, so that only `force` or a new time loads it again.
    void WriteFormerNames(const QString& text, const QDateTime& time = QDateTime(QDate(2026, 3, 15), QTime(9, 5)))
    {
        QFile file(home.WriteText("Setting/oldname.ini", text));
        // setFileTime needs an open file, and ReadWrite opens it without cutting off the text just
        // written.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    // One "code name" entry for each record, in table order, so that comparisons check the order
    // too.
    static QStringList FormerNames()
    {
        QStringList names;
        for (const StockRecord* record : FindMarketTableExact(kMarketReserved)->Records())
            names << record->GetCode() + QChar(0x20) + record->name;
        return names;
    }

    TempHome home;
    SampleMarkets markets;
};

TEST_F(SideFiles, FormerNamesAreLoadedLastFirstAndOnlyOnceForOneTime)
{
    EXPECT_FALSE(LoadFormerStockNames(false)) << "no file";
    // Covers the edge cases of one line: two names for one stock, blanks around a name, a trailing
    // comma that must add no empty name, and a code that no market knows.
    WriteFormerNames("[股票曾用名]\n600000=浦东发展, 浦发 ,\n699999=无此股\n[期货曾用名]\ncu2403=铜\n");
    ASSERT_TRUE(LoadFormerStockNames(false));
    // Within one line the later name comes first, while the stocks keep the order of the file. The
    // unknown 699999 gets no record.
    EXPECT_EQ(FormerNames(), (QStringList{"600000 浦发", "600000 浦东发展", "cu2403 铜"}));
    const MarketTable* table = FindMarketTableExact(kMarketReserved);
    // The table's date is the file's time as month, day, hour and minute: 15 March, 09:05 gives
    // 3150905.
    EXPECT_EQ(table->GetDate(), 3150905);
    EXPECT_EQ(table->Head().name, QString("曾用名"));

    WriteFormerNames("[股票曾用名]\n600132=青岛\n");
    // True here means that names are in place, not that the file was read: the new text is still
    // ignored.
    EXPECT_TRUE(LoadFormerStockNames(false));
    EXPECT_EQ(FormerNames().size(), 3) << "the same time: not loaded again";
    EXPECT_TRUE(LoadFormerStockNames(true));
    EXPECT_EQ(FormerNames(), QStringList{"600132 青岛"});

    WriteFormerNames("[股票曾用名]\n699999=无此股\n", QDateTime(QDate(2026, 3, 16), QTime(9, 5)));
    EXPECT_TRUE(LoadFormerStockNames(false)) << "a name is listed, though of no known stock";
    EXPECT_TRUE(FormerNames().isEmpty());
    WriteFormerNames("[其他]\na=b\n", QDateTime(QDate(2026, 3, 17), QTime(9, 5)));
    // The time is new, so the file is read, but it has neither of the two name sections and the
    // result is false.
    EXPECT_FALSE(LoadFormerStockNames(false));
}

TEST_F(SideFiles, AClearedTradeLinkLeavesTheCallersRecord)
{
    const TradeLink saved{"600000", 20240102, 0};
    ASSERT_TRUE(CPublicData::SaveTradeLink(&saved, false));
    TradeLink record{"000001", 1, 2};
    CPublicData::LoadTradeLink(&record);
    EXPECT_EQ(record, saved);

    // With true as the second argument the link is cleared instead of saved, whatever the record
    // holds.
    ASSERT_TRUE(CPublicData::SaveTradeLink(&saved, true));
    EXPECT_EQ(home.Read("InfoData/Stenvik").size(), 0);
    // Values unlike the saved link, so that a load that wrote anything into the record would show.
    record = {"000001", 1, 2};
    CPublicData::LoadTradeLink(&record);
    EXPECT_EQ(record, (TradeLink{"000001", 1, 2}));
    EXPECT_TRUE(IsTradeLinkOf({"600000"}, SampleMarkets::kPufa));
    EXPECT_FALSE(IsTradeLinkOf({"600000"}, SampleMarkets::kBeer));
}

TEST_F(SideFiles, TheTradeLinkAndAMemoIndexMadeByAnotherProgramAreReadAfterTheyWereMissing)
{
    const TradeLink link{"600000", 20240102, 0};
    ASSERT_TRUE(SaveTradeLink(link));
    const QByteArray linkFile = home.Read("InfoData/Stenvik");
    ASSERT_TRUE(QFile::remove(home.Path("InfoData/Stenvik")) && QDir().mkpath(home.Path("Memo")));
    // The folders have not changed for a while, so that the look-ups of the missing files are kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    // The second round asks again once the first has found nothing, so an answer kept from the
    // first is covered as well.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(LoadTradeLink(), std::nullopt);
        EXPECT_TRUE(LoadStockIndexFile(SampleMarkets::kPufa).empty());
    }
    const QByteArray record(kStockIndexRecordSize, 'x');
    // Written straight to disk rather than through SaveTradeLink, so the loaders have to notice
    // the new files themselves.
    home.Write("InfoData/Stenvik", linkFile);
    home.Write("Memo/600000/600000.idx", record);
    EXPECT_EQ(LoadTradeLink(), link);
    EXPECT_EQ(LoadStockIndexFile(SampleMarkets::kPufa), std::vector<QByteArray>{record});
}

TEST_F(SideFiles, AWebAddressWithABuyTimeSavesTheLink)
{
    // An empty stoptime counts as 0, but the parameter must be present; a buytime of 0 saves
    // nothing.
    const std::pair<QString, std::optional<TradeLink>> cases[] = {
        {"http://a/p?webstockid=600000&buytime=20240102&stoptime=20240105", TradeLink{"600000", 20240102, 20240105}},
        {"http://a/p?webstockid=600000&buytime=20240102&stoptime=", TradeLink{"600000", 20240102, 0}},
        {"http://a/p?webstockid=600000&buytime=0&stoptime=20240105", std::nullopt},
        {"http://a/p?webstockid=600000&buytime=20240102", std::nullopt},
    };
    for (const auto& [address, link] : cases) {
        SCOPED_TRACE(address.toStdString());
        // Clears the link of the case before, so that a refused address must leave none behind.
        ASSERT_TRUE(SaveTradeLink(std::nullopt));
        EXPECT_EQ(SaveTradeLinkOfAddress(address), link.has_value());
        EXPECT_EQ(LoadTradeLink(), link);
    }
}

TEST_F(SideFiles, ProfileIntegersAndErrorDumps)
{
    int value = 7;
    EXPECT_FALSE(CPublicData::ReadProfileInt("s", "k", &value, home.Path("missing.ini")));
    EXPECT_EQ(value, 7);
    const QString file = home.WriteText("a.ini", "[s]\nk=12\n");
    EXPECT_TRUE(CPublicData::ReadProfileInt("s", "k", &value, file));
    EXPECT_EQ(value, 12);
    // Unlike a missing file, a missing key succeeds and overwrites the value, here 12, with 0.
    EXPECT_TRUE(CPublicData::ReadProfileInt("s", "absent", &value, file));
    EXPECT_EQ(value, 0);

    AppendErrorDump("");
    EXPECT_FALSE(QFile::exists(home.Path("error.dat")));
    {
        const ScopedClock clock(QDateTime(QDate(2026, 3, 15), QTime(9, 5, 7)));
        AppendErrorDump("abc");
    }
    // The fixed clock is gone by now, so the pattern below accepts any eight digits as the stamp.
    AppendErrorDump("de");
    const QString dump = QString::fromLatin1(home.Read("error.dat"));
    // The stamp is day, hour, minute and second: 15 09 05 07. In the raw string \r\n is four plain
    // characters, a backslash and a letter twice, and the dump holds them that way.
    EXPECT_TRUE(dump.startsWith(R"(***15090507***abc\r\n)")) << dump.toStdString();
    EXPECT_TRUE(QRegularExpression(R"(^\*\*\*\d{8}\*\*\*abc\\r\\n\*\*\*\d{8}\*\*\*de\\r\\n$)").match(dump).hasMatch())
        << dump.toStdString();
}

TEST_F(SideFiles, ChartFaultsGoToTheErrorFileUnderMonthDayHourAndMinute)
{
    LogDrawingError("");
    EXPECT_FALSE(QFile::exists(home.Path("error.dat")));
    {
        const ScopedClock clock(QDateTime(QDate(2026, 3, 15), QTime(9, 5, 7)));
        LogDrawingError("void CDrawTMajorIndexTrend::RecalAxisScalePos()");
    }
    // The same file as AppendErrorDump uses, but this entry ends in a real carriage return and
    // line feed, and its stamp starts with the month and leaves out the seconds.
    EXPECT_EQ(home.Read("error.dat"), "***03150905***void CDrawTMajorIndexTrend::RecalAxisScalePos()\r\n");
}

TEST_F(SideFiles, ProfileValuesAreNamedByTheirTextNumbers)
{
    EXPECT_EQ(GetResourceString(ProfileTextId::System), "system");
    EXPECT_EQ(GetResourceString(1), QString());
    EXPECT_TRUE(WriteProfileIntById(ProfileTextId::System, ProfileTextId::GridRowHeight, 24));
    EXPECT_EQ(GetProfileInt("system", "表格行高度"), 24);
    EXPECT_EQ(GetProfileIntById(ProfileTextId::System, ProfileTextId::GridRowHeight, 20), 24);
    // No width was written, so the caller's default comes back.
    EXPECT_EQ(GetProfileIntById(ProfileTextId::System, ProfileTextId::GridColumnWidth, 49), 49);
    EXPECT_TRUE(WriteProfileStringById(ProfileTextId::DataPathSection, "盘后数据", "/data/"));
    EXPECT_EQ(GetProfileStringByIds(ProfileTextId::DataPathSection, ProfileTextId::AfterCloseData), "/data/");
    EXPECT_EQ(GetProfileStringById(ProfileTextId::DataPathSection, "盘后数据", "x"), "/data/");

    // A number that the string table does not hold reads as nothing and writes nothing.
    constexpr int kUnknown = 1;
    // Even the default of 20 is dropped when a number is unknown; the result is 0, or an empty
    // string for text.
    EXPECT_EQ(GetProfileIntById(kUnknown, ProfileTextId::GridRowHeight, 20), 0);
    EXPECT_EQ(GetProfileIntById(ProfileTextId::System, kUnknown, 20), 0);
    EXPECT_EQ(GetProfileStringById(kUnknown, "盘后数据", "x"), QString());
    EXPECT_EQ(GetProfileStringByIds(ProfileTextId::DataPathSection, kUnknown, "x"), QString());
    EXPECT_FALSE(WriteProfileIntById(kUnknown, ProfileTextId::GridRowHeight, 1));
    EXPECT_FALSE(WriteProfileStringById(kUnknown, "k", "v"));
}

TEST_F(SideFiles, AKeyOpCreatesTheFileAndActsOnlyForItsCodes)
{
    const QString file = home.Path("Block/k.def");
    EXPECT_EQ(CPublicData::ProfileKeyOp({}, "g", file, 2), 1);
    EXPECT_EQ(home.Read("Block/k.def"), QByteArray()) << "created empty, and nothing more without a key";
    ASSERT_EQ(CPublicData::ProfileKeyOp("a", "g", file, 2), 1);
    ASSERT_EQ(CPublicData::ProfileKeyOp("a", "h", {}, 2, {}, file), 1) << "the second file stands in";
    const QByteArray both = home.Read("Block/k.def");
    // These codes report success yet must leave the file byte for byte as it was.
    for (const int code : {5, 1, 7})
        EXPECT_EQ(CPublicData::ProfileKeyOp("a", "g", file, code), 1);
    EXPECT_EQ(home.Read("Block/k.def"), both);
    // Code 6 without a section renames the key wherever it is listed: a becomes b in both g and h.
    EXPECT_EQ(CPublicData::ProfileKeyOp("a", {}, file, 6, "b"), 1);
    EXPECT_EQ(ReadProfileSection("g", file) + ReadProfileSection("h", file), (QStringList{"b", "b"}));
    EXPECT_EQ(CPublicData::ProfileKeyOp("b", "g", file, 4), 1);
    // The call before names g alone; this one names no section, and afterwards h no longer lists
    // b.
    EXPECT_EQ(CPublicData::ProfileKeyOp("b", {}, file, 3), 1);
    EXPECT_TRUE(ReadProfileSection("h", file).isEmpty());
}

} // namespace
} // namespace kav
