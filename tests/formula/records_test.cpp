#include "formula/records/text_helpers.h"
#include "formula/values/formula_line.h"
#include "foundation/pages/drag_data.h"
#include "platform/archive.h"

#include <gtest/gtest.h>

namespace kav {

TEST(PageParam, SurvivesItsStoredForm)
{
    PageParam page{.kind = PageKind::Ranking, .flags = 330, .stock = {0x1101, "600000"}};
    page.SetKeyText(QString(40, u'k'));
    page.SetParam(5, -70000);
    ArchiveWriter out;
    page.Write(out);

    ArchiveReader in(out.Data());
    EXPECT_TRUE(PageParam::Read(in) == page);
    EXPECT_TRUE(in.Ok() && in.AtEnd());
    EXPECT_EQ(page.Param(5), -70000);
    EXPECT_EQ(DragDataInfo::ForText(QString(300, u'x')).text.size(), 255);
}

TEST(TextHelpers, TrimCutAndEncode)
{
    const std::pair<const char*, const char*> cases[] = {{"1.2300", "1.23"}, {"5.000", "5"}, {"10.0", "10"},
                                                         {"0.000", ""},      {"05", "5"},    {"0.50", "0.5"}};
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(TrimNumberText(text).toStdString(), trimmed);

    int budget = 3;
    EXPECT_EQ(CutText("浦发银行", budget).toStdString(), "浦发");
    EXPECT_EQ(budget, 4);
    EXPECT_EQ(SplitText("a,,b", ",").size(), 2);
    EXPECT_EQ(EncodeBytesAsText({"\x00\x01\x10\x7F\xFE", 5}).toStdString(), "AABAABPH?A");
}

TEST(FormulaLine, TakesOnlyOneNumericConversionFromItsFormat)
{
    const std::pair<const char*, const char*> cases[] = {{"", "3.900"},   {"%d", "3"},     {"mid %.1f%%", "mid 3.9%"},
                                                         {"%s", "3.900"}, {"%n", "3.900"}, {"%f%f", "3.900"}};
    for (const auto& [format, text] : cases)
        EXPECT_EQ(FormulaLine{.format = format}.FormatValue({3.9}).toStdString(), text);
}

TEST(FormulaLine, ShowsAMissingValueAsNothingAndReadsItAsZero)
{
    FormulaLine line{.data = FormulaSeries(std::vector<double>{kFormulaNoData, 2.5}), .format = "%d"};
    EXPECT_EQ(line.FormatValue({kFormulaNoData}), "");
    EXPECT_EQ(line.FormatValue({kFormulaNoData, std::make_shared<const CalcResult>(CalcResult{.name = "涨"})}), "涨");
    EXPECT_EQ(line.GetValue(0), 0);
    EXPECT_EQ(line.GetValue(1), 2.5);
    line.ResetBounds();
    EXPECT_EQ(std::pair(line.minimum, line.maximum), std::pair(kFormulaNoData, kLowerMarker));
}

TEST(FormulaSeries, KeepsValuesOnlyWhenGrowing)
{
    FormulaSeries series(2, 7);
    series.Resize(3, true);
    EXPECT_EQ(series[1], 7);
    EXPECT_EQ(series[2], kFormulaNoData);
    series.Resize(3, true);
    EXPECT_EQ(series[1], kFormulaNoData);
}

} // namespace kav
