#include "chart/kline/cut_tech_analysis.h"
#include "comm/answer.h"
#include "drawbase/text/number_text.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "tests/support/temp_home.h"
#include "tests/views/support/test_desk.h"
#include "trend/stock/stock_trend.h"
#include "uikit/dialogs/date_dialog.h"
#include "uikit/splitters/splitter_wnd.h"
#include "views/page/page_params.h"
#include "views/pages/history_window.h"

#include <QDateEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

TEST(HistoryWindow, ComesBackWhereItWasLeft)
{
    TempHome home;
    TestDesk desk;
    EXPECT_FALSE(ReadHistoryPlacement());
    {
        CHisMainWnd first(nullptr);
        EXPECT_EQ(first.size(), QSize(700, 500));
        first.show();
        first.setGeometry(QRect(40, 60, 520, 380));
        first.hide();
    }
    bool maximised = true;
    const std::optional<QRect> placed = ReadHistoryPlacement(&maximised);
    ASSERT_TRUE(placed);
    EXPECT_FALSE(maximised);
    CHisMainWnd second(nullptr);
    EXPECT_EQ(second.geometry().size(), QSize(520, 380));
    EXPECT_EQ(second.geometry(), *placed);
}

class HistoryWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        CViewCutPage& page = m_desk.Show(ViewId::TechAnalysis);
        page.ShowPage(MakeKLinePage({}, M::kPufa));
        CCutTechAnalysis& chart = *page.GetTechAnalysis();
        const RequestHead head{.type = RequestType::KLineHistory,
                               .requestId = NextRequestId(0),
                               .owner = chart.GetOwnerValue(),
                               .stock = M::kPufa};
        chart.OnAnswer(Answer(BuildKLineAnswer(head, m_bars)));
    }
    void TearDown() override { delete GetHisMainWnd(false); }

    CViewCutPage& Chart() const { return m_desk.Active(); }
    int Day(int index) const { return int(m_bars[index].date); }
    /// As a double click or Enter on a day of the chart asks.
    bool OpenDay(int index)
    {
        return Chart().OnPanelCommand(Command::HistoryTrend, {.value = Day(index), .stock = GetStockRecord(M::kPufa)});
    }
    CHisMainWnd& Window() const { return *GetHisMainWnd(false); }
    int ShownDay() const { return Window().Frame().GetTrend()->GetHistoryDay(); }

    TempHome m_home;
    TestDesk m_desk;
    std::vector<KLineRecord> m_bars = SampleDayBars(30);
};

TEST_F(HistoryWindowTest, ShowsTheDayWithItsQuoteColumnAndStepsWithTheChartsCursor)
{
    ASSERT_TRUE(OpenDay(20));
    ASSERT_TRUE(GetHisMainWnd(false));
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(ShownDay(), Day(20));
    const QDate date = ToQDate(Day(20));
    EXPECT_EQ(Window().windowTitle(), QString::asprintf("%04d/%02d/%02d ", date.year(), date.month(), date.day()) +
                                          GetWeekdayName(date.dayOfWeek() % 7 + 1));
    // The quote column beside the chart shows that day's quote alone.
    CViewRight* right = Window().Frame().GetRightView();
    ASSERT_TRUE(right);
    EXPECT_EQ(right->GetPanelType(), RightTab::Quote);
    EXPECT_TRUE(right->IsPanelMode(PanelMode::History));
    EXPECT_EQ(right->GetMainChartView(), Window().Frame().GetQuotePane());
    // The two panes are partners of each other.
    EXPECT_EQ(Window().Frame().GetQuotePane()->GetPartnerPage(), right);
    EXPECT_EQ(right->GetPartnerOrMainView(), Window().Frame().GetQuotePane());
    // The chart is given the width less the column's; the column takes what is left beside the bar.
    const auto chartWidth = [this] { return Window().Frame().GetQuotePane()->width(); };
    Window().resize(900, 500);
    QApplication::processEvents();
    EXPECT_EQ(chartWidth(), Window().Frame().width() - CHisFrameWnd::kRightPaneWidth);
    EXPECT_EQ(right->width(), Window().Frame().width() - chartWidth() - CQXSplitterWnd::kBarWidth);
    // No pane keeps a minimum: in a window narrower than the column the chart gives all its width up.
    Window().resize(200, 500);
    QApplication::processEvents();
    EXPECT_EQ(Window().Frame().GetQuotePane()->width(), 0);
    Window().resize(900, 500);
    QApplication::processEvents();
    EXPECT_EQ(chartWidth(), Window().Frame().width() - CHisFrameWnd::kRightPaneWidth);

    // Page Up and Page Down step the chart's cursor, over the weekend too.
    QWidget* pane = Window().Frame().GetQuotePane();
    QTest::keyClick(pane, Qt::Key_PageUp);
    EXPECT_EQ(ShownDay(), Day(19));
    EXPECT_EQ(Chart().GetTechAnalysis()->GetCursorBarIndex(), 19);
    QTest::keyClick(pane, Qt::Key_PageDown);
    QTest::keyClick(pane, Qt::Key_PageDown);
    EXPECT_EQ(ShownDay(), Day(21));
    EXPECT_EQ(Chart().GetTechAnalysis()->GetCursorBarIndex(), 21);

    // Esc belongs to the day's chart, which refuses it: the window stays.
    CHisMainWnd* window = &Window();
    QTest::keyClick(pane, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    // The wheel over the column turns the chart.
    QWheelEvent wheel(QPointF(5, 5), right->mapToGlobal(QPointF(5, 5)), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_TRUE(QApplication::sendEvent(right, &wheel));
    // Another day of the chart comes in the same window, at the same place.
    const QRect placed = window->geometry();
    HideHisMainWnd();
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(OpenDay(3));
    EXPECT_EQ(GetHisMainWnd(false), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(), placed);
    EXPECT_EQ(ShownDay(), Day(3));

    // Onto the newest day the cursor moves, and the window keeps the day before: the chart has no history of it.
    ASSERT_TRUE(OpenDay(28));
    QTest::keyClick(pane, Qt::Key_PageDown);
    EXPECT_EQ(Chart().GetTechAnalysis()->GetCursorBarIndex(), 29);
    EXPECT_EQ(ShownDay(), Day(28));
}

TEST_F(HistoryWindowTest, StepsByTheCalendarWithoutAChartAndTakesAChosenDay)
{
    ASSERT_TRUE(OpenDay(5));
    // 2024-01-05 is a Friday; without the chart the next day is Saturday's.
    ASSERT_TRUE(Window().Frame().ShowDay({.date = 20240105, .stock = *GetStockRecord(M::kPufa)}));
    EXPECT_TRUE(Window().RunCommand(Command::NextDay));
    EXPECT_EQ(ShownDay(), 20240106);
    EXPECT_EQ(Window().windowTitle(), "2024/01/06 六");
    EXPECT_TRUE(Window().RunCommand(Command::PreviousDay));
    EXPECT_TRUE(Window().RunCommand(Command::PreviousDay));
    EXPECT_EQ(ShownDay(), 20240104);

    // 自定义 asks for the day; a cancelled dialog changes nothing.
    const auto choose = [this](QDate day, bool ok) {
        QTimer::singleShot(0, [day, ok] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<CDlgHisBuySellSetDate*>(widget); dialog && dialog->isVisible()) {
                    dialog->DateField()->setDate(day);
                    ok ? dialog->accept() : dialog->reject();
                }
            }
        });
        Window().RunCommand(Command::ChooseDay);
    };
    choose(QDate(2023, 12, 20), false);
    EXPECT_EQ(ShownDay(), 20240104);
    choose(QDate(2023, 12, 20), true);
    EXPECT_EQ(ShownDay(), 20231220);
    EXPECT_TRUE(Window().windowTitle().startsWith("2023/12/20 "));
}

TEST_F(HistoryWindowTest, HidesWhenAChartLeavesItsPanel)
{
    ASSERT_TRUE(OpenDay(10));
    EXPECT_TRUE(Window().isVisible());
    Chart().ShowPage(MakeTrendPage({}, M::kPufa));
    EXPECT_FALSE(Window().isVisible());

    // Destroyed, the window is gone and the next use makes a new one.
    DestroyHisMainWnd();
    EXPECT_EQ(GetHisMainWnd(false), nullptr);
    DestroyHisMainWnd();
}

} // namespace
} // namespace kav
