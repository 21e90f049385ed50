#include "app/frames/frame_requests.h"
#include "app/pages/quick_pages.h"
#include "comm/request_head.h"
#include "foundation/codes/market_info.h"
#include "foundation/pages/page_param.h"
#include "platform/bytes.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kav {
namespace {

QStringList IdFiles(const TempHome& home)
{
    return QDir(home.Path()).entryList({"*.dat"}, QDir::Files);
}

TEST(ClientId, IsMadeOnceAndKeptInTheProgramFolder)
{
    const TempHome home;
    const QString id = GetClientId();
    // The GUID's first two fields in hexadecimal, without leading zeros, cut to ten characters.
    EXPECT_TRUE(QRegularExpression("^[1-9A-F][0-9A-F]{0,9}$").match(id).hasMatch()) << id.toStdString();
    EXPECT_GE(id.size(), 2);
    const QStringList files = IdFiles(home);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(home.ReadText(files[0]), id);
    EXPECT_EQ(GetClientId(), id);
    EXPECT_EQ(IdFiles(home), files);
}

TEST(ClientId, ALongerFileGivesWhatFitsAndStaysWhole)
{
    const TempHome home;
    GetClientId();
    const QString file = IdFiles(home).value(0);
    ASSERT_FALSE(file.isEmpty());
    home.WriteText(file, "0123456789ABCDEFGHIJ");
    EXPECT_EQ(GetClientId(), "0123456789");
    EXPECT_EQ(GetClientId(5), "0123");
    EXPECT_EQ(GetClientId(1), "");
    EXPECT_EQ(home.ReadText(file), "0123456789ABCDEFGHIJ");
}

TEST(ClientId, FileNameIsTheMachineNumberLessTheOffsetInHexadecimal)
{
    EXPECT_EQ(ClientIdFileName(1234500001), "0.dat");
    EXPECT_EQ(ClientIdFileName(1234500001 + 0xABC), "ABC.dat");
    EXPECT_EQ(ClientIdFileName(0), "B66B065F.dat"); // wraps round
}

TEST(ServerTime, TheQuestionIsAHeadForTheQuoteServerAndZeros)
{
    const QByteArray packet = BuildServerTimeRequest(0x12345678);
    ASSERT_EQ(packet.size(), 48);
    ByteReader in(packet);
    const RequestHead head = RequestHead::Read(in);
    EXPECT_EQ(head.type, RequestType::ServerTime);
    EXPECT_EQ(head.requestId, 0);
    EXPECT_EQ(quint8(packet[3]), 4); // the kind's byte: kind 1 in bits 2-7
    EXPECT_EQ(head.owner, 0x12345678u);
    EXPECT_TRUE(head.stock.IsEmpty());
    EXPECT_EQ(head.count, 1);
    EXPECT_EQ(packet.mid(20), QByteArray(28, '\0'));
}

TEST(FrameHelpers, ADraggedPageParameterNamesTheReportOrTheMultiChartPage)
{
    struct Row {
        PageKind kind;
        quint32 flags;
        int viewId;
    };
    for (const Row& row :
         {Row{PageKind::QuoteReport, 0, 26201}, Row{PageKind::Ranking, 'J', 29856}, Row{PageKind::Ranking, 'K', 26201},
          Row{PageKind::Ranking, 0, 26201}, Row{PageKind::StockTrend, 'J', -1}, Row{PageKind::StockKLine, 0, -1}})
        EXPECT_EQ(ResolvePageIdFromSubtype({.kind = row.kind, .flags = row.flags}), row.viewId) << int(row.kind);
}

TEST(FrameHelpers, EachCalculationCommandHasTheKindOfItsAnalysisPage)
{
    const std::vector<std::pair<int, int>> rows = {{29863, -1},  {29864, 137}, {29866, 137}, {29868, 137}, {29869, -1},
                                                   {29870, 134}, {29871, -1},  {29872, 144}, {29896, 144}, {29897, 135},
                                                   {29922, -1},  {29923, 136}, {29926, 136}, {29927, -1}};
    for (const auto& [command, index] : rows)
        EXPECT_EQ(GetBlockCommandIndex(command), index) << command;
}

TEST(FrameHelpers, BeforeTheOpenIsBeforeShanghaisFirstMinute)
{
    const TempHome home;
    EXPECT_FALSE(IsBeforeMarketStart(QTime(0, 0))); // no market table
    const SampleMarkets markets;
    const std::optional<MarketSubtype> shanghai = GetMarketSubtype(0x1100);
    ASSERT_TRUE(shanghai && !shanghai->segments.empty());
    const int open = shanghai->segments.front().open;
    EXPECT_TRUE(IsBeforeMarketStart(QTime(open / 60, open % 60).addSecs(-60)));
    EXPECT_FALSE(IsBeforeMarketStart(QTime(open / 60, open % 60)));
    EXPECT_FALSE(IsBeforeMarketStart(QTime(23, 59)));
}

} // namespace
} // namespace kav
