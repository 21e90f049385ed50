#include "tests/e2e/session.h"

namespace kav {
namespace {

// The volume bars below the K-line, above the MACD.
constexpr QRect kVolumeBars{0, 490, 1048, 90};

/// The market's day is over, and the server opens the next one half a minute after its start. The history is longer
/// than the window, so that the window ends with the newest bar.
class NextDay : public TerminalTest {
protected:
    void SetUp() override { Begin({.stocks = 10, .days = 200, .nextDayAfter = 30}); }
    bool Pushed() const { return ReadSetting("runlog.dat").contains("收到==主推初始化包"); }
};

bool IsBarColour(QRgb pixel)
{
    return pixel == kRisingBar.rgb() || pixel == kFallingBar.rgb();
}

/// The columns of the area that hold a bar's colour, from the left.
std::vector<int> BarColumns(const QImage& image, const QRect& area)
{
    std::vector<int> columns;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (IsBarColour(image.pixel(x, y))) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

/// The distance from one bar to the next, by the first columns of the bars.
int BarSpacing(const std::vector<int>& columns)
{
    std::vector<int> starts;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i == 0 || columns[i] != columns[i - 1] + 1)
            starts.push_back(columns[i]);
    }
    return starts.size() < 2 ? 0 : (starts.back() - starts.front()) / int(starts.size() - 1);
}

TEST_F(NextDay, AConnectedTerminalTakesTheNextDayIntoItsCharts)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    Type("600000");
    EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    Press("F5");
    const QImage before = ShotWhen("next-day-kline-before", [](const QImage& now) { return HasBars(now); });
    if (Pushed())
        GTEST_SKIP() << "the next day came before the chart was shown";
    const std::vector<int> columns = BarColumns(before, kVolumeBars);
    const int spacing = BarSpacing(columns);
    ASSERT_GT(spacing, 1);
    ASSERT_GT(columns.back(), kVolumeBars.right() - 3 * spacing) << "the newest bar ends the window";

    // The first quote of the new day starts a bar past the window, which moves on and leaves room on its right.
    ASSERT_TRUE(WaitFor([&] { return Pushed(); }, 60s)) << "no code table of the next day";
    ShotWhen(
        "next-day-kline-after",
        [&](const QImage& now) {
            const std::vector<int> after = BarColumns(now, kVolumeBars);
            return HasBars(now) && !after.empty() && after.back() <= columns.back() - 4 * spacing;
        },
        30s);

    // The intraday chart has only the first minutes of the day.
    Press("F5");
    ShotWhen("next-day-intraday", [](const QImage& now) {
        const int line = CountPixels(now, kPriceLine, kPriceChart);
        return ShowsChart(now) && line > 0 && line < 150;
    });
}

} // namespace
} // namespace kav
