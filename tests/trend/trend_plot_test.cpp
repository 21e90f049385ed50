/*
 * Builds plots by hand and checks the axis frame and the value texts that come out of their slots
 * and scale. Layout runs before the checks, since rows and positions depend on the size it is
 * given.
 */
#include "trend/figures/trend_plot.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TrendPlot DayPlot(int preOpenSlots)
{
    TrendPlot plot;
    plot.slotCount = 241 + preOpenSlots;
    plot.preOpenSlots = preOpenSlots;
    plot.axis = {.minimum = 9000, .maximum = 11000, .reference = 10000, .unit = 1000, .decimals = 2};
    plot.Layout({0, 0, 800, 400}, {.timeAxis = true});
    return plot;
}

TEST(TrendPlotAxes, ColumnsOfHalfHoursAndTheCallAuctionBeforeThem)
{
    const AxisFrame day = DayPlot(0).GetAxisFrame();
    // 241 points have 240 minutes between them, that is 8 half hours.
    EXPECT_EQ(day.m_xDivisions, 8);
    EXPECT_EQ(day.m_xDivisor, 30);
    EXPECT_FALSE(day.x10);
    EXPECT_TRUE(day.TestStyle(AxisStyle::IntradayLabels | AxisStyle::TimeAxis));

    const TrendPlot plot = DayPlot(10);
    const AxisFrame auction = plot.GetAxisFrame();
    // The 10 slots of the auction add a column of their own.
    EXPECT_EQ(auction.m_xDivisions, 9);
    EXPECT_EQ(auction.m_xDivisor, 30);
    EXPECT_EQ(auction.x10, plot.SlotX(10));

    // The labels: the auction's start, the open at point 10, and then every half hour.
    std::vector<int> positions;
    AxisDrawing drawing;
    DrawBottomLabels(
        drawing, auction,
        [&](int position, bool) {
            positions.push_back(position);
            return QString::number(position);
        },
        [](FontId, const QString&) { return 1; });
    // The open at 10 plus 240 minutes ends at 250, the last of 251 slots. Each text is measured as
    // 1 wide, so the result does not depend on a font.
    EXPECT_EQ(positions, (std::vector<int>{0, 10, 40, 70, 100, 130, 160, 190, 220, 250}));

    // A zoomed window that starts after the auction has columns of its own.
    TrendPlot zoomed = DayPlot(10);
    // Slots 100 to 219 are shown.
    zoomed.firstSlot = 100;
    zoomed.shownSlots = 120;
    EXPECT_FALSE(zoomed.GetAxisFrame().x10);
    EXPECT_EQ(zoomed.GetAxisFrame().m_xOffset, 100);
}

TEST(TrendPlotAxes, AScaleOfAFewWholeNumbersLabelsEachOnce)
{
    for (const double largest : {3.0, 7.0, 4000.0}) {
        TrendPlot plot;
        plot.slotCount = 241;
        plot.axis = {.maximum = largest, .unit = 1};
        plot.Layout({0, 0, 800, 300}, {});
        const int rows = plot.Rows();
        // The row count is the divisor below.
        ASSERT_GE(rows, 1);
        QStringList labels;
        // With 3 as the largest, three rows give 3, 2, 1, 0; a fourth row would need 2.25 and 1.5,
        // and whole numbers would repeat.
        for (int row = 0; row <= rows; ++row)
            labels << plot.ValueText(largest - largest * row / rows);
        EXPECT_EQ(labels.removeDuplicates(), 0) << largest << ": " << labels.join(' ').toStdString();
        EXPECT_EQ(rows > 3, largest > 3);
    }
}

} // namespace
} // namespace kav
