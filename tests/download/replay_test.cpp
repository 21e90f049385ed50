#include "chart/figure/draw_tech_kline.h"
#include "comm/answer.h"
#include "comm/records/kline.h"
#include "download/replay/replay_dialog.h"
#include "platform/clock.h"
#include "tests/support/temp_home.h"
#include "tests/trend/support/trend_fixture.h"
#include "tests/views/support/test_desk.h"
#include "trend/trend_panel.h"
#include "views/page/page_cut.h"
#include "views/page/page_params.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// A day chart page of a sample stock with 300 bars.
class Replay : public testing::Test {
protected:
    Replay()
    {
        desk.Show(ViewId::TechAnalysis).ShowPage(MakeKLinePage({}, SampleMarkets::kPufa));
        CCutTechAnalysis& chart = *Page().GetTechAnalysis();
        const RequestHead head{.type = RequestType::KLineHistory,
                               .requestId = NextRequestId(0),
                               .owner = chart.GetOwnerValue(),
                               .stock = SampleMarkets::kPufa};
        chart.OnAnswer(Answer(BuildKLineAnswer(head, SampleDayBars(300))));
    }
    CViewCutPage& Page() const { return desk.Active(); }
    CDrawTechKLine& Figure() const { return *Page().GetTechAnalysis()->GetFigures<CDrawTechKLine>().front(); }

    TempHome home;
    SampleMarkets markets;
    mutable TestDesk desk;
};

// The first play starts at the bar of the picked day; a day without a bar, such as one after the history, starts it at
// the first bar rather than at the nearest.
TEST_F(Replay, TheFirstPlayStartsAtThePickedDaysBarOrAtTheFirst)
{
    const auto dateOf = [](std::uint32_t key) { return QDate(int(key / 10000), int(key / 100 % 100), int(key % 100)); };
    const std::uint32_t twentieth = Figure().GetReplayDate(20).value();
    for (const auto& [picked, start] : {std::pair{dateOf(twentieth), 20}, {QDate(2100, 1, 1), 0}}) {
        CReplayDlg dialog(&Page(), &Page());
        dialog.DatePicker()->setDate(picked);
        dialog.RunCommand(kReplayPlay);
        EXPECT_EQ(dialog.Position(), start) << picked.toString().toStdString();
        dialog.RunCommand(kReplayPause);
        dialog.reject();
    }
}

TEST_F(Replay, StepsStayWithinTheBarsAndTheSpeedSetsTheClock)
{
    CReplayDlg dialog(&Page(), &Page());
    ASSERT_TRUE(dialog.HasFigures());
    EXPECT_TRUE(Figure().IsReplaying());
    const int count = dialog.BarCount();
    ASSERT_GT(count, 10);

    dialog.RunCommand(kReplayToEnd);
    EXPECT_EQ(dialog.Position(), count);
    EXPECT_EQ(dialog.PositionText(), QString("%1/%1").arg(count));
    dialog.RunCommand(kReplayBack);
    dialog.RunCommand(kReplayBack);
    dialog.RunCommand(kReplayFastForward);
    EXPECT_EQ(dialog.Position(), count) << "fast forward near the end stops at the last bar";
    dialog.RunCommand(kReplayToStart);
    EXPECT_EQ(dialog.Position(), 0);
    dialog.RunCommand(kReplayFastBack);
    EXPECT_EQ(dialog.Position(), 0) << "no step goes below the first bar";
    dialog.RunCommand(kReplayForward);
    EXPECT_EQ(dialog.Position(), 1);

    // The picked date is before every bar: the replay starts at the first one, and moves a bar a tick.
    dialog.DatePicker()->setDate(QDate(1990, 1, 1));
    dialog.RunCommand(kReplayPlay);
    ASSERT_TRUE(dialog.IsPlaying());
    EXPECT_EQ(dialog.TimerInterval(), 500) << "120 bars a minute";
    const int start = dialog.Position();
    dialog.OnTimer();
    EXPECT_EQ(dialog.Position(), start + 1);
    dialog.RunCommand(kReplayPause);
    EXPECT_FALSE(dialog.IsPlaying());
    dialog.SetSpeed(60);
    dialog.RunCommand(kReplayPlay);
    EXPECT_EQ(dialog.TimerInterval(), 1000);
    dialog.RunCommand(kReplayPause);
    dialog.SetSpeed(0);
    dialog.RunCommand(kReplayPlay);
    EXPECT_EQ(dialog.TimerInterval(), 60000) << "a speed of 0 is taken as the slowest";

    dialog.reject();
    EXPECT_FALSE(Figure().IsReplaying()) << "closing gives the figures all their bars";
}

TEST(ReplayStart, AnIntradayReplayStartsAtTheMinuteOfItsTimeOfDay)
{
    const struct {
        QTime time;
        int start;
    } cases[] = {
        {{9, 29}, 0},    {{9, 30}, 0},   {{10, 0}, 30},  {{11, 30}, 120}, {{11, 31}, 120}, {{12, 0}, 120},
        {{12, 59}, 120}, {{13, 0}, 120}, {{14, 0}, 180}, {{15, 0}, 240},  {{15, 1}, 0},    {{20, 0}, 0},
    };
    for (const auto& row : cases)
        EXPECT_EQ(IntradayReplayStart(row.time), row.start) << row.time.toString().toStdString();
}

/// An intraday page of a sample stock with 100 minutes of the day.
class IntradayReplay : public testing::Test {
protected:
    IntradayReplay()
    {
        desk.Show(ViewId::TechAnalysis).ShowPage(MakeTrendPage({}, SampleMarkets::kPufa));
        for (CQXBase* object : Page().GetDrawList().Objects()) {
            if (auto* found = dynamic_cast<TrendPanel*>(object))
                panel = found;
        }
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return;
        const RequestHead head{.type = RequestType::Trend,
                               .requestId = NextRequestId(0),
                               .owner = panel->GetOwnerValue(),
                               .stock = SampleMarkets::kPufa};
        Page().DeliverAnswer(
            {.code = CommEventCode::Data,
             .data = BuildMinuteSeries(head, SwingingDay(GetStockRecord(SampleMarkets::kPufa)->prevClose, 100))});
    }
    CViewCutPage& Page() const { return desk.Active(); }

    TempHome home;
    SampleMarkets markets;
    mutable TestDesk desk;
    TrendPanel* panel = nullptr;
};

// The minutes of the day come one by one from the minute of the picked time; closing gives every figure its day back.
TEST_F(IntradayReplay, ItStartsAtThePickedMinuteAndShowsTheMinutesUpToItsPosition)
{
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetTrendData().Filled(), 100);
    CReplayDlg dialog(&Page(), &Page());
    ASSERT_TRUE(dialog.HasFigures());
    EXPECT_FALSE(dialog.DatePicker()->isEnabled());
    EXPECT_TRUE(dialog.TimePicker()->isEnabled());
    EXPECT_EQ(dialog.TimePicker()->time(), QTime(9, 30)) << "the first minute of the stock's market";
    EXPECT_EQ(dialog.BarCount(), 100);

    dialog.TimePicker()->setTime(QTime(10, 0));
    dialog.RunCommand(kReplayPlay);
    EXPECT_EQ(dialog.Position(), 30);
    EXPECT_FALSE(dialog.TimePicker()->isEnabled());
    dialog.RunCommand(kReplayPause);
    dialog.RunCommand(kReplayForward);
    EXPECT_EQ(dialog.Position(), 31);
    const auto* price = dynamic_cast<const TrendFigure*>(panel->GetTopFigure());
    ASSERT_NE(price, nullptr);
    EXPECT_TRUE(price->IsReplaying());
    EXPECT_EQ(price->GetReplayStep(), 31);
    const auto legend = [&] {
        QStringList texts;
        for (const TrendCaption& item : price->GetLegend())
            texts << item.text + item.ValueText();
        return texts.join('|');
    };
    const QString atPosition = legend();
    dialog.RunCommand(kReplayToEnd);
    EXPECT_EQ(dialog.Position(), 100);

    // To a time of the shown day: the minute nearest to it.
    const int index = price->FindReplayIndex(TrendReplayKey(panel->GetTrendData().SlotToTime(10)));
    EXPECT_EQ(index, 10);
    EXPECT_EQ(price->GetReplayDate(10), TrendReplayKey(panel->GetTrendData().SlotToTime(10)));

    dialog.reject();
    EXPECT_FALSE(price->IsReplaying());
    // The legend showed the minute before the position, as the last that the replay had shown; now it is the day's.
    EXPECT_NE(legend(), atPosition);
    const StockRecord& stock = *GetStockRecord(SampleMarkets::kPufa);
    const std::int32_t thirtieth = panel->GetTrendData().Slots().Value(TrendSeries::Price, 30);
    EXPECT_TRUE(
        atPosition.contains('|' + PriceCaption({}, thirtieth, stock, ColorId::TrendPriceLine).ValueText() + '|'))
        << atPosition.toStdString();
}

// The present stops a replay of its own day at its minute, but not one of a day that is over, even on the first day of
// the next year, where the minutes' keys, which carry no year, would put the present before the day's first minute.
TEST_F(IntradayReplay, ThePresentStopsOnlyAReplayOfItsOwnDay)
{
    ASSERT_NE(panel, nullptr);
    const TrendData& day = panel->GetTrendData();
    const QDateTime fortieth = day.SlotToTime(40);
    ASSERT_TRUE(fortieth.isValid());
    const struct {
        QDateTime now;
        int end;
    } cases[] = {
        {fortieth, 41},
        {QDateTime(fortieth.date().addDays(1), QTime(8, 0)), 60},
        {QDateTime(QDate(fortieth.date().year() + 1, 1, 1), QTime(0, 30)), 60},
    };
    for (const auto& row : cases) {
        const ScopedClock clock(row.now);
        CReplayDlg dialog(&Page(), &Page());
        dialog.RunCommand(kReplayPlay);
        ASSERT_EQ(dialog.Position(), 0);
        for (int tick = 0; tick < 60; ++tick)
            dialog.OnTimer();
        EXPECT_EQ(dialog.Position(), row.end) << row.now.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(dialog.IsPlaying(), row.end == 60) << row.now.toString(Qt::ISODate).toStdString();
        dialog.reject();
    }
}

} // namespace
} // namespace kav
