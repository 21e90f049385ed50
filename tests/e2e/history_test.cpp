#include "tests/e2e/session.h"

namespace kav {
namespace {

using History = TerminalTest;

QDate DayOf(const QString& title)
{
    return QDate::fromString(title.section(' ', 0, 0), "yyyy/MM/dd");
}

// Enter on a day of the K-line opens the review of that day in a window of its own, with the day's quote beside
// its chart; Page Up steps to the day before, Esc stays with the chart and the close button puts the window away.
TEST_F(History, EnterOnADayOfTheKLineShowsThatDayAndPageUpTheDayBefore)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    ShotWhenFilled(kPriceColumn, "history-report");
    Type("600000");
    ASSERT_TRUE(TitleHas("技术分析-")) << qPrintable(Title());
    Press("F5");
    ShotWhen("history-kline", [](const QImage& now) { return HasBars(now); });
    for (int step = 0; step < 6; ++step)
        Press("Left");
    Press("Return");

    // Only the history window's title holds a date.
    QString day;
    ASSERT_TRUE(WaitFor([&] { return !(day = desktop.FindWindow("/")).isEmpty(); })) << "no history window";
    const QDate first = DayOf(desktop.WindowTitle(day));
    ASSERT_TRUE(first.isValid()) << qPrintable(desktop.WindowTitle(day));
    const QRect place = desktop.WindowGeometry(day);
    EXPECT_EQ(place.size(), QSize(700, 500)) << "the first time it is 700 x 500";
    // The column at the right shows the day's quote, drawn in figures on the dark page.
    const QRect column(place.right() - 250, place.top() + 40, 240, 200);
    ShotWhen("history-day", [&](const QImage& now) { return DrawnPixels(now, column) > 1'000; });

    Click(place.topLeft() + QPoint(200, 200));
    Press("Prior");
    ASSERT_TRUE(WaitFor([&] { return DayOf(desktop.WindowTitle(day)) < first; }))
        << qPrintable(desktop.WindowTitle(day));
    EXPECT_GE(DayOf(desktop.WindowTitle(day)), first.addDays(-4)) << "one trading day back";

    // Esc belongs to the day's chart, which refuses it: the window stays and takes the next day step.
    const QDate second = DayOf(desktop.WindowTitle(day));
    Press("Escape");
    Press("Prior");
    ASSERT_TRUE(WaitFor([&] { return DayOf(desktop.WindowTitle(day)) < second; }))
        << "Esc took the window away: " << qPrintable(desktop.WindowTitle(day));
    EXPECT_FALSE(desktop.FindWindow("/").isEmpty());
    // Its close button puts it away, and the terminal goes on.
    ASSERT_TRUE(desktop.AskToClose(day));
    EXPECT_TRUE(WaitFor([&] { return desktop.FindWindow("/").isEmpty(); })) << "the close button leaves it open";
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

} // namespace
} // namespace kav
