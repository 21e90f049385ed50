#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/data/bar_marks.h"
#include "chart/kline/right_tab_flags.h"
#include "chart/painter/bar_styles.h"
#include "chart/painter/chart_figure_painter.h"
#include "chart/painter/figure_painter.h"
#include "chart/painter/series_window.h"
#include "chart/painter/value_line.h"
#include "chart/tools/line_tools.h"
#include "comm/answer.h"
#include "datastore/info/info_records.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/settings/side_files.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/request_cycle.h"
#include "formula/calc/condition_groups.h"
#include "formula/values/formula_line.h"
#include "formula/values/formula_number.h"
#include "foundation/codes/stock_index_file.h"
#include "foundation/commands/command_id.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/gui/image_strip.h"
#include "platform/scoped_hook.h"
#include "tests/chart/support/chart_fixture.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/foundation/support/sample_markets.h"

namespace kav {
namespace {

constexpr int kBarCount = 400;

int CountPixelsOtherThan(const QImage& image, const QColor& colour, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) != colour;
    }
    return count;
}

class FigureExtrasTest : public ChartTest {
protected:
    FigureExtrasTest() { Reload(); }
    ~FigureExtrasTest() override
    {
        page.ReleasePanels();
        GetPublicData()->RestoreDefaultOptions();
    }

    void Reload()
    {
        panel.SetPeriod(Period::Day);
        panel.GetMainData().MergeRaw(SampleDayBars(kBarCount), false);
        panel.RefreshDataSet();
    }
    const KLineRecord& Bar(int index) const { return panel.GetMainData().records.at(index); }
    int BarX(int index) const { return TruncateToInt(chart.GetBarXOfRecord(index)); }
    DataTipTexts TipAt(QPoint pos)
    {
        page.tips.clear();
        page.MoveTo(pos);
        return page.tips.empty() ? DataTipTexts() : page.tips.back();
    }

    SampleMarkets markets;
    SampleFormulas formulas;
    CCutTechAnalysis& panel = page.Open<CCutTechAnalysis>(
        page.GetPageRect(), &page, *GetStockRecord(SampleMarkets::kPufa), CCutTechAnalysis::Options());
    CDrawTechKLine& chart = *panel.FindFigureByName("KLINE");
};

TEST_F(FigureExtrasTest, RightClickOnADrawingOffersItsMenu)
{
    const ScopedHook tools(SetLineToolFactory, CreateLineTool);
    page.SelectDrawTool(int(LineToolKind::Segment));
    page.Drag({200, 100}, {400, 200});
    chart.SelectLineTool(nullptr);
    panel.ExitCursorMode();

    page.Click({300, 150}, Qt::RightButton);
    ASSERT_EQ(page.menus.size(), 1U);
    const MenuItems& menu = page.menus[0];
    ASSERT_EQ(menu.size(), 4U);
    EXPECT_EQ(menu[0].text, "属性");
    EXPECT_TRUE(menu[0].isDefault);
    EXPECT_TRUE(menu[0].enabled);
    EXPECT_EQ(menu[2].command, Command::DeleteDrawing);
    EXPECT_EQ(menu[3].text, "全部删除");
    menu[2].run();
    EXPECT_TRUE(chart.GetLineTools().empty());

    // A press elsewhere drops the selection, and no drawing's menu follows.
    page.SelectDrawTool(int(LineToolKind::Text));
    page.Drag({200, 100}, {260, 120});
    ASSERT_EQ(chart.GetLineTools().size(), 1U);
    page.Click({600, 300}, Qt::RightButton);
    EXPECT_EQ(chart.GetActiveLineTool(), nullptr);
    EXPECT_FALSE(page.menus.size() > 1 && FindMenuItem(page.menus.back(), "全部删除"));
}

TEST_F(FigureExtrasTest, MemosOfADayShowInTheirTip)
{
    const std::uint32_t day = Bar(380).date;
    QByteArray file;
    for (const char* title : {"看年报", "等分红"}) {
        QByteArray record(kStockIndexRecordSize, '\0');
        record.replace(0, ToGbk(QString(title)).size(), ToGbk(QString(title)));
        ByteWriter date;
        date.U32(day);
        record.replace(195, 4, date.Data());
        file += record;
    }
    const QString path = GetStockIndexFilePath(panel.GetStockInfo()->stockCode);
    ASSERT_TRUE(SaveFile(path, file).Ok());
    Reload();
    ASSERT_TRUE(Bar(380).flags & kBarMemo);

    const int memoRow = chart.GetFigurePlotRect().bottom - 25;
    const DataTipTexts tip = TipAt({BarX(380), memoRow});
    EXPECT_EQ(tip.title, "备忘录提示");
    EXPECT_EQ(tip.text, "1、看年报\r\n2、等分红\r\n");
    EXPECT_NE(TipAt({BarX(370), memoRow}).title, "备忘录提示");
}

TEST_F(FigureExtrasTest, EachMarkOfADayHangsOnItsBar)
{
    const StockCode code = panel.GetStockInfo()->stockCode;
    const std::uint32_t day = Bar(380).date;
    QByteArray memo(kStockIndexRecordSize, '\0');
    ByteWriter memoDate;
    memoDate.U32(day);
    memo.replace(195, 4, memoDate.Data());
    ASSERT_TRUE(SaveFile(GetStockIndexFilePath(code), memo).Ok());
    SetStockHits(code.GetCode(), {{int(Bar(370).date), 370}, {int(day), 380}});
    Reload();

    RequestCycle cycle;
    panel.MakeDataRequest(cycle);
    ByteWriter items;
    InfoTitleRecord{.date = qint32(day), .title = "年报"}.Write(items);
    const InfoAnswer info{.request = {.provider = {.keyFormat = "%s盘后资讯路径"}}, .data = items.Data()};
    panel.OnAnswer(Answer(BuildInfoAnswer(
        {.type = RequestType::InfoPath, .requestId = NextRequestId(0), .owner = panel.GetOwnerValue(), .stock = code},
        info)));

    constexpr std::uint16_t kMarks = kBarInfoItem | kBarMemo | kBarScreeningHint | kBarHasMarks;
    EXPECT_EQ(Bar(380).flags & kMarks, kMarks);
    ASSERT_TRUE(Bar(380).marks);
    const auto* shown = std::any_cast<BarInfoItems>(&Bar(380).marks->info);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->titles, QStringList{"年报"});
    const auto* hit = std::any_cast<ConditionHit>(&Bar(380).marks->seriesEntry);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->bar, 380);
    EXPECT_EQ(Bar(370).flags & kMarks, kBarScreeningHint | kBarHasMarks);
    EXPECT_EQ(Bar(371).flags & kMarks, 0);

    ClearStockHitMap();
    Reload();
    EXPECT_FALSE(Bar(370).flags & kBarScreeningHint);
}

TEST_F(FigureExtrasTest, TheTradingLinkWritesBuyUnderItsFirstDayAndSellOverItsLast)
{
    constexpr int kBuyDay = 380;
    constexpr int kStopDay = 390;
    panel.OnCommand(Command::ToggleIndicators);
    const auto textNear = [&](int index, bool below, Color colour) {
        const QPoint end = chart.IndexValueToPoint({double(index), double(below ? Bar(index).low : Bar(index).high)});
        const QRect area(end.x() - 8, end.y() - 12, 30, 24);
        // The glyphs are smoothed: pixels near the colour count.
        const QImage shot = page.Shot(QString("trade_%1").arg(index));
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                const QColor wanted = colour.ToQColor();
                count += std::abs(pixel.red() - wanted.red()) < 60 && std::abs(pixel.green() - wanted.green()) < 60 &&
                         std::abs(pixel.blue() - wanted.blue()) < 60;
            }
        }
        return count;
    };
    const Color yellow(0x00FFFF);
    const Color green(0x33FF00);
    const int buyBefore = textNear(kBuyDay, true, yellow);
    const int sellBefore = textNear(kStopDay, false, green);

    ASSERT_TRUE(SaveTradeLink(TradeLink{"600000", int(Bar(kBuyDay).date), int(Bar(kStopDay).date)}));
    Reload();
    ASSERT_TRUE(Bar(kBuyDay).flags & kBarTradeLink);
    EXPECT_GT(textNear(kBuyDay, true, yellow), buyBefore + 10);
    EXPECT_GT(textNear(kStopDay, false, green), sellBefore + 10);
    EXPECT_EQ(textNear(kStopDay, false, yellow), 0);

    // A link of another stock is dropped when the chart shows this one.
    ASSERT_TRUE(SaveTradeLink(TradeLink{"600001", int(Bar(kBuyDay).date), 0}));
    Reload();
    EXPECT_FALSE(Bar(kBuyDay).flags & kBarTradeLink);
    EXPECT_FALSE(LoadTradeLink());
}

TEST_F(FigureExtrasTest, NewsOfABarShowInTheTopRow)
{
    KLineRecord& bar = panel.GetMainData().records.at(385);
    bar.flags |= kBarInfoItem | kBarHasMarks;
    panel.GetMainData().marks.MarksOf(bar).info = BarInfoItems{{" 年报披露 ", "董事会决议"}};
    const DataTipTexts tip = TipAt({BarX(386), chart.GetFigurePlotRect().top + 5});
    EXPECT_EQ(tip.title, "盘后信息地雷");
    EXPECT_EQ(tip.text, "1、年报披露\r\n2、董事会决议");
}

TEST_F(FigureExtrasTest, PreviewCentresTheBarAndLeavesTheFigureAsItWas)
{
    const int first = chart.GetFirstVisible();
    const float step = chart.GetBarStep();
    const Rect plot = chart.GetFigurePlotRect();
    const ValueScale scale = chart.GetPainter()->GetScale();
    const QImage before = page.Shot();

    QImage image(150, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    ValueScale used;
    {
        CQXDC dc(&image);
        used = chart.DrawPreview(dc, 200, {0, 0, 150, 100});
    }
    EXPECT_LT(used.bottom, Bar(200).low);
    EXPECT_GT(used.top, Bar(200).high);
    // The dotted line through the centre bar stands in the middle of the preview.
    int yellow = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, 1) == QColor(255, 255, 0))
            yellow = x;
    }
    EXPECT_NEAR(yellow, 75, 8);

    EXPECT_EQ(chart.GetFirstVisible(), first);
    EXPECT_EQ(chart.GetBarStep(), step);
    EXPECT_EQ(chart.GetFigurePlotRect(), plot);
    EXPECT_EQ(chart.GetPainter()->GetScale().bottom, scale.bottom);
    EXPECT_TRUE(page.Shot() == before);
}

TEST_F(FigureExtrasTest, PanModeScrollsTheScaleUpAndDown)
{
    const QPoint start{300, chart.GetFigurePlotRect().top + 100};
    page.Press(start, Qt::RightButton);
    page.Click(start);
    page.Release(start, Qt::RightButton);
    ASSERT_TRUE(panel.TestStyle(PanelStyle::Pan));
    const double low = chart.GetAxisMinimum();
    const double high = chart.GetAxisMaximum();
    const double volumeLow = panel.FindFigureByName("VOL")->GetAxisMinimum();

    page.Shot("pan_entered");
    page.Drag(start, start + QPoint(0, 40));
    page.Shot("pan_scrolled_down");
    const double moved = chart.GetAxisMaximum() - high;
    EXPECT_GT(moved, 0);
    EXPECT_NEAR(chart.GetAxisMinimum() - low, moved, 1e-6);
    EXPECT_EQ(panel.FindFigureByName("VOL")->GetAxisMinimum(), volumeLow); // another region stays

    // A right drag stretches from the bottom by default: the lower end stays, the upper one moves. Without the
    // option the upper end stays.
    ASSERT_TRUE(HasOption(Option::StretchFromBottom));
    for (const bool fromBottom : {true, false}) {
        GetPublicData()->SetOption(Option::StretchFromBottom, fromBottom);
        const double top = chart.GetAxisMaximum();
        const double bottom = chart.GetAxisMinimum();
        page.Drag(start, start + QPoint(0, 40), Qt::RightButton);
        EXPECT_NEAR(fromBottom ? chart.GetAxisMinimum() : chart.GetAxisMaximum(), fromBottom ? bottom : top, 1e-6);
        EXPECT_GT(fromBottom ? chart.GetAxisMaximum() : chart.GetAxisMinimum(), fromBottom ? top : bottom);
    }
    GetPublicData()->SetOption(Option::StretchFromBottom, true);

    // Leaving the pan mode takes the window's range again.
    page.Press(start, Qt::RightButton);
    page.Click(start);
    page.Release(start, Qt::RightButton);
    EXPECT_FALSE(panel.TestStyle(PanelStyle::Pan));
    EXPECT_DOUBLE_EQ(chart.GetAxisMaximum(), high);
}

TEST(BandIcons, ButtonsStandInTheirOrderAndAnswerTheirBit)
{
    TempHome home;
    CQXMinuteFigure figure({}, {});
    CFigurePainter painter(figure);
    painter.SetRect({0, 0, 400, 200});
    const Rect strip = painter.GetBandIconRect(2);
    EXPECT_EQ(strip.left, 1);
    EXPECT_EQ(strip.Width(), 0);
    EXPECT_EQ(painter.GetBandIconRect(0).right, painter.GetPlotRect().left);

    const QPoint second{strip.left + 20, strip.top + 2};
    EXPECT_EQ(painter.HitTestBandIcons(second, BandButton::IndicatorMenu | BandButton::RightPanel),
              BandButton::RightPanel);
    EXPECT_EQ(painter.HitTestBandIcons(second, BandButton::IndicatorMenu | BandButton::Close), BandButton::Close);
    EXPECT_EQ(painter.HitTestBandIcons(second, BandButton::IndicatorMenu), -1);
    EXPECT_EQ(painter.HitTestBandIcons({strip.left, strip.top + 1}, BandButton::Block | BandButton::BlockOpen),
              BandButton::Block);

    painter.ModifyStyle(PainterStyle::RightScale, PainterStyle::LeftScale);
    painter.SetRect({0, 0, 400, 200});
    EXPECT_EQ(painter.GetBandIconRect(1).left, painter.GetPlotRect().right);
}

TEST(FigurePainter, BandsFollowTheFigureKindAndCutTheRectangle)
{
    TempHome home;
    CQXMinuteFigure figure({}, {});
    CFigurePainter painter(figure);
    const Rect rect{0, 0, 400, 200};
    const Font& scale = SchemeFont(FontId::YAxis);
    const int bottomFont = SchemeFont(FontId::XAxis).Height() + 4;
    struct Row {
        bool fill;
        std::uint32_t style;
        int right;
        int bottom;
    };
    // A K-line figure's right band without labels is 50 wide; in fill mode it measures "999.99%". The bottom band
    // has 1 or 3 pixels more than its text.
    const Row rows[] = {
        {false, PainterStyle::RightBand | PainterStyle::BottomBand, 50, bottomFont + 1},
        {true, PainterStyle::RightBand | PainterStyle::BottomBand, scale.TextWidth("999.99%"), bottomFont + 3},
        {false, PainterStyle::BottomBand, 15, bottomFont + 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.right);
        if (figure.TestFigureFlag(FigureFlag::Fill) != row.fill)
            figure.ToggleFigureFlag(FigureFlag::Fill);
        painter.ModifyStyle(row.style, PainterStyle::AllBands);
        painter.SetRect(rect);
        EXPECT_EQ(rect.right - painter.GetPlotRect().right, row.right);
        EXPECT_EQ(rect.bottom - painter.GetPlotRect().bottom, row.bottom);
        EXPECT_EQ(painter.GetBandRect(PainterStyle::RightBand | PainterStyle::BottomBand),
                  (Rect{painter.GetPlotRect().right, 0, 400, 200}));
        EXPECT_EQ(painter.GetBandRect(PainterStyle::BottomBand), (Rect{0, painter.GetPlotRect().bottom, 400, 200}));
        EXPECT_TRUE(painter.GetBandRect(PainterStyle::LeftLabels).IsEmpty());
    }
    // Without a title band, a scale labelled from its top still keeps room for that label.
    ASSERT_FALSE(figure.TestFigureFlag(FigureFlag::Fill));
    painter.ModifyStyle(PainterStyle::FirstLabel, PainterStyle::AllBands);
    painter.SetRect(rect);
    EXPECT_EQ(painter.GetPlotRect().top, SchemeFont(FontId::FigureTitle).Height() + 4);
    EXPECT_EQ(painter.GetInnerRect(), (Rect{1, 1, painter.GetPlotRect().right + 1, painter.GetPlotRect().top - 1}));
}

TEST(HighLowLabels, ALabelByThePlotsRightEdgeMovesLeftOfItByItsWidthAndFive)
{
    TempHome home;
    CQXMinuteFigure figure({}, {});
    CFigurePainter painter(figure);
    painter.ModifyStyle(0, PainterStyle::AllBands);
    painter.SetRect({0, 0, 200, 100});
    painter.SetScale({.bottom = 0, .top = 100, .decimals = 0});
    const int right = painter.GetPlotRect().right;
    const BarPosition bars[] = {{float(right - 3), 0}, {20, 1}};
    const SeriesWindow window{.painter = painter, .bars = bars};
    const MinMaxValue high{0, 50};
    const MinMaxValue low{1, 10};
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    CQXDC dc(&image);
    dc.SelectFont(SchemeFont(FontId::FigureText));
    const QSize size = dc.GetTextExtent("50");
    DrawHighLowLabels(dc, window, &high, nullptr);
    DrawHighLowLabels(dc, window, nullptr, &low);
    const int y = window.Y(50);
    // The high label ends at the edge; the low one stands 5 pixels right of its bar.
    EXPECT_GT(CountPixelsOtherThan(image, Qt::black,
                                   {right - size.width(), y - size.height() / 2, size.width(), size.height()}),
              10);
    EXPECT_EQ(CountPixelsOtherThan(image, Qt::black, {right + 1, 0, 200 - right - 1, 100}), 0);
    const int lowY = window.Y(10);
    EXPECT_GT(CountPixelsOtherThan(image, Qt::black, {25, lowY - size.height() / 2, size.width(), size.height()}), 10);
    EXPECT_EQ(CountPixelsOtherThan(image, Qt::black, {0, lowY - size.height() / 2, 18, size.height()}), 0);
}

TEST(ScatterIcons, PointsLandInsideThePlotAndAFlatRangeCountsAsOne)
{
    TempHome home;
    CQXMinuteFigure figure({}, {});
    CFigurePainter painter(figure);
    painter.ModifyStyle(0, PainterStyle::AllBands);
    painter.SetRect({0, 0, 200, 100});
    painter.SetScale({0, 10});
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        CQXDC dc(&image);
        painter.BeginDraw(dc);
        const ScatterPoint points[] = {{5, 10, SharedIcon::Buy}, {5, kFormulaNoData, SharedIcon::Sell}};
        painter.DrawScatterIcons(points, 5, 5);
        painter.EndDraw();
    }

    // x = (5 - 5) / 1 over the plot, so at its left; y at its top. The point without a value has no mark.
    const QRect mark(0, 0, 16, 16);
    EXPECT_GT(CountPixelsOtherThan(image, Qt::black, mark), 20);
    EXPECT_EQ(CountPixelsOtherThan(image, Qt::black, image.rect()), CountPixelsOtherThan(image, Qt::black, mark));
}

TEST(RightTabFlags, IdsShareOrHaveNoBit)
{
    RightTabFlags flags;
    flags.SetEnabled(40030, true);
    EXPECT_EQ(flags.IsEnabled(40031), -1);
    EXPECT_EQ(flags.Bytes()[0], 0x08);
    flags.SetEnabled(40043, true);
    EXPECT_EQ(flags.Bytes()[1], 0x04);
    flags.SetEnabled(40044, true);
    flags.SetEnabled(40009, true);
    EXPECT_EQ(flags.IsEnabled(40044), 0);
    EXPECT_EQ(flags.Bytes()[1], 0x04);
    flags.SetEnabled(40030, false);
    EXPECT_EQ(flags.IsEnabled(40030), 0);
    // Only the lowest bit of the value counts.
    flags.SetEnabled(40001, 3);
    EXPECT_EQ(flags.IsEnabled(40001), -1);
    flags.SetEnabled(40001, 2);
    EXPECT_EQ(flags.IsEnabled(40001), 0);
}

} // namespace
} // namespace kav

namespace kav {
namespace {

class ChartFigurePainterTest : public testing::Test {
protected:
    ChartFigurePainterTest()
    {
        image.fill(Qt::black);
        painter.ModifyStyle(0, PainterStyle::AllBands);
        painter.SetRect({0, 0, 100, 60});
        painter.BeginDraw(dc);
    }
    ~ChartFigurePainterTest() override { painter.EndDraw(); }
    int Lit() const { return CountPixelsOtherThan(image, Qt::black, image.rect()); }

    TempHome home;
    CQXMinuteFigure figure{{}, {}};
    CChartFigurePainter painter{figure};
    QImage image{100, 60, QImage::Format_RGB32};
    CQXDC dc{&image};
    LineStyle up{.color = 0x0000FF, .penStyle = 0, .penWidth = 1};
    LineStyle down{.color = 0x00FF00, .penStyle = 0, .penWidth = 1};
};

TEST_F(ChartFigurePainterTest, SpacedMarksKeepTheirGap)
{
    int lastX = 100;
    EXPECT_EQ(painter.DrawSpacedMark(105, 20, lastX, 10), 0);
    EXPECT_EQ(lastX, 100);
    EXPECT_EQ(Lit(), 0);
    EXPECT_EQ(painter.DrawSpacedMark(111, 20, lastX, 10), 1) << "off the image, but drawn";
    EXPECT_EQ(lastX, 111);
    lastX = 0;
    EXPECT_EQ(painter.DrawSpacedMark(30, 20, lastX, 10), 1);
    EXPECT_GT(Lit(), 0);
}

TEST_F(ChartFigurePainterTest, FlatRangesAndValuesAtTheMinimumDrawNothing)
{
    const float x[] = {10, 20, 30};
    const std::int32_t values[] = {5, 9, 7};
    painter.DrawScaledCurve(0, x, values, 9, 9, up);
    painter.DrawVolumeBars(x, values, values, 9, 9, up, down);
    EXPECT_EQ(Lit(), 0) << "maximum = minimum";
    const std::int32_t atMinimum[] = {5, 5, 5};
    painter.DrawVolumeBars(x, values, atMinimum, 9, 5, up, down);
    EXPECT_EQ(Lit(), 0);

    // The second bar rises against the first and the third falls: red, red, green.
    const std::int32_t volumes[] = {9, 9, 9};
    painter.DrawVolumeBars(x, values, volumes, 9, 5, up, down);
    const int y = painter.GetPlotRect().bottom - 3;
    EXPECT_EQ(image.pixelColor(10, y), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(20, y), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(30, y), QColor(0, 255, 0));
}

TEST_F(ChartFigurePainterTest, AHiddenLineIsNeitherDrawnNorHit)
{
    painter.SetScale({.bottom = 0, .top = 10, .decimals = 0});
    const BarPosition bars[] = {{20, 0}, {40, 1}, {60, 2}};
    const SeriesWindow window{.painter = painter, .bars = bars, .bodyWidth = 3};
    FormulaLine line;
    const double values[] = {2, 6, 8};
    line.data = FormulaSeries(values);
    line.lineStyle = up;
    line.style = LineShape::Hidden;
    KLineDataSet set;
    painter.DrawValueLine(dc, window, line, set);
    EXPECT_EQ(Lit(), 0);
    const QPoint onLine = window.At(1, 6);
    EXPECT_FALSE(painter.HitTestValueLine(window, line, 3, onLine, 0));
    line.style = 0;
    painter.DrawValueLine(dc, window, line, set);
    EXPECT_GT(Lit(), 0);
    EXPECT_EQ(painter.HitTestValueLine(window, line, 3, onLine, PaintFlag::KeepHighlight), 1);
    EXPECT_FALSE(painter.HasSelectedLine());
    EXPECT_EQ(painter.HitTestValueLine(window, line, 3, onLine, 0), 1);
    EXPECT_EQ(painter.GetSelectedLine(), 3);
    EXPECT_FALSE(painter.HitTestValueLine(window, line, 3, onLine, PaintFlag::Hidden));
}

TEST_F(ChartFigurePainterTest, ACandleIsHitOnItsBodyAndHighlightsTheBars)
{
    painter.SetScale({.bottom = 0, .top = 100, .decimals = 0});
    const BarPosition bars[] = {{50, 0}};
    const SeriesWindow window{.painter = painter, .bars = bars, .bodyWidth = 5};
    KLineDataSet set;
    set.records = {KLineRecord{.date = 20240105, .open = 40, .high = 90, .low = 10, .close = 60}};
    EXPECT_FALSE(painter.HitTestCandles(window, set, window.At(0, 80))) << "the upper wick";
    EXPECT_EQ(painter.HitTestCandles(window, set, window.At(0, 50), PaintFlag::KeepHighlight), 0);
    EXPECT_FALSE(painter.HasSelectedLine());
    EXPECT_EQ(painter.HitTestCandles(window, set, window.At(0, 50)), 0);
    EXPECT_EQ(painter.GetSelectedLine(), CFigurePainter::kBarsLineId);
}

TEST_F(ChartFigurePainterTest, ValuesAndPointsMapThroughTheOriginAndScales)
{
    EXPECT_TRUE(painter.SetValueOrigin(100, 10, 0, 0));
    EXPECT_EQ(painter.ValueToPoint(150, 20), QPoint(0, 0)) << "no scales yet";
    painter.SetValueScales(2, 0.5);
    const Rect plot = painter.GetPlotRect();
    const QPoint point = painter.ValueToPoint(120, 12);
    EXPECT_EQ(point, QPoint(plot.left + 10, plot.bottom - 4));
    EXPECT_EQ(painter.GetCurrentPoint(), point);
    EXPECT_EQ(painter.PointToValue(point), QPointF(120, 12));
    EXPECT_EQ(painter.ValueToPoint(120, 1e6).y(), plot.top + 1) << "kept inside the plot";
}

} // namespace
} // namespace kav
