/*
 * Checks how numbers become signed texts, how packed date numbers become times, and how a signed
 * text is painted. The sign of a text comes from comparing the value with a reference, not from
 * the value's own sign. The drawing test then takes such a text and looks for its colour and its
 * triangle among the pixels, so it depends on the colour scheme as well as on the formatting.
 */
#include "drawbase/drawing/figure_text.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/text/number_text.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace NumberFlag;

TEST(NumberText, SignsCompareWithTheReference)
{
    // The arguments are value, reference, divisor and decimals: 12.3456 against 13 gives a minus
    // although the value is positive, and equality gives a space. A divisor of 0 leaves 3 as 3.0,
    // while a negative one gives the empty mark. Negative decimals pad with zeros, so -6 turns 1
    // into 000001.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {FormatNumberText(12.3456, 12, 1, 2), "+12.35"},
        {FormatNumberText(12.3456, 13, 1, 2), "-12.35"},
        {FormatNumberText(12.3456, 13, 1, 2, NoMinus), " 12.35"},
        {FormatNumberText(12.3456, 12.3456, 1, 2), " 12.35"},
        {FormatNumberText(1.23, 0, 1, 2), "+1.23"},
        {FormatNumberText(0, 5, 1, 2, Percent), " －"},
        {FormatNumberText(0, 5, 1, 2, BlankEmpty), " "},
        {FormatNumberText(0.4, 0, 1, 0), "+0"},
        {FormatNumberText(1700, 0, 1000, 0), "+1"},
        {FormatNumberText(5, 0, -1, 2), " －"},
        {FormatNumberText(1, 0, 1, -6), "+000001"},
        {FormatNumberText(3, 0, 0, 1, Percent), "+3.0%"},
        {FormatIntNumberText(4, 0, 10, 0), " －"},
        {FormatIntNumberText(4, 0, 10, 0, Percent), " －%"},
        {FormatIntNumberText(1700, 0, 1000, 0), "+2"},
        {FormatIntNumberText(0, 0, 1, 2), " －"},
        {FormatUIntNumberText(3'000'000'000u, 0, 100, 0), "+30000000"},
    };
    // The two families treat fractions differently: 1700 / 1000 is cut to 1 from a double but
    // rounded to 2 from an integer. So the integer 4 / 10 becomes 0 and shows the empty mark,
    // while the double 0.4 still shows +0.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(text, expected);
    // The bytes are a space and the full-width minus U+FF0D, not an ASCII hyphen.
    EXPECT_EQ(GetEmptyValueText().toUtf8(), QByteArray(" \xEF\xBC\x8D"));
}

TEST(NumberText, SmallHelpers)
{
    // The marks repeat every three rows, so row 3 has the mark of row 0 again.
    EXPECT_EQ(QString() + GetRowMarkChar(0) + GetRowMarkChar(1) + GetRowMarkChar(2) + GetRowMarkChar(3), "~`^~");
    // Days count from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(GetWeekdayName(1), "日");
    EXPECT_EQ(GetWeekdayName(7), "六");
    EXPECT_EQ(GetWeekdayName(8), "");
    // A day past the end of its month runs on: 30 February 2006 is two days after the 28th, so 2
    // March. A month of 13 is not carried over and gives an invalid time.
    EXPECT_EQ(DateNumberToTime(20060230), QDateTime(QDate(2006, 3, 2), QTime(0, 0)));
    // Read from the right, the digits are minute, hour, day and month, and what is left is a year
    // counted from 1990: 1 is 1991. In the next case nothing is left, which stands for the current
    // year.
    EXPECT_EQ(DateNumberToTime(103150930), QDateTime(QDate(1991, 3, 15), QTime(9, 30)));
    EXPECT_EQ(DateNumberToTime(3150930), QDateTime(QDate(QDate::currentDate().year(), 3, 15), QTime(9, 30)));
    EXPECT_FALSE(DateNumberToTime(20061301).isValid());
}

TEST(NumberText, ARiseIsDrawnInTheUpColourWithATriangle)
{
    QImage image(80, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        Canvas dc(&image);
        dc.SelectFont(SchemeFont(FontId::ReportCell));
        DrawSignedText(dc, FormatNumberText(1.23, 0, 1, 2), {20, 2}, {.glyph = true});
    }
    const QColor up(255, 60, 60);
    // Without this check a changed scheme colour would show up only as missing pixels further
    // down.
    ASSERT_EQ(SchemeColor(ColorId::Up).ToQColor(), up);
    int textPixels = 0;
    for (int x = 20; x < 80; ++x) {
        for (int y = 0; y < 20; ++y)
            textPixels += image.pixelColor(x, y) == up;
    }
    EXPECT_GT(textPixels, 10);
    // The triangle stands left of the text, point upwards: wider at its foot than at its tip.
    const auto width = [&](int y) {
        int count = 0;
        for (int x = 0; x < 20; ++x)
            count += image.pixelColor(x, y) == up;
        return count;
    };
    // Both loops stop at the image border, so with no triangle at all top ends at 20 and bottom at
    // 0, and the comparison after them fails instead of the loops running on.
    int top = 0;
    while (top < 20 && width(top) == 0)
        ++top;
    int bottom = 19;
    while (bottom > 0 && width(bottom) == 0)
        --bottom;
    ASSERT_LT(top, bottom);
    EXPECT_LT(width(top), width(bottom));
}

} // namespace
} // namespace kav
