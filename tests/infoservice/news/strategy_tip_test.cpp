/*
 * Feeds hand-made status pages to the strategy tip and follows it from polling through fade-in,
 * hold and fade-out back to polling. The settings come from the profile, which is written before
 * the tip reads it, and the tip needs a host there to poll. A page that announces a tip stops the
 * polling and shows the window. The new time reaches the profile once the tip is fully opaque, and
 * closing the window resumes the polling with it. Page loads are recorded in a subclass, except
 * where the built-in start page itself is tested.
 */
#include "foundation/settings/app_profile.h"
#include "infoservice/news/strategy_tip.h"
#include "infoview/html/html_views.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/quotesim/rating_service.h"

#include <QCursor>
#include <QFile>
#include <QScreen>
#include <gtest/gtest.h>

namespace kav {
namespace {

// The tip's page is a web page: the engine runs here without its sandbox and without a GPU, as in the browser tests.
[[maybe_unused]] const bool kWebEngineOptions = [] {
    // The constant exists for the side effect of its initialiser: the variables are set before a
    // test body can create a web view, and the engine reads them when it starts.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

/// The tip without its web page.
class TipUnderTest : public CDlgStrategyTip {
public:
    QStringList loaded;
    using CDlgStrategyTip::EndHold;

protected:
    void LoadTip(const QString& address) override { loaded << address; }
};

TEST(StrategyTip, SettingsKeepToTheirLimits)
{
    // Each row holds the stored show time and interval, then the values expected back. A show time
    // below 7 is raised to 7, but an interval outside 60 to 7200 is replaced by 300, not moved to
    // the nearer limit: both 30 and 7201 give 300.
    const std::tuple<int, int, int, int> cases[] = {
        {3, 30, 7, 300}, {6, 7200, 7, 7200}, {8, 7201, 8, 300}, {7, 60, 7, 60}};
    for (const auto& [showTime, interval, shownFor, every] : cases) {
        const TempHome home;
        WriteProfileInt("StenvikConfig", "ShowTime", showTime);
        WriteProfileInt("StenvikConfig", "Interval", interval);
        const CDlgStrategyTip tip;
        EXPECT_EQ(tip.ShowTime(), shownFor) << showTime;
        EXPECT_EQ(tip.Interval(), every) << interval;
    }
    const TempHome home;
    CDlgStrategyTip tip;
    tip.Start();
    EXPECT_FALSE(tip.IsPolling()); // without a host nothing is asked
    // With one, the tip polls from its start, at the interval read then.
    WriteProfileString("StenvikConfig", "Host", "http://127.0.0.1:1/");
    WriteProfileInt("StenvikConfig", "Interval", 120);
    tip.OnInitDialog();
    EXPECT_EQ(tip.Interval(), 120);
    EXPECT_TRUE(tip.IsPolling());
    // This tip gets neither Start nor OnInitDialog, so the constructor itself must begin the
    // polling when a host is set.
    const CDlgStrategyTip started;
    EXPECT_TRUE(started.IsPolling());
}

TEST(StrategyTip, ANewTipFadesInAndItsTimeIsStored)
{
    const TempHome home;
    WriteProfileString("StenvikConfig", "Host", "http://127.0.0.1:1/");
    // The first nineteen characters are exactly the date and time. The cut comes before the
    // encoding, which makes 25 characters of them, and it keeps "&x=1" from becoming a parameter
    // of its own.
    WriteProfileString("StenvikConfig", "UpdateTime", "2026-01-02 08:00:00&x=1");
    TipUnderTest tip;
    // The stored time goes into the address encoded and cut to nineteen characters.
    EXPECT_EQ(tip.StatusAddress(), "http://127.0.0.1:1/pc/tips/status.php?updatetime=2026-01-02%2008%3A00%3A00");

    tip.Start();
    // None of these pages announces a tip: one has no fields, one is built from two equal
    // arguments, and one has status 1 but an empty time. After each the tip must stay hidden and
    // go on polling.
    for (const QString& page : {QString("nothing"), QString(RatingService::TipStatusPage("a", "a")),
                                QString(R"(name="status" value="1" name="updatetime" value="")")}) {
        tip.OnStatusPage(page);
        EXPECT_FALSE(tip.isVisible()) << qPrintable(page);
        EXPECT_TRUE(tip.IsPolling());
    }

    tip.OnStatusPage(QString::fromUtf8(RatingService::TipStatusPage("old", "2026-01-05 09:30:00")));
    EXPECT_FALSE(tip.IsPolling());
    EXPECT_EQ(tip.loaded, QStringList{"http://127.0.0.1:1/pc/tips/status.php?updatetime=2026-01-02%2008%3A00%3A00"});
    EXPECT_TRUE(tip.isVisible());
    const QRect area = tip.screen()->availableGeometry();
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. The tip is 502 wide
    // and starts 522 from the right edge, which leaves a gap of 20; its lower edge meets the
    // bottom of the area.
    EXPECT_EQ(tip.geometry(), QRect(area.right() + 1 - 522, area.bottom() + 1 - 169, 502, 169));
    // While the tip is still fading in, the old time stays stored, and the address loaded above
    // was built from it too.
    EXPECT_EQ(GetProfileString("StenvikConfig", "UpdateTime"), "2026-01-02 08:00:00&x=1");
    ASSERT_TRUE(WaitFor([&] { return tip.Transparency() == 255; }));
    EXPECT_EQ(GetProfileString("StenvikConfig", "UpdateTime"), "2026-01-05 09:30:00");

    // Closed, it waits for the next tip, asked with the new time.
    tip.close();
    EXPECT_EQ(tip.Transparency(), 0);
    EXPECT_TRUE(tip.IsPolling());
    EXPECT_TRUE(tip.StatusAddress().endsWith("updatetime=2026-01-05%2009%3A30%3A00"));
}

TEST(StrategyTip, ThePointerOverAFadingTipBringsItBackForAnotherHold)
{
    using namespace std::chrono_literals;
    const TempHome home;
    WriteProfileString("StenvikConfig", "Host", "http://127.0.0.1:1/");
    TipUnderTest tip;
    tip.Start();
    tip.OnStatusPage(QString::fromUtf8(RatingService::TipStatusPage("old", "2026-01-05 09:30:00")));
    ASSERT_TRUE(WaitFor([&] { return tip.IsHolding(); }, 3s));

    const QPoint away = tip.geometry().topLeft() - QPoint(50, 50);
    QCursor::setPos(away);
    // Ending the hold by hand spares the test the whole show time. The pointer has to be off the
    // tip first, or it would bring the tip back at once.
    tip.EndHold();
    ASSERT_TRUE(WaitFor([&] { return tip.Transparency() < 255; }, 3s));
    EXPECT_TRUE(tip.IsFadingOut());
    QCursor::setPos(tip.geometry().center());
    ASSERT_TRUE(WaitFor([&] { return tip.IsHolding(); }, 3s));
    EXPECT_EQ(tip.Transparency(), 255);
    EXPECT_FALSE(tip.IsFadingOut());

    // Without the pointer the fade runs down to nothing, and the tip closes and waits for the next.
    QCursor::setPos(away);
    tip.EndHold();
    ASSERT_TRUE(WaitFor([&] { return !tip.isVisible(); }, 3s));
    EXPECT_EQ(tip.Transparency(), 0);
    EXPECT_FALSE(tip.IsFadingOut());
    EXPECT_TRUE(tip.IsPolling());
}

TEST(StrategyTip, ThePageBeforeTheFirstTipIsTheProgramsOwn)
{
    const TempHome home;
    ASSERT_TRUE(QFile::exists(":/kav/infoservice/strategy_tip.html"));
    const CDlgStrategyTip tip;
    const auto* view = tip.findChild<CQXIEView*>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->Face());
    EXPECT_TRUE(WaitFor([&] { return view->GetTitle() == "策略速报"; }));
    EXPECT_FALSE(view->GetCurrentURL().scheme().startsWith("http"));
}

TEST(StrategyTip, FieldsRunToTheNextQuote)
{
    // A value whose closing quote is missing runs to the end of the text, and a name that does not
    // occur gives nullopt, which differs from an empty value.
    EXPECT_EQ(StatusField(R"(<input name="status" value="1">)", "status"), "1");
    EXPECT_EQ(StatusField(R"(name="status" value="1)", "status"), "1");
    EXPECT_EQ(StatusField(R"(name="status" value="1")", "updatetime"), std::nullopt);
}

} // namespace
} // namespace kav
