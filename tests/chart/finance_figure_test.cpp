/*
 * Checks how the finance figure turns report records into bars, picks a display unit, words its
 * labels and tips, and stores itself. Figure() builds a ready figure from a unit and a list of
 * yearly values, and Render() paints it into an image of the same size. Tests of texts and units
 * work on the figure directly, while those of slots, labels and hits render it first and then
 * compare its rectangles with the pixels. The last test covers records that give no bars and a
 * round trip through an archive.
 */
#include "chart/finance/finance_figure.h"

#include "drawbase/view/qx_dc.h"
#include "platform/archive.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace kav {
namespace {

FinanceRecord Report(int date, float value, int item = 0)
{
    FinanceRecord record;
    record.tag = date;
    // The other values keep their defaults, so a figure set to another item does not see this
    // number.
    record.values[std::size_t(item)] = value;
    return record;
}

std::unique_ptr<CQXGraphicFinanceFigure> Figure(const FinanceUnitInfo& unit, const std::vector<float>& values,
                                                int firstDate = 20051231)
{
    auto owned = std::make_unique<CQXGraphicFinanceFigure>();
    CQXGraphicFinanceFigure& figure = *owned;
    figure.MoveRect({0, 0, 600, 300}, nullptr);
    // The item has to be chosen before the records arrive: records set while no item is chosen
    // give no bars.
    figure.SetItemIndex(0);
    figure.SetUnitInfo(unit);
    std::vector<FinanceRecord> records;
    // Adding 10000 to a date written as yyyymmdd moves it one year on, so the second record after
    // 20051231 is dated 20061231.
    for (std::size_t i = 0; i < values.size(); ++i)
        records.push_back(Report(firstDate + int(i) * 10000, values[i]));
    figure.SetRecords(records);
    figure.SetTitle("主营收入");
    return owned;
}

TEST(FinanceFigure, TheUnitFollowsTheSmallestValue)
{
    struct Case {
        FinanceUnitInfo unit;
        std::vector<float> values;
        int divisor;
        QString unitText;
    };
    // The divisor carries the smallest value to a larger unit: 2.5e5 thousands are 2.5e8, and
    // dividing by 100000 expresses them in units of 1e8. In the second case the zero is passed
    // over, so 5000 decides and the divisor is 1000.
    const Case cases[] = {
        {{1000, "千元"}, {2.5e5F, 3.1e6F}, 100000, "亿元"},
        {{1000, "千元"}, {5000, 0, 9000}, 1000, "百万元"},
        {{10000, "万股"}, {500, 20000}, 100, "百万股"},
        {{10000, "万股"}, {2e4F, 3e4F}, 10000, "亿股"},
        // Small values stay undivided in their own unit.
        {{1000, "千元"}, {800, 900}, 1, "千元"},
        {{1, "%"}, {12, 15}, 1, "%"},
        {{1, "元"}, {0.5F, 0.7F}, 1, "元"},
    };
    for (const Case& c : cases) {
        // The owner needs a name of its own, because the reference taken from it would dangle once
        // a temporary pointer was gone.
        const auto figureOwner = Figure(c.unit, c.values);
        CQXGraphicFinanceFigure& figure = *figureOwner;
        EXPECT_EQ(figure.ChooseUnit(), c.divisor) << qPrintable(c.unitText);
        EXPECT_EQ(figure.GetUnitText(), c.unitText);
        EXPECT_EQ(figure.GetTitle(), "主营收入(" + c.unitText + ")");
    }
    const auto figureOwner = Figure({1000, "千元"}, {2.5e5F, 3.1e6F});
    CQXGraphicFinanceFigure& figure = *figureOwner;
    QString date;
    QString value;
    ASSERT_TRUE(figure.FormatBarTexts(1, date, value, true));
    // 3.1e6 divided by the chosen 100000.
    EXPECT_EQ(value, "31.00");
    // Two values make bars 0 and 1, so index 2 is refused.
    EXPECT_FALSE(figure.FormatBarTexts(2, date, value, true));
}

TEST(FinanceFigure, TextsOfDatesAndValues)
{
    EXPECT_EQ(FormatFinanceValue(0, 2, 1000, true), "__");
    EXPECT_EQ(FormatFinanceValue(-2500, 2, 1000, true), "-2.50");
    // 500 / 1000 falls below 1 and is given five decimals, although two were asked for.
    EXPECT_EQ(FormatFinanceValue(500, 2, 1000, true), "0.50000");
    // The quotient 2.599 is cut, not rounded, when no decimals are wanted.
    EXPECT_EQ(FormatFinanceValue(2599, 0, 1000, true), "2");
    // The dates of 31 December and 30 September shorten to the year, and the other two stay in
    // full.
    for (const auto& [date, text] : std::vector<std::pair<int, QString>>{
             {20061231, "2006"}, {20060930, "2006"}, {20060630, "20060630"}, {20060331, "20060331"}}) {
        const auto figureOwner = Figure({1000, "千元"}, {100}, date);
        CQXGraphicFinanceFigure& figure = *figureOwner;
        QString dateText;
        QString value;
        figure.FormatBarTexts(0, dateText, value, true);
        EXPECT_EQ(dateText, text);
    }
}

/// The figure as the page draws it, with finance data set.
QImage Render(CQXGraphicFinanceFigure& figure)
{
    // The size equals the rectangle that Figure() sets at the origin, so slot rectangles can be
    // used as image coordinates without conversion.
    QImage image(600, 300, QImage::Format_ARGB32);
    {
        // The block ends the painter before the image is handed back.
        QPainter painter(&image);
        CQXDC dc(painter);
        figure.SetFinanceData(&image);
        figure.Draw(dc, nullptr);
    }
    return image;
}

TEST(FinanceFigure, TheTallestBarKeepsItsValueLabel)
{
    const auto figureOwner = Figure({1000, "千元"}, {1e5F, 3e5F});
    CQXGraphicFinanceFigure& figure = *figureOwner;
    const QImage image = Render(figure);
    // The label is recognised by its colour alone, so a change of that colour in the figure has to
    // be repeated here.
    const QColor label = Color(0x00D400).ToQColor();
    for (int index : {0, 1}) {
        // The slots are asked for after rendering. The second bar, three times the first, leaves
        // the least room for text above it.
        const Rect slot = figure.GetSlotRect(index);
        bool seen = false;
        for (int y = slot.top; y < slot.bottom && !seen; ++y) {
            for (int x = slot.left; x < slot.right && !seen; ++x)
                seen = image.pixelColor(x, y) == label;
        }
        EXPECT_TRUE(seen) << "the value over bar " << index;
    }
}

TEST(FinanceFigure, TipsGiveTheTitleOutsideTheBarsAndDateAndRawValueOverOne)
{
    const auto figureOwner = Figure({1000, "千元"}, {2.5e5F, -3.1e6F});
    CQXGraphicFinanceFigure& figure = *figureOwner;
    const QImage image = Render(figure);
    QString tip;
    // The point lies right of the 600 pixel wide figure, so no tip is given.
    EXPECT_FALSE(figure.GetTipText(tip, {700, 10}));
    EXPECT_TRUE(figure.GetTipText(tip, {300, 5}));
    EXPECT_EQ(tip, "主营收入(亿元)") << "the title band lies above every slot";
    EXPECT_EQ(figure.HitTestBar({450, 200}), 1);
    EXPECT_TRUE(figure.GetTipText(tip, {450, 200}));
    // The tip keeps the full date and the undivided value in its own unit, unlike the title, which
    // names the chosen larger unit.
    EXPECT_EQ(tip.toStdString(), "主营收入  日期：20061231  数据：-3100000.000000 (千元)");
    // The negative bar is white: its side face stands right of the front face.
    const Rect slot = figure.GetSlotRect(1);
    bool white = false;
    // One row, 40 pixels above the bottom of the slot, is enough to find the face.
    for (int x = slot.left; x < slot.right && !white; ++x)
        white = image.pixelColor(x, slot.bottom - 40) == Qt::white;
    EXPECT_TRUE(white);
}

TEST(FinanceFigure, AnItemOutsideTheRecordGivesNoBarsAndAStoredFigureKeepsNoBars)
{
    CQXGraphicFinanceFigure figure;
    figure.SetRecords({Report(20061231, 5)});
    EXPECT_TRUE(figure.GetBars().empty()) << "no item chosen yet";
    // 39 is no valid item index, so a record that does hold a value in item 0 still gives no bar.
    figure.SetItemIndex(39);
    figure.SetRecords({Report(20061231, 5)});
    EXPECT_TRUE(figure.GetBars().empty());

    const auto storedOwner = Figure({1000, "千元"}, {100, 200});
    CQXGraphicFinanceFigure& stored = *storedOwner;
    ArchiveWriter out;
    stored.Serialize(out);
    const QByteArray bytes = out.Take();
    ArchiveReader in(bytes);
    CQXGraphicFinanceFigure loaded;
    loaded.Deserialize(in);
    EXPECT_TRUE(in.Ok());
    // Reading has to consume exactly what was written. A field added to only one of the two
    // directions shows up here or in Ok().
    EXPECT_TRUE(in.AtEnd());
    // The stored figure had two records, yet loading brings back no bars, so records must be set
    // again after a load.
    EXPECT_TRUE(loaded.GetBars().empty());
    // A count beyond the archive is refused.
    QByteArray damaged = bytes;
    // chop() detaches the copy, so the intact bytes stay as they were while the reader meets an
    // archive that ends four bytes early.
    damaged.chop(4);
    ArchiveReader short_in(damaged);
    CQXGraphicFinanceFigure refused;
    refused.Deserialize(short_in);
    EXPECT_FALSE(short_in.Ok());
}

} // namespace
} // namespace kav
