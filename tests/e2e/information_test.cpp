#include "tests/e2e/session.h"

#include <QTest>

namespace kav {
namespace {

// The information tree, docked at the left of the main window: its columns of the sample service, before and after
// the browser page has opened beside it (which moves the tree a little down).
constexpr QRect kTree{4, 126, 250, 600};
constexpr QPoint kStockResearch{72, 151};
constexpr QPoint kMorningNotesBesidePage{72, 172};
// The browser page to its right: the page itself, and its heading.
constexpr QRect kPage{270, 146, 1090, 580};
constexpr QRect kHeading{272, 150, 300, 30};
constexpr QColor kWhite{255, 255, 255};

class Information : public TerminalTest {
protected:
    void SetUp() override
    {
        SessionOptions options;
        // The engine's sandbox cannot start as root, which the tests run as.
        options.environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        Begin(options);
    }
    void DoubleClick(QPoint point) const
    {
        ASSERT_TRUE(desktop.Run(
            {"mousemove", QString::number(point.x()), QString::number(point.y()), "click", "--repeat", "2", "1"}));
    }
    /// A white page with a heading of dark text.
    static bool ShowsPage(const QImage& now)
    {
        return CountPixels(now, kWhite, kPage) > 400'000 && DarkPixels(now, kHeading) > 100;
    }
};

// 资讯树 (Ctrl+F1) lists the columns of the information service; a double click on 个股研究 or 晨会纪要 opens the
// column's page of the sample service in the browser page, each a page of its own.
TEST_F(Information, TheTreeOpensThePagesOfStockResearchAndTheMorningNotes)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    const QImage report = ShotWhenFilled(kPriceColumn, "info-report");
    Press("ctrl+F1");
    // The tree comes with its root and its three columns, which the server announces at the log-in.
    ShotWhen("info-tree", [&](const QImage& now) { return DrawnPixels(now, kTree) > 400; });

    DoubleClick(kStockResearch);
    const QImage research = ShotWhen("info-stock-research", ShowsPage, 30s);
    EXPECT_GT(ChangedPixels(report, research, kPage), kOtherPage);

    DoubleClick(kMorningNotesBesidePage);
    ShotWhen(
        "info-morning-notes",
        [&](const QImage& now) { return ShowsPage(now) && ChangedPixels(research, now, kHeading) > 100; }, 30s);
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

} // namespace
} // namespace kav
