/*
 * Drives the skinned scroll bars with synthetic mouse input and checks both what they report and
 * where they end up. A bar takes its range through SetScrollInfo and hands code and position pairs
 * to the handler from SetNotifyWnd, which the tests collect in a vector and count. Held buttons
 * repeat on a timer, so the checks either poll with WaitFor or sit out a fixed time to show that
 * nothing more arrives. The cover tests go the other way and look at a real QScrollBar through its
 * style and its pixels.
 */
#include "tests/support/wait.h"
#include "uikit/scroll/skin_scroll_bar.h"

#include "tests/support/screenshot.h"

#include <QListWidget>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(SkinScrollBarTest, AHeldArrowRepeatsAndTheThumbDragsOverAHundredThousandRows)
{
    CSkinScrollBar bar(Qt::Horizontal);
    bar.resize(400, CSkinScrollBar::kThickness);
    // The maximum lies above 65,535, so a position squeezed into 16 bits on its way to the handler
    // would show up in the drag below.
    bar.SetScrollInfo({.minimum = 0, .maximum = 100'000, .page = 20, .position = 0});
    QWidget receiver;
    std::vector<std::pair<ScrollCode, int>> seen;
    bar.SetNotifyWnd(&receiver, [&](ScrollCode code, int position) { seen.emplace_back(code, position); });
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    // The middle of the last kThickness pixels, which is where the right arrow sits.
    const QPoint rightArrow(bar.width() - CSkinScrollBar::kThickness / 2, bar.height() / 2);
    const auto linesDown = [&] {
        return std::ranges::count_if(seen, [](const auto& event) { return event.first == ScrollCode::LineDown; });
    };
    QTest::mousePress(&bar, Qt::LeftButton, {}, rightArrow);
    EXPECT_TRUE(WaitFor([&] { return linesDown() > 2; })) << "holding the arrow repeats";
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, rightArrow);
    // Counted after the release, when no repeat can slip in between the two reads. Starting from
    // 0, each line down adds one, so the value equals the number of events.
    const auto lines = linesDown();
    EXPECT_EQ(bar.value(), int(lines));

    // Emptied so that the last entry can only come from the drag.
    seen.clear();
    // Read after the arrow presses, because they have already moved the thumb.
    const QRect thumb = bar.GetThumbRect();
    ASSERT_FALSE(thumb.isEmpty());
    QTest::mousePress(&bar, Qt::LeftButton, {}, thumb.center());
    // Stops 2 pixels short of the right arrow, which pulls the thumb to the far end of its track.
    QTest::mouseMove(&bar, {bar.width() - CSkinScrollBar::kThickness - 2, thumb.center().y()});
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, {bar.width() - CSkinScrollBar::kThickness - 2, thumb.center().y()});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().first, ScrollCode::ThumbTrack);
    EXPECT_GT(seen.back().second, 65'535) << "positions keep all their bits";
    EXPECT_GT(bar.value(), 90'000);
}

// A vertical bar, 300 pixels long unless resized, with a log of what it reports. The handler keeps
// a pointer to this object; the widget members make the struct impossible to copy, so that pointer
// stays valid for the object's life.
struct HeldBar {
    explicit HeldBar(ScrollInfo info, Qt::Orientation orientation = Qt::Vertical) : bar(orientation)
    {
        bar.resize(CSkinScrollBar::kThickness, 300);
        bar.SetScrollInfo(info);
        bar.SetNotifyWnd(&receiver, [this](ScrollCode code, int position) { seen.emplace_back(code, position); });
        bar.show();
    }
    long Count(ScrollCode code) const
    {
        return std::ranges::count_if(seen, [code](const auto& event) { return event.first == code; });
    }
    CSkinScrollBar bar;
    QWidget receiver;
    std::vector<std::pair<ScrollCode, int>> seen;
};

TEST(SkinScrollBarTest, HeldArrowsStopAtTheirEndsButAPageNeverReachesTheMaximum)
{
    // On a bar 300 pixels long, 4 and 296 each lie 4 pixels inside an end, within the arrow there.
    const QPoint firstArrow(CSkinScrollBar::kThickness / 2, 4);
    const QPoint secondArrow(CSkinScrollBar::kThickness / 2, 296);
    {
        // A page of 10 never lets the position reach 100, so line-down goes on until release.
        HeldBar held({.minimum = 0, .maximum = 100, .page = 10, .position = 88});
        QTest::mousePress(&held.bar, Qt::LeftButton, {}, secondArrow);
        EXPECT_TRUE(WaitFor([&] { return held.Count(ScrollCode::LineDown) >= 4; }));
        const long sent = held.Count(ScrollCode::LineDown);
        // Asks for one step beyond the count just taken, so a repeat that ended at the fourth step
        // would fail here.
        EXPECT_TRUE(WaitFor([&] { return held.Count(ScrollCode::LineDown) > sent; }));
        QTest::mouseRelease(&held.bar, Qt::LeftButton, {}, secondArrow);
    }
    {
        // The first arrow stops repeating at the minimum.
        HeldBar held({.minimum = 0, .maximum = 100, .page = 10, .position = 2});
        QTest::mousePress(&held.bar, Qt::LeftButton, {}, firstArrow);
        EXPECT_TRUE(WaitFor([&] { return held.bar.value() == 0; }));
        const long sent = held.Count(ScrollCode::LineUp);
        // A fixed wait, since the absence of further events cannot be polled for.
        QTest::qWait(300);
        EXPECT_EQ(held.Count(ScrollCode::LineUp), sent);
        // Two steps lead from 2 to 0; the limit leaves room for one more that is sent at the
        // minimum.
        EXPECT_LE(sent, 3);
        QTest::mouseRelease(&held.bar, Qt::LeftButton, {}, firstArrow);
    }
}

// Holding the track pages towards the cursor and ends when the thumb gets there. The press is at
// 200 and the thumb starts at 0, so it takes several pages.
TEST(SkinScrollBarTest, APagePressStopsUnderTheThumbAndADoubleClickScrollsOnce)
{
    HeldBar held({.minimum = 0, .maximum = 1000, .page = 100, .position = 0});
    const QPoint low(CSkinScrollBar::kThickness / 2, 200);
    QTest::mousePress(&held.bar, Qt::LeftButton, {}, low);
    // Done when the thumb covers the point or its top has passed 160, that is 200 - 40. Without
    // the second choice, a thumb that halts just beside the point would run into the timeout.
    EXPECT_TRUE(WaitFor([&] {
        return held.Count(ScrollCode::PageDown) >= 2 &&
               (held.bar.GetThumbRect().contains(low) || held.bar.GetThumbRect().top() > low.y() - 40);
    }));
    const long pages = held.Count(ScrollCode::PageDown);
    QTest::qWait(300);
    EXPECT_EQ(held.Count(ScrollCode::PageDown), pages) << "the thumb is under the cursor";
    QTest::mouseRelease(&held.bar, Qt::LeftButton, {}, low);

    // A fresh bar, so its log holds nothing but the double click.
    HeldBar clicked({.minimum = 0, .maximum = 1000, .page = 100, .position = 0});
    const QPoint arrow(CSkinScrollBar::kThickness / 2, 296);
    QTest::mouseDClick(&clicked.bar, Qt::LeftButton, {}, arrow);
    // An upper bound: a double click must not count as two presses.
    EXPECT_LE(clicked.Count(ScrollCode::LineDown), 1);
}

TEST(SkinScrollBarTest, ADragSendsOnlyChangedPositionsAndNothingOnRelease)
{
    HeldBar held({.minimum = 0, .maximum = 1000, .page = 100, .position = 0});
    const QPoint grip = held.bar.GetThumbRect().center();
    QTest::mousePress(&held.bar, Qt::LeftButton, {}, grip);
    // The bar is vertical, so only the 30 pixels in y move the thumb.
    QTest::mouseMove(&held.bar, grip + QPoint(0, 30));
    const long tracks = held.Count(ScrollCode::ThumbTrack);
    EXPECT_GE(tracks, 1);
    // One pixel sideways is a real mouse move but leaves the position as it was.
    QTest::mouseMove(&held.bar, grip + QPoint(1, 30));
    EXPECT_EQ(held.Count(ScrollCode::ThumbTrack), tracks) << "the same position is not sent again";
    // Counts events of every code, so a closing event of another kind on release would be noticed
    // as well.
    const size_t before = held.seen.size();
    QTest::mouseRelease(&held.bar, Qt::LeftButton, {}, grip + QPoint(1, 30));
    EXPECT_EQ(held.seen.size(), before);
}

TEST(SkinScrollCoverTest, ShortBarsHaveNoThumbEmptyOnesNoPictureAndClicksStillScroll)
{
    QListWidget list;
    for (int row = 0; row < 200; ++row)
        list.addItem(QString::number(row));
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(CSkinScrollCover::Follow(nullptr, Qt::Vertical));
    ASSERT_TRUE(CSkinScrollCover::Attach(&list, Qt::Vertical));
    EXPECT_TRUE(CSkinScrollCover::Follow(&list, Qt::Vertical));
    QScrollBar* bar = list.verticalScrollBar();
    // Fills a new style option on each call, so the answer follows the bar's present length and
    // range.
    const auto thumb = [bar] {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.sliderPosition = bar->sliderPosition();
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    };
    // The thumb appears between 45 and 46 pixels; the two neighbouring lengths pin that limit
    // down.
    const struct {
        int length;
        bool hasThumb;
    } lengths[] = {{45, false}, {46, true}, {200, true}};
    for (const auto& [length, hasThumb] : lengths) {
        bar->resize(CSkinScrollBar::kThickness, length);
        EXPECT_EQ(!thumb().isEmpty(), hasThumb) << length;
    }

    // At 300 pixels high the list cannot show its 200 rows, so there is something to scroll.
    list.resize(120, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const int before = bar->value();
    // 4 pixels above the lower end, on the down arrow.
    QTest::mouseClick(bar, Qt::LeftButton, {}, {bar->width() / 2, bar->height() - 4});
    EXPECT_GT(bar->value(), before) << "the click reaches the real bar";

    // Nothing to scroll: no picture, so the bar shows only what lies behind it.
    list.clear();
    // The list may settle its range only once events are processed, so the picture is taken again
    // until the grey is gone.
    EXPECT_TRUE(WaitFor([&] { return CountPixels(bar->grab().toImage(), QColor(130, 130, 130)) == 0; }));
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

// Scrolls first with no handler set, then with one, then after it is cleared. The press and
// release points differ on purpose, to tell which of them OnTrackEnd is given.
TEST(NotifyScrollBarTest, WithoutAReceiverOnlyTheBarMovesAndTheEndOfTrackingReportsThePress)
{
    TrackingBar bar(Qt::Horizontal);
    bar.resize(300, 16);
    bar.SetScrollInfo({.minimum = 0, .maximum = 99, .page = 10, .position = 0});
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Three quarters along, at x = 225. The thumb starts at the left end, so the press lands on
    // the track beyond it and pages.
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
    // From here the same click that was reported above must stay silent.
    bar.ClearNotifyWnd();
    seen.clear();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, page);
    EXPECT_TRUE(seen.empty());

    // The argument 3 turns the whole widget off and 0 turns it on again.
    EXPECT_TRUE(bar.EnableScrollBar(3));
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_TRUE(bar.EnableScrollBar(0));
    EXPECT_TRUE(bar.isEnabled());
    EXPECT_TRUE(bar.ShowScrollBar(false));
    EXPECT_FALSE(bar.isVisible());
}

} // namespace
} // namespace kav
