#include "chart/starfield/star_field.h"

#include "comm/connection/comm_connection.h"
#include "comm/records/quotes.h"
#include "comm/request_head.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/ini_helpers.h"
#include "grid/columns/column_registry.h"
#include "platform/bytes.h"
#include "platform/gbk.h"
#include "tests/chart/support/request_listener.h"
#include "tests/drawbase/support/chart_page.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QDialog>
#include <QFile>
#include <gtest/gtest.h>

#include <limits>

namespace kav {
namespace {

using Markets = SampleMarkets;

RealTimeEntry Quote(const StockCode& code, int latest)
{
    return {code, {}, QuoteRecord::Of(StockQuoteRecord{.latest = latest, .volume = 1000})};
}

class StarField : public testing::Test {
protected:
    StarField() { RegisterStarFieldPanel(); }
    ~StarField() override { page.ReleasePanels(); }

    CCutStarField& Open()
    {
        EXPECT_TRUE(page.OpenStock({.kind = PageKind::StarField, .stock = Markets::kPufa}));
        page.RelayoutAll();
        return dynamic_cast<CCutStarField&>(*page.GetCurrentPanel());
    }
    static QByteArray Request(CCutStarField& panel)
    {
        RequestCycle cycle;
        cycle.id = 7;
        panel.MakeDataRequest(cycle);
        return cycle.packets.empty() ? QByteArray() : cycle.packets.front();
    }
    void Answer(CCutStarField& panel, const std::vector<RealTimeEntry>& rows)
    {
        const QByteArray request = Request(panel);
        ByteReader in(request);
        const RequestHead head = RequestHead::Read(in);
        const auto asked = ParseQuoteFieldsRequest(request);
        ASSERT_TRUE(asked);
        page.DeliverAnswer({.data = BuildQuoteFieldsAnswer(head, {asked->fieldMask, asked->commonMask, rows})});
    }
    /// Latest price on X, change on Y: both follow the quotes.
    static void UsePriceAxes()
    {
        WriteProfileInt("星空图X", "Current", StarColumn::Latest);
        WriteProfileInt("星空图Y", "Current", 10050);
    }

    TempHome home;
    Markets markets;
    TestChartPage page;
};

TEST_F(StarField, FirstOpeningWritesTheAxisListsAndAsksForTheMarket)
{
    CCutStarField& panel = Open();
    ASSERT_TRUE(panel.GetStockInfo()) << "a panel without a stock asks for nothing";
    // The page's stock is of the category: it is the chosen one, and the page hears of it.
    ASSERT_FALSE(page.panelStocks.empty());
    EXPECT_EQ(page.panelStocks.back(), Markets::kPufa);
    EXPECT_EQ(ReadIniSectionKeys("星空图X", GetAppProfilePath()).size(), 10);
    EXPECT_EQ(ReadIniSectionKeys("星空图Y", GetAppProfilePath()).size(), 10);
    EXPECT_EQ(GetProfileInt("星空图X", "29195"), 11182);
    EXPECT_EQ(GetProfileInt("星空图X", "29196"), 11182);
    EXPECT_EQ(GetProfileInt("星空图Y", "29220"), 10072);

    const QByteArray request = Request(panel);
    ASSERT_EQ(request.size(), 44);
    ByteReader in(request);
    EXPECT_EQ(in.U16(), 0x0202);
    EXPECT_EQ(in.U8(), 7);
    EXPECT_EQ(in.Seek(16).U16(), 3);
    EXPECT_NE(in.Seek(20).U32() & 0x8, 0u);
    EXPECT_EQ(in.Seek(28).U16(), 0x1101);
}

TEST_F(StarField, AxisMenusCheckTheFirstEntryOfEachAxis)
{
    // The default list names 11182 twice: only the first is checked.
    WriteProfileInt("星空图X", "Current", 11182);
    CCutStarField& panel = Open();
    EXPECT_EQ(panel.OnUpdateCommand(nullptr), 0);
    // The axis popups as the page fills them from the profile.
    const auto popup = [](const StarAxisOptions& axis) {
        MenuItems items;
        for (int command = axis.firstCommand; command < axis.firstCommand + 10; ++command)
            items.push_back({.text = QString::number(command), .command = CommandId(command)});
        return items;
    };
    MenuItems menu{SubMenu("选择星空", {{"价盘星空图", 29179}, {"涨盘星空图", 29180}}),
                   SubMenu("选择X轴", popup(kStarAxisX)), SubMenu("选择Y轴", popup(kStarAxisY))};
    panel.PrepareContextMenu(menu);
    const auto checked = [&menu](int command) { return FindMenuItem(menu, command)->checked.value_or(false); };
    EXPECT_TRUE(checked(29195));
    EXPECT_FALSE(checked(29196));
    EXPECT_TRUE(FindMenuItem(menu, 29196)->radio) << "the X entries are one choice";
    // The latest price, on Y, is in no entry of the list: none is checked.
    for (int command = 29211; command <= 29220; ++command)
        EXPECT_FALSE(checked(command)) << command;
    EXPECT_FALSE(checked(29179));

    // 11157 on X and the latest price on Y is the price star field.
    EXPECT_TRUE(panel.OnCommand(29179));
    panel.PrepareContextMenu(menu);
    EXPECT_TRUE(checked(29179));
    EXPECT_FALSE(checked(29180));
    EXPECT_FALSE(checked(29195));
    WriteProfileInt("星空图Y", "29213", StarColumn::Latest);
    panel.PrepareContextMenu(menu);
    EXPECT_TRUE(checked(29213));
    EXPECT_FALSE(FindMenuItem(menu, 29213)->radio);
    EXPECT_TRUE(panel.OnCommand(29180));
    panel.PrepareContextMenu(menu);
    EXPECT_TRUE(checked(29180));
    EXPECT_FALSE(checked(29213));
}

TEST_F(StarField, AnswersKeepDomesticStocksInXOrderAndDropTheRest)
{
    UsePriceAxes();
    CCutStarField& panel = Open();
    // The market holds three stocks: three records are read, whether or not they become stars.
    const StockCode unknown{0x1101, "600999"};
    const struct {
        const char* what;
        std::vector<RealTimeEntry> rows;
        std::vector<StockCode> stars;
    } cases[] = {
        {"all taken",
         {Quote(Markets::kMoutai, 1'750'000), Quote(Markets::kPufa, 9'900), Quote(Markets::kBeer, 61'000)},
         {Markets::kPufa, Markets::kBeer, Markets::kMoutai}},
        {"an index is read and dropped",
         {Quote(Markets::kMoutai, 1'750'000), Quote(Markets::kShanghaiIndex, 3'000'000), Quote(Markets::kPufa, 9'900),
          Quote(Markets::kBeer, 61'000)},
         {Markets::kPufa, Markets::kMoutai}},
        {"another market group", {Quote(Markets::kHongKong, 4'000), Quote(Markets::kBeer, 61'000)}, {Markets::kBeer}},
        {"an unknown code", {Quote(unknown, 5'000), Quote(Markets::kPufa, 9'900)}, {Markets::kPufa}},
        {"fewer records than stocks", {Quote(Markets::kBeer, 61'000)}, {Markets::kBeer}},
    };
    for (const auto& each : cases) {
        Answer(panel, each.rows);
        std::vector<StockCode> stars;
        for (const StarItem& star : panel.GetStarItems())
            stars.push_back(star.stock->stockCode);
        EXPECT_EQ(stars, each.stars) << each.what;
    }
    Answer(panel, {Quote(Markets::kMoutai, 1'750'000), Quote(Markets::kPufa, 9'900), Quote(Markets::kBeer, 61'000)});
    const std::span<const StarItem> stars = panel.GetStarItems();
    ASSERT_EQ(stars.size(), 3);
    EXPECT_EQ(stars[0].trend, 1);
    EXPECT_EQ(stars[1].trend, 0);
    // The answer before had no Pufa and chose its first star: that stock stays the selected star.
    EXPECT_TRUE(stars[1].IsSelected());
    EXPECT_EQ(GetStarIconIndex(stars[0]), 92);
    EXPECT_EQ(GetStarIconIndex(stars[1]), 94);

    // A cut answer changes nothing.
    const QByteArray request = Request(panel);
    ByteReader in(request);
    const RequestHead head = RequestHead::Read(in);
    const QByteArray whole = BuildQuoteFieldsAnswer(head, {0x8, 0, {Quote(Markets::kPufa, 1)}});
    page.DeliverAnswer({.data = whole.chopped(2)});
    EXPECT_EQ(panel.GetStarItems().size(), 3);
}

// On paper the star field stands on white, inside its frame and around it, as the other charts do.
TEST_F(StarField, OnPaperTheFieldStandsOnWhite)
{
    CCutStarField& panel = Open();
    const QRect area = panel.GetFigure()->GetRect().ToQRect();
    const QColor background = SchemeColor(ColorId::Background).ToQColor();
    ASSERT_GT(CountPixels(page.Shot(), background, area), area.width() * area.height() / 2);
    ASSERT_TRUE(CreatePrintSubstitutes());
    const QImage paper = page.PaperShot();
    DestroyPrintSubstitutes();
    EXPECT_EQ(CountPixels(paper, background, area), 0);
    EXPECT_GT(CountPixels(paper, Qt::white, area), area.width() * area.height() / 2);
}

TEST_F(StarField, ClicksKeysAndPushesFindTheStars)
{
    UsePriceAxes();
    CCutStarField& panel = Open();
    const CDrawTStarField& figure = *panel.GetFigure();
    // Without stars every bound is 0.
    EXPECT_EQ(figure.GetRanges().xMax, 0);
    EXPECT_EQ(figure.GetRanges().yMax, 0);
    Answer(panel, {Quote(Markets::kPufa, 9'900), Quote(Markets::kBeer, 61'000), Quote(Markets::kMoutai, 1'750'000)});
    const auto where = [&](int index) {
        return *StarToPoint(panel.GetStarItems()[std::size_t(index)], figure.GetRanges(), figure.GetPlotRect());
    };
    // The ranges of a part of the stars: a pair of equal ends gives that star's own values, not widened.
    EXPECT_EQ(figure.ComputeRanges(0, 3).xMax, figure.GetRanges().xMax);
    EXPECT_EQ(figure.ComputeRanges(2, 1).xMax, figure.GetRanges().xMax);
    const StarRanges moutai = figure.ComputeRanges(2, 2);
    EXPECT_EQ(moutai.xMin, 1'750);
    EXPECT_EQ(moutai.xMax, 1'750);
    EXPECT_EQ(figure.ComputeRanges(2, 3).xMax - figure.ComputeRanges(2, 3).xMin, 1) << "one star, widened";
    EXPECT_LT(figure.ComputeRanges(0, 2).xMax, moutai.xMin);
    // Each star is drawn as its icon, away from the background.
    const QImage shot = page.Shot("star_field");
    for (int index = 0; index < 3; ++index)
        EXPECT_NE(Color(shot.pixelColor(where(index))), SchemeColor(ColorId::Background)) << index;
    // The plot's frame is the outer frame edge of the chart figures, not a figure border.
    ASSERT_NE(SchemeColor(ColorId::OuterFrameEdge), SchemeColor(ColorId::FigureBorder));
    const Rect plot = figure.GetPlotRect();
    EXPECT_EQ(Color(shot.pixelColor(plot.left, plot.Center().y())), SchemeColor(ColorId::OuterFrameEdge));
    EXPECT_EQ(Color(shot.pixelColor(plot.Center().x(), plot.top)), SchemeColor(ColorId::OuterFrameEdge));
    EXPECT_NE(Color(shot.pixelColor(plot.left, plot.top)), SchemeColor(ColorId::OuterFrameEdge)) << "a rounded corner";
    page.Click(where(2));
    EXPECT_EQ(panel.GetStockInfo()->stockCode, Markets::kMoutai);
    // The kept picture of the stars is painted anew: the chosen star now wears its ring.
    // Off the crosshair's lines, where the ring runs.
    const QRect mark(where(2) + QPoint(3, 3), QSize(4, 4));
    EXPECT_NE(page.Shot().copy(mark), shot.copy(mark));
    EXPECT_EQ(page.panelStocks.back(), Markets::kMoutai);

    // A push moves the beer past the others without a new sort; it is still found where it is drawn.
    const std::vector pushed{Quote(Markets::kBeer, 1'760'000)};
    page.DeliverAnswer({.data = BuildRealTimeAnswer({.type = RequestType::CodeList, .stock = Markets::kBeer}, pushed)});
    EXPECT_EQ(panel.GetStarItems()[1].stock->stockCode, Markets::kBeer);
    page.Click(where(1));
    EXPECT_EQ(panel.GetStockInfo()->stockCode, Markets::kBeer);

    // Enter picks at the crosshair; Shift+arrow moves it 80 pixels, within the plot.
    // The page's stock changed elsewhere picks its star.
    panel.OnStockChanged(*GetStockRecord(Markets::kPufa));
    EXPECT_TRUE(panel.GetStarItems()[0].IsSelected());
    EXPECT_FALSE(panel.GetStarItems()[1].IsSelected());

    page.Click(where(0));
    panel.OnStockChanged(*GetStockRecord(Markets::kMoutai));
    EXPECT_TRUE(page.Type(Qt::Key_Return));
    EXPECT_EQ(panel.GetStockInfo()->stockCode, Markets::kPufa) << "Enter picks the star under the crosshair";
    const QPoint before = panel.GetCrosshair();
    page.Type(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(panel.GetCrosshair(), before + QPoint(80, 0));
    for (int step = 0; step < 20; ++step)
        page.Type(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(panel.GetCrosshair().x(), figure.GetPlotRect().right - 8);

    // The crosshair's values stand in the margins: X below the plot, Y left of it, and X turns left at the right edge.
    const CHoverTip* xLabel = panel.GetTipBox(CCutBase::TipBox::A);
    const CHoverTip* yLabel = panel.GetTipBox(CCutBase::TipBox::B);
    ASSERT_TRUE(xLabel && yLabel);
    const auto [x, y] = figure.PointToValues(panel.GetCrosshair());
    EXPECT_TRUE(xLabel->IsShown());
    EXPECT_EQ(xLabel->GetText(), QString::number(x, 'f', 2));
    EXPECT_EQ(yLabel->GetText(), QString::number(y, 'f', 2));
    EXPECT_GE(xLabel->GetRect().top, figure.GetPlotRect().bottom);
    EXPECT_EQ(xLabel->GetRect().right, panel.GetCrosshair().x());
    EXPECT_TRUE(xLabel->TestStyle(TipStyle::AlignRight));
    EXPECT_LE(yLabel->GetRect().right, figure.GetPlotRect().left);
    page.Type(Qt::Key_Home);
    EXPECT_EQ(xLabel->GetRect().left, panel.GetCrosshair().x());
    EXPECT_FALSE(xLabel->TestStyle(TipStyle::AlignRight));

    // New stars bring new scales: the labels follow them at once.
    Answer(panel, {Quote(Markets::kPufa, 5'000), Quote(Markets::kMoutai, 2'500'000)});
    const auto [newX, newY] = figure.PointToValues(panel.GetCrosshair());
    EXPECT_EQ(xLabel->GetText(), QString::number(newX, 'f', 2));
    EXPECT_EQ(yLabel->GetText(), QString::number(newY, 'f', 2));
    EXPECT_NE(xLabel->GetText(), QString::number(x, 'f', 2));
}

/// The pixels of a colour within the rectangle of the picture.
int PixelsOf(const QImage& shot, const Rect& area, Color color)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            count += Color(shot.pixelColor(x, y)) == color;
    }
    return count;
}

TEST_F(StarField, TheFrameFollowsItsColourAndTheLegendEndsAtTheFirstEntryThatDoesNotFit)
{
    CCutStarField& panel = Open();
    CDrawTStarField& figure = *panel.GetFigure();
    const Rect plot = figure.GetPlotRect();
    page.Shot();
    // A new colour of the frame is painted at once, though neither the stars nor the size changed.
    ColorProperty& edge = *GetPublicData()->GetColorItem(ColorId::OuterFrameEdge);
    const Color before = edge.color;
    edge.color = Color(0x00123456);
    // As after a change of the colour scheme: the page paints its parts again.
    page.InvalidateObject(&panel);
    const QImage recoloured = page.Shot();
    edge.color = before;
    EXPECT_EQ(Color(recoloured.pixelColor(plot.left, plot.Center().y())), Color(0x00123456));

    // The star count follows the category's name in the row along the top of the plot; a name too long for the
    // row leaves out the count too.
    ASSERT_NE(SchemeColor(ColorId::FixedText), SchemeColor(ColorId::NameText));
    ASSERT_NE(SchemeColor(ColorId::FixedText), SchemeColor(ColorId::FigureTopTitle));
    const Rect row{plot.left + 1, plot.top + 1, plot.right - 1, plot.top + 2 + SchemeFont(FontId::FixedText).Height()};
    for (const bool tooLong : {false, true}) {
        SCOPED_TRACE(tooLong ? "long name" : "short name");
        figure.SetTitle(tooLong ? QString(200, u'长') : QString("沪深A股"));
        page.InvalidateObject(&panel);
        EXPECT_EQ(PixelsOf(page.Shot(), row, SchemeColor(ColorId::FixedText)) > 0, !tooLong);
    }
}

TEST_F(StarField, TheLegendDropsOnlyTheBlanksAfterTheCategoryName)
{
    CCutStarField& panel = Open();
    CDrawTStarField& figure = *panel.GetFigure();
    const Rect plot = figure.GetPlotRect();
    // The name in a colour of its own, apart from the row's first entry.
    ColorProperty& nameColor = *GetPublicData()->GetColorItem(ColorId::NameText);
    const struct Restore {
        ColorProperty& item;
        Color color;
        ~Restore() { item.color = color; }
    } restore{nameColor, nameColor.color};
    nameColor.color = Color(0x00123456);
    ASSERT_NE(SchemeColor(ColorId::FigureTopTitle), Color(0x00123456));
    ASSERT_NE(SchemeColor(ColorId::FixedText), Color(0x00123456));
    const Rect row{plot.left + 1, plot.top + 1, plot.right - 1, plot.top + 2 + SchemeFont(FontId::FixedText).Height()};
    // The first column of the row that holds a pixel of the colour, per title.
    const auto firstColumn = [&](const QString& title, ColorId color) {
        figure.SetTitle(title);
        page.InvalidateObject(&panel);
        const QImage shot = page.Shot();
        for (int x = row.left; x < row.right; ++x) {
            if (PixelsOf(shot, {x, row.top, x + 1, row.bottom}, SchemeColor(color)) > 0)
                return x;
        }
        return -1;
    };
    const int name = firstColumn("沪深A股", ColorId::NameText);
    const int count = firstColumn("沪深A股", ColorId::FixedText);
    ASSERT_GE(name, 0);
    ASSERT_GT(count, name);
    // Blanks after the name take no room before the star count; blanks before it stay.
    EXPECT_EQ(firstColumn("沪深A股   ", ColorId::FixedText), count);
    EXPECT_GT(firstColumn("  沪深A股", ColorId::NameText), name);
}

TEST_F(StarField, PointerMovesTheCrosshairAndKeysStartFromIt)
{
    UsePriceAxes();
    CCutStarField& panel = Open();
    Answer(panel, {Quote(Markets::kPufa, 9'900), Quote(Markets::kMoutai, 1'750'000)});
    const CDrawTStarField& figure = *panel.GetFigure();
    const Rect plot = figure.GetPlotRect();
    const Rect inner = plot.Deflated(8, 8);
    // Without a crosshair an arrow starts from (-1, -1) and is kept within the plot less 8 pixels.
    EXPECT_EQ(panel.GetCrosshair(), QPoint(-1, -1));
    EXPECT_TRUE(page.Type(Qt::Key_Right));
    EXPECT_EQ(panel.GetCrosshair(), QPoint(inner.left, inner.top));
    // Home and End move along X alone.
    EXPECT_TRUE(page.Type(Qt::Key_End));
    EXPECT_EQ(panel.GetCrosshair(), QPoint(inner.right, inner.top));

    // The crosshair follows the pointer; in the margin the labels tell the values of the clamped point.
    const QPoint over = plot.Center();
    page.MoveTo(over);
    EXPECT_EQ(panel.GetCrosshair(), over);
    const QPoint margin(plot.left - 20, plot.Center().y());
    page.MoveTo(margin);
    EXPECT_EQ(panel.GetCrosshair(), margin);
    const CHoverTip* xLabel = panel.GetTipBox(CCutBase::TipBox::A);
    ASSERT_TRUE(xLabel);
    EXPECT_TRUE(xLabel->IsShown());
    EXPECT_EQ(xLabel->GetText(), QString::number(figure.GetRanges().xMin, 'f', 2));
    ASSERT_FALSE(page.tips.empty());
    EXPECT_EQ(page.tips.back().title, "星空图");
    EXPECT_TRUE(page.tips.back().text.isEmpty()) << "no stars outside the plot: the view hides its tip";
}

TEST_F(StarField, StockNoticeSelectsAndAPanelWithoutStockStillAsks)
{
    UsePriceAxes();
    CCutStarField& panel = Open();
    Answer(panel, {Quote(Markets::kPufa, 9'900), Quote(Markets::kBeer, 61'000), Quote(Markets::kMoutai, 1'750'000)});
    const StockRecord& beer = *GetStockRecord(Markets::kBeer);
    EXPECT_FALSE(panel.OnStockNotify(nullptr, 12, &beer));
    EXPECT_FALSE(panel.GetStarItems()[1].IsSelected());
    EXPECT_TRUE(panel.OnStockNotify(nullptr, 13, &beer));
    EXPECT_TRUE(panel.GetStarItems()[1].IsSelected());
    EXPECT_EQ(panel.GetStockInfo()->stockCode, Markets::kBeer);
    const StockRecord& pingan = *GetStockRecord(Markets::kPingan);
    EXPECT_TRUE(panel.OnStockNotify(nullptr, 13, &pingan)) << "a stock without a star is answered too";

    // A unit that has a view but no stock of its own asks for its category all the same.
    LinkedRequestListener listener(page);
    CCutStarField bare(Rect{0, 0, 400, 300}, &page);
    ASSERT_FALSE(bare.GetStockInfo());
    bare.RequestData();
    EXPECT_EQ(listener.asked, 1);
}

TEST_F(StarField, AxisChoiceIsKeptAndExportWritesAscendingX)
{
    UsePriceAxes();
    CCutStarField& panel = Open();
    const QString path = home.Path("stars.txt");
    {
        // The star field's own message box, headed with its name.
        test::ModalAnswerer user;
        user.Do<QDialog>([](QDialog& box) {
            EXPECT_EQ(box.windowTitle(), "星空图");
            box.accept();
        });
        EXPECT_EQ(panel.Export(path, ExportKind(0)), ExportResult::Failed);
        EXPECT_EQ(user.Texts(), QStringList{"没有任何星空图数据"});
    }
    EXPECT_FALSE(QFile::exists(path));

    Answer(panel, {Quote(Markets::kMoutai, 1'750'000), Quote(Markets::kPufa, 9'900)});
    {
        // A file that cannot be written is reported, with the error icon.
        test::ModalAnswerer user;
        user.Do<QDialog>([](QDialog& box) {
            EXPECT_EQ(box.windowTitle(), "星空图");
            box.accept();
        });
        EXPECT_EQ(panel.Export(home.Path("missing/stars.txt"), ExportKind(0)), ExportResult::Failed);
        ASSERT_EQ(user.Texts().size(), 1);
        EXPECT_TRUE(user.Texts().front().contains("stars.txt"));
    }
    EXPECT_EQ(panel.Export(path, ExportKind(0)), ExportResult::Done);
    const QString text = FromGbk(home.Read("stars.txt"));
    EXPECT_TRUE(text.startsWith("标    题:星空图数据文本导出文件\r\n"));
    EXPECT_TRUE(text.contains("横轴(X) :现价\r\n纵轴(Y) :涨跌\r\n"));
    EXPECT_LT(text.indexOf("600000\t浦发银行\t9.90"), text.indexOf("600519\t贵州茅台\t1750.00"));

    // A new choice of axes keeps the chosen star, also once the stars come again.
    panel.SelectStar(GetStockRecord(Markets::kMoutai), nullptr);
    EXPECT_TRUE(panel.OnCommand(29180));
    EXPECT_EQ(panel.GetStockInfo()->stockCode, Markets::kMoutai);
    Answer(panel, {Quote(Markets::kPufa, 9'900), Quote(Markets::kMoutai, 1'750'000)});
    EXPECT_TRUE(std::ranges::find_if(panel.GetStarItems(), &StarItem::IsSelected)->stock->stockCode ==
                Markets::kMoutai);
    EXPECT_EQ(GetProfileInt("星空图X", "Current"), StarColumn::FloatAShares);
    EXPECT_EQ(GetProfileInt("星空图Y", "Current"), StarColumn::ChangePercent);
    EXPECT_TRUE(panel.OnCommand(29193));
    EXPECT_EQ(panel.GetAxisColumns().first, 11173);
    EXPECT_EQ(GetProfileInt("星空图X", "Current"), 11173);
    // Released panels leave the view without its host, which the page gives it again.
    page.ReleasePanels();
    page.SetMainHost(&page.host);
    CCutStarField& reopened = Open();
    EXPECT_EQ(reopened.GetAxisColumns(), std::pair(11173, int(StarColumn::ChangePercent)));
}

TEST(StarItems, AxesAreNamedAsTheReportColumnsThatTheirMenusOffer)
{
    const struct {
        int column;
        bool xAxis;
        const char* title;
    } cases[] = {
        {10057, false, "涨幅%"},       {10053, false, "最高"}, // a column beyond the default lists
        {11155, false, "B股"},         {11155, true, "流通盘(万股)"},
        {11157, true, "流通盘(万股)"}, {11181, true, "股东权益"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(StarAxisTitle(c.column, c.xAxis), c.title);
        EXPECT_EQ(StarColumnName(c.column), GetColumnName(ColumnId(c.column)));
    }
}

TEST(StarItems, RangesSearchAndRequestsHoldAtTheirEdges)
{
    constexpr double kNoData = std::numeric_limits<std::int32_t>::max();
    const std::vector<StarItem> items{{.x = 5, .y = 1}, {.x = 5, .y = kNoData}, {.x = 5, .y = 3}};
    const StarRanges ranges = ComputeStarRanges(items, 10049, 10049, 2);
    EXPECT_EQ(ranges.xMin, 5);
    EXPECT_EQ(ranges.xMax, 6);
    EXPECT_EQ(ranges.yMax, 3);
    EXPECT_FALSE(StarToPoint(items[1], ranges, {0, 0, 100, 100}));
    EXPECT_EQ(StarToPoint(items[0], ranges, {0, 0, 100, 100})->x(), 8);

    // A plot without width finds nothing; a star on the change column's edge is found by the edge rule and
    // again where it stands.
    EXPECT_TRUE(FindStarsNear(items, ranges, {0, 0, 0, 100}, 5, 1, 10049, 10049).empty());
    const std::vector<StarItem> edge{{.x = 11.1, .y = 2}, {.x = 0, .y = 4}, {.x = 15, .y = 2}};
    const StarRanges clamped = ComputeStarRanges(edge, StarColumn::ChangePercent, 10049, 2);
    EXPECT_EQ(clamped.xMax, 11.1);
    EXPECT_EQ(FindStarsNear(edge, clamped, {0, 0, 200, 200}, 11.1, 2, StarColumn::ChangePercent, 10049),
              (std::vector<int>{0, 0, 2}));
    // Two stars at one distance from the point: the first in X order.
    const std::vector<StarItem> pair{{.x = 4, .y = 1}, {.x = 6, .y = 1}};
    EXPECT_EQ(NearestStar(pair, std::vector<int>{0, 1}, 5, 1), 0);

    PageParam block{.kind = PageKind::StarField, .flags = 0x8200};
    block.SetKeyText("银行");
    EXPECT_EQ(BuildStarFieldRequest(block, 1, 2, {}, 8, 0, {}).size(), 468);
    PageParam list{.kind = PageKind::StarField, .flags = 0x8300};
    EXPECT_TRUE(BuildStarFieldRequest(list, 1, 2, {}, 8, 0, {}).isEmpty());
    const StockCode codes[] = {Markets::kPufa, Markets::kBeer};
    EXPECT_EQ(BuildStarFieldRequest(list, 1, 2, {}, 8, 0, codes).size(), 8 * 2 + 44);
    PageParam all{.kind = PageKind::StarField, .flags = 0x8100, .stock = {0x1141, ""}};
    const QByteArray market = BuildStarFieldRequest(all, 1, 2, {}, 8, 0, {});
    ByteReader in(market);
    EXPECT_EQ(in.Seek(28).U16(), 0x1301);
}

} // namespace
} // namespace kav
