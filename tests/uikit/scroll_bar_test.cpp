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
