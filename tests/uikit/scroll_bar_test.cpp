#include "tests/support/wait.h"
#include "uikit/scroll/skin_scroll_bar.h"

#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(SkinScrollBarTest, AHeldArrowRepeatsAndTheThumbDragsOverAHundredThousandRows)
{
    CSkinScrollBar bar(Qt::Horizontal);
    bar.resize(400, CSkinScrollBar::kThickness);
    bar.SetScrollInfo({.minimum = 0, .maximum = 100'000, .page = 20, .position = 0});
    QWidget receiver;
    std::vector<std::pair<ScrollCode, int>> seen;
    bar.SetNotifyWnd(&receiver, [&](ScrollCode code, int position) { seen.emplace_back(code, position); });
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    const QPoint rightArrow(bar.width() - CSkinScrollBar::kThickness / 2, bar.height() / 2);
    const auto linesDown = [&] {
        return std::ranges::count_if(seen, [](const auto& event) { return event.first == ScrollCode::LineDown; });
    };
    QTest::mousePress(&bar, Qt::LeftButton, {}, rightArrow);
    EXPECT_TRUE(WaitFor([&] { return linesDown() > 2; })) << "holding the arrow repeats";
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, rightArrow);
    const auto lines = linesDown();
    EXPECT_EQ(bar.value(), int(lines));

    seen.clear();
    const QRect thumb = bar.GetThumbRect();
    ASSERT_FALSE(thumb.isEmpty());
    QTest::mousePress(&bar, Qt::LeftButton, {}, thumb.center());
    QTest::mouseMove(&bar, {bar.width() - CSkinScrollBar::kThickness - 2, thumb.center().y()});
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, {bar.width() - CSkinScrollBar::kThickness - 2, thumb.center().y()});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().first, ScrollCode::ThumbTrack);
    EXPECT_GT(seen.back().second, 65'535) << "positions keep all their bits";
    EXPECT_GT(bar.value(), 90'000);
}

} // namespace
} // namespace kav

namespace kav {
namespace {

/// Keeps the press that each ended tracking reports.
class TrackingBar : public CNotifyScrollBar {
public:
    using CNotifyScrollBar::CNotifyScrollBar;
    std::vector<std::pair<Qt::KeyboardModifiers, QPoint>> ends;

protected:
    void OnTrackEnd(Qt::KeyboardModifiers keys, QPoint point) override { ends.emplace_back(keys, point); }
};

TEST(NotifyScrollBarTest, WithoutAReceiverOnlyTheBarMovesAndTheEndOfTrackingReportsThePress)
{
    TrackingBar bar(Qt::Horizontal);
    bar.resize(300, 16);
    bar.SetScrollInfo({.minimum = 0, .maximum = 99, .page = 10, .position = 0});
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const QPoint page(bar.width() * 3 / 4, bar.height() / 2);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::ShiftModifier, page);
    EXPECT_TRUE(bar.ends.empty()) << "tracking lasts until the release";
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::ShiftModifier, {5, 5});
    EXPECT_GT(bar.value(), 0) << "the bar scrolled by itself";
    ASSERT_EQ(bar.ends.size(), 1U);
    EXPECT_EQ(bar.ends[0].first, Qt::ShiftModifier);
    EXPECT_EQ(bar.ends[0].second, page) << "the keys and point of the press";

    QWidget receiver;
    std::vector<ScrollCode> seen;
    bar.SetNotifyWnd(&receiver, [&](ScrollCode code, int) { seen.push_back(code); });
    QTest::mouseClick(&bar, Qt::LeftButton, {}, page);
    EXPECT_FALSE(seen.empty());
    bar.ClearNotifyWnd();
    seen.clear();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, page);
    EXPECT_TRUE(seen.empty());

    EXPECT_TRUE(bar.EnableScrollBar(3));
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_TRUE(bar.EnableScrollBar(0));
    EXPECT_TRUE(bar.isEnabled());
    EXPECT_TRUE(bar.ShowScrollBar(false));
    EXPECT_FALSE(bar.isVisible());
}

} // namespace
} // namespace kav
