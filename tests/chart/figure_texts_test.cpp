/*
 * Pins the texts, date searches and figures computed from daily bars, and the pixels that formula
 * items leave on a chart. The text and statistics tests share the three records of kBars, so their
 * expected strings and indexes depend on those numbers. The drawing tests build an ItemGeometry
 * from small callbacks, attach one item to bar 1 of a FormulaLine, paint it into a 100 by 100
 * image and then read pixels or a result code. Callbacks that return plain coordinates make each
 * expected position easy to work out by hand.
 */
#include "chart/figure/bar_tips.h"
#include "chart/figure/interval_statistics.h"
#include "chart/kline/kline_data_set.h"
#include "chart/painter/formula_items.h"
#include "formula/values/formula_line.h"
#include "platform/gui/canvas.h"
#include "tests/support/printers.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kav {
namespace {

// Dates ascend and leave a gap from 4 to 7 January for the searches that hit no bar. Prices are in
// thousandths, so an open of 10100 reads 10.10. The last field is the volume and the one before it
// the amount. Changing a number here shifts expectations in several tests.
const std::vector<KLineRecord> kBars{
    {20240102, 10000, 10500, 9900, 10000, 120, 100},
    {20240103, 10100, 11200, 10000, 11000, 255, 200},
    {20240108, 11000, 11100, 9500, 9800, 300, 300},
};

TEST(FigureTexts, BarTipListsPricesAndChange)
{
    KLineDataSet set;
    set.records = kBars;
    // Bar 1 closes at 11000 after a close of 10000, hence the change of 10.00%. The stored amount
    // 255 shows as 25.00, a tenth with its fraction dropped.
    const QStringList lines = FormatBarTip(set, 1, {}).split("\r\n");
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[1].trimmed(), "开   盘: 10.10");
    EXPECT_EQ(lines[6].trimmed(), "成交额(万): 25.00");
    EXPECT_EQ(lines[7].trimmed(), "涨跌幅: 10.00%");
    EXPECT_EQ(lines[8].trimmed(), "换手率:");
    EXPECT_TRUE(FormatBarTip(set, 0, {}).contains("涨跌幅: 0.00%"));
    // Index 3 is one past the last bar and gives an empty text.
    EXPECT_TRUE(FormatBarTip(set, 3, {}).isEmpty());
}

TEST(FigureTexts, FuturesOfTheLargeAmountMarketsShowTheirAmountTenfold)
{
    struct Case {
        std::uint16_t marketType;
        const char* amount;
    };
    // The stored amount 255 appears as 2550.00, ten times the number, for the first two market
    // types, and as 25.00 for the other two.
    for (const Case& c :
         {Case{0x4660, "2550.00"}, Case{0x466A, "2550.00"}, Case{0x4650, "25.00"}, Case{0x1100, "25.00"}}) {
        KLineDataSet set;
        set.records = kBars;
        set.code.marketType = c.marketType;
        EXPECT_EQ(FormatBarTip(set, 1, {}).split("\r\n")[6].trimmed(), QString("成交额(万): ") + c.amount)
            << c.marketType;
    }
}

TEST(FigureTexts, ExRightsTipNamesOnlyWhatHappened)
{
    // Amounts per share are scaled to ten shares: 0.25 becomes 2.500 and 0.5 becomes 5.000. A
    // field left at its default adds no part to the text.
    EXPECT_EQ(FormatExRightsTip({.date = 20240605, .dividend = 0.25F}), "2024年06月05日除权(每十股:红利2.500元)");
    EXPECT_EQ(FormatExRightsTip({.date = 20240605, .bonusShares = 0.5F}), "2024年06月05日除权(每十股:送5.000股)");
}

TEST(FigureTexts, IntervalStatisticsCoverExactlyTheRange)
{
    // 4 January has no bar, so the range starts at the record before it, index 1. The end falls
    // back to index 2 in the same way, and both ends are included.
    const BarRange range = FindDateRange(kBars, 20240104, 20240131);
    ASSERT_EQ(range, (BarRange{1, 2}));
    const auto stats = ComputeIntervalStats(kBars, range);
    ASSERT_TRUE(stats);
    // This matches the close of bar 0, just before the range, and not the open of bar 1, which is
    // 10100.
    EXPECT_EQ(stats->referencePrice, 10000);
    EXPECT_EQ(stats->high.date, 20240103U);
    EXPECT_EQ(stats->low.price, 9500);
    EXPECT_EQ(stats->volume, 500);
    // A period that ends before the first bar yields no statistics at all, rather than statistics
    // full of zeros.
    EXPECT_FALSE(ComputeIntervalStats(kBars, FindDateRange(kBars, 20230101, 20230201)));
}

TEST(FigureTexts, DateSearchFindsExactDatesAndNamesTheRecordBefore)
{
    struct Case {
        std::uint32_t date;
        int index;
        int near;
    };
    for (const Case& c :
         {Case{20240103, 1, 99}, Case{20240105, -1, 1}, Case{20240101, -1, -1}, Case{20240201, -1, 2}}) {
        // The marker 99 shows whether the search wrote to near: an exact hit leaves it alone,
        // while a miss stores the index of the record before, or -1 when there is none.
        int near = 99;
        EXPECT_EQ(FindDateIndex(kBars, c.date, &near), c.index) << c.date;
        EXPECT_EQ(near, c.near) << c.date;
    }
    // Empty data has its own result, -2, apart from the -1 of a date that was not found.
    EXPECT_EQ(FindDateIndex({}, 20240103), -2);
    // A date without a bar stands for the one before it, one before all bars for the first.
    EXPECT_EQ(CountBarsBetweenDates(kBars, 20240104, 20240131), 2);
    EXPECT_EQ(CountBarsBetweenDates(kBars, 20230101, 20240102), 1);
    EXPECT_EQ(CountBarsBetweenDates({}, 20240101, 20240131), 0);
}

TEST(FigureTexts, AScreeningHintNamesItsDayAndTheRunsText)
{
    EXPECT_EQ(FormatScreeningHintTip({20240605, "放量突破"}), "2024年06月05日 放量突破");
}

TEST(FormulaItems, StickWidthFollowsItsFactor)
{
    // With the second argument fixed at 8, the factors 10, 1 and 0 give 9, 5 and 1: the width is
    // not proportional to the factor, and a factor of zero still leaves one pixel.
    EXPECT_EQ(GetStickWidth(10, 8), 9);
    EXPECT_EQ(GetStickWidth(1, 8), 5);
    EXPECT_EQ(GetStickWidth(0, 8), 1);
}

TEST(FormulaItems, StayWithinThePlotWhateverTheirValues)
{
    const Rect plot{10, 10, 90, 90};
    // Bar 1 lies at x = 20 + 20 * 1 = 40, and a value is its own y coordinate, so the line value
    // 50 starts each item at (40, 50).
    const ItemGeometry geometry{plot,
                                7,
                                0,
                                4,
                                [](int index) { return 20.0F + 20.0F * static_cast<float>(index); },
                                [](double value) { return static_cast<int>(value); },
                                {}};
    // Values such as 5000 and 1e30 aim far beyond the plot, so these items pass only if their
    // drawing is cut at its edges.
    const FormulaDrawItem items[] = {
        {DrawItemKind::Stick, {255}, 5000},
        {DrawItemKind::Segment, {0, 0, 3}, 70},
        {DrawItemKind::Segment, {1, 0, 3}, 70},
        {DrawItemKind::SlopedSegment, {1, 0, 2}, 1e30},
        {DrawItemKind::Ray, {}, 3},
    };
    for (const FormulaDrawItem& item : items) {
        FormulaLine line{.data = FormulaSeries(4)};
        line.data[1] = 50;
        line.data.Attach(1, item);
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            // The inner block ends the canvas before the pixels are read.
            Canvas dc(&image);
            DrawFormulaItems(dc, geometry, line, Pen{kWhite});
        }
        int inside = 0;
        int outside = 0;
        for (int at = 0; at < 100 * 100; ++at) {
            // Unfolds the running number into column and row: 2345 is the pixel (45, 23).
            const QPoint point(at % 100, at / 100);
            (plot.Contains(point) ? inside : outside) += image.pixelColor(point) == Qt::white;
        }
        // Without this lower bound, an item that drew nothing would also pass the check for stray
        // pixels.
        EXPECT_GT(inside, 10) << static_cast<int>(item.kind);
        EXPECT_EQ(outside, 0) << static_cast<int>(item.kind);
    }
}

TEST(FormulaItems, AShadedStickFadesFromTopToBottom)
{
    const Rect plot{0, 0, 100, 100};
    ItemGeometry geometry{
        plot, 9, 0, 2, [](int) { return 50.0F; }, [](double value) { return static_cast<int>(value); }, {}};
    geometry.shaded = true;
    FormulaLine line{.data = FormulaSeries(2)};
    // The stick runs from the line's value at y = 20 to the item's value at y = 80, so rows 22 and
    // 76 lie just inside its two ends.
    line.data[1] = 20;
    line.data.Attach(1, {DrawItemKind::Stick, {255}, 80});
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        Canvas dc(&image);
        DrawFormulaItems(dc, geometry, line, Pen{Color(0x0000FF)});
    }
    // Moved 2 pixels right: the columns of a row share their colour, which changes down the stick.
    const QColor top = image.pixelColor(52, 22);
    EXPECT_EQ(image.pixelColor(54, 22), top);
    EXPECT_NE(image.pixelColor(52, 76), top);
    // Rules out an undrawn stick, for which the comparison within the row would hold between two
    // black pixels.
    EXPECT_NE(top, QColor(Qt::black));
}

TEST(FormulaItems, AnImageTooNearAnEdgeTellsWhichAndDrawsNothing)
{
    const Rect plot{10, 10, 90, 90};
    // The first four points lie 10 pixels from the top, bottom, left and right edge and each has
    // its own code. The centre gives -1, which is none of the edge codes.
    const struct {
        QPoint point;
        int result;
    } cases[] = {
        {{50, 20}, -30}, // 10 pixels below the plot's top
        {{50, 80}, -31}, {{20, 50}, -32}, {{80, 50}, -33}, {{50, 50}, -1},
    };
    for (const auto& at : cases) {
        // Both callbacks ignore their argument and return the case's point, so the value and the
        // bar index have no influence on the position.
        const ItemGeometry geometry{
            plot, 7, 0, 2, [&](int) { return float(at.point.x()); }, [&](double) { return at.point.y(); }, {}};
        FormulaLine line{.data = FormulaSeries(2)};
        line.data[1] = 1;
        line.data.Attach(1, {DrawItemKind::Image, {1}, 0});
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        Canvas dc(&image);
        EXPECT_EQ(DrawFormulaItem(dc, geometry, line, Pen{kWhite}, 1), at.result)
            << at.point.x() << ',' << at.point.y();
    }
}

TEST(FormulaItems, ARayEndsWhereItsLastPixelStillLiesInThePlot)
{
    const Rect plot{10, 10, 90, 90};
    const ItemGeometry geometry{plot, 7, 0, 2, [](int) { return 40.0F; }, [](double) { return 50; }, {}};
    // From (40, 50): with slope 1 the end comes back to (80, 90), the bottom edge; with slope 3 to (53, 89),
    // the last x whose y lies inside.
    for (const auto& [slope, end] : {std::pair(1.0, QPoint(80, 90)), std::pair(3.0, QPoint(53, 89))}) {
        FormulaLine line{.data = FormulaSeries(2)};
        line.data[1] = 50;
        line.data.Attach(1, {DrawItemKind::Ray, {}, slope});
        QImage image(100, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            Canvas dc(&image);
            DrawFormulaItems(dc, geometry, line, Pen{kWhite});
        }
        // Stays 0 if no white pixel exists, which fails the comparison below. Slope 3 reaches y =
        // 50 + 3 * 13 = 89 at x = 53, while x = 54 would give 92, below the plot.
        int lastX = 0;
        for (int at = 0; at < 100 * 100; ++at)
            if (image.pixelColor(at % 100, at / 100) == Qt::white)
                lastX = std::max(lastX, at % 100);
        // A line stops short of its end point.
        EXPECT_EQ(lastX, end.x() - 1) << slope;
    }
}

} // namespace
} // namespace kav
