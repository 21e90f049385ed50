#include "formula/language/host_tables.h"
#include "formula/records/lazy_ptr_array.h"
#include "formula/records/line_style.h"
#include "formula/records/text_helpers.h"
#include "formula/values/eval_series.h"
#include "formula/values/formula_line.h"
#include "foundation/pages/drag_data.h"
#include "platform/archive.h"

#include <QFile>
#include <QTemporaryDir>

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

TEST(SmallRecords, KeepTheirLimitsAndDefaults)
{
    PageParam page;
    page.SetKeyText(QString(40, u'k'));
    EXPECT_EQ(page.GetKeyText(), QString(32, u'k'));

    DragDataInfo stockOnly;
    stockOnly.kind = 0x1000;
    stockOnly.SetStockCode({0x1101, "600000"});
    EXPECT_EQ(stockOnly.GetText(), "600000");
    EXPECT_FALSE(stockOnly.IsEmpty());
    stockOnly.Clear();
    EXPECT_TRUE(stockOnly.IsEmpty());
    EXPECT_EQ(stockOnly.kind, 0x1000);
    // A missing source clears, and the kind stays.
    const DragDataInfo other{.kind = 3, .text = "abc", .page = {.kind = PageKind::Ranking}};
    stockOnly.CopyFrom(&other);
    EXPECT_EQ(stockOnly.GetText(), "abc");
    EXPECT_EQ(stockOnly.page.kind, PageKind::Ranking);
    EXPECT_EQ(stockOnly.kind, 0x1000);
    stockOnly.CopyFrom(nullptr);
    EXPECT_TRUE(stockOnly.IsEmpty());
    EXPECT_EQ(stockOnly.page, PageParam{});
    stockOnly.SetText("x");
    stockOnly.SetStockCode(nullptr);
    EXPECT_TRUE(stockOnly.IsEmpty());

    LineStyle style{.id = 7, .color = 0x123456, .penStyle = 3, .penWidth = 2, .name = "MA5"};
    style.CopyFrom(nullptr);
    EXPECT_EQ(style, (LineStyle{.id = -1, .color = 0xFFFF00, .penStyle = 1, .penWidth = 1, .name = "MA5"}));
    style.Assign(9, 0x0000FF, 2, 3, "MA10");
    EXPECT_EQ(style, (LineStyle{.id = 9, .color = 0x0000FF, .penStyle = 2, .penWidth = 3, .name = "MA10"}));

    LazyPtrArray<int> array;
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetAt(0), nullptr); // no array yet
    array.Add(nullptr);
    array.Add(std::make_unique<int>(1));
    array.InsertAt(0, std::make_unique<int>(0));
    array.InsertAt(9, std::make_unique<int>(2));
    ASSERT_EQ(array.GetCount(), 3);
    EXPECT_EQ(*array.GetAt(0) * 100 + *array.GetAt(1) * 10 + *array.GetAt(2), 12);
    EXPECT_EQ(array.GetAt(-1), nullptr);
    EXPECT_EQ(array.GetAt(array.GetCount()), nullptr);

    for (const auto& [value, valid] : {std::pair{-2147483648.0, false}, {2147483647.0, false}, {0.0, true}})
        EXPECT_EQ((TypedValue{.type = 3, .value = value}.IsValidOfType(3)), valid) << value;
    EXPECT_FALSE((TypedValue{.type = -1, .value = 1}.IsValidOfType(-1)));
    EXPECT_FALSE((TypedValue{.type = 3, .value = 1}.IsValidOfType(4)));
}

TEST(FormulaFunction, CallStartsTheResultCodeAtMinusOneAndSkipsAnEntryWithoutAFunction)
{
    CQXDataSource source;
    const FunctionCall call{{}, source};
    EvalSeries result(5.0);
    EXPECT_EQ(FormulaFunction{.name = "NONE"}.Call(call, result), 0);
    EXPECT_EQ(result.Scalar(), 5.0);

    const FormulaFunction leaves{.name = "LEAVES", .callable = [](const FunctionCall&) { return EvalSeries(2.0); }};
    EXPECT_EQ(leaves.Call(call, result), -1);
    EXPECT_EQ(result.Scalar(), 2.0);
    const FormulaFunction sets{.name = "SETS", .callable = [](const FunctionCall& c) {
                                   c.resultCode = call_result::kCodeText;
                                   return EvalSeries(3.0);
                               }};
    EXPECT_EQ(sets.Call(call, result), call_result::kCodeText);
    EXPECT_EQ(result.Scalar(), 3.0);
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

TEST(TextHelpers, UniqueFileNamesNumberTheBaseAndReplaceInvalidNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto touch = [&](const QString& name) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(MakeUniqueFileName("a/b.txt", folder.path()), "临时.tmp");
    EXPECT_EQ(MakeUniqueFileName("", folder.path()), "临时.tmp");
    EXPECT_EQ(MakeUniqueFileName("report.txt", folder.path()), "report.txt");
    touch("临时.tmp");
    EXPECT_EQ(MakeUniqueFileName("a|b", folder.path()), "临时1.tmp");
    touch("report.txt");
    EXPECT_EQ(MakeUniqueFileName("report.txt", folder.path()), "report1.txt");
    touch("report1.txt");
    EXPECT_EQ(MakeUniqueFileName("report.txt", folder.path()), "report2.txt");

    const FileNameParts parts = SplitFileName("x:y");
    EXPECT_EQ(parts.base, "临时");
    EXPECT_EQ(parts.extension, "tmp");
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

TEST(FormulaSeries, ResizesByCountAndKeep)
{
    // count, keep: what stays of {1, 2, 3} with an attachment at bar 1
    const struct {
        int count;
        bool keep;
        std::vector<double> values;
        bool attached;
    } cases[] = {
        {0, true, {}, false},
        {-2, true, {}, false},
        {5, true, {1, 2, 3, kFormulaNoData, kFormulaNoData}, true},
        {3, true, {kFormulaNoData, kFormulaNoData, kFormulaNoData}, false},
        {2, true, {kFormulaNoData, kFormulaNoData}, false},
        {5, false, std::vector<double>(5, kFormulaNoData), false},
    };
    for (const auto& c : cases) {
        FormulaSeries series(std::vector<double>{1, 2, 3});
        series.Attach(1, {.name = "a"});
        series.Resize(c.count, c.keep);
        EXPECT_EQ(std::vector<double>(series.Values().begin(), series.Values().end()), c.values) << c.count;
        EXPECT_EQ(series.AttachmentAt(1) != nullptr, c.attached) << c.count;
        EXPECT_EQ(series.IsEmpty(), c.values.empty());
    }
}

TEST(FormulaNumber, CopiesAreIndependentOfOneAnother)
{
    FormulaNumber original{1.5, std::make_shared<const CalcResult>(CalcResult{.entries = {1, 2, 3}})};
    FormulaNumber copy;
    copy.Assign(original);
    original.Free();
    ASSERT_TRUE(copy.attachment);
    EXPECT_EQ(copy.attachment->entries.size(), 3u);
    EXPECT_EQ(copy.value, 1.5);

    CalcResult mine{.value = 1, .entries = {9}};
    const CalcResult without{.kind = DrawItemKind::Text, .value = 2, .name = "n"};
    mine.CopyFrom(&without);
    EXPECT_EQ(mine.entries, std::vector<double>{9}); // a source without entries leaves ours
    EXPECT_EQ(std::tuple(mine.kind, mine.value, mine.name),
              std::tuple(DrawItemKind::Text, 2.0, std::optional<QString>("n")));
    mine.CopyFrom(nullptr);
    EXPECT_EQ(mine.value, 2);
    mine.FreeBuffers();
    EXPECT_EQ(std::tuple(mine.name.has_value(), mine.entries.empty()), std::tuple(false, true));
}

TEST(FormulaSeries, FillLeavesAttachmentsAndSizingStartsFromTheFill)
{
    FormulaSeries series(std::vector<double>{1, 2, 3});
    series.Attach(0, {.name = "a"});
    FillFormulaNumbers(series, 2, {4});
    EXPECT_EQ(std::tuple(series[0], series[1], series[2]), std::tuple(4.0, 4.0, 3.0));
    EXPECT_NE(series.AttachmentAt(0), nullptr);

    EvalSeries value;
    value.SetSize(10, {7});
    ASSERT_TRUE(value.IsSeries());
    EXPECT_EQ(std::pair(value.Series().Count(), value.At(9)), std::pair(10, 7.0));
    value.SetSize(0, {7});
    EXPECT_FALSE(value.IsSeries());
}

} // namespace kav
