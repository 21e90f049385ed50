/*
 * Checks how a K-line chart and its figure painter lay out, draw and answer the mouse, and how the
 * right tab flags map ids to bits. The first tests open a whole panel on a page, change files,
 * options or mouse input, and read back bar flags, tips, menus and screenshots. The painter tests
 * put a painter on a bare figure, draw into a small black QImage between BeginDraw and EndDraw,
 * and count or compare pixels. Where bands matter, the style is set before the rectangle, because
 * the expected plot depends on both. Public options are shared between tests, so a test or fixture
 * that changes them puts them back.
 */
#include "chart/figure/draw_tech_kline.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/data/bar_marks.h"
#include "chart/kline/right_tab_flags.h"
#include "chart/painter/bar_styles.h"
#include "chart/painter/chart_figure_painter.h"
#include "chart/painter/figure_painter.h"
#include "chart/painter/figure_title.h"
#include "chart/painter/legend_items.h"
#include "chart/painter/series_window.h"
#include "chart/painter/value_line.h"
#include "chart/tools/line_tools.h"
#include "comm/answer.h"
#include "datastore/info/info_records.h"
#include "drawbase/settings/color_items.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/settings/side_files.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/qx_view.h"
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

// The tests address bars by fixed indexes up to 390, so the count has to stay above that.
constexpr int kBarCount = 400;

// Both ends of the area are included, matching QRect, whose right is left + width - 1: QRect(0, 0,
// 16, 16) covers columns 0 to 15. The area has to lie inside the image, because a pixel outside it
// yields an invalid colour and would count as different. An empty area counts 0.
int CountPixelsOtherThan(const QImage& image, const QColor& colour, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) != colour;
    }
    return count;
}

// Holds one panel with day bars of a sample stock and its K-line figure. A test changes a source
// of marks, such as a file or the hit map, calls Reload, and then looks at the flags or at what
// the page shows.
class FigureExtrasTest : public ChartTest {
protected:
    // The body runs after the members are initialised, so the panel is already open when it is
    // filled.
    FigureExtrasTest() { Reload(); }
    ~FigureExtrasTest() override
    {
        // A destructor's body runs before its members are destroyed, so the panels are released
        // while the sample markets and formulas still exist.
        page.ReleasePanels();
        GetPublicData()->RestoreDefaultOptions();
    }

    // Also serves to pick up changes made during a test: marks on the bars are checked after
    // calling this again. It sets the period back to days, so a test that needs another period
    // must not call it afterwards.
    void Reload()
    {
        panel.SetPeriod(Period::Day);
        panel.GetMainData().MergeRaw(SampleDayBars(kBarCount), false);
        panel.RefreshDataSet();
    }
    // at() throws for an index outside the records, so a wrong index fails the test instead of
    // reading beyond the data. The reference should be taken anew after a Reload, as the tests
    // here do.
    const KLineRecord& Bar(int index) const { return panel.GetMainData().records.at(index); }
    int BarX(int index) const { return TruncateToInt(chart.GetBarXOfRecord(index)); }
    // Earlier tips are cleared first, so the answer can come from this move alone. Without a tip
    // the texts are empty, which is why the negative checks compare titles with EXPECT_NE: they
    // hold for no tip as well as for a tip of another kind.
    DataTipTexts TipAt(QPoint pos)
    {
        page.tips.clear();
        page.MoveTo(pos);
        return page.tips.empty() ? DataTipTexts() : page.tips.back();
    }

    // Members are initialised in the order of their declaration, so the stock record exists before
    // the panel opens on it, and the panel before its figure is looked up. Reordering these lines
    // breaks the set-up.
    SampleMarkets markets;
    SampleFormulas formulas;
    CCutTechAnalysis& panel = page.Open<CCutTechAnalysis>(
        page.GetPageRect(), &page, *GetStockRecord(SampleMarkets::kPufa), CCutTechAnalysis::Options());
    CDrawTechKLine& chart = *panel.FindFigureByName("KLINE");
};

TEST_F(FigureExtrasTest, RightClickOnADrawingOffersItsMenu)
{
    // The factory is set before a drawing tool is selected, so that the drag below creates its
    // line through CreateLineTool.
    const ScopedHook tools(SetLineToolFactory, CreateLineTool);
    page.SelectDrawTool(int(LineToolKind::Segment));
    page.Drag({200, 100}, {400, 200});
    // The new line is deselected, so the right click has to find it by its position.
    chart.SelectLineTool(nullptr);
    panel.ExitCursorMode();

    // (300, 150) is the middle of the segment from (200, 100) to (400, 200), so the click falls on
    // the line itself.
    page.Click({300, 150}, Qt::RightButton);
    ASSERT_EQ(page.menus.size(), 1U);
    const MenuItems& menu = page.menus[0];
    ASSERT_EQ(menu.size(), 4U);
    EXPECT_EQ(menu[0].text, "属性");
    EXPECT_TRUE(menu[0].isDefault);
    EXPECT_TRUE(menu[0].enabled);
    EXPECT_EQ(menu[2].command, Command::DeleteDrawing);
    EXPECT_EQ(menu[3].text, "全部删除");
    // Running the item performs the deletion. The segment is the one drawing there is, so the list
    // must end up empty.
    menu[2].run();
    EXPECT_TRUE(chart.GetLineTools().empty());

    // A press elsewhere drops the selection, and no drawing's menu follows.
    page.SelectDrawTool(int(LineToolKind::Text));
    page.Drag({200, 100}, {260, 120});
    ASSERT_EQ(chart.GetLineTools().size(), 1U);
    // The point lies far outside the text's rectangle, 200 to 260 by 100 to 120. This time the
    // drawing has not been deselected beforehand, so the click itself has to do it.
    page.Click({600, 300}, Qt::RightButton);
    EXPECT_EQ(chart.GetActiveLineTool(), nullptr);
    // The list still holds the menu of the first click, so only a size above 1 means that this
    // click opened one. Another menu is accepted as long as it lacks the entry that deletes all
    // drawings.
    EXPECT_FALSE(page.menus.size() > 1 && FindMenuItem(page.menus.back(), "全部删除"));
}

TEST_F(FigureExtrasTest, MemosOfADayShowInTheirTip)
{
    const std::uint32_t day = Bar(380).date;
    QByteArray file;
    // Each memo is one zero-filled record of fixed size, with the title in GBK from byte 0 and the
    // day as four bytes at offset 195. The replaced ranges are as long as their new contents, so
    // the record keeps its size and the next one starts where the reader expects it.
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
    // The file alone changes nothing on the chart; the bars are loaded again before their memo
    // flag is checked.
    Reload();
    ASSERT_TRUE(Bar(380).flags & kBarMemo);

    // The memo marks answer the cursor in a row 25 pixels above the plot's bottom.
    const int memoRow = chart.GetFigurePlotRect().bottom - 25;
    const DataTipTexts tip = TipAt({BarX(380), memoRow});
    EXPECT_EQ(tip.title, "备忘录提示");
    // Both memos of the day share one tip, numbered in file order, and each line ends with a line
    // break, the last one included.
    EXPECT_EQ(tip.text, "1、看年报\r\n2、等分红\r\n");
    // Bar 370 has no memo, so the same row must not answer there.
    EXPECT_NE(TipAt({BarX(370), memoRow}).title, "备忘录提示");

    // A stock without a memo, or any other mark, has none on its bars.
    ASSERT_TRUE(QFile::remove(path));
    Reload();
    EXPECT_FALSE(Bar(380).flags & (kBarMemo | kBarHasMarks));
    EXPECT_NE(TipAt({BarX(380), memoRow}).title, "备忘录提示");
}

TEST_F(FigureExtrasTest, EachMarkOfADayHangsOnItsBar)
{
    const StockCode code = panel.GetStockInfo()->stockCode;
    const std::uint32_t day = Bar(380).date;
    // This record has no title: the day alone is enough to set the memo flag.
    QByteArray memo(kStockIndexRecordSize, '\0');
    ByteWriter memoDate;
    memoDate.U32(day);
    memo.replace(195, 4, memoDate.Data());
    ASSERT_TRUE(SaveFile(GetStockIndexFilePath(code), memo).Ok());
    // Each hit pairs a date with a bar index. The bar between them in the checks, 371, gets none.
    SetStockHits(code.GetCode(), {{int(Bar(370).date), 370}, {int(day), 380}});
    Reload();

    // Memo and hit are in place before the reload above, while the news arrive later as an answer.
    // The request and the answer carry the panel's owner value and stock, and the record's date
    // leads to bar 380.
    RequestCycle cycle;
    panel.MakeDataRequest(cycle);
    ByteWriter items;
    InfoTitleRecord{.date = qint32(day), .title = "年报"}.Write(items);
    const InfoAnswer info{.request = {.provider = {.keyFormat = "%s盘后资讯路径"}}, .data = items.Data()};
    panel.OnAnswer(Answer(BuildInfoAnswer(
        {.type = RequestType::InfoPath, .requestId = NextRequestId(0), .owner = panel.GetOwnerValue(), .stock = code},
        info)));

    // The mask confines the comparisons to these four bits, so other flags of a bar do not disturb
    // them. Within the mask the match is exact: a mark too many fails like a missing one.
    constexpr std::uint16_t kMarks = kBarInfoItem | kBarMemo | kBarScreeningHint | kBarHasMarks;
    EXPECT_EQ(Bar(380).flags & kMarks, kMarks);
    ASSERT_TRUE(Bar(380).marks);
    // The pointer form of any_cast gives null when the slot is empty or holds another type, so a
    // wrong content fails the ASSERT below instead of throwing.
    const auto* shown = std::any_cast<BarInfoItems>(&Bar(380).marks->info);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->titles, QStringList{"年报"});
    const auto* hit = std::any_cast<ConditionHit>(&Bar(380).marks->seriesEntry);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->bar, 380);
    // With a hit but no memo or news, the bar has the hint's own bit and the general one for
    // marks, and neither of the other two.
    EXPECT_EQ(Bar(370).flags & kMarks, kBarScreeningHint | kBarHasMarks);
    EXPECT_EQ(Bar(371).flags & kMarks, 0);

    // Empties the map filled above, so that the reload finds no hit and bar 370 loses its hint.
    ClearStockHitMap();
    Reload();
    EXPECT_FALSE(Bar(370).flags & kBarScreeningHint);
}

// The link's texts are found by colour, by comparing the pixels near each bar before and after the
// link is saved.
TEST_F(FigureExtrasTest, TheTradingLinkWritesBuyUnderItsFirstDayAndSellOverItsLast)
{
    constexpr int kBuyDay = 380;
    constexpr int kStopDay = 390;
    // Toggled before the first count, so the shots before and after differ by the link and not by
    // the indicators.
    panel.OnCommand(Command::ToggleIndicators);
    // Counts pixels close to the colour in a 30 by 24 window around the bar's low or high. The
    // window starts 8 pixels left of and 12 above that point, so it takes in a short text beside
    // it.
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
                // Each channel may be off by up to 59. For yellow (255, 255, 0) a smoothed pixel
                // of (200, 210, 40) counts, with differences of 55, 45 and 40. Yellow and the
                // green used here are 255 apart in red, so no pixel counts for both.
                count += std::abs(pixel.red() - wanted.red()) < 60 && std::abs(pixel.green() - wanted.green()) < 60 &&
                         std::abs(pixel.blue() - wanted.blue()) < 60;
            }
        }
        return count;
    };
    // Colour numbers hold blue in the high byte and red in the low one: 0x00FFFF is full red and
    // green, hence yellow.
    const Color yellow(0x00FFFF);
    const Color green(0x33FF00);
    // Other parts of the chart may already have such pixels, so the counts before the link serve
    // as a baseline and the texts must add more than 10 to it.
    const int buyBefore = textNear(kBuyDay, true, yellow);
    const int sellBefore = textNear(kStopDay, false, green);

    ASSERT_TRUE(SaveTradeLink(TradeLink{"600000", int(Bar(kBuyDay).date), int(Bar(kStopDay).date)}));
    Reload();
    ASSERT_TRUE(Bar(kBuyDay).flags & kBarTradeLink);
    EXPECT_GT(textNear(kBuyDay, true, yellow), buyBefore + 10);
    EXPECT_GT(textNear(kStopDay, false, green), sellBefore + 10);
    // The buying colour must not show at the last day at all, so the two texts cannot have been
    // swapped or written twice.
    EXPECT_EQ(textNear(kStopDay, false, yellow), 0);

    // A link of another stock is dropped when the chart shows this one.
    ASSERT_TRUE(SaveTradeLink(TradeLink{"600001", int(Bar(kBuyDay).date), 0}));
    Reload();
    EXPECT_FALSE(Bar(kBuyDay).flags & kBarTradeLink);
    // The stored link itself is gone, not merely left out of the drawing.
    EXPECT_FALSE(LoadTradeLink());

    // So is a link of this stock when the chart shows other bars than days.
    ASSERT_TRUE(SaveTradeLink(TradeLink{"600000", int(Bar(kBuyDay).date), 0}));
    // No Reload here, as it would return to day bars. Changing the period must be enough to drop
    // the link.
    panel.SetPeriod(Period::Week);
    EXPECT_FALSE(LoadTradeLink());
}

TEST_F(FigureExtrasTest, NewsOfABarShowInTheTopRow)
{
    // The news are written straight into the loaded record, so no reload may follow before the tip
    // is read. The flags and the marks entry are set together.
    KLineRecord& bar = panel.GetMainData().records.at(385);
    bar.flags |= kBarInfoItem | kBarHasMarks;
    panel.GetMainData().marks.MarksOf(bar).info = BarInfoItems{{" 年报披露 ", "董事会决议"}};
    // The cursor stands at the x of bar 386, and the tip expected is that of bar 385. The row is 5
    // pixels below the plot's top, away from the memo row near the bottom.
    const DataTipTexts tip = TipAt({BarX(386), chart.GetFigurePlotRect().top + 5});
    EXPECT_EQ(tip.title, "盘后信息地雷");
    // The blanks around the first title are trimmed, and unlike the memo tip the last line has no
    // line break.
    EXPECT_EQ(tip.text, "1、年报披露\r\n2、董事会决议");
}

// The preview is drawn by the live figure itself, so its first bar, step, plot and scale are
// recorded beforehand and compared afterwards, together with a full screenshot.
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
        // The block ends the drawing context before the image's pixels are read.
        CQXDC dc(&image);
        used = chart.DrawPreview(dc, 200, {0, 0, 150, 100});
    }
    // The preview uses a scale of its own. Both comparisons are strict, so bar 200 must have room
    // below its low and above its high.
    EXPECT_LT(used.bottom, Bar(200).low);
    EXPECT_GT(used.top, Bar(200).high);
    // The dotted line through the centre bar stands in the middle of the preview.
    int yellow = -1;
    // Scans row 1 and keeps the last yellow column. If there is none, the -1 remains and fails the
    // check below, being 76 away from 75.
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, 1) == QColor(255, 255, 0))
            yellow = x;
    }
    EXPECT_NEAR(yellow, 75, 8);

    EXPECT_EQ(chart.GetFirstVisible(), first);
    // Compared exactly, although it is a float: the old step has to be put back, not worked out
    // again.
    EXPECT_EQ(chart.GetBarStep(), step);
    EXPECT_EQ(chart.GetFigurePlotRect(), plot);
    EXPECT_EQ(chart.GetPainter()->GetScale().bottom, scale.bottom);
    EXPECT_TRUE(page.Shot() == before);
}

TEST_F(FigureExtrasTest, PanModeScrollsTheScaleUpAndDown)
{
    const QPoint start{300, chart.GetFigurePlotRect().top + 100};
    // A left click while the right button is held switches the pan mode. The same gesture leaves
    // it at the end of this test.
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
    // Both ends move by the same amount, so the drag shifts the range without changing its height.
    // Dragging down brings higher values into view, hence the positive shift.
    EXPECT_NEAR(chart.GetAxisMinimum() - low, moved, 1e-6);
    EXPECT_EQ(panel.FindFigureByName("VOL")->GetAxisMinimum(), volumeLow); // another region stays

    // A right drag stretches from the bottom by default: the lower end stays, the upper one moves. Without the
    // option the upper end stays.
    ASSERT_TRUE(HasOption(Option::StretchFromBottom));
    for (const bool fromBottom : {true, false}) {
        GetPublicData()->SetOption(Option::StretchFromBottom, fromBottom);
        // Read anew in each round, since the round before has changed the range. From 10 to 20,
        // say, the first round keeps 10 and raises the 20; the second keeps that new top and
        // raises the 10.
        const double top = chart.GetAxisMaximum();
        const double bottom = chart.GetAxisMinimum();
        page.Drag(start, start + QPoint(0, 40), Qt::RightButton);
        EXPECT_NEAR(fromBottom ? chart.GetAxisMinimum() : chart.GetAxisMaximum(), fromBottom ? bottom : top, 1e-6);
        // The free end rises in both cases, so the same drag widens the range with the option and
        // narrows it without.
        EXPECT_GT(fromBottom ? chart.GetAxisMaximum() : chart.GetAxisMinimum(), fromBottom ? top : bottom);
    }
    GetPublicData()->SetOption(Option::StretchFromBottom, true);

    // Leaving the pan mode takes the window's range again.
    page.Press(start, Qt::RightButton);
    page.Click(start);
    page.Release(start, Qt::RightButton);
    EXPECT_FALSE(panel.TestStyle(PanelStyle::Pan));
    // The maximum is the one from before the first drag, so neither the shift nor the stretches
    // survive the mode.
    EXPECT_DOUBLE_EQ(chart.GetAxisMaximum(), high);
}

TEST(BandIcons, ButtonsStandInTheirOrderAndAnswerTheirBit)
{
    // Declared first and therefore destroyed last, after the figure and the painter.
    TempHome home;
    CQXMinuteFigure figure({}, {});
    CChartFigurePainter painter(figure);
    // The second argument names the bits to remove and the first those to add. Removal comes
    // first, so even with all bits removed the two given here are set.
    painter.ModifyStyle(PainterStyle::LeftScale | PainterStyle::TopBand, ~0U);
    painter.SetRect({0, 0, 400, 200});
    const Rect strip = painter.GetBandIconRect(2);
    EXPECT_EQ(strip.left, 1);
    EXPECT_EQ(strip.Width(), 0);
    EXPECT_EQ(painter.GetBandIconRect(0).right, painter.GetPlotRect().left);

    // 20 pixels to the right of the strip's start lies the second button. Slots go to the buttons
    // present in the mask, so the same point answers RightPanel or Close depending on which
    // follows the indicator menu, and -1 when the menu is the only one.
    const QPoint second{strip.left + 20, strip.top + 2};
    EXPECT_EQ(painter.HitTestBandIcons(second, BandButton::IndicatorMenu | BandButton::RightPanel),
              BandButton::RightPanel);
    EXPECT_EQ(painter.HitTestBandIcons(second, BandButton::IndicatorMenu | BandButton::Close), BandButton::Close);
    EXPECT_EQ(painter.HitTestBandIcons(second, BandButton::IndicatorMenu), -1);
    EXPECT_EQ(painter.HitTestBandIcons({strip.left, strip.top + 1}, BandButton::Block | BandButton::BlockOpen),
              BandButton::Block);

    painter.ModifyStyle(PainterStyle::RightScale, PainterStyle::LeftScale);
    // The rectangle is set again after the style change, before the new plot is read.
    painter.SetRect({0, 0, 400, 200});
    EXPECT_EQ(painter.GetBandIconRect(1).left, painter.GetPlotRect().right);
}

TEST(FigurePainter, BandsFollowTheFigureKindAndCutTheRectangle)
{
    TempHome home;
    CQXMinuteFigure figure({}, {});
    CChartFigurePainter painter(figure);
    const Rect rect{0, 0, 400, 200};
    const Font& scale = SchemeFont(FontId::YAxis);
    const int bottomFont = SchemeFont(FontId::XAxis).Height() + 4;
    // One case: whether the figure is in fill mode, the bands switched on, and the widths expected
    // to be cut off at the right and at the bottom.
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
        // The flag can only be toggled here, so it is flipped just when it differs from the row.
        // The last row leaves fill mode off, which the ASSERT after the loop relies on.
        if (figure.TestFigureFlag(FigureFlag::Fill) != row.fill)
            figure.ToggleFigureFlag(FigureFlag::Fill);
        painter.ModifyStyle(row.style, PainterStyle::AllBands);
        painter.SetRect(rect);
        EXPECT_EQ(rect.right - painter.GetPlotRect().right, row.right);
        EXPECT_EQ(rect.bottom - painter.GetPlotRect().bottom, row.bottom);
        // Asked for together, the two bands give the strip right of the plot down to the lower
        // edge, corner included. The bottom band alone runs over the whole width, and a band that
        // is not switched on is empty.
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
    // Measured in the area above the plot: from 1 pixel inside the rectangle to 1 above the plot's
    // top.
    EXPECT_EQ(painter.GetInnerRect(), (Rect{1, 1, painter.GetPlotRect().right + 1, painter.GetPlotRect().top - 1}));
}

TEST(FigurePainter, StartsWithTheLeftAndRightBandsAndTakesScalesByTheirParts)
{
    TempHome home;
    CQXMinuteFigure figure({}, {});
    CChartFigurePainter painter(figure);
    EXPECT_EQ(painter.GetStyle(), 0x50010U);
    EXPECT_EQ(painter.GetBandWidths(), (BandWidths{66, 0, 50, 0}));
    // Index 3 is the last one with sizes; index 4 gives null.
    EXPECT_EQ(painter.GetBandSizes(3)->first, 23);
    EXPECT_EQ(painter.GetBandSizes(4), nullptr);
    const AxisFrame frame = painter.GetAxisFrame();
    EXPECT_EQ(std::tuple(frame.m_xTicks, frame.m_yTicks, frame.m_xDivisions, frame.m_yDivisions),
              std::tuple(50, 50, 10, 10));
    EXPECT_EQ(std::pair(frame.m_xTicksPerLabel, frame.m_yTicksPerLabel), std::pair(5, 5));

    painter.SetScale(1, 9, 4, 100, 1000, 2, 0);
    // A part given as -1, or as kFormulaNoData for the percent base, keeps its old value. The ends
    // become 2 and 8 while extra 4, base 100, divisor 1000 and decimals 2 stay from the call
    // before.
    painter.SetScale(2, 8, -1, kFormulaNoData, -1, -1, -1);
    EXPECT_EQ(std::tuple(painter.GetScale().bottom, painter.GetScale().top, painter.GetScaleExtra()),
              std::tuple(2.0, 8.0, 4.0));
    EXPECT_EQ(painter.GetScale().percentBase, 100);
    EXPECT_EQ(std::pair(painter.GetScale().divisor, painter.GetScale().decimals), std::pair(1000, 2));
    painter.SetAxisMode(AxisMode::Log10);
    EXPECT_TRUE(painter.IsAxisMode(AxisMode::Log10));
    // A logarithm needs positive ends, so the lower end of -5 is not taken as it is: the scale
    // starts at 5.
    painter.SetScale(-5, 50, -1, -1, -1, -1, -1);
    EXPECT_EQ(painter.GetScale().bottom, 5);

    painter.AddScaleValue(20, false);
    painter.AddScaleValue(80, false);
    EXPECT_EQ(painter.GetScaleValues().size(), 2U);
    // With true the call empties the list, and its own value is not added either.
    painter.AddScaleValue(0, true);
    EXPECT_TRUE(painter.GetScaleValues().empty());
}

TEST(FigurePainter, MapsValuesAndDataAndMeasuresItsFonts)
{
    TempHome home;
    CQXMinuteFigure figure({}, {});
    CChartFigurePainter painter(figure);
    painter.ModifyStyle(0, PainterStyle::AllBands);
    painter.SetRect({0, 0, 200, 100});
    const int n = painter.GetPlotRect().Height();
    // A scale without range maps its value to 0 and one more by the whole height, with a half pixel.
    painter.SetScale({.bottom = 10, .top = 10});
    EXPECT_EQ(painter.ValueToY(10), 0);
    EXPECT_EQ(painter.ValueToY(11), TruncateToInt(n + 0.5));
    // ValueToY gives a distance that grows with the value, starting from 0 at the scale's lower
    // end, and not a pixel row. 25 is half of 0 to 50 and so gives half the plot's height.
    painter.SetScale({.bottom = 0, .top = 50});
    EXPECT_EQ(painter.ValueToY(25), n / 2);

    painter.SetDataRange(0, 0, 100, 100);
    painter.SetRect({0, 0, 0, 100});
    EXPECT_EQ(painter.PointToPixel(50, 50).x(), 0) << "no width, no units per pixel";

    // The time-axis font takes at least 15 pixels, but no more than its band leaves.
    painter.ModifyStyle(PainterStyle::BottomBand, 0);
    painter.UpdateBandWidths(0, 0, 0, 12);
    // The heights are negative, as in a Windows font that is given by character height. Kind 4 is
    // the time-axis font: the 12 pixel band holds it to 7, below its usual minimum of 15.
    EXPECT_EQ(painter.SetFontHeight(4), -7);
    EXPECT_EQ(painter.SetFontHeight(5), -15);
    EXPECT_EQ(painter.SetFontHeight(10), -12);
    const std::pair<int, FontId> fonts[] = {{4, FontId::XAxis},        {5, FontId::YAxis},
                                            {9, FontId::YAxis},        {10, FontId::ScaleFactor},
                                            {11, FontId::FigureTitle}, {7, FontId::FigureText}};
    for (const auto& [kind, font] : fonts)
        EXPECT_EQ(CFigurePainter::GetFont(kind), font) << kind;
}

TEST(FigurePainter, TakingTheCursorRectangleClearsThoseOfTheOtherFigures)
{
    TempHome home;
    // A figure that owns a painter made on itself. The cast in Painter() is valid because the
    // constructor has installed a CChartFigurePainter.
    struct Painted : CQXMinuteFigure {
        Painted() : CQXMinuteFigure({}, {}) { SetPainter(std::make_unique<CChartFigurePainter>(*this)); }
        CFigurePainter& Painter() { return static_cast<CFigurePainter&>(*GetPainterPort()); }
    } first, second, third;
    // Each painter is given all three figures. Through this list a painter reaches the cursor
    // rectangles of the others.
    for (Painted* figure : {&first, &second, &third})
        figure->Painter().SetData({&first, &second, &third}, {});
    second.Painter().SetCursorRect({5, 0, 9, 40}, nullptr, 0);
    third.Painter().SetCursorRect({5, 0, 9, 40}, nullptr, 3);
    ASSERT_TRUE(second.Painter().GetHitRect());
    // The line rectangle is the left edge of the one given, from 5 to 5 without any width.
    EXPECT_EQ(second.Painter().GetCursorLineRect(), (Rect{5, 0, 5, 40}));
    EXPECT_FALSE(third.Painter().GetHitRect()) << "mode 3 leaves the mark";
    third.Painter().SetCursorRect({5, 0, 9, 40}, nullptr, 0);

    first.Painter().SetCursorRect({20, 0, 24, 40}, &third, 0);
    EXPECT_TRUE(first.Painter().GetHitRect());
    EXPECT_FALSE(second.Painter().GetHitRect()) << "taken from the other figures";
    EXPECT_TRUE(third.Painter().GetHitRect()) << "but the one excepted";

    first.Painter().SetCursorRect({22, 0, 26, 40}, nullptr, 1);
    EXPECT_EQ(first.Painter().GetHitRect()->left, 22) << "mode 1 moves a rectangle that is not empty";
    first.Painter().SetCursorRect({1, 1, 2, 2}, nullptr, 2);
    EXPECT_EQ(first.Painter().GetHitRect()->left, 22) << "mode 2 does nothing";
    // Clears both the hit rectangle and the cursor line.
    first.Painter().ResetHitRect();
    EXPECT_FALSE(first.Painter().GetHitRect());
    EXPECT_TRUE(first.Painter().GetCursorLineRect().IsEmpty());
}

TEST(FigurePainter, HelpersTellMissingValuesNearEndsAndPowers)
{
    EXPECT_TRUE(AreIntValuesValid({}));
    // The largest and the smallest 32-bit integer both stand for a missing value, in the integer,
    // double and float checks alike. An empty list counts as valid.
    EXPECT_FALSE(AreIntValuesValid({1, 0x7FFFFFFF}));
    EXPECT_FALSE(AreIntValuesValid({std::numeric_limits<std::int32_t>::min()}));
    EXPECT_FALSE(AreDoubleValuesValid({2.5, -2147483648.0}));
    EXPECT_TRUE(AreValuesValid({1.5F, -3.0F}));
    // A float cannot hold 2147483647; the literal is already rounded to 2147483648, and the check
    // has to recognise that value.
    EXPECT_FALSE(AreValuesValid({2147483647.0F}));
    // A distance of 1 pixel in each direction still counts as near, 2 pixels in one direction do
    // not. Either end will do.
    EXPECT_TRUE(IsNearEndPoint({10, 10}, {50, 50}, {11, 9}));
    EXPECT_FALSE(IsNearEndPoint({10, 10}, {50, 50}, {12, 10}));
    EXPECT_TRUE(IsNearEndPoint({10, 10}, {50, 50}, {49, 51}));
    EXPECT_FLOAT_EQ(IntPowF(2, 10), 1024);
    // A negative exponent gives the reciprocal: 1 / (2 * 2) = 0.25.
    EXPECT_FLOAT_EQ(IntPowF(2, -2), 0.25F);
    EXPECT_FLOAT_EQ(IntPowF(3, 0), 1);

    TempHome home;
    CQXMinuteFigure figure({}, {});
    CChartFigurePainter painter(figure);
    const Rect box{10, 10, 50, 30};
    // The first argument chooses the kind of test. With 0x10 the answer is 2 even for a point
    // outside the box.
    EXPECT_EQ(painter.HitTest(0x10, {0, 0}, box, 0), 2);
    EXPECT_EQ(painter.HitTest(0x84, {50, 30}, box, 0), 1) << "edges count";
    EXPECT_EQ(painter.HitTest(0x84, {51, 30}, box, 0), 0);
    EXPECT_EQ(painter.HitTest(0, {49, 31}, box, 0), 1) << "a line is hit at its ends";
    // (30, 20) is the exact middle of the line from (10, 10) to (50, 30) and still no hit, because
    // this test looks at the ends alone.
    EXPECT_EQ(painter.HitTest(0, {30, 20}, box, 0), 0);
    EXPECT_EQ(painter.HitTest(0x40000, {30, 20}, box, 0), 0) << "no indicator";
}

TEST(HighLowLabels, ALabelByThePlotsRightEdgeMovesLeftOfItByItsWidthAndFive)
{
    TempHome home;
    CQXMinuteFigure figure({}, {});
    CChartFigurePainter painter(figure);
    painter.ModifyStyle(0, PainterStyle::AllBands);
    painter.SetRect({0, 0, 200, 100});
    painter.SetScale({.bottom = 0, .top = 100, .decimals = 0});
    const int right = painter.GetPlotRect().right;
    // The first bar stands 3 pixels from the plot's right edge, so its label has no room beside
    // it. The second, at x 20, has plenty.
    const BarPosition bars[] = {{float(right - 3), 0}, {20, 1}};
    const SeriesWindow window{.painter = painter, .bars = bars};
    const MinMaxValue high{0, 50};
    const MinMaxValue low{1, 10};
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    CQXDC dc(&image);
    // The font is selected before measuring, so the text size fits the label as drawn.
    dc.SelectFont(SchemeFont(FontId::FigureText));
    const QSize size = dc.GetTextExtent("50");
    painter.BeginDraw(dc);
    // A null pointer leaves that label out, so each one is first checked by itself.
    painter.DrawHighLowLabels(window, &high, nullptr);
    painter.DrawHighLowLabels(window, nullptr, &low);
    const int y = window.Y(50);
    // The high label ends at the edge; the low one stands 5 pixels right of its bar.
    EXPECT_GT(CountPixelsOtherThan(image, Qt::black,
                                   {right - size.width(), y - size.height() / 2, size.width(), size.height()}),
              10);
    EXPECT_EQ(CountPixelsOtherThan(image, Qt::black, {right + 1, 0, 200 - right - 1, 100}), 0);
    const int lowY = window.Y(10);
    // 25 is the bar's x of 20 plus 5. The strip up to column 17 must stay black, so nothing is
    // drawn to the left of the bar.
    EXPECT_GT(CountPixelsOtherThan(image, Qt::black, {25, lowY - size.height() / 2, size.width(), size.height()}), 10);
    EXPECT_EQ(CountPixelsOtherThan(image, Qt::black, {0, lowY - size.height() / 2, 18, size.height()}), 0);

    // Drawn together, the low label starts from where the high one was moved to.
    image.fill(Qt::black);
    painter.DrawHighLowLabels(window, &high, &low);
    // Above its leader, the low label's own place by its bar stays dark; it stands under the high one instead.
    const auto aboveLeader = [&](int x) {
        // The window covers just the upper half of the text and stops above the label's middle
        // row, so the leader line running there is not counted.
        return CountPixelsOtherThan(image, Qt::black,
                                    {x, lowY - size.height() / 2, size.width(), size.height() / 2 - 1});
    };
    EXPECT_EQ(aboveLeader(25), 0);
    // The high label begins one text width left of the edge, and the low one another text width
    // further left.
    EXPECT_GT(aboveLeader(right - 2 * size.width()), 5);

    // A figure of another stock over the main chart draws none.
    image.fill(Qt::black);
    figure.AddStyle(FigureStyle::Overlay);
    painter.DrawHighLowLabels(window, &high, &low);
    EXPECT_EQ(CountPixelsOtherThan(image, Qt::black, image.rect()), 0);
    painter.EndDraw();
}

TEST(ScatterIcons, PointsLandInsideThePlotAndAFlatRangeCountsAsOne)
{
    TempHome home;
    CQXMinuteFigure figure({}, {});
    CChartFigurePainter painter(figure);
    painter.ModifyStyle(0, PainterStyle::AllBands);
    painter.SetRect({0, 0, 200, 100});
    painter.SetScale({0, 10});
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        CQXDC dc(&image);
        painter.BeginDraw(dc);
        const ScatterPoint points[] = {{5, 10, SharedIcon::Buy}, {5, kFormulaNoData, SharedIcon::Sell}};
        // A range from 5 to 5 would divide by zero, so its length is taken as 1.
        painter.SetHorzScale(5, 5, -1, -1, -1, -1, -1);
        painter.DrawScatterIcons(points);
        painter.EndDraw();
    }

    // x = (5 - 5) / 1 over the plot, so at its left; y at its top. The point without a value has no mark.
    const QRect mark(0, 0, 16, 16);
    EXPECT_GT(CountPixelsOtherThan(image, Qt::black, mark), 20);
    // Equal counts for the whole image and for the mark's square mean that nothing was drawn
    // outside the square.
    EXPECT_EQ(CountPixelsOtherThan(image, Qt::black, image.rect()), CountPixelsOtherThan(image, Qt::black, mark));

    // The horizontal scale places a point: the middle of 0..10 is the middle of the plot less the mark.
    image.fill(Qt::black);
    {
        CQXDC dc(&image);
        painter.BeginDraw(dc);
        painter.SetHorzScale(0, 10, -1, -1, -1, -1, -1);
        const ScatterPoint middle[] = {{5, 10, SharedIcon::Buy}};
        painter.DrawScatterIcons(middle);
        painter.EndDraw();
    }
    const Rect plot = painter.GetPlotRect();
    // The mark's width is taken off first, so it stays inside the plot at both ends of the range.
    // With a plot 200 wide, the middle is (200 - 16) / 2 = 92 pixels from its left.
    const int x = plot.left + (plot.Width() - 16) / 2;
    const QRect placed(x, plot.top, 16, 16);
    EXPECT_GT(CountPixelsOtherThan(image, Qt::black, placed), 20);
    EXPECT_EQ(CountPixelsOtherThan(image, Qt::black, image.rect()), CountPixelsOtherThan(image, Qt::black, placed));
}

TEST(RightTabFlags, IdsShareOrHaveNoBit)
{
    RightTabFlags flags;
    flags.SetEnabled(40030, true);
    // A set flag reads as -1 and a clear one as 0. Ids 40030 and 40031 share bit 3 of the first
    // byte, so setting one sets the other.
    EXPECT_EQ(flags.IsEnabled(40031), -1);
    EXPECT_EQ(flags.Bytes()[0], 0x08);
    flags.SetEnabled(40043, true);
    EXPECT_EQ(flags.Bytes()[1], 0x04);
    flags.SetEnabled(40044, true);
    // These two ids have no bit: setting them is ignored and the bytes stay as they were.
    flags.SetEnabled(40009, true);
    EXPECT_EQ(flags.IsEnabled(40044), 0);
    EXPECT_EQ(flags.Bytes()[1], 0x04);
    flags.SetEnabled(40030, false);
    EXPECT_EQ(flags.IsEnabled(40030), 0);
    // Only the lowest bit of the value counts.
    flags.SetEnabled(40001, 3);
    EXPECT_EQ(flags.IsEnabled(40001), -1);
    // 2 has its lowest bit clear, so this switches off the flag that 3 switched on above.
    flags.SetEnabled(40001, 2);
    EXPECT_EQ(flags.IsEnabled(40001), 0);
}

TEST(RightTabFlags, EachIdHasItsByteAndBit)
{
    struct Row {
        int id;
        int byte;
        int bit;
    };
    const Row rows[] = {{40001, 0, 0}, {40002, 0, 1}, {40003, 0, 2}, {40030, 0, 3}, {40031, 0, 3},
                        {40004, 0, 4}, {40041, 0, 5}, {40005, 0, 6}, {40006, 0, 7}, {40007, 1, 0},
                        {40008, 1, 1}, {40043, 1, 2}, {40045, 1, 3}, {40042, 1, 4}};
    for (const Row& row : rows) {
        // Fresh flags for each id, and both bytes are compared as a whole, so a stray bit
        // elsewhere fails too.
        RightTabFlags flags;
        flags.SetEnabled(row.id, 1);
        std::array<std::uint8_t, 2> wanted{};
        wanted[row.byte] = std::uint8_t(1U << row.bit);
        EXPECT_EQ(flags.Bytes(), wanted) << row.id;
        EXPECT_EQ(flags.IsEnabled(row.id), -1) << row.id;
        flags.SetEnabled(row.id, 0);
        EXPECT_EQ(flags.IsEnabled(row.id), 0) << row.id;
    }
    // The ids of the range without a bit, its ends included, and ids outside it.
    for (const int id : {40009, 40015, 40029, 40032, 40040, 40044, 40000, 40046, 0}) {
        RightTabFlags flags;
        flags.SetEnabled(id, 1);
        EXPECT_EQ(flags.Bytes(), (std::array<std::uint8_t, 2>{})) << id;
        EXPECT_EQ(flags.IsEnabled(id), 0) << id;
    }
}

// With the view's style set, every id asked for here reads as 1, even one without a bit. The value
// differs from the -1 of a stored flag.
TEST(RightTabFlags, MaximisedRightTabsEnableEveryId)
{
    RightTabFlags flags;
    flags.SetEnabled(40002, 1);
    CQXView view;
    EXPECT_EQ(flags.IsEnabled(40001, &view), 0);
    EXPECT_EQ(flags.IsEnabled(40002, &view), -1);
    view.AddViewStyle(ViewStyle::RightTabsMaximised);
    for (const int id : {40001, 40002, 40009, 40044, 12345})
        EXPECT_EQ(flags.IsEnabled(id, &view), 1) << id;
    // The stored bits are untouched: 0x02 is the bit of 40002 set at the start.
    EXPECT_EQ(flags.Bytes()[0], 0x02);
}

} // namespace
} // namespace kav

namespace kav {
namespace {

// Keeps a painter without bands between BeginDraw and EndDraw for the whole test. The declaration
// order matters: the painter needs its figure and the drawing context its image, and both must
// outlive what uses them.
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
    // 105 is 5 away from the last mark and the gap is 10, so nothing is drawn and lastX stays at
    // 100. At 111 the distance is 11: the mark counts as drawn and lastX moves on.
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
    // The arguments 9 and 9 are the maximum and the minimum. Their difference is what the heights
    // are divided by, so such a range has to be skipped.
    painter.DrawScaledCurve(0, x, values, 9, 9, up);
    painter.DrawVolumeBars(x, values, values, 9, 9, up, down);
    EXPECT_EQ(Lit(), 0) << "maximum = minimum";
    const std::int32_t atMinimum[] = {5, 5, 5};
    painter.DrawVolumeBars(x, values, atMinimum, 9, 5, up, down);
    EXPECT_EQ(Lit(), 0);

    // The second bar rises against the first and the third falls: red, red, green.
    const std::int32_t volumes[] = {9, 9, 9};
    // 9 is the maximum, so all three bars are of full height and a pixel 3 above the plot's bottom
    // lies inside each. The values 5, 9, 7 choose the colours; the first has none before it and
    // takes the rising one.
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
    // A hit answers with the bar's index, here 1. KeepHighlight asks without selecting; the same
    // call without the flag selects the line under the id 3 passed in.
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
    // The body reaches from 40 to 60, so 50 hits it, while 80 lies on the wick between the close
    // and the high of 90.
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
    // Units per pixel. From the origin (100, 10) at the plot's lower left, (120, 12) is 20 / 2 =
    // 10 pixels to the right and 2 / 0.5 = 4 pixels up. PointToValue takes the same way back.
    painter.SetValueScales(2, 0.5);
    const Rect plot = painter.GetPlotRect();
    const QPoint point = painter.ValueToPoint(120, 12);
    EXPECT_EQ(point, QPoint(plot.left + 10, plot.bottom - 4));
    EXPECT_EQ(painter.GetCurrentPoint(), point);
    EXPECT_EQ(painter.PointToValue(point), QPointF(120, 12));
    EXPECT_EQ(painter.ValueToPoint(120, 1e6).y(), plot.top + 1) << "kept inside the plot";
}

TEST_F(ChartFigurePainterTest, LegendEntriesShowTheirValuesUnlessZeroAndStopWhenTheyNoLongerFit)
{
    painter.ModifyStyle(PainterStyle::TopBand, 0);
    // The fixture removed all bands, and the legend row needs the one above the plot. The wider
    // rectangle gives the entries room.
    painter.SetRect({0, 0, 400, 60});
    const Rect plot = painter.GetPlotRect();
    const Font& font = SchemeFont(FontId::FigureTitle);
    // The width an entry's name takes in the row: its text and a gap of 4 pixels.
    const auto name = [&](const QString& text) { return font.TextWidth(text) + 4; };

    // Both entries have the value 0, but only this one shows it, as 0.00. The other is drawn with
    // its name alone.
    const CaptionItem amount{.text = "大单金额分时:", .value = 0, .color = kWhite, .decimals = 2};
    const CaptionItem other{.text = "均价:", .value = 0, .color = kWhite, .decimals = 2};
    const CaptionItem* shown[] = {&amount};
    EXPECT_EQ(painter.DrawLegendItems(shown), plot.left + 1 + name(amount.text) + font.TextWidth("0.00") + 4);
    const CaptionItem* nameOnly[] = {&other};
    EXPECT_EQ(painter.DrawLegendItems(nameOnly), plot.left + 1 + name(other.text));

    // An arrow takes 12 pixels before a value.
    const CaptionItem falling{
        .text = "A:", .value = -1.5, .color = kWhite, .decimals = 1, .flags = CaptionItem::kArrow};
    // The null pointer ends the row: the expected end covers the first entry alone, so the one
    // after it is not drawn.
    EXPECT_EQ(painter.DrawLegendTexts({&falling, nullptr, &amount}),
              plot.left + 1 + name("A:") + 12 + font.TextWidth("-1.5") + 4);

    // The row ends before the first name that would come within 16 pixels of the plot's right edge + 1.
    std::vector<CaptionItem> many(40, other);
    // Points into the vector above, which must not grow while these pointers are in use.
    std::vector<const CaptionItem*> row;
    for (const CaptionItem& item : many)
        row.push_back(&item);
    const int end = painter.DrawLegendItems(row);
    EXPECT_LE(end + name(other.text) + 16, plot.left + plot.Width() + 1 + name(other.text));
    // Together with the check above this pins the end of the row: the last entry drawn had its 16
    // pixels of room, and one more would have gone beyond.
    EXPECT_GT(end + name(other.text) + 16, plot.left + plot.Width() + 1);

    // A value that leaves less than 20 pixels before the edge ends the row of items, but not the row of texts; the
    // hit rectangles of either row end where its drawing does.
    const CaptionItem wide{.text = "B:", .value = 123456.5, .color = kWhite, .decimals = 1};
    const CaptionItem* last[] = {&other, &wide};
    // The plot's edge is put 10 pixels behind the place where the value would end, which is less
    // than the 20 required, so the two kinds of row must differ.
    const int narrowRight = plot.left + 1 + name(other.text) + name(wide.text) + font.TextWidth("123456.5") + 10;
    painter.SetPlacement({0, 0, 400, 60}, {plot.left, plot.top, narrowRight - 1, plot.bottom});
    const std::vector<Rect> items = painter.GetLegendItemRects(last, false);
    const std::vector<Rect> texts = painter.GetLegendItemRects(last, true);
    ASSERT_EQ(items.size(), 2U);
    ASSERT_EQ(texts.size(), 2U);
    EXPECT_EQ(items[1].right, items[1].left + name(wide.text) - 4) << "the name only";
    EXPECT_EQ(texts[1].right, texts[1].left + name(wide.text) + font.TextWidth("123456.5"));
    // The row's end includes the gap of 4 after the name, while the hit rectangle stops at the
    // text.
    EXPECT_EQ(painter.DrawLegendItems(last), items[1].left + name(wide.text));
    EXPECT_EQ(items[0], (Rect{plot.left + 1, 1, plot.left + 1 + name(other.text) - 4, plot.top - 1}));
}

TEST(FigureTitle, TheSelectedTitleFramesTheScaleBandAndTakesTheHitRectangle)
{
    TempHome home;
    ASSERT_FALSE(GetPublicData()->GetImageList().IsEmpty());
    CQXMinuteFigure figure({}, {});
    CChartFigurePainter painter(figure);
    painter.ModifyStyle(PainterStyle::AllBands, 0);
    painter.SetRect({0, 0, 300, 120});
    const Rect plot = painter.GetPlotRect();
    LineProperty property;
    property.name = "MA";
    property.style.color = 0xFFFFFF;
    const Color edge = SchemeColor(ColorId::OuterFrameEdge);
    // Every call draws on a new black image, but with the same painter, so a hit rectangle set
    // between calls is still there in the next one.
    const auto draw = [&](const TitleRequest& request) {
        QImage image(300, 120, QImage::Format_RGB32);
        image.fill(Qt::black);
        CQXDC dc(&image);
        painter.BeginDraw(dc);
        const int end = painter.DrawFigureTitle(request);
        painter.EndDraw();
        return std::pair(image, end);
    };
    // The left band's frame in the outer-frame-edge colour, from the top down to the plot's bottom.
    const bool wasRight = GetPublicData()->HasOption(Option::ScaleOnRight);
    GetPublicData()->SetOption(Option::ScaleOnRight, false);
    const auto [left, end] = draw({.property = &property, .options = TitleRequest::kScaleFrame});
    // Row 60 is half-way down the image and crosses both upright sides of the frame, at x 1 and 2
    // pixels left of the plot.
    EXPECT_EQ(QColor(left.pixel(1, 60)), edge.ToQColor());
    EXPECT_EQ(QColor(left.pixel(plot.left - 2, 60)), edge.ToQColor());
    EXPECT_NE(QColor(left.pixel(1, plot.bottom + 1)), edge.ToQColor());
    EXPECT_EQ(draw({.property = &property}).first.pixel(1, 60), QColor(Qt::black).rgb());
    // On the right with the scale there.
    GetPublicData()->SetOption(Option::ScaleOnRight, true);
    const QImage right = draw({.property = &property, .options = TitleRequest::kScaleFrame}).first;
    EXPECT_EQ(QColor(right.pixel(plot.right + 1, 60)), edge.ToQColor());
    EXPECT_NE(QColor(right.pixel(1, 60)), edge.ToQColor());
    GetPublicData()->SetOption(Option::ScaleOnRight, wasRight);

    // Only a title with lines takes a hit rectangle that is there: from its start - 1 to its end over the band.
    FormulaLine line;
    line.name = "A";
    line.style = FormulaLine::Drawn;
    const FormulaLine lines[] = {line};
    // The title takes over a hit rectangle but needs one to exist, so one is set elsewhere first.
    painter.SetCursorRect({10, 10, 20, 20}, nullptr, 0);
    const int titleEnd = draw({.property = &property, .lines = lines, .start = 5}).second;
    ASSERT_TRUE(painter.GetHitRect());
    EXPECT_EQ(*painter.GetHitRect(), (Rect{plot.left + 5, 1, titleEnd, plot.top - 1}));
    EXPECT_GT(end, plot.left);
}

TEST(LegendArrows, AnEntryShownWithoutItsSignPointsItsArrowTheWayItIsGiven)
{
    TempHome home;
    CQXMinuteFigure figure({}, {});
    CChartFigurePainter painter(figure);
    painter.ModifyStyle(PainterStyle::AllBands, 0);
    painter.SetRect({0, 0, 300, 80});
    const Rect plot = painter.GetPlotRect();
    const int arrowX = plot.left + 1 + SchemeFont(FontId::FigureTitle).TextWidth("A:") + 4 + 4;
    // Cuts out 13 columns around the arrow, from 6 left to 6 right of arrowX. The value's text
    // starts 8 to the right, behind the arrow's 12 pixels, so \"-1.5\" and \"1.5\" do not affect
    // the comparison.
    const QRect arrow(arrowX - 6, 0, 13, plot.top);
    const auto draw = [&](const CaptionItem& item) {
        QImage image(300, 80, QImage::Format_RGB32);
        image.fill(Qt::black);
        CQXDC dc(&image);
        painter.BeginDraw(dc);
        painter.DrawLegendTexts({&item});
        painter.EndDraw();
        return image.copy(arrow);
    };
    const CaptionItem bySign{.text = "A:", .value = -1.5, .color = kWhite, .decimals = 1, .flags = CaptionItem::kArrow};
    CaptionItem unsigned_ = bySign;
    unsigned_.value = 1.5;
    const QImage up = draw(unsigned_);
    // The value stays at 1.5, so the arrow can only have turned because of this field. The result
    // must match the arrow that a negative value gives by itself.
    unsigned_.falling = true;
    const QImage down = draw(unsigned_);
    EXPECT_GT(CountPixelsOtherThan(down, Qt::black, down.rect()), 6);
    EXPECT_EQ(down, draw(bySign));
    EXPECT_NE(down, up);
    unsigned_.falling = false;
    EXPECT_EQ(draw(unsigned_), up);
}

TEST_F(ChartFigurePainterTest, DottedLinesSetEveryStepthPixelWithTheirEnds)
{
    ColorProperty entry{.color = kWhite};
    painter.DrawLine(10, 5, 16, 5, 3, &entry);
    std::vector<int> row;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, 5) != Qt::black)
            row.push_back(x);
    }
    EXPECT_EQ(row, (std::vector<int>{10, 13, 16}));
    EXPECT_EQ(Lit(), 3);

    // Upwards, or without an entry, a dotted line draws nothing; a plain line without one takes the current pen.
    painter.DrawLine(30, 40, 30, 20, 2, &entry);
    painter.DrawLine(40, 20, 40, 40, 2, nullptr);
    EXPECT_EQ(Lit(), 3);
    painter.DrawLine(50, 20, 50, 28, 2, &entry);
    // From 20 to 28 in steps of 2 there are 5 pixels, added to the 3 of the first line.
    EXPECT_EQ(Lit(), 8);
    dc.SelectPen(Pen{Color(0x00FF00)});
    painter.DrawLine(60, 10, 70, 10);
    EXPECT_EQ(Color(image.pixelColor(65, 10)), Color(0x00FF00));
}

TEST_F(ChartFigurePainterTest, OutlinesAndTheMiddleLinePen)
{
    dc.SelectPen(Pen{kWhite});
    painter.DrawBox(10, 10, 20, 30);
    // One point on the corner and one on each of the left, bottom and right sides. Column 20 and
    // row 30 belong to the outline, so the box includes its right and bottom coordinates.
    for (const QPoint corner : {QPoint(10, 10), QPoint(10, 29), QPoint(19, 30), QPoint(20, 15)})
        EXPECT_NE(image.pixelColor(corner), Qt::black) << corner.x() << "," << corner.y();
    EXPECT_EQ(image.pixelColor(15, 20), Qt::black) << "an outline only";

    painter.DrawPenLine(30, 50, 60, 50, 1, 0);
    EXPECT_EQ(Color(image.pixelColor(40, 50)), GetPublicData()->ColorItem(ColorId::TrendMiddleLine).color);
    EXPECT_EQ(dc.GetPen(), Pen{kWhite}) << "the pen is put back";
}

TEST_F(ChartFigurePainterTest, AnchoredTextCentresOnItsPointAndFramesOnRequest)
{
    dc.SelectFont(Font("宋体", 12));
    dc.SetTextColor(kWhite);
    painter.SetTextAlign(TextAnchor::Center, TextAnchor::Middle);
    painter.DrawText(50, 30, 0, "MMM");
    // Starts as a null rectangle. Uniting it with each lit pixel makes it the smallest rectangle
    // around the text.
    QRect lit;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != Qt::black)
                lit |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(lit.isEmpty());
    EXPECT_NEAR(lit.center().x(), 50, 2);
    EXPECT_NEAR(lit.center().y(), 30, 3);

    image.fill(Qt::black);
    painter.SetTextAlign(TextAnchor::Left, TextAnchor::Top);
    painter.DrawText(10, 10, 0, "M", CFigurePainter::kTextBox);
    // The frame's corner lies on the anchor point itself, since the text is aligned to its left
    // and top.
    EXPECT_EQ(Color(image.pixelColor(10, 10)), GetPublicData()->ColorItem(ColorId::FigureBorder).color);
}

} // namespace
} // namespace kav
