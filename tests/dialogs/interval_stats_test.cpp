/*
 * Tests interval statistics from number formatting up to the dialog that shows them. K-line bars
 * are summed directly between two dates, while ticks are requested by a binary message, parsed
 * from one of two answer layouts and then split into buying and selling by order size. The compute
 * functions return no value when the interval holds nothing to count. The dialog matches an answer
 * by its owner token, keeps the ticks and classifies them again when the threshold changes. The
 * ranking opener is static, so a test that replaces it must put the former one back.
 */
#include "comm/answer.h"
#include "comm/records/packet_body.h"
#include "comm/request_head.h"
#include "dialogs/tools/area_statistics_dialog.h"
#include "dialogs/tools/interval_stats.h"
#include "platform/bytes.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "uikit/support/control_id.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

// Prices are in thousandths, amounts in thousands of yuan and volumes in lots of 100 shares: 10000
// shows as "10.00", and an amount of 50000 is 50 million yuan.
KLineRecord Bar(std::uint32_t date, int open, int high, int low, int close, int amount, std::uint32_t volume)
{
    return {.date = date, .open = open, .high = high, .low = low, .close = close, .amount = amount, .volume = volume};
}

/// Ticks of today: the minute index, the price, the volume of the day so far and the comparison price.
TickRecord Tick(int minute, int price, quint32 volume, int comparison)
{
    // The comparison price goes into the bid field; a trade above it counts as a sale.
    return {.minute = qint16(minute), .price = price, .volume = volume, .bid = comparison};
}

TEST(IntervalStats, VolumeTextsTakeTheirUnitFromTheMagnitude)
{
    struct Case {
        double value;
        int scale;
        VolumeKind kind;
        const char* text;
    };
    // A volume is multiplied by its scale, and an amount is in thousands as well: 3000000 * 1000
    // gives 30亿, and 123456 thousand gives 1.23亿.
    const Case cases[] = {
        {999, 1, VolumeKind::Volume, "999"},
        {12345, 1, VolumeKind::Volume, "1.23万"},
        {250000000, 1, VolumeKind::Volume, "2.50亿"},
        // A sum kept in thousands keeps its magnitude.
        {3000000, 1000, VolumeKind::Volume, "30.00亿"},
        {5, 1000, VolumeKind::Volume, "5000"},
        {5, 1, VolumeKind::Amount, "5000.00"},
        {123456, 1, VolumeKind::Amount, "1.23亿"},
        {5000, 1, VolumeKind::Amount, "500.00万"},
        {300000000, 1, VolumeKind::Amount, "3.00千亿"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatVolumeText(c.value, c.scale, c.kind).text, QString(c.text)) << c.value;
    // The shown value matches the shortened text, 1.23万, and not the exact input, so figures
    // worked out from it agree with what the user reads.
    EXPECT_DOUBLE_EQ(FormatVolumeText(12345, 1, VolumeKind::Volume).shown, 12300);
}

TEST(IntervalStats, TickWindowsCountTheirMinutesWithoutTheMiddayBreak)
{
    // Both ends count: 90 minutes up to 11:30, 30 from 13:00, and one more make 121.
    EXPECT_EQ(CountIntervalMinutes(1000, 1330, 240), 121);
    EXPECT_EQ(CountIntervalMinutes(930, 1100, 240), 91);
    EXPECT_EQ(CountIntervalMinutes(1301, 1400, 240), 60);
    // An end before the begin starts the window at the open.
    EXPECT_EQ(CountIntervalMinutes(1400, 1000, 240), 31);
    EXPECT_EQ(CountIntervalMinutes(0, 0, 240), 241);
    // Results are minutes since midnight, so 570 is 9:30. Index 120 is 11:30 and 121 is already
    // 13:00, which makes 122 equal to 781, or 13:01.
    EXPECT_EQ(TickMinuteToClock(0), 570);
    EXPECT_EQ(TickMinuteToClock(122), 781);
    // A day key passes through unchanged. A minute key reads as year since 1990, month, day, hour
    // and minute: 34 01 05 10 31 gives 2024.
    EXPECT_EQ(DateKeyToYyyymmdd(20240105), 20240105);
    // 2024-01-05 10:31 as a minute key, which also passes 2^31 unharmed.
    EXPECT_EQ(DateKeyToYyyymmdd(3401051031U), 20240105);
}

class IntervalStatsMarket : public test::SettingsHome {
protected:
    // Lives as long as the test, so the sample stocks are there while the statistics are computed.
    SampleMarkets markets;
};

TEST_F(IntervalStatsMarket, KLineFiguresOverAnInterval)
{
    const std::vector<KLineRecord> bars = {
        Bar(20240102, 10000, 10500, 9800, 10200, 50000, 40000),
        Bar(20240103, 10200, 11000, 10100, 10900, 60000, 50000),
        Bar(20240104, 10900, 11200, 10600, 11000, 70000, 60000),
    };
    // Two zero dates stand for the whole list of bars.
    const std::optional<KLineStatistics> all = ComputeKLineStatistics(bars, 0, 0, M::kPufa, std::nullopt);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->countText, "3个");
    // The seventh text is the average price: 180,000,000 yuan over 150,000 lots of 100 shares is
    // 12.00. The next two are the change from the open, 1.00 on 10.00, and the span from low to
    // high, 1.40 on 9.80. The last stays empty as no capital is given.
    const QString expected[] = {"10.00",  "11.20", "9.80",         "11.00",        "15.00万",
                                "1.80亿", "12.00", "1.00(10.00%)", "1.40(14.29%)", ""};
    for (int i = 0; i < KLineStatistics::kTextCount; ++i)
        EXPECT_EQ(all->texts[std::size_t(i)], expected[i]) << i;

    const std::optional<KLineStatistics> two = ComputeKLineStatistics(bars, 20240103, 20240104, M::kPufa, 1'000'000.0);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->countText, "2个");
    // The interval opens with its own first bar, not with the first bar of the list.
    EXPECT_EQ(two->texts[0], "10.20");
    // 110,000 lots of 100 shares over a capital of 1,000,000 lots: 11 per cent.
    EXPECT_EQ(two->texts[9], "11.00%");

    // A begin after every bar starts at the first bar.
    const std::optional<KLineStatistics> late = ComputeKLineStatistics(bars, 20240201, 20240301, M::kPufa, {});
    ASSERT_TRUE(late);
    EXPECT_EQ(late->first, 0);
    EXPECT_EQ(late->countText, "3个");
    EXPECT_EQ(late->texts[0], "10.00");
    EXPECT_EQ(late->texts[3], "11.00");
    // An end before every bar runs to the last bar and ends at its open.
    const std::optional<KLineStatistics> early = ComputeKLineStatistics(bars, 20231201, 20231231, M::kPufa, {});
    ASSERT_TRUE(early);
    // The end is one past the last bar counted, so 3 means that the whole list was used.
    EXPECT_EQ(early->end, 3);
    EXPECT_EQ(early->texts[3], "10.90");
    EXPECT_EQ(early->texts[7], "0.90(9.00%)");
    // An end before the begin counts no bar: nothing is shown rather than a low of 999999999.
    EXPECT_FALSE(ComputeKLineStatistics(bars, 20240104, 20240102, M::kPufa, std::nullopt));
    EXPECT_FALSE(ComputeKLineStatistics({}, 0, 0, M::kPufa, std::nullopt));

    // An index has no average price and no turnover.
    const std::optional<KLineStatistics> index = ComputeKLineStatistics(bars, 0, 0, M::kShanghaiIndex, 1e6);
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->texts[6].isEmpty());
    EXPECT_TRUE(index->texts[9].isEmpty());
}

TEST_F(IntervalStatsMarket, KLineVolumesPastThirtyTwoBitsKeepTheirMagnitude)
{
    // Three times 2,000,000,000 is 6 * 10^9, more than 32 bits can hold; a sum in that width would
    // wrap and show a much smaller figure.
    const std::vector<KLineRecord> bars(3, Bar(20240102, 10000, 10000, 10000, 10000, 2'000'000'000, 2'000'000'000));
    const std::optional<KLineStatistics> stats = ComputeKLineStatistics(bars, 0, 0, M::kPufa, std::nullopt);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->texts[4], "60.00亿");
    EXPECT_EQ(stats->texts[5], "60.00千亿");
}

TEST_F(IntervalStatsMarket, TicksSplitIntoBuyingAndSellingByOrderSize)
{
    // 9:30, 9:31, 10:00, 10:01 and 13:01; volumes of the day so far in shares.
    const std::vector<TickRecord> ticks = {
        Tick(0, 10000, 100000, 10000),  Tick(1, 10100, 149900, 10000),   Tick(30, 10200, 199900, 10200),
        Tick(31, 10300, 249900, 10000), Tick(122, 10400, 299900, 10400),
    };
    // Clock times are written as hhmm, while the ticks carry a minute index.
    const TickDay day{.date = QDate(2024, 1, 5), .openClock = 930, .closeClock = 1500, .dayMinutes = 240};
    const std::optional<TickStatistics> all = ComputeTickStatistics(ticks, 0, 0, M::kPufa, 500, day);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->count, 5);
    EXPECT_EQ(all->texts[0], "01/05 09:30");
    // The whole-day window ends at the close of the session, although the last tick is from 13:01.
    EXPECT_EQ(all->texts[1], "01/05 15:00");
    EXPECT_EQ(all->texts[2], "241个");
    EXPECT_EQ(all->texts[3], "10.00");
    EXPECT_EQ(all->texts[4], "10.40");
    EXPECT_EQ(all->texts[5], "10.00");
    EXPECT_EQ(all->texts[6], "10.40");
    // 1000 + 499 + 500 + 500 + 500 lots: a tick of 499 is small, one of 500 big. A price at its comparison price is
    // on the buy side.
    EXPECT_EQ(all->texts[8], "599");
    // The ticks at their comparison price make 1000 + 500 + 500 = 2000 lots bought; those above it
    // make 499 + 500 = 999 sold.
    EXPECT_EQ(all->texts[11], "2000");
    EXPECT_EQ(all->texts[12], "999");
    EXPECT_EQ(all->texts[14], "2999");
    // Four ticks reach 500 lots. Three of them are purchases with 2000 lots, and the one at 10:01
    // is a sale of 500.
    EXPECT_EQ(all->texts[15], "2500[4个]");
    EXPECT_EQ(all->texts[16], "2000[3个]");
    EXPECT_EQ(all->texts[17], "500[1个]");
    ASSERT_EQ(all->bigOrders.size(), 4U);
    EXPECT_EQ(all->bigOrders[0].direction, "主买");
    EXPECT_EQ(all->bigOrders[0].time, " 09:30");
    EXPECT_EQ(all->bigOrders[3].time, " 13:01");
    // Shares of the 2999 lots are cut to whole numbers: 66 for big purchases, 0 for small ones and
    // 16 for each kind of sale. That makes 98, and the missing 2 go to the last, unknown slice so
    // that the pie closes at 100.
    EXPECT_EQ(all->percents, (std::array{66, 0, 16, 16, 2}));

    // From 10:00 the first tick counts only what traded since the tick before it.
    const std::optional<TickStatistics> window = ComputeTickStatistics(ticks, 1000, 1330, M::kPufa, 500, day);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->count, 3);
    EXPECT_EQ(window->texts[0], "01/05 10:00");
    EXPECT_EQ(window->texts[2], "121个");
    // At 10:00 the day's volume rose from 149900 to 199900 shares, so the tick counts 500 lots;
    // with the two ticks after it that makes 1500.
    EXPECT_EQ(window->texts[14], "1500");
    EXPECT_EQ(window->texts[15], "1500[3个]");
    EXPECT_EQ(window->texts[17], "500[1个]");

    // An end before the begin: from 9:30 to 10:00.
    const std::optional<TickStatistics> turned = ComputeTickStatistics(ticks, 1400, 1000, M::kPufa, 500, day);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->count, 3);
    // No tick falls into this window, so there is no result rather than one full of zeros.
    EXPECT_FALSE(ComputeTickStatistics(ticks, 1430, 1500, M::kPufa, 500, day));

    // Ticks that traded nothing leave the whole pie to the unknown side.
    const std::vector<TickRecord> still = {Tick(0, 10000, 100000, 10000), Tick(1, 10000, 100000, 10000)};
    // The window leaves out the first tick, and the second adds nothing to the day's volume, so
    // the shares have a total of 0 to divide by.
    const std::optional<TickStatistics> quiet = ComputeTickStatistics(still, 931, 1000, M::kPufa, 500, day);
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->percents, (std::array{0, 0, 0, 0, 100}));
}

TEST(IntervalStats, TheTickRequestAndItsAnswers)
{
    // The first argument is the owner, which is read back after the second one. The reader moves
    // on with each call, so the checks below must keep the order of the fields; the stock stands
    // in the message twice.
    const QByteArray request = BuildIntervalTickRequest(0x01020304, 7, M::kPufa);
    ASSERT_EQ(request.size(), 36);
    ByteReader in(request);
    EXPECT_EQ(in.U16(), 0x0601);
    EXPECT_EQ(in.U8(), 7);
    EXPECT_EQ(in.U8(), 0);
    EXPECT_EQ(in.U32(), 0x01020304U);
    EXPECT_EQ(StockCode::Read(in), M::kPufa);
    EXPECT_EQ(in.U16(), 0xFFF0);
    EXPECT_EQ(in.U16(), 0);
    EXPECT_EQ(StockCode::Read(in), M::kPufa);
    EXPECT_EQ(in.U16(), 0xFFFF);

    const RequestHead head{.type = RequestType::Ticks, .owner = 9, .stock = M::kPufa};
    const std::vector<TickRecord> ticks = {Tick(0, 10000, 100, 10000), Tick(1, 10100, 200, 10000)};
    const QByteArray answer = BuildRecordList(head, ticks);
    EXPECT_EQ(ParseIntervalTicks(answer), ticks);
    // A count that the answer does not hold, or none at all, changes nothing.
    EXPECT_FALSE(ParseIntervalTicks(answer.left(answer.size() - 1)));
    EXPECT_FALSE(ParseIntervalTicks(BuildRecordList(head, std::vector<TickRecord>())));

    ByteWriter books;
    // Builds the second answer layout by hand: a head, three 32-bit numbers of which the last is
    // the record count, then records of 96 bytes that each begin with a tick.
    books.U16(0x0602).U8(0).U8(0).U32(9);
    M::kPufa.Write(books);
    books.I32(0).I32(0).I32(2);
    for (const TickRecord& tick : ticks) {
        tick.Write(books);
        // Fills the record up to 96 bytes. Reading the second price correctly further down depends
        // on the parser stepping by this full size.
        books.Bytes(QByteArray(96 - TickRecord::kSize, '\0'));
    }
    const QByteArray bookAnswer = books.Take();
    const std::optional<std::vector<TickRecord>> read = ParseIntervalTicks(bookAnswer);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(1).price, 10100);
    EXPECT_FALSE(ParseIntervalTicks(bookAnswer.left(bookAnswer.size() - 10)));
}

TEST_F(IntervalStatsMarket, TheKLineDialogShowsTenFiguresAndHandsItsDatesToTheRanking)
{
    const std::vector<KLineRecord> bars = {
        Bar(20240102, 10000, 10500, 9800, 10200, 50000, 40000),
        Bar(20240103, 10200, 11000, 10100, 10900, 60000, 50000),
        Bar(20240104, 10900, 11200, 10600, 11000, 70000, 60000),
    };
    CAreaStatisticsDlg dialog(M::Stock(M::kPufa, "浦发银行"), bars, true);
    dialog.SetSelection({.beginDate = 20240103, .endDate = 20240104});
    dialog.ShowWindow();
    EXPECT_EQ(dialog.windowTitle(), "浦发银行 区间统计");
    EXPECT_EQ(dialog.CountText(), "2个");
    EXPECT_EQ(dialog.FigureText(0), "10.20");
    EXPECT_EQ(dialog.FigureCount(), 9); // no finance record: no turnover
    Screenshot(dialog, "interval-stats-kline");

    // Neither key may close the dialog, so both are sent before the visibility check.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());

    std::pair<int, int> asked;
    // The setter returns the opener it replaces. It is kept and put back, since the new one refers
    // to a local variable of this test.
    const auto previous =
        CAreaStatisticsDlg::SetRankingOpener([&asked](QWidget*, int begin, int end) { asked = {begin, end}; });
    FindControl<QPushButton>(&dialog, 10070)->click();
    CAreaStatisticsDlg::SetRankingOpener(previous);
    EXPECT_EQ(asked, std::pair(20240103, 20240104));
    EXPECT_FALSE(dialog.isVisible());

    // Minute bars show their interval as texts and hand the ranking its days.
    const std::vector<KLineRecord> minutes = {Bar(3401050931U, 10000, 10100, 9900, 10000, 100, 100),
                                              Bar(3401081500U, 10000, 10100, 9900, 10050, 100, 100)};
    CAreaStatisticsDlg minuteDialog(M::Stock(M::kPufa, "浦发银行"), minutes, false);
    minuteDialog.ShowWindow();
    CAreaStatisticsDlg::SetRankingOpener([&asked](QWidget*, int begin, int end) { asked = {begin, end}; });
    FindControl<QPushButton>(&minuteDialog, 10070)->click();
    CAreaStatisticsDlg::SetRankingOpener(previous);
    EXPECT_EQ(asked, std::pair(20240105, 20240108));
}

TEST_F(IntervalStatsMarket, TheTickDialogAsksForTicksAndReclassifiesThem)
{
    // Built without bars, the dialog works on ticks and has no figures until an answer arrives.
    CAreaStatisticsDlg dialog(M::Stock(M::kPufa, "浦发银行"), nullptr);
    dialog.ShowWindow();
    EXPECT_EQ(dialog.FigureCount(), 0);
    const std::vector<TickRecord> ticks = {Tick(0, 10000, 100000, 10000), Tick(1, 10100, 149900, 10000),
                                           Tick(30, 10200, 199900, 10100)};
    // Another owner's answer is not taken.
    RequestHead head{.type = RequestType::Ticks, .owner = dialog.GetOwnerToken() + 1, .stock = M::kPufa};
    dialog.OnAnswer(Answer(BuildRecordList(head, ticks)));
    EXPECT_EQ(dialog.FigureCount(), 0);
    head.owner = dialog.GetOwnerToken();
    dialog.OnAnswer(Answer(BuildRecordList(head, ticks)));
    EXPECT_EQ(dialog.FigureCount(), 18);
    // The trades are 1000, 499 and 500 lots, so with the dialog's starting threshold the middle
    // one is not big.
    EXPECT_EQ(dialog.BigOrderList().topLevelItemCount(), 2);
    EXPECT_EQ(dialog.BigOrderList().topLevelItem(0)->text(1), "10.00");
    Screenshot(dialog, "interval-stats-ticks");

    dialog.ThresholdEdit().setText("400");
    // No new answer is sent: the dialog must still hold its ticks to find the third big order, the
    // one of 499 lots.
    FindControl<QPushButton>(&dialog, 10422)->click();
    EXPECT_EQ(dialog.GetThreshold(), 400);
    EXPECT_EQ(dialog.BigOrderList().topLevelItemCount(), 3);
    dialog.Tabs().setCurrentIndex(1);
    EXPECT_TRUE(dialog.BigOrderList().isVisible());
    Screenshot(dialog, "interval-stats-big-orders");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(IntervalStats, APieOfOneWholeSliceIsAFullCircleWithItsShare)
{
    // A slice of 100 per cent begins and ends at the same angle, which is where a pie can easily
    // collapse to nothing. The painter has its own block so that drawing has ended before pixels
    // are read.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        const int percents[] = {0, 0, 0, 0, 100};
        const QRgb colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF};
        DrawPercentPie(painter, QRect(0, 0, 200, 200), percents, colours);
    }
    // The fifth colour, 0x00BBGGRR 0xFFFF00: cyan, all round the circle. The label's anchor lies at half the
    // radius along the slice's middle, at 180 degrees, and the label ends there.
    const QColor fifth(0, 0xFF, 0xFF);
    // These points lie right of the centre, above and below it, keeping clear of the left side
    // where the label is drawn.
    for (const QPoint point : {QPoint(170, 100), QPoint(100, 25), QPoint(100, 175), QPoint(140, 60)})
        EXPECT_EQ(image.pixelColor(point), fifth) << point.x() << "," << point.y();
    int marked = 0;
    // Searches the area left of the label's anchor for pixels of another colour than the slice. A
    // single one is enough, so the test doesn't depend on the font.
    for (int y = 90; y < 110; ++y) {
        for (int x = 10; x < 50; ++x)
            marked += image.pixelColor(x, y) != fifth ? 1 : 0;
    }
    EXPECT_GT(marked, 0) << "the slice is labelled \"100%\"";
}

} // namespace
} // namespace kav
