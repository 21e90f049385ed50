/*
 * Drives chart panels, figures, drawing tools, groups, tips and lists through a test page, with
 * mouse and key events or direct calls, and reads back rectangles, cursors, pixels and sent
 * commands. The ChartObjects fixture opens one panel of two figures with a split bar between them;
 * the small classes derived for it record what they are told, so tests can count draws, layouts
 * and answers. Many expected numbers rest on the page being 800 by 600 and the bar standing at row
 * 400. The tests of series scans, buttons and line geometry need no page and work on plain values
 * or an off-screen image.
 */
#include "chart/objects/cut_base.h"
#include "chart/objects/draw_list.h"
#include "chart/objects/figure_button.h"
#include "chart/objects/figure_group.h"
#include "chart/objects/hover_tip.h"
#include "chart/objects/minute_figure.h"
#include "chart/objects/series_scan.h"
#include "chart/painter/chart_figure_painter.h"
#include "chart/painter/figure_title.h"
#include "chart/tools/line_geometry.h"
#include "comm/answer.h"
#include "comm/connection/comm_connection.h"
#include "datastore/store_paths.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/codes/market_info.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/gui/image_strip.h"
#include "platform/paths.h"
#include "platform/scoped_hook.h"
#include "tests/chart/support/chart_fixture.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"
#include "uikit/tabs/cool_tab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <bit>
#include <limits>

namespace kav {
namespace {

// The stock that the panel holds from its construction. Its code also names the drawings file that
// a test below reads and cuts short.
const StockRecord kStock{.stockCode = {0x1101, "600000"}, .name = "浦发银行"};

/// Eleven evenly spread points on a scale from 0 to 100; it keeps the drags it is told of.
struct Figure : CQXMinuteFigure {
    Figure() : CQXMinuteFigure({}, {})
    {
        m_figureFlags = FigureFlag::KLine;
        m_dataCount = m_visibleCount = 11;
        m_maxValue = 100;
    }
    void RecalAxisScalePos() override
    {
        // Positions are appended, so a second layout without clearing would leave those of the old
        // rectangle in front.
        m_bars.clear();
        // With left 100 and width 102 the step is (102 - 2) / 10 = 10, so the bars stand at 100,
        // 110 and so on to 200.
        for (int index = 0; index < m_dataCount; ++index)
            m_bars.push_back({m_drawingRect.left + index * (m_drawingRect.Width() - 2) / 10.0f, index});
        m_columnPositions.clear();
        // Runs one past the last visible column, so that the right edge has a position too: from
        // left 100 the twelfth one is 100 + 11 * 10.5 = 215.5.
        for (int column = 0; column <= m_visibleCount; ++column)
            m_columnPositions.push_back(m_drawingRect.left + column * 10.5f);
    }
    void SetScale(double minimum, double maximum)
    {
        m_minValue = minimum;
        m_maxValue = maximum;
    }
    // The whole drawing rectangle is the plot, so the pixel arithmetic in the tests has no margins
    // to take off.
    Rect GetFigurePlotRect() const override { return m_drawingRect; }
    void Draw(CQXDC& dc, CQXView*) override
    {
        // Counts the draws of the figure itself; drawing a tip or a button over the chart must
        // leave it alone. The coloured frame gives the tests a pixel by which to tell where the
        // figure was drawn.
        ++draws;
        dc.FrameRect(m_rect, Rgb(128, 0, 0));
    }
    // TrackMouse follows the press from here; what becomes of it shows in drags or in range.
    bool OnRButtonDown(const MouseEvent& event, CQXView*) override { return TrackMouse(event.button, event.pos); }
    bool DragScroll(Qt::MouseButton, QPoint, QPoint, ZoomKind kind) override
    {
        drags.push_back(kind);
        return true;
    }
    bool OnRangeSelected(QPoint from, QPoint to, ZoomKind) override
    {
        range = Rect::Between(from, to);
        return true;
    }

    // Lets a test see that one delivered answer reaches a figure once, and not both through the
    // view and through its panel.
    void OnData(const CommEvent&, CQXView*) override { ++answers; }

    int draws = 0;
    int answers = 0;
    std::vector<ZoomKind> drags;
    Rect range;
};

/// Two figures, one above the other.
struct Panel : CCutBase {
    // The member initialisers below run before this body, so both figures and the bar exist here.
    // The bar is linked to its figures by their ids, not by pointers.
    Panel() : CCutBase({}, nullptr)
    {
        EnableTipBoxes();
        SetStockInfo(kStock);
        upper->SetFixedId(FixedId::MainFigure, DragMode::Both);
        bar->SetFirstLink(upper->GetId());
        bar->SetSecondLink(lower->GetId());
    }
    bool SetLayoutRect(const Rect& rect, CQXView* view) override
    {
        // Counted before anything can return, so calls that the base class settles count as well.
        ++layouts;
        // Where the base class has dealt with the rectangle, the division below must not overwrite
        // its result.
        if (CCutBase::SetLayoutRect(rect, view))
            return true;
        // Both figures first get the whole rectangle; Recalc then cuts them at the bar, so the bar
        // has to be placed before it. With the bar at rows 400 to 401 the upper figure ends at 400
        // and the lower one starts at 401.
        for (CQXDrawObj* figure : GetFigures())
            figure->SetRect(rect);
        bar->SetRect({rect.left, 400, rect.right, 401});
        Recalc();
        return true;
    }
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override
    {
        // Handles, their moves and right presses that reach the panel go to the upper figure
        // whatever their place.
        return upper->HitTestHandle(pos, view, mode);
    }
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override { upper->MoveHandleTo(handle, pos, view); }
    bool OnRButtonDown(const MouseEvent& event, CQXView* view) override { return upper->OnRButtonDown(event, view); }
    bool OnLButtonUp(const MouseEvent& event, CQXView*) override { return GetButtons().OnLButtonUp(event.pos); }
    void DrawOverlay(CQXDC& dc, CQXView*) override
    {
        // Drawing is also what gives a button its place: the tests click at {710, 10}, which lies
        // inside this one.
        GetButtons().DrawAt(0, dc, Rect::At({700, 2}, kFigureButtonSize));
    }

    using CCutBase::SetAttachedTableOptions;

    int layouts = 0;
    // The panel owns the figures and these are plain pointers, so one that was removed from the
    // panel must not be used again. The order of declaration is the order of the children: upper
    // is child 0, lower child 1.
    Figure* upper = AddFigure(std::make_unique<Figure>());
    Figure* lower = AddFigure(std::make_unique<Figure>());
    CFigureSplitBar* bar = AddSplitBar(std::make_unique<CFigureSplitBar>(Rect{}, nullptr, this));
};

/// Keeps what it was built for and what it was last asked to show.
struct Table : AttachedTable {
    void BuildRows(CQXView*, std::uint32_t builtFor) override { kind = builtFor; }
    void ShowValues(const QStringList& values, CQXView*) override { shown = values; }
    std::uint32_t kind = 0;
    QStringList shown;
};

/// Resized by its handles; carried whole by a negative one, from where it was last pressed. An arrow or a text keeps
/// its size and is carried whole by any handle.
struct Tool : CLineTool {
    using CLineTool::CLineTool;
    void SetDisplayName(const QString& text) override { SetName(text); }
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override
    {
        // Each hit test notes the rectangle and the point of the press. A move is then worked out
        // from that start and not from the last step, so repeated moves do not add up.
        grip = {m_rect, pos};
        return CLineTool::HitTestHandle(pos, view, mode);
    }
    void MoveHandleTo(int handle, QPoint pos, CQXView* view) override
    {
        // Lets a test see which handle the figure passes on, even for the kinds that are carried
        // whole by any of them.
        lastHandle = handle;
        const bool keepsSize = GetKind() == LineToolKind::UpArrow || GetKind() == LineToolKind::DownArrow ||
                               GetKind() == LineToolKind::Text;
        if (handle < 0 || keepsSize)
            MoveRect(grip.first.Translated(pos - grip.second), view);
        else
            CLineTool::MoveHandleTo(handle, pos, view);
    }
    std::pair<Rect, QPoint> grip;
    int lastHandle = 0;
};

// Opens the panel anew for each test. The factory hook is declared before the panel, so it is in
// place when the panel opens, and it lasts as long as the fixture.
class ChartObjects : public ChartTest {
protected:
    const ScopedHook<LineToolFactory> tools{
        SetLineToolFactory,
        [](LineToolKind kind, const Rect& rect, CQXMinuteFigure&) { return std::make_unique<Tool>(kind, rect); }};
    Panel& panel = page.Open<Panel>();
};

TEST_F(ChartObjects, ASplitBarStopsTenPixelsFromTheFarEdges)
{
    // The bar is caught on its own row only: the figures beside it have the rows around it.
    page.MoveTo({300, 400});
    EXPECT_EQ(page.cursor().shape(), Qt::SplitVCursor);
    for (const int y : {300, 402}) {
        page.MoveTo({300, y});
        EXPECT_EQ(page.cursor().shape(), Qt::ArrowCursor) << y;
    }

    // Far above the page the bar stops at row 10: the upper figure keeps 0 to 10 and the lower one
    // takes 11 to 600.
    page.Drag({300, 400}, {500, -50});
    EXPECT_EQ(panel.upper->GetRect(), (Rect{0, 0, 800, 10}));
    EXPECT_EQ(panel.lower->GetRect(), (Rect{0, 11, 800, 600}));
    page.Press({300, 10});
    page.MoveTo({300, 900});
    // Escape ends the drag but does not put the bar back: it stays at 590, ten short of the bottom
    // at 600.
    page.Type(Qt::Key_Escape);
    EXPECT_EQ(panel.upper->GetRect().bottom, 590);
}

TEST_F(ChartObjects, ZoomTogglesAndSurvivesTheLossOfItsFigure)
{
    // Compared again once the zoom is undone. Vectors compare item by item, so the order of the
    // objects has to come back as well as the objects.
    const std::vector<CQXBase*> registered = page.GetDrawList().Objects();
    panel.ToggleZoom(panel.lower);
    EXPECT_EQ(panel.lower->GetRect(), page.GetPageRect());
    EXPECT_FALSE(panel.upper->IsVisible());
    // Each figure takes an answer once: the shown one from the view, the one that the zoom hides from its panel.
    page.DeliverAnswer({});
    EXPECT_EQ(panel.lower->answers, 1);
    EXPECT_EQ(panel.upper->answers, 1);
    // Hidden while registered, a figure still hears from the view.
    panel.lower->AddStyle(ObjectStyle::Hidden);
    page.DeliverAnswer({});
    EXPECT_EQ(panel.lower->answers, 2);
    panel.lower->RemoveStyle(ObjectStyle::Hidden);
    panel.ToggleZoom(panel.lower);
    EXPECT_EQ(panel.lower->GetRect().top, 401);
    EXPECT_EQ(page.GetDrawList().Objects(), registered);

    // Showing all shows also what was hidden before.
    panel.upper->AddStyle(ObjectStyle::Hidden);
    // With null there is no figure to single out, and all of them are shown.
    panel.HideOthers(nullptr);
    EXPECT_TRUE(panel.upper->IsVisible());

    // Taken while the figure still exists; after its removal the id is all that can be asked for.
    const std::int32_t id = panel.lower->GetId();
    CQXFigureGroup group({}, &page, &panel);
    group.AddMemberId(id, true);
    panel.ToggleZoom(panel.lower);
    panel.RemoveFigure(panel.lower);
    ProcessEvents();
    EXPECT_FALSE(panel.IsZoomed());
    EXPECT_TRUE(panel.upper->IsVisible());
    EXPECT_EQ(panel.FindFigureById(id), nullptr);
    // The group was told of the figure by id and finds its members through the panel, so a removed
    // figure gives null and not a stale pointer.
    EXPECT_EQ(group.GetFirstMember(), nullptr);
}

TEST_F(ChartObjects, TheAttachedTableIsBuiltAgainForANewKindOrNewOptions)
{
    const ScopedHook<AttachedTableFactory> tables{SetAttachedTableFactory, [] { return std::make_unique<Table>(); }};
    const auto shown = [&](const QStringList& values, std::uint32_t kind) {
        // The cast holds because the hooked factory makes nothing but Table objects. Null passes
        // through it unchanged, and the tests assert on that before they use a table.
        return static_cast<Table*>(panel.ShowAttachedTable(values, kind, &page));
    };
    Table* first = shown({"1"}, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, 1U);
    EXPECT_EQ(first->shown, QStringList{"1"});
    EXPECT_TRUE(page.GetDrawList().Contains(first));
    EXPECT_EQ(shown({"2"}, 1), first) << "the same kind and options keep the table";
    EXPECT_EQ(shown({"3"}, 0), first) << "no kind asks for no other table";

    // The kind stays 1 in the next call, so the changed options alone are what calls for another
    // table.
    panel.SetAttachedTableOptions(0x8);
    Table* second = shown({"4"}, 1);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->shown, QStringList{"4"});
    Table* third = shown({"5"}, 2);
    ASSERT_TRUE(third);
    EXPECT_NE(third, second);
    EXPECT_EQ(third->kind, 2U);
    EXPECT_EQ(panel.GetAttachedTable(), third);
}

TEST_F(ChartObjects, TheFiguresAreLaidOutAgainOnlyWhereATableComesOrGoes)
{
    // As a crosshair moves, values are shown again and again; the figures make room for a table that is made and
    // take back the place of one that goes, and are left as they are where there is none to make.
    const auto layoutsFor = [&](std::uint32_t kind) {
        // Takes the difference, since opening the page has already laid the panel out.
        const int before = panel.layouts;
        panel.ShowAttachedTable({"1"}, kind, &page);
        return panel.layouts - before;
    };
    EXPECT_EQ(layoutsFor(1), 0) << "without a maker of tables";
    EXPECT_EQ(layoutsFor(1), 0);
    const ScopedHook<AttachedTableFactory> tables{SetAttachedTableFactory, [] { return std::make_unique<Table>(); }};
    EXPECT_EQ(layoutsFor(0), 0) << "no kind makes no table";
    EXPECT_EQ(layoutsFor(1), 1) << "a table made";
    EXPECT_EQ(layoutsFor(1), 0);
    // The table in place no longer fits the options and kind 0 asks for no new one. The old table
    // goes, which costs the one layout counted here.
    panel.SetAttachedTableOptions(0x8);
    EXPECT_EQ(layoutsFor(0), 1) << "a table gone";
    EXPECT_EQ(panel.GetAttachedTable(), nullptr);
}

TEST_F(ChartObjects, AGroupGivesItsMembersOneRectangle)
{
    CQXFigureGroup group({}, &page, &panel);
    group.AddMemberId(panel.lower->GetId(), true);
    group.AddMemberId(panel.upper->GetId(), false);
    // Joining gives the upper figure the rectangle of the member already there, the lower one's
    // {0, 401, 800, 600}.
    EXPECT_EQ(panel.upper->GetRect(), (Rect{0, 401, 800, 600}));
    panel.AddChild(group);
    // The figures come in the order in which they joined the group, whichever of them is asked
    // about.
    EXPECT_EQ(GetRegionFigures(panel.upper), (std::vector<CQXMinuteFigure*>{panel.lower, panel.upper}));
    panel.upper->AddStyle(FigureStyle::Overlay);
    group.MoveOverlaysToFront();
    // In front means later in the list: objects are drawn over those before them, so with the
    // upper figure moved on, the lower one now heads the list.
    EXPECT_EQ(page.GetDrawList().Objects().front(), panel.lower);
}

TEST_F(ChartObjects, ATitleAfterAnotherOfItsGroupShowsTheImageOfItsIndicatorsKind)
{
    CQXFigureGroup group({}, &page, &panel);
    group.AddMemberId(panel.lower->GetId(), true);
    group.AddMemberId(panel.upper->GetId(), false);
    panel.AddChild(group);
    // The painter works on the upper figure, the second member of the group, which is why its
    // title has an image at all.
    CChartFigurePainter painter(*panel.upper);
    painter.ModifyStyle(PainterStyle::AllBands, 0);
    painter.SetRect({0, 0, 400, 100});
    LineProperty property;
    property.name = "T";
    property.SetFlag(LineProperty::HideParams);
    const ImageStrip& images = GetPublicData()->GetImageList();
    ASSERT_FALSE(images.IsEmpty());
    // The image stands one pixel right of the plot's left edge and is 16 by 16. The comparison
    // cuts out this cell alone, so the title's text does not matter.
    const QRect cell(painter.GetPlotRect().left + 1, 0, 16, 16);
    const auto drawn = [&](std::uint32_t state) {
        QImage image(400, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        CQXDC dc(&image);
        painter.BeginDraw(dc);
        painter.DrawFigureTitle({.property = &property, .state = state});
        painter.EndDraw();
        return image.copy(cell);
    };
    // Draws the same icon straight from the strip onto black, as a reference to compare pixel by
    // pixel.
    const auto image = [&](int index) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::black);
        CQXDC dc(&image);
        images.Draw(dc, index, {0, 0});
        return image;
    };
    const std::pair<std::uint32_t, int> rows[] = {{0x1, SharedIcon::Indicator},
                                                  {TitleRequest::kCondition, SharedIcon::Condition},
                                                  {TitleRequest::kSystem, SharedIcon::Buy},
                                                  {TitleRequest::kColorRule, SharedIcon::ColorKLine}};
    for (const auto& [state, icon] : rows)
        EXPECT_EQ(drawn(state), image(icon)) << state;
    // A figure tied to another stock shows its own image whatever the kind.
    panel.upper->AddStyle(FigureStyle::Overlay);
    EXPECT_EQ(drawn(TitleRequest::kSystem), image(SharedIcon::LinkedFigure));
    // The first figure of its group has no images: its name takes the image's place.
    const auto end = [&] {
        QImage image(400, 100, QImage::Format_RGB32);
        CQXDC dc(&image);
        painter.BeginDraw(dc);
        const int x = painter.DrawFigureTitle({.property = &property});
        painter.EndDraw();
        return x;
    };
    const int withImage = end();
    // With the lower figure gone the upper one comes first in the group. Its title loses the image
    // and ends 16 pixels sooner, the width of one image.
    group.RemoveMemberId(panel.lower->GetId(), false);
    EXPECT_EQ(end(), withImage - 16);
    EXPECT_NE(drawn(0), image(SharedIcon::LinkedFigure));
}

TEST_F(ChartObjects, AGroupAnswersNoMemberOutsideItsList)
{
    CQXFigureGroup group({}, &page, &panel);
    EXPECT_EQ(group.GetFirstMember(), nullptr);
    EXPECT_EQ(group.GetLastMember(), nullptr);
    group.AddMemberId(panel.lower->GetId(), true);
    EXPECT_EQ(group.GetMember(0), panel.lower);
    // Indexes run from 0 to MemberCount() - 1; one below and one past the end both give null.
    EXPECT_EQ(group.GetMember(-1), nullptr);
    EXPECT_EQ(group.GetMember(group.MemberCount()), nullptr);
}

TEST_F(ChartObjects, AGroupTogglesDisplayFlag8OfEveryMember)
{
    CQXFigureGroup group({}, &page, &panel);
    group.AddMemberId(panel.lower->GetId(), true);
    group.AddMemberId(panel.upper->GetId(), false);
    group.ToggleMemberFlag8();
    // Both members start without the flag. Set is tested with "and", cleared below with "or", so
    // one member left behind fails either check.
    EXPECT_TRUE(panel.lower->TestFigureFlag(8) && panel.upper->TestFigureFlag(8));
    group.ToggleMemberFlag8();
    EXPECT_FALSE(panel.lower->TestFigureFlag(8) || panel.upper->TestFigureFlag(8));
}

TEST_F(ChartObjects, APanelStoresItsStock)
{
    ArchiveWriter out;
    panel.Serialize(out);
    CCutBase loaded;
    ArchiveReader in(out.Data());
    loaded.Deserialize(in);
    // Being at the end shows that reading took exactly the bytes that were written, neither fewer
    // nor more.
    EXPECT_TRUE(in.Ok() && in.AtEnd());
    ASSERT_TRUE(loaded.GetStockInfo());
    EXPECT_EQ(loaded.GetStockInfo()->name, kStock.name);
    // The loaded panel already holds another stock, and a record with a different code does not
    // replace it.
    EXPECT_FALSE(loaded.ChangeStock({.stockCode = {0x1101, "600004"}}));
}

TEST_F(ChartObjects, APanelLoadedFromAPageFileTakesTheStockAsTheCodeTableHasItToday)
{
    SampleMarkets markets;
    const StockRecord today = *GetStockRecord(SampleMarkets::kPufa);
    // The page was saved on an earlier day, with that day's previous close.
    StockRecord earlier = today;
    // Any other value than today's would do: the load has to show whether the file's record or the
    // table's was taken.
    earlier.prevClose = today.prevClose * 3 / 2;
    CCutBase saved;
    saved.SetStockInfo(earlier);
    ArchiveWriter out;
    saved.Serialize(out);

    CCutBase loaded;
    ArchiveReader in(out.Data());
    loaded.Deserialize(in);
    ASSERT_TRUE(loaded.GetStockInfo());
    EXPECT_EQ(*loaded.GetStockInfo(), today);

    // A stock that the market no longer lists keeps what the file holds.
    earlier.stockCode = {0x1101, "600999"};
    saved.SetStockInfo(earlier);
    ArchiveWriter gone;
    saved.Serialize(gone);
    ArchiveReader again(gone.Data());
    // Read into the panel that was loaded before, so the second load also has to replace the stock
    // of the first.
    loaded.Deserialize(again);
    ASSERT_TRUE(loaded.GetStockInfo());
    EXPECT_EQ(*loaded.GetStockInfo(), earlier);
}

TEST_F(ChartObjects, TipsAndButtonsNeverRedrawTheChart)
{
    panel.GetButtons().AddButton(&page, 29856, kDarkButton, "分时走势", kWhite);
    // The button has not been drawn yet and so has no place: this click sends nothing. The
    // screenshot then places it, and the second click accounts for the single command expected at
    // the end.
    page.Click({710, 10});
    page.Shot();
    panel.upper->draws = 0;
    CHoverTip& tip = *panel.GetTipBox(CCutBase::TipBox::B);
    tip.SetText("12.34");
    tip.MoveRect({0, 395, 60, 400}, &page);
    // The tip stands above the rectangle it was given: its box ends at 395, that rectangle's top.
    EXPECT_EQ(tip.GetBox().bottom, 395);
    page.Click({710, 10});
    ProcessEvents();
    // The tip's middle is compared with a bare spot of the chart, to prove that the tip was
    // painted while the figure's draw count stayed at zero.
    EXPECT_NE(page.Shot("chart_objects").pixelColor(tip.GetBox().Center()), page.Shot().pixelColor(100, 100));
    EXPECT_EQ(panel.upper->draws, 0);
    EXPECT_EQ(page.commands, std::vector{29856});
}

TEST_F(ChartObjects, AnObjectPutWhereItWasIsDrawnAgainAndOneMovedIsDrawnAtBothPlaces)
{
    // The upper figure frames its rectangle; it goes to two places inside the lower one, and stays at the second.
    const Rect first{100, 450, 300, 500};
    const Rect second{400, 520, 600, 580};
    // Both places have to lie inside the lower figure; otherwise the pixel left behind would say
    // nothing about the lower figure's drawing.
    for (const Rect& place : {first, second})
        ASSERT_TRUE(panel.lower->GetRect().Contains(place.Center()));
    const QColor frame = Rgb(128, 0, 0).ToQColor();
    panel.upper->MoveRect(first, &page);
    // A point on the left edge, ten rows below the corner, is part of the figure's frame and of
    // nothing else at that place.
    EXPECT_EQ(page.Shot().pixelColor(first.left, first.top + 10), frame);
    panel.upper->MoveRect(second, &page);
    const QImage moved = page.Shot();
    EXPECT_NE(moved.pixelColor(first.left, first.top + 10), frame) << "the place it left is drawn again";
    EXPECT_EQ(moved.pixelColor(second.left, second.top + 10), frame) << "the new place";
    panel.upper->draws = 0;
    panel.upper->MoveRect(second, &page);
    page.Shot();
    EXPECT_EQ(panel.upper->draws, 1) << "the same place is drawn again";
}

TEST_F(ChartObjects, ATipIsFilledRowByRowFromOrangeToBrown)
{
    CHoverTip& tip = *panel.GetTipBox(CCutBase::TipBox::B);
    // Blanks give the box a width but no lit glyphs, so the column sampled below shows nothing but
    // the fill.
    tip.SetText("      ");
    tip.MoveRect({0, 300, 200, 400}, &page);
    tip.Show(true);
    const Rect box = tip.GetBox();
    ASSERT_GT(box.Height(), 4);
    // The box is the text's own extent.
    EXPECT_EQ(box.Width(), SchemeFont(FontId::FloatingWindow).TextWidth("      "));
    const QImage shot = page.Shot("tip_rows");
    // The middle column stays clear of the rounded corners.
    const int x = box.left + box.Width() / 2;
    for (int row = 0; row < box.Height(); ++row) {
        // The division is done on whole numbers for each row. In a box 20 rows high, row 10 has
        // red 171 - 410 / 20 = 151 and green 100 - 470 / 20 = 77. The last row stops short of 130
        // and 53.
        const QColor expected(171 - 41 * row / box.Height(), 100 - 47 * row / box.Height(), 0);
        EXPECT_EQ(shot.pixelColor(x, box.top + row), expected) << row;
    }
}

TEST_F(ChartObjects, ATipLooksTheSameWhereverItStandsAndHoweverItIsClipped)
{
    CHoverTip& tip = *panel.GetTipBox(CCutBase::TipBox::B);
    tip.Show(true);
    // A background of every colour, so that nothing of the box's corners can hide.
    QImage background(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
    }
    // The box filled row by row under a clip of its rounded shape, and its text over it.
    const auto expected = [&](QImage image, const QRegion& clip) {
        QPainter painter(&image);
        if (!clip.isEmpty())
            painter.setClipRegion(clip);
        const Rect box = tip.GetBox();
        QPainterPath shape;
        shape.addRoundedRect(box.ToQRect(), box.Height() / 4.0, box.Height() / 4.0);
        // The rounded shape is intersected with the clip set before. Replacing that clip would let
        // the box out of the pieces the caller allows.
        painter.setClipPath(shape, Qt::IntersectClip);
        for (int row = 0; row < box.Height(); ++row) {
            const QColor colour(171 - 41 * row / box.Height(), 100 - 47 * row / box.Height(), 0);
            painter.fillRect(box.left, box.top + row, box.Width(), 1, colour);
        }
        // Without a clip from the caller the text is drawn unclipped. With one, clipping simply
        // stays on, the rounded shape included.
        painter.setClipping(!clip.isEmpty());
        CQXDC dc(painter);
        dc.SelectFont(SchemeFont(FontId::FloatingWindow));
        dc.SetTextColor(kWhite);
        dc.SetBkMode(BackgroundMode::Transparent);
        dc.DrawText(tip.GetText(), box, TextFlag::WordBreak | TextFlag::Center);
        return image;
    };
    const auto drawn = [&](QImage image, const QRegion& clip) {
        QPainter painter(&image);
        if (!clip.isEmpty())
            painter.setClipRegion(clip);
        CQXDC dc(painter);
        tip.DrawOverlay(dc, &page);
        return image;
    };
    // A clip of several rectangles: a band over the top, a narrow column down the image and a thin
    // band lower down. It cuts the boxes in the middle of rows and of columns.
    const QRegion pieces = QRegion(0, 0, 300, 40) + QRegion(37, 0, 9, 200) + QRegion(0, 121, 300, 7);
    int compared = 0;
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage under = background.convertToFormat(format);
        for (const QString& text : {"12.34", "2024/01/05,五", "8"}) {
            tip.SetText(text);
            for (const QPoint at : {QPoint(0, 0), QPoint(31, 17), QPoint(118, 111), QPoint(40, 3)}) {
                tip.MoveRect(Rect::At(at, {150, 80}), &page);
                ASSERT_GT(tip.GetBox().Height(), 4);
                for (const QRegion& clip : {QRegion(), QRegion(20, 10, 120, 100), pieces}) {
                    EXPECT_EQ(drawn(under, clip), expected(under, clip)) << text.toStdString() << " at " << at.x();
                    ++compared;
                }
            }
        }
    }
    // 2 formats, 3 texts, 4 places and 3 clips make 72, so no loop was left out unnoticed.
    EXPECT_EQ(compared, 72);
    // On a screen of two pixels to the unit the box is filled as it always was.
    QImage fine = background.scaled(600, 400);
    // The 600 by 400 pixels now stand for 300 by 200 units, so the tip keeps its coordinates and
    // each unit covers two pixels each way.
    fine.setDevicePixelRatio(2);
    EXPECT_EQ(drawn(fine, {}), expected(fine, {}));
}

TEST_F(ChartObjects, ADelayedTipComesAfterARestAndGoesByItself)
{
    CHoverTip tip;
    auto orphan = std::make_unique<CHoverTip>();
    auto closed = std::make_unique<TestChartPage>();
    CHoverTip outlivesItsPage;
    QElapsedTimer clock;
    clock.start();
    // Three tips start their delay together: one that stays, one that is destroyed before it is
    // due, and one whose page is destroyed while the tip lives on.
    for (CHoverTip* delayed : {&tip, orphan.get(), &outlivesItsPage}) {
        delayed->AddStyle(TipStyle::Delayed);
        delayed->MoveRect({0, 0, 100, 50}, delayed == &tip ? &page : closed.get());
    }
    // Both go before the first wait runs any events. A delay that still reached the lost tip or
    // the lost page would then work on a destroyed object.
    orphan.reset();
    closed.reset();
    EXPECT_FALSE(tip.IsVisible());
    ASSERT_TRUE(WaitFor([&] { return tip.IsVisible(); }));
    EXPECT_GE(clock.elapsed(), 370);
    ASSERT_TRUE(WaitFor([&] { return !tip.IsVisible(); }));
    // The clock is not started again, so this limit covers the delay before the tip came as well
    // as the time it was shown.
    EXPECT_GE(clock.elapsed(), 3200);
}

TEST_F(ChartObjects, PixelsMapToDataAndBack)
{
    Figure& figure = *panel.upper;
    // The bars stand at 100 + 10 * index and the columns at 100 + 10.5 * index. The scale of 0 to
    // 100 covers 200 rows, so row 50 is the value 100 - 50 / 2 = 75.
    figure.SetRect({100, 0, 202, 200});
    EXPECT_EQ(figure.PointToIndex({135, 50}, false), 3);
    EXPECT_EQ(figure.PointToIndex({135, 50}, true), 4);
    EXPECT_EQ(figure.PointToIndex({95, 50}, false), -1);
    EXPECT_EQ(figure.PointToIndexValue({135, 50}).value, 75);
    EXPECT_EQ(figure.IndexValueToPoint({3, 75}), QPoint(135, 50));
    // Position 168 is 2 pixels from bar 7 at 170 and 8 pixels from bar 6 at 160.
    EXPECT_EQ(figure.FindMarkAt(figure.GetBarPositions(), 10, {168, 50}), 7);
    // The two indexes may come in either order: from 5 to 3 gives a rectangle with its left before
    // its right.
    EXPECT_EQ(figure.GetIndexRangeRect(5, 3), (Rect{119, 0, 151, 200}));
    // The eleven bars have the indexes 0 to 10, so 11 has no position and gives -1.
    EXPECT_EQ(figure.GetBarX(11), -1);
    // The grid line at the visible count is the right edge.
    EXPECT_EQ(figure.GetGridValueAt(11), 215);
    EXPECT_EQ(figure.GetGridValueAt(12), -1);
    EXPECT_EQ(figure.GetGridValueAt(-1), -1);

    figure.SetRows(4, false);
    EXPECT_EQ(figure.GetRowHeight(), 50);
    // Without rows there is nothing to divide the height by, and the row height of 200 / 4 = 50
    // stays from before.
    figure.SetRows(0, true);
    EXPECT_EQ(figure.GetRowHeight(), 50);
    EXPECT_EQ(figure.GetRowCount(), 0);

    // A scale without extent cannot place any value, not even its own 40, and the point {-1, -1}
    // says so.
    figure.SetScale(40, 40);
    EXPECT_EQ(figure.IndexValueToPoint({3, 40}), QPoint(-1, -1));
}

TEST_F(ChartObjects, ARightDragMarksARangeAndARightClickOpensTheMenu)
{
    page.Drag({500, 100}, {200, 900}, Qt::RightButton);
    // The range runs from its left end to its right one, so {200, 399} comes first and the top is
    // greater than the bottom. Row 900 lies below the plot and is cut to 399.
    EXPECT_EQ(panel.upper->range, (Rect{200, 399, 500, 100}));
    EXPECT_EQ(page.contextMenuRequests, 0);
    page.Click({500, 100}, Qt::RightButton);
    // A right press that is let go where it was made opens the menu; the drag before it did not.
    EXPECT_EQ(page.contextMenuRequests, 1);
}

TEST_F(ChartObjects, BothButtonsSwitchPanMode)
{
    // Presses the left button while the right one is held down, then lets the right one go. The
    // same gesture turns pan mode on and off again.
    const auto bothButtons = [&] {
        page.Press({300, 100}, Qt::RightButton);
        page.Click({300, 100});
        page.Release({300, 100}, Qt::RightButton);
    };
    bothButtons();
    // No drawing tool can be chosen in pan mode.
    EXPECT_FALSE(page.SelectDrawTool(30084));
    page.Drag({300, 100}, {340, 100}, Qt::RightButton);
    bothButtons();
    using enum ZoomKind;
    // The gestures with both buttons give the first and the last entry. The right drag between
    // them stretches the chart, where outside pan mode it would mark a range.
    EXPECT_EQ(panel.upper->drags, (std::vector{EnterPan, BeginStretch, Stretch, Stretch, LeavePan}));
    EXPECT_FALSE(page.TestPanelStyle(PanelStyle::Pan));
    EXPECT_EQ(page.contextMenuRequests, 0);
}

TEST_F(ChartObjects, DrawingsArePlacedSavedAndDeleted)
{
    Figure& figure = *panel.upper;
    page.SelectDrawTool(static_cast<int>(LineToolKind::UpArrow));
    page.Drag({50, 60}, {90, 900});
    ASSERT_TRUE(figure.GetActiveLineTool());
    // An arrow keeps its size while it is placed, and is carried to where the mouse is let go (within the plot).
    EXPECT_EQ(figure.GetActiveLineTool()->GetRect(), (Rect{90, 399, 102, 417}));
    EXPECT_EQ(figure.GetActiveLineTool()->GetName(), "向上箭头");
    EXPECT_EQ(page.GetDrawTool(), DrawTool::None);
    figure.OnFigureCommand(&page, FigureCommand::Duplicate, false);
    // The copy is set off by ten pixels each way and becomes the active drawing, so two drawings
    // now stand in the figure.
    EXPECT_EQ(figure.GetActiveLineTool()->GetRect().TopLeft(), QPoint(100, 409));

    EXPECT_FALSE(panel.lower->SaveDrawings(&kStock, true));
    // The code becomes part of a file name, and one that holds a path is refused.
    const StockRecord hostile{.stockCode = {0x1101, "../a"}};
    EXPECT_FALSE(figure.SaveDrawings(&hostile, true));
    // Only saving keeps drawings, so the figure tells when it has some that a change of stock would lose.
    EXPECT_TRUE(figure.HasUnsavedDrawings());
    ASSERT_TRUE(figure.SaveDrawings(&kStock, true));
    EXPECT_FALSE(figure.HasUnsavedDrawings());
    // Deletes the active copy, which leaves one drawing and none active. The second press
    // therefore finds nothing to delete and is not taken.
    EXPECT_TRUE(page.Type(Qt::Key_Delete));
    EXPECT_TRUE(figure.HasUnsavedDrawings());
    EXPECT_FALSE(page.Type(Qt::Key_Delete));
    // With false the file is read and its drawings join those that are there: the two that were
    // saved and the one that was left make three.
    ASSERT_TRUE(figure.SaveDrawings(&kStock, false));
    EXPECT_EQ(figure.GetLineTools().size(), 3u);

    const QString file = "SaveDrawInfo/600000.drawset";
    // One byte short, the file breaks off inside its last part. Loading then reports failure, and
    // the last check makes sure that the file on disk is left just as it was.
    const QByteArray cut = home.Read(file).chopped(1);
    home.Write(file, cut);
    figure.OnFigureCommand(&page, FigureCommand::DeleteAll, true);
    EXPECT_FALSE(figure.SaveDrawings(&kStock, false));
    EXPECT_EQ(figure.GetLineTools().size(), 1u);
    EXPECT_EQ(home.Read(file), cut);
}

TEST_F(ChartObjects, ATextIsPlacedOneLineHighAndHeldByItsBottomRightHandle)
{
    Figure& figure = *panel.upper;
    page.SelectDrawTool(static_cast<int>(LineToolKind::Text));
    // For a text the press alone places it, at the usual extent of 100 by 20, and answers with the
    // handle by which the drag goes on.
    EXPECT_EQ(figure.HitTestHandle({300, 40}, &page, HitMode::Press), kLineToolHandle);
    ASSERT_TRUE(figure.GetActiveLineTool());
    EXPECT_EQ(figure.GetActiveLineTool()->GetRect(), (Rect{300, 40, 400, 60}));
    EXPECT_EQ(figure.GetActiveLineTool()->GetName(), "文本");
    EXPECT_EQ(page.GetDrawTool(), DrawTool::Placed);
    // The drag that follows holds the handle of placing.
    figure.MoveHandleTo(kLineToolHandle, {310, 50}, &page);
    EXPECT_EQ(figure.GetActiveLineTool()->GetRect(), (Rect{310, 50, 410, 70}));
    // The figure turns its handle of placing into the tool's own handle 5, the bottom right
    // corner, before it passes the move on.
    EXPECT_EQ(static_cast<Tool*>(figure.GetActiveLineTool())->lastHandle, 5);
}

TEST_F(ChartObjects, AListWrapsRoundItsLastItem)
{
    page.ClearPanels();
    CDrawList list({40, 40, 640, 240}, 3, 0, FontId::MenuPageText, ColorId::MenuPageText,
                   ListStyle::CurrentIcon | ListStyle::Checkered | ListStyle::Centered);
    page.AddDrawObject(list);
    // An empty list does not take the key.
    EXPECT_FALSE(page.Type(Qt::Key_Down));
    list.SetItems({"大盘分析", "个股分析", "报价分析", "技术分析", "特别报道", "公告信息", "系统工具", "帮助"}, &page);
    // Eight items in three columns leave a last row of two. Right from 7 wraps to 6 within that
    // row, Up from 2 skips the missing item 8 and lands on 5, and Up from 1 reaches 7.
    const std::tuple<int, Qt::Key, int> moves[] = {
        {7, Qt::Key_Right, 6}, {6, Qt::Key_Left, 7}, {2, Qt::Key_Up, 5}, {5, Qt::Key_Down, 2}, {1, Qt::Key_Up, 7}};
    for (const auto& [from, key, to] : moves) {
        list.SelectItem(from, &page);
        page.Type(key);
        EXPECT_EQ(list.GetCurrentIndex(), to) << "from " << from;
    }
    page.Click(list.GetTextRect(4).Center());
    EXPECT_EQ(list.GetCurrentIndex(), 4);
    page.Shot("draw_list");

    // Without multiple selection the current item counts as marked and gives its own index, any
    // other item -1. With it, the result is the item's place among the marked ones.
    EXPECT_EQ(list.IsMarked(4), 4);
    EXPECT_EQ(list.IsMarked(3), -1);
    list.AddStyle(ListStyle::MultiSelect);
    page.Type(Qt::Key_Return);
    list.SelectItem(6, &page);
    EXPECT_EQ(list.IsMarked(4), 0);
    EXPECT_EQ(list.IsMarked(6), 1);
    // Selecting a marked item again takes its mark away, so item 6 moves up from place 1 to place
    // 0.
    list.SelectItem(4, &page);
    EXPECT_EQ(list.IsMarked(4), -1);
    EXPECT_EQ(list.IsMarked(6), 0);
}

TEST_F(ChartObjects, TheCurrentItemIsFramedInRedOrMarkedByTheIcon)
{
    page.ClearPanels();
    for (const bool icon : {false, true}) {
        CDrawList list({40, 40, 640, 240}, 3, 0, FontId::MenuPageText, ColorId::MenuPageText,
                       icon ? std::uint32_t(ListStyle::CurrentIcon) : 0u);
        page.AddDrawObject(list);
        list.SetItems({"大盘分析", "个股分析", "报价分析"}, &page);
        list.SelectItem(1, &page);
        const Rect text = list.GetTextRect(1);
        const QImage shot = page.Shot(icon ? "list_icon" : "list_frame");
        const QColor red(255, 0, 0);
        // Looks at the single row just above the text, where the frame's upper edge runs. The
        // strip left of the text, from 32 to 2 pixels before it, is where the icon stands.
        const int frameRow = CountPixels(shot, red, QRect(text.left, text.top - 1, text.Width(), 1));
        const int leftOfText = CountPixels(shot, red, QRect(text.left - 32, text.top, 30, text.Height()));
        if (icon) {
            EXPECT_EQ(frameRow, 0);
            EXPECT_GT(leftOfText, 10);
        } else {
            // Allows the frame to be one pixel shorter than the text's rectangle.
            EXPECT_GE(frameRow, text.Width() - 1);
            EXPECT_EQ(leftOfText, 0);
        }
        // The list is local to this pass of the loop, so it is taken off the page before it is
        // destroyed and the next one is shown alone.
        page.RemoveDrawObject(&list);
    }
}

TEST_F(ChartObjects, AColumnMajorListFillsItsColumnsAndShrinksForTheScrollBars)
{
    page.ClearPanels();
    CDrawList list({0, 0, 300, 60}, 0, 2, FontId::MenuPageText, ColorId::MenuPageText, ListStyle::ColumnMajor);
    // Before its texts the list lays out cells from its rectangle: the whole width, half the height.
    EXPECT_EQ(list.GetCellRect({0, 1}), (Rect{0, 10 + 30, 300, 10 + 60}));
    list.SetItems({"一", "二", "三", "四", "五", "六"}, &page);
    // With two rows to a column, item 5 is in column 5 / 2 = 2 and row 5 % 2 = 1.
    EXPECT_EQ(list.CellOfItem(5), QPoint(2, 1));
    EXPECT_EQ(list.CellOfItem(6), QPoint(3, 0)) << "the cell after the last item";
    EXPECT_EQ(list.CellOfItem(7), QPoint(-1, -1));
    const Rect fits = list.GetRect();

    // Wider and taller than the page: laid out again less a scroll bar each way.
    const QSize page0 = page.GetPageRect().Size();
    CDrawList big({0, 0, page0.width() + 200, page0.height() + 200}, 2, 2, FontId::MenuPageText, ColorId::MenuPageText,
                  0);
    big.SetItems({"一", "二", "三", "四"}, &page);
    const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The extent is rounded down to a multiple of two. If the page were 800 wide and a bar 17,
    // then 1000 less 17 is 983, which is laid out as 982.
    const auto laidOut = [](int extent) { return extent / 2 * 2; }; // two whole cells
    EXPECT_EQ(big.GetRect().Width(), laidOut(laidOut(page0.width() + 200) - bar));
    EXPECT_EQ(big.GetRect().Height(), laidOut(laidOut(page0.height() + 200) - bar));
    EXPECT_EQ(list.GetRect(), fits);
}

TEST_F(ChartObjects, ADrawingObjectKeepsItsHandlesVisibilityAndStock)
{
    // The centres round toward zero: (-11 + 0) / 2 would give -5.
    CQXDrawObj object(Rect{-11, 20, 0, 81});
    const QPoint topLeft(-11, 20);
    // Handles 1 to 8 go clockwise from the top left corner. Numbers outside that range answer the
    // top left corner too but have no cursor.
    const std::pair<int, QPoint> handles[] = {{0, topLeft},   {1, topLeft}, {2, {-6, 20}}, {3, {0, 20}},
                                              {4, {0, 50}},   {5, {0, 81}}, {6, {-6, 81}}, {7, {-11, 81}},
                                              {8, {-11, 50}}, {9, topLeft}};
    for (const auto& [handle, point] : handles) {
        EXPECT_EQ(object.GetHandlePoint(handle), point) << handle;
        EXPECT_EQ(object.GetHandleCursor(handle).has_value(), handle >= 1 && handle <= 8) << handle;
    }

    // Reversed edges count in their normal form; hidden objects and those left out of hits meet nothing.
    EXPECT_TRUE(object.IntersectsRect({5, 90, -5, 30}));
    object.AddState(ObjectState::Active);
    EXPECT_TRUE(object.IsActive());
    object.AddStyle(ObjectStyle::Hidden);
    EXPECT_FALSE(object.IsVisible());
    // Being active asks for being visible, too: nothing here takes the Active state away, yet the
    // hidden object does not count as active.
    EXPECT_FALSE(object.IsActive());
    EXPECT_FALSE(object.IntersectsRect({5, 90, -5, 30}));
    object.RemoveStyle(ObjectStyle::Hidden);
    object.AddStyle(ObjectStyle::NotHittable);
    EXPECT_FALSE(object.IntersectsRect({5, 90, -5, 30}));

    // Only a new record of the same stock replaces the copy.
    EXPECT_FALSE(object.ChangeStock(kStock));
    object.SetStockInfo(kStock);
    StockRecord update = kStock;
    update.prevClose = 12'340;
    EXPECT_TRUE(object.ChangeStock(update));
    const StockRecord other{.stockCode = SampleMarkets::kBeer, .prevClose = 7'000};
    EXPECT_FALSE(object.ChangeStock(other));
    EXPECT_EQ(object.GetStockInfo()->stockCode, kStock.stockCode);
    EXPECT_EQ(object.GetStockInfo()->prevClose, 12'340);

    // A release is taken by a visible object only.
    EXPECT_TRUE(object.OnLButtonUp({}, nullptr));
    object.AddStyle(ObjectStyle::Hidden);
    EXPECT_FALSE(object.OnLButtonUp({}, nullptr));
    object.RemoveStyle(ObjectStyle::Hidden);
    EXPECT_EQ(object.GetBounds(), object.GetRect());

    // Showing what is shown leaves the children alone; a change takes them along.
    panel.lower->CQXBase::Show(false);
    // The panel is shown already, so this changes nothing and the lower figure stays hidden.
    // Hiding and showing the panel below is a real change and reaches both children.
    panel.Show(true);
    EXPECT_FALSE(panel.lower->IsVisible());
    panel.Show(false);
    panel.Show(true);
    EXPECT_TRUE(panel.lower->IsVisible());
    EXPECT_TRUE(panel.upper->IsVisible());
}

TEST_F(ChartObjects, ANumberedMenuShowsAsATabListOnce)
{
    // Counts how often the menu is fetched, which is how the test tells a list that is built from
    // one that is merely shown again.
    int loads = 0;
    const ScopedHook menus(CQXDrawObj::SetMenuSource, [&loads](int id) -> std::optional<MenuItems> {
        ++loads;
        if (id != 31917)
            return std::nullopt;
        return MenuItems{{"甲", 1}, Separator(), SubMenu("乙", {{"丙", 3}, {QString(130, u'丁'), 4}}), {"戊", 5}};
    });
    struct Row {
        int menu;
        int subMenu;
        bool shown;
        QStringList texts;
        QList<int> values;
    };
    // Separators are left out of the list but count in the position of a submenu: the items are 0,
    // the separator 1, the submenu 2 and the last item 3. A submenu's own entry has the value 0,
    // and the 130 characters are cut to 128.
    const Row rows[] = {{31917, -1, true, {"甲", "乙", "戊"}, {1, 0, 5}},
                        {31917, 2, true, {"丙", QString(128, u'丁')}, {3, 4}},
                        {31917, 0, false, {}, {}},
                        {31917, 9, false, {}, {}},
                        {1, -1, false, {}, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.menu << "/" << row.subMenu);
        CQXDrawObj object;
        // Without a view the list is made, and takes its style, but has no parent window and is
        // not shown.
        EXPECT_FALSE(object.ShowMenuAsList(nullptr, row.menu, row.subMenu, TabStyle::Bottom | TabStyle::Dark));
        ASSERT_TRUE(object.GetPopupList());
        EXPECT_FALSE(object.GetPopupList()->parentWidget());
        EXPECT_EQ(object.ShowMenuAsList(&page, row.menu, row.subMenu, 0), row.shown);
        CWekCoolTab* list = object.GetPopupList();
        EXPECT_EQ(list->parentWidget(), page.GetWindow());
        EXPECT_EQ(list->GetTabStyle(), TabStyle::Bottom | TabStyle::Dark) << "the first call's style stays";
        QStringList texts;
        QList<int> values;
        for (int index = 0; index < list->GetItemCount(); ++index) {
            texts << list->GetItemText(index);
            values << list->GetItemData(index).toInt();
        }
        EXPECT_EQ(texts, row.texts);
        EXPECT_EQ(values, row.values);
        // Once in the window, a second call builds nothing.
        const int loaded = loads;
        // Succeeds for the rows with nothing to show as well, since the list is already in the
        // window by now.
        EXPECT_TRUE(object.ShowMenuAsList(&page, row.menu, row.subMenu, 0));
        EXPECT_EQ(list->GetItemCount(), row.texts.size());
        EXPECT_EQ(loads, loaded);
        // A QPointer turns null when its object is destroyed, so it shows that ClearData leaves
        // the list alive.
        const QPointer<CWekCoolTab> kept(list);
        object.ClearData();
        EXPECT_TRUE(kept);
    }
}

TEST_F(ChartObjects, APanelLabelsMinutesLeavesItsCursorAndDropsTheStocksLocalBars)
{
    const SampleMarkets markets;
    // Past the close a closing time is the close; there is no time before the first minute.
    EXPECT_EQ(panel.GetTipText(1000, TimeTextKind::ClosingTime), "15:00");
    EXPECT_EQ(panel.GetTipText(-1, TimeTextKind::ClosingTime), "");
    EXPECT_EQ(panel.GetTipText(0, TimeTextKind::Time), "09:30");

    // Only mode 1 reports that it was left, but the mode is 0 afterwards in all three cases.
    for (const auto& [mode, left] : {std::pair(0, false), {1, true}, {2, false}}) {
        panel.SetCursorMode(mode);
        EXPECT_EQ(panel.ExitCursorMode(), left) << mode;
        EXPECT_EQ(panel.GetCursorMode(), 0);
    }
    int place = -1;
    EXPECT_EQ(panel.FindFigureById(0x7ffffff0, &place), nullptr);
    EXPECT_EQ(place, static_cast<int>(panel.GetChildren().size())) << "none: the place past the last child";
    EXPECT_EQ(panel.FindFigureById(panel.lower->GetId(), &place), panel.lower);
    EXPECT_EQ(place, 1);
    // Without a table of its market a panel labels nothing.
    StockRecord unknownMarket = kStock;
    unknownMarket.stockCode.marketType = 0x7101;
    panel.SetStockInfo(unknownMarket);
    EXPECT_EQ(panel.GetTipText(0, TimeTextKind::Time), "");
    panel.SetStockInfo(kStock);

    // Only the day file is there; the periods that have none are passed over.
    const QString day = ResolvePath(BuildDataFilePath(kStock.stockCode, DataFileKind::Day));
    ASSERT_TRUE(MakeFolder(QFileInfo(day).path()));
    ASSERT_TRUE(SaveFile(day, "bars").Ok());
    CCutBase::DeleteStockCacheFiles(kStock.stockCode);
    EXPECT_FALSE(FileExists(day));
}

/// An answer of `count` items to a request of `owner` for `head`, with the items that `items` writes.
QByteArray AnswerPacket(std::uint32_t owner, const StockCode& head, std::uint16_t count,
                        const std::function<void(ByteWriter&)>& items)
{
    ByteWriter out;
    RequestHead{.type = RequestType::StockValues, .owner = owner, .stock = head, .count = count}.Write(out);
    items(out);
    return out.Take();
}

TEST_F(ChartObjects, AnObjectFindsItsStockInAnswers)
{
    const SampleMarkets markets;
    const StockCode other = SampleMarkets::kBeer;
    const StockCode own = kStock.stockCode;
    const StockCode lowerCase{own.marketType, "600000"};

    // A code, a count and that many records of 24 bytes: the own item second, after 12 + 2 * 24 bytes.
    const QByteArray blocks = AnswerPacket(panel.GetOwnerValue(), own, 2, [&](ByteWriter& out) {
        other.Write(out);
        out.I32(2).Zeros(2 * 24);
        lowerCase.Write(out);
        out.I32(0);
    });
    // Offsets count from the end of the head. The 12 bytes are the code's 8 and the count's 4.
    EXPECT_EQ(panel.FindStockInAnswerA(Answer(blocks)), 12 + 2 * 24);
    const StockRecord otherStock = SampleMarkets::Stock(other, "");
    EXPECT_EQ(panel.FindStockInAnswerA(Answer(blocks), &otherStock), 0);
    EXPECT_TRUE(panel.IsOwnAnswer(Answer(blocks)));
    EXPECT_FALSE(panel.upper->IsOwnAnswer(Answer(blocks)));
    // The count of the head bounds the search, and 0 finds nothing.
    QByteArray none = blocks;
    // The low byte of the head's count stands at offset 16; the high byte is 0 already, so this
    // makes the count 0 while the items stay in place.
    none[16] = 0;
    EXPECT_EQ(panel.FindStockInAnswerA(Answer(none)), -1);

    // A code, 8 bytes, a count and that many records of 8 bytes: the second item stands at the size of the first.
    const QByteArray items = AnswerPacket(0, own, 2, [&](ByteWriter& out) {
        other.Write(out);
        out.Zeros(8).I32(3).Zeros(3 * 8);
        own.Write(out);
        out.Zeros(8).I32(0);
    });
    // The 20 bytes are the code's 8, the 8 after it and the count's 4.
    EXPECT_EQ(panel.FindStockInAnswerB(Answer(items)), 20 + 3 * 8);
    EXPECT_EQ(panel.FindStockInAnswerB(Answer(QByteArray())), -1);

    // Real-time items: a 32-byte head and the record of the market.
    const int itemSize = 32 + GetRealTimeRecordSize(own);
    const QByteArray quotes = AnswerPacket(0, own, 3, [&](ByteWriter& out) {
        for (const StockCode& code : {other, own, own}) {
            code.Write(out);
            // The code fills the first 8 bytes of an item and zeros the rest, so each item has the
            // full size by which the search steps.
            out.Zeros(itemSize - 8);
        }
    });
    QByteArrayView item;
    // Without a list to fill, the search stops at the first match. The item then points into the
    // answer itself, past the 20-byte head and the other stock's item, and is valid as long as
    // those bytes are.
    EXPECT_EQ(panel.FindStockInAnswerC(Answer(quotes), &item), 1);
    EXPECT_EQ(item.data() - quotes.data(), 20 + itemSize);
    std::vector<QByteArrayView> all;
    // With a list the search goes on to the end and gathers both items of the stock.
    EXPECT_EQ(panel.FindStockInAnswerC(Answer(quotes), &item, nullptr, &all), 2);
    EXPECT_EQ(all.size(), 2U);
    EXPECT_EQ(panel.FindStockInAnswerC(Answer(quotes), nullptr), -1);
    EXPECT_EQ(panel.lower->FindStockInAnswerC(Answer(quotes), &item), -1);

    // The head's stock as the code table has it; one that the table lacks stands for the default stock.
    const auto forStock = [&](const StockCode& head, const StockCode& code) {
        const StockRecord stock = SampleMarkets::Stock(code, "");
        return panel.IsAnswerForStock(Answer(AnswerPacket(0, head, 0, [](ByteWriter&) {})), &stock);
    };
    EXPECT_TRUE(forStock(own, own));
    EXPECT_FALSE(forStock(other, own));
    EXPECT_FALSE(forStock({0, "600000"}, own));
    const StockCode unlisted{0x1101, "688999"};
    const StockCode defaultStock = GetDefaultStockRecord()->stockCode;
    EXPECT_FALSE(forStock(unlisted, unlisted));
    // The head's stock is looked up first, so an unlisted code does not even match itself: it
    // answers for the default stock instead.
    EXPECT_TRUE(forStock(unlisted, defaultStock));
}

TEST_F(ChartObjects, AFigureCutsPriceDecimalsToTheMostTheSettingsAllow)
{
    CPublicData& settings = *GetPublicData();
    // The settings are shared by the whole program, so the old limit is put back at the end. The
    // checks between are EXPECT and not ASSERT, which would return before that.
    const int kept = settings.GetMaxPriceDecimals();
    settings.SetMaxPriceDecimals(3);
    panel.upper->SetValueFormat(1000, 5, true);
    EXPECT_EQ(panel.upper->GetPriceDecimals(), 3);
    panel.upper->SetValueFormat(1000, 5, false);
    EXPECT_EQ(panel.upper->GetPriceDecimals(), 5);
    settings.SetMaxPriceDecimals(kept);
}

TEST(SeriesScan, SkipsMissingValuesAndStaysInBounds)
{
    const std::int32_t series[] = {5, kNoValue, -3, kNoValueLow, 9};
    // The bounds -2 and 99 are cut to the five values, and both markers of a missing value are
    // passed over.
    const ValueRange range = ScanMaxMin(series, -2, 99);
    EXPECT_EQ(std::tuple(range.maximum, range.maximumIndex, range.minimum, range.minimumIndex),
              std::tuple(9, 4, -3, 2));
    EXPECT_TRUE(ScanMaxMin(series, 1, 2).IsEmpty());
    // The value farthest from 5 is -3, at a distance of 8.
    EXPECT_EQ(MaxDistanceFrom(series, 0, 5, 5), 8);
    // The scan widens the range it is handed: 5 does not beat the 7 already there, while -3 lowers
    // the minimum. Over a missing value alone it returns false.
    std::int32_t maximum = 7, minimum = 7;
    EXPECT_TRUE(ScanIntMaxMin(series, 0, 3, maximum, minimum));
    EXPECT_EQ(std::pair(maximum, minimum), std::pair(7, -3));
    EXPECT_FALSE(ScanIntMaxMin(series, 1, 2, maximum, minimum));

    const KLineRecord bars[] = {{.date = 1, .volume = 4'000'000'000}, {.date = 2, .volume = 4'000'000'000}, {}};
    // The sum takes its last index in, so 0 to 1 adds both volumes, to more than 32 bits hold. The
    // scan below stops before its end index, and the blank third record does not pull the minimum
    // down to 0.
    EXPECT_EQ(SumRecordField(RecordField::Volume, bars, 0, 1), 8e9);
    EXPECT_EQ(ScanRecordsMaxMin(RecordField::Volume, bars, 0, 3).minimum, 4e9);
}

TEST(SeriesScan, TheRangeOfDoublesIsThatOfTheirValuesIncludedOneByOne)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const ValueRange empty;
    // A range that already holds a value, with an index outside the series, shows whether a scan
    // keeps or replaces what it started from.
    ValueRange kept;
    kept.Include(2.5, 40);
    ValueRange belowMarks;
    belowMarks.Include(-5e9, 41);
    struct Case {
        std::vector<double> values;
        int from, to;
        ValueRange start;
    };
    const Case cases[] = {
        {{3, 1, 4, 1, 5, 9, 2, 6}, 0, 8, empty},
        {{3, 1, 4, 1, 5, 9, 2, 6}, -3, 99, empty}, // clipped to the series
        {{3, 1, 4, 1, 5, 9, 2, 6}, 2, 5, empty},   // a window
        {{7, 7, 1, 7, 1}, 0, 5, empty},            // the first of equal extremes
        {{0.0, -0.0, 0.0}, 0, 3, empty},           // zeros of either sign
        {{-0.0, 0.0}, 0, 2, empty},
        {{double(kNoValue), kNaN, 4, kInfinity, -kInfinity, double(kNoValueLow), 2}, 0, 7, empty}, // no values
        {{double(kNoValue), kNaN, -kInfinity}, 0, 3, empty},                                       // none at all
        {{-3e9, -4e9, -2.5e9}, 0, 3, empty}, // below the marks of the empty range
        {{1, 2, 3, 2.5}, 0, 4, kept},        // a range already holding values
        {{2.5, 1.5}, 0, 2, kept},
        {{-6e9, -4e9}, 0, 2, belowMarks},
        {{}, 0, 3, kept},
    };
    for (const Case& c : cases) {
        ValueRange expected = c.start;
        // The reference result: the same clipping to the series, then each value included by
        // itself, in order.
        for (int index = std::max(c.from, 0); index < std::min<int>(c.to, int(c.values.size())); ++index)
            expected.Include(c.values[std::size_t(index)], index);
        const ValueRange found = ScanDoubleMaxMin(c.values, c.from, c.to, c.start);
        // Compares the bits because 0.0 == -0.0 holds for doubles: a scan that kept the zero of
        // the other sign would pass an ordinary comparison.
        const auto bits = [](const ValueRange& range) {
            return std::tuple(std::bit_cast<std::uint64_t>(range.maximum), range.maximumIndex,
                              std::bit_cast<std::uint64_t>(range.minimum), range.minimumIndex);
        };
        EXPECT_EQ(bits(found), bits(expected))
            << testing::PrintToString(c.values) << " from " << c.from << " to " << c.to;
    }
}

// A window that is also a command map, so that it can receive the commands of buttons.
struct CommandWindow : QWidget, CommandMap {};

TEST(FigureButton, EveryButtonUnderTheMouseFollowsItAndAReleaseSendsTheCommand)
{
    CommandWindow window;
    QStringList sent;
    window.AddRange(1, 2, {.run = [&](CommandId id) { sent << QString::number(id); }});
    CFigureButtonList buttons;
    buttons.AddButton(&window, 1, kDarkButton, "常用", Rgb(255, 255, 255));
    buttons.AddButton(&window, 2, kDarkButton, {}, Rgb(255, 255, 255));
    // Not drawn yet: the buttons have no place and take nothing.
    EXPECT_FALSE(buttons.OnLButtonDown({0, 0}));
    EXPECT_EQ(buttons.At(0)->GetState(), CFigureButton::State::Normal);

    QImage image(100, 40, QImage::Format_RGB32);
    CQXDC dc(&image);
    // The first two buttons overlap from x 40 to 60, so {50, 5} lies on both and {10, 5} on the
    // first alone. There is no third button, and drawing at index 2 adds none.
    buttons.DrawAt(0, dc, {0, 0, 60, 18});
    buttons.DrawAt(1, dc, {40, 0, 100, 18});
    buttons.DrawAt(2, dc, {0, 20, 60, 38});
    EXPECT_FALSE(buttons.SetButtonText(2, "x"));

    EXPECT_TRUE(buttons.OnLButtonDown({50, 5}));
    EXPECT_EQ(buttons.At(0)->GetState(), CFigureButton::State::Pressed);
    EXPECT_EQ(buttons.At(1)->GetState(), CFigureButton::State::Pressed);
    EXPECT_TRUE(buttons.OnMouseMove({10, 5}));
    EXPECT_EQ(buttons.At(0)->GetState(), CFigureButton::State::Hot);
    EXPECT_EQ(buttons.At(1)->GetState(), CFigureButton::State::Normal);

    // Both buttons under the release send their command, wherever the press was.
    EXPECT_FALSE(buttons.OnLButtonDown({10, 30}));
    EXPECT_EQ(buttons.At(0)->GetState(), CFigureButton::State::Normal);
    EXPECT_TRUE(buttons.OnLButtonUp({50, 5}));
    EXPECT_EQ(buttons.At(1)->GetState(), CFigureButton::State::Hot);
    // The commands arrive through the event queue, so they can be counted only once the events
    // have run.
    ProcessEvents();
    EXPECT_EQ(sent, QStringList({"1", "2"}));
    EXPECT_FALSE(buttons.OnLButtonUp({50, 30}));
    ProcessEvents();
    EXPECT_EQ(sent.size(), 2);
}

TEST(FigureButton, AButtonActsOnlyOnceCreatedAndIsCreatedOnce)
{
    CommandWindow window;
    QStringList sent;
    // The range takes in both ids tried below, so a second Create that did take effect would show
    // up as "9".
    window.AddRange(1, 9, {.run = [&](CommandId id) { sent << QString::number(id); }});
    CFigureButton button;
    QImage image(100, 40, QImage::Format_RGB32);
    CQXDC dc(&image);
    // Drawn before it is created, the button gets no place, and the release over this rectangle is
    // refused.
    button.Draw(dc, {0, 0, 60, 18});
    EXPECT_FALSE(button.OnLButtonUp({10, 5}));
    EXPECT_FALSE(button.SetBitmaps(kLitButton, std::nullopt));
    EXPECT_FALSE(button.SetText("x", std::nullopt));

    EXPECT_TRUE(button.Create(&window, 1, {}, kDarkButton, "常用", kWhite));
    // Creating it again reports success but keeps the first id, rectangle and texts.
    EXPECT_TRUE(button.Create(&window, 9, {0, 0, 60, 18}, kDarkButton, "其他", kWhite));
    button.Draw(dc, {0, 0, 60, 18});
    EXPECT_TRUE(button.OnLButtonUp({10, 5}));
    ProcessEvents();
    EXPECT_EQ(sent, QStringList({"1"})) << "the second Create changed nothing";
    EXPECT_TRUE(button.SetBitmaps(kLitButton, std::nullopt));
}

TEST(LineGeometry, ASegmentIsHitWithinTwoPixelsAndInsideItsBox)
{
    struct Case {
        QLine segment;
        QPoint point;
        bool hit;
    };
    // A level segment's box has no height and an upright one's no width, yet points two pixels to
    // the side are hits. The allowance holds across the segment and not past its ends, as {92, 50}
    // shows.
    const Case cases[] = {
        {{0, 0, 100, 100}, {50, 50}, true},    {{0, 0, 100, 100}, {52, 50}, true},  // 2 pixels across: about 1.4
        {{0, 0, 100, 60}, {50, 32}, true},     {{0, 0, 100, 60}, {50, 35}, false},  // 2.6 and 4.3 pixels away
        {{0, 0, 100, 100}, {101, 101}, false},                                      // on the extension, outside the box
        {{10, 50, 90, 50}, {40, 52}, true},    {{10, 50, 90, 50}, {40, 53}, false}, // level: 2 in, 3 out
        {{10, 50, 90, 50}, {92, 50}, false},   {{40, 10, 40, 90}, {38, 60}, true},  // past the end; upright, 2 off
        {{40, 10, 40, 90}, {37, 60}, false},
    };
    for (const auto& [segment, point, hit] : cases)
        EXPECT_EQ(IsNearSegment(segment, point), hit)
            << segment.x2() << "," << segment.y2() << " " << point.x() << "," << point.y();
}

TEST(LineGeometry, LinesCrossClipAndMeasure)
{
    const CLine2D diagonal(QPoint(0, 0), QPoint(10, 10));
    EXPECT_EQ(diagonal.Slope(), 1);
    EXPECT_EQ(diagonal.XAtY(7), 7);
    EXPECT_FALSE(CLine2D(QPoint(0, 5), QPoint(9, 5)).XAtY(1)) << "a level line has no x for a y";
    const CLine2D upright(QPoint(4, 0), QPoint(4, 9));
    EXPECT_TRUE(upright.IsVertical());
    EXPECT_EQ(upright.XAtY(100), 4);
    EXPECT_EQ(diagonal.Intersect(upright), QPoint(4, 4));
    // A line can also be given by a point and a slope: y = 10 - x meets y = x at {5, 5}.
    EXPECT_EQ(diagonal.Intersect(CLine2D(QPoint(0, 10), -1.0)), QPoint(5, 5));
    EXPECT_FALSE(diagonal.Intersect(CLine2D(QPoint(0, 3), 1.0))) << "parallel";
    // Here the second value is an angle in radians and not a slope; atan(1) is 45 degrees.
    EXPECT_TRUE(CLine2D(QPoint(0, 0), std::atan(1.0), true).IsNear({20, 20}));

    const Rect box{0, 0, 100, 50};
    EXPECT_EQ(CLine2D(QPoint(5, 20), 0.0).ClipToRect(box), (std::vector<QPoint>{{0, 20}, {100, 20}}));
    EXPECT_EQ(upright.ClipToRect(box), (std::vector<QPoint>{{4, 0}, {4, 50}}));
    EXPECT_TRUE(CLine2D(QPoint(5, 70), 0.0).ClipToRect(box).empty());
    // The line goes on beyond the two points that defined it and leaves the box at its lower edge,
    // at {50, 50}.
    EXPECT_EQ(diagonal.ClipToRect(box), (std::vector<QPoint>{{0, 0}, {50, 50}}));

    // The distance has a sign: a point above a level line, with the smaller y, is negative, and
    // one to the right of an upright line is positive.
    EXPECT_EQ(CLine2D(QPoint(0, 20), 0.0).Distance({3, 17}), -3);
    EXPECT_EQ(upright.Distance({9, 1}), 5);
    // The vector {-3, 4} is at a right angle to {4, 3}, so its own length of 5 is the distance.
    EXPECT_EQ(CLine2D(QPoint(0, 0), QPoint(4, 3)).Distance({-3, 4}), 5);
    EXPECT_TRUE(CLine2D(QPoint(0, 20), 0.0).Perpendicular().IsVertical());
    EXPECT_EQ(upright.Perpendicular(QPoint(1, 2)).Distance({7, 2}), 0);
    EXPECT_EQ(CLine2D(QPoint(0, 0), QPoint(4, 3)).Perpendicular().Slope(), -4.0 / 3);
    // The direction {4, 3} has length 5, so a distance of 10 goes twice as far, to {8, 6}.
    EXPECT_EQ(CLine2D(QPoint(0, 0), QPoint(4, 3)).PointAtDistance(10), QPoint(8, 6));
    EXPECT_EQ(CLine2D(QPoint(0, 0), QPoint(4, 3)).PointAtDistance(5, QPoint(4, 3)), QPoint(8, 6));
    // The point {40, 0} is not on the line, so the distance is measured from the line's own first
    // point, as if no start were given.
    EXPECT_EQ(CLine2D(QPoint(0, 0), QPoint(4, 3)).PointAtDistance(5, QPoint(40, 0)), QPoint(4, 3));
    EXPECT_EQ(upright.PointAtDistance(6), QPoint(4, 6));
    EXPECT_TRUE(CSegment2D().IsEmpty());
}

} // namespace
} // namespace kav
