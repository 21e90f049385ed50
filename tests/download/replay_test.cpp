#include "chart/figure/draw_tech_kline.h"
#include "comm/answer.h"
#include "comm/records/kline.h"
#include "download/replay/replay_dialog.h"
#include "tests/support/temp_home.h"
#include "tests/views/support/test_desk.h"
#include "views/page/page_cut.h"
#include "views/page/page_params.h"

#include <QDateEdit>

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

} // namespace
} // namespace kav
