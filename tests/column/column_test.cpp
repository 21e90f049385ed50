/*
 * Drives the right-hand column through its page and checks what it requests, shows, lays out and
 * does on clicks and keys. A typical test picks a tab or a stock, delivers answer packets, then
 * compares cell texts, rectangles or the packets that `RequestsOf` collects. `CommandSpy` stands
 * in for the page's host where a click should send a command, and `RepaintCountingView` for the
 * view where repaints matter. Options, colours and the page's host outlast a single step, so the
 * tests that change them put them back before they end.
 */
#include "chart/cost/cost_distribution.h"
#include "chart/kline/cut_tech_analysis.h"
#include "chart/kline/kline_data_set.h"
#include "column/distribution/cost_unit.h"
#include "column/distribution/price_distribution.h"
#include "column/hongkong/quote_delay.h"
#include "column/manager/index_units.h"
#include "column/quote/index_info.h"
#include "column/quote/title_table.h"
#include "column/side_panels.h"
#include "column/table/basic_info.h"
#include "comm/answer.h"
#include "drawbase/settings/public_data.h"
#include "drawbase/settings/shared_icons.h"
#include "drawbase/text/number_text.h"
#include "drawbase/view/main_host.h"
#include "drawbase/view/qx_dc.h"
#include "drawbase/view/request_cycle.h"
#include "foundation/settings/data_paths.h"
#include "platform/archive.h"
#include "platform/ini.h"
#include "platform/scoped_hook.h"
#include "tests/chart/support/sample_bars.h"
#include "tests/column/column_fixture.h"
#include "trend/figures/draw_title.h"

namespace kav {
namespace {

/// Keeps the commands that drawing objects hand the page's host.
struct CommandSpy : CWekMainHost {
    // Each command is kept as (command, value, text), the order in which tests read it back with
    // `std::get`. Returning true reports it as handled.
    bool OnHostCommand(CommandId command, const ReqParamBlock& data) override
    {
        seen.emplace_back(command, data.value, data.text);
        return true;
    }
    std::vector<std::tuple<CommandId, int, QString>> seen;
};

using Requests = std::vector<std::pair<RequestType, qsizetype>>;

/// The type and size of each packet that the panel asks for.
Requests RequestsOf(CQXBase& panel)
{
    // The packets keep the order in which the panel added them, and the expectations depend on it:
    // they compare whole lists, or only the last entry.
    RequestCycle cycle = RequestCycle::Continue();
    panel.MakeDataRequest(cycle);
    Requests requests;
    for (const QByteArray& packet : cycle.packets)
        requests.emplace_back(RequestType(PacketTypeWord(packet)), packet.size());
    return requests;
}

// Sizes are compared along with types, so a request that changes its layout fails here even when
// its type stays. A Hong Kong stock adds a push request to the one for the latest trades, and
// history mode ends the column's requests with the trades of a past day.
TEST_F(ColumnTest, AsksForWhatItShows)
{
    EXPECT_EQ(Bottom().GetCurrentTab(), RightTab::Trades);
    EXPECT_EQ(RequestsOf(*column), (Requests{{RequestType::RealTime, 28}, {RequestType::LatestTicks, 36}}));
    SwitchTo(M::kHongKong);
    EXPECT_EQ(RequestsOf(Trades()), (Requests{{RequestType::LatestTicks, 36}, {RequestType::TickPush, 28}}));
    page.SetPanelMode(PanelMode::History);
    EXPECT_EQ(RequestsOf(*column).back(), (Requests::value_type{RequestType::HistoryTicks, 44}));
}

// While no key has moved it, the list shows its last rows. Moving up leaves the end, and a new
// trade brings the list back to it.
TEST_F(ColumnTest, TheTradeListFollowsItsEndAndScrollsByRows)
{
    DeliverTicks(M::kPufa, Ticks(60));
    const int atEnd = 60 - Trades().GetRowsPerGroup();
    EXPECT_EQ(Trades().GetFirstVisibleRow(), atEnd);
    // Trade 59 comes at minute 59, 10:29. Its odd number puts it at the bid of 10'090, hence the
    // minus, and the running total grows from 29'500 to 30'000: 500 shares, or 5 lots.
    EXPECT_EQ(Row(Trades(), 59), "10:29|+10.09|-5");

    // At the end there is nothing further down, so the key is not taken. The two steps up and one
    // down that follow leave the list one row above its end.
    EXPECT_FALSE(page.Type(Qt::Key_Down));
    page.Type(Qt::Key_Up);
    page.Type(Qt::Key_Up);
    page.Type(Qt::Key_Down);
    EXPECT_EQ(Trades().GetFirstVisibleRow(), atEnd - 1);

    // A list quote yields a trade from the growth of the total volume. The last trade stood at
    // 30'000, so 30'250 adds 250 shares, shown as 2 whole lots; the 50 shares of the next quote
    // add no row. The price equals the best ask, hence the plus.
    DeliverQuote(ShareQuote(10'250, 30'250), RequestType::CodeList);
    DeliverQuote(ShareQuote(10'250, 30'300), RequestType::CodeList); // less than a lot more
    ASSERT_EQ(Trades().GetRowsInUse(), 61);
    EXPECT_EQ(Row(Trades(), 60), "11:29|+10.25|+2");
    // With 61 rows the end lies one row further than before. The list stood at `atEnd - 1`, so it
    // moved by two rows to follow the new trade.
    EXPECT_EQ(Trades().GetFirstVisibleRow(), atEnd + 1);
    EXPECT_EQ(Value(Upper(), "成交"), "+10.25");
}

// The second volume, 200, is smaller than the first, 1'500. Read as running totals they would give
// a negative trade; here each is the trade's own volume. 1'500 is shortened to 1K, with the rest
// cut off.
TEST_F(ColumnTest, HongKongTradesCarryTheirOwnVolumeAndType)
{
    SwitchTo(M::kHongKong);
    const std::vector<TickRecord> ticks{{0, 0, 0, 40'100, 1'500, 40'000, 40'100, 'A'},
                                        {1, 0, 0, 40'000, 200, 40'000, 40'100, 'P'}};
    {
        // While the hook reports delayed quotes the list drops the trades it is given. The hook
        // ends with this block, so the same records are accepted afterwards.
        const ScopedHook delayed(SetHongKongDelayQuery, [] { return true; });
        DeliverTicks(M::kHongKong, ticks);
    }
    EXPECT_EQ(Trades().GetRowsInUse(), 0);

    DeliverTicks(M::kHongKong, ticks);
    EXPECT_EQ(Trades().GetCellText(0) + Trades().GetCellText(2), "09:30+1K");
    EXPECT_EQ(Trades().GetCellText(3) + Trades().GetCellText(5), "09:31P-200");
}

TEST_F(ColumnTest, NothingOfThePreviousStockStays)
{
    DeliverQuote(ShareQuote());
    DeliverTicks(M::kPufa, Ticks(60));
    SwitchTo(M::kBeer);
    EXPECT_EQ(Bottom().GetTitleTable()->GetCellText(0), "重庆啤酒");
    EXPECT_EQ(Value(Upper(), "成交"), " －");

    RealTimeEntry first = ShareQuote(60'000, 700);
    // `ShareQuote` always carries the code of `kPufa`. The packet's head takes its code from the
    // entry as well, so this must be set before delivery.
    first.code = M::kBeer;
    DeliverQuote(first, RequestType::CodeList);
    ASSERT_EQ(Trades().GetRowsInUse(), 1);
    // With the list emptied there is no earlier total to subtract, so the whole volume of 700
    // shares becomes one trade of 7 lots. Had the 30'000 of the previous stock stayed, no such row
    // could come out.
    EXPECT_EQ(Row(Trades(), 0), "11:29| 60.00|+7");
}

// Marks change only with a live quote, full or list, for the column's own stock. A quote for
// another stock leaves them alone, and so does switching the stock.
TEST_F(ColumnTest, TheTitleKeepsTheStockMarksOfTheLiveQuotes)
{
    const CDrawRTitleTable& title = *Bottom().GetTitleTable();
    // Packs four characters with the first in the lowest byte: "N.S." gives 0x2E532E4E. The array
    // reference of size 5 accepts only literals of exactly four characters and their terminator.
    const auto marks = [](const char(&text)[5]) {
        return std::uint32_t(text[0]) | std::uint32_t(text[1]) << 8 | std::uint32_t(text[2]) << 16 |
               std::uint32_t(text[3]) << 24;
    };
    const auto quote = [](const StockCode& code, std::uint32_t carried) {
        RealTimeEntry entry = ShareQuote();
        entry.code = code;
        // The four marks travel in this one word of the quote's common part.
        entry.common.closedToday = carried;
        return entry;
    };
    EXPECT_EQ(title.GetStockMarks(), 0u);
    DeliverQuote(quote(M::kPufa, marks("N.S.")));
    EXPECT_EQ(title.GetStockMarks(), marks("N.S."));
    DeliverQuote(quote(M::kVanke, marks("....")), RequestType::CodeList);
    EXPECT_EQ(title.GetStockMarks(), marks("N.S."));
    DeliverQuote(quote(M::kPufa, marks("..S.")), RequestType::CodeList);
    EXPECT_EQ(title.GetStockMarks(), marks("..S."));

    SwitchTo(M::kBeer);
    EXPECT_EQ(title.GetStockMarks(), marks("..S.")) << "kept until the next quote";
    page.SetPanelMode(PanelMode::History);
    RequestsOf(*column);
    DeliverQuote(quote(M::kBeer, marks("G...")));
    EXPECT_EQ(title.GetStockMarks(), marks("..S.")) << "a past day takes no live quote";
}

/// Counts the repaints that objects ask of it.
struct RepaintCountingView : CQXView {
    // The area is ignored and the base class is not called, so a request is counted without
    // painting.
    void InvalidateArea(std::optional<Rect>) override { ++repaints; }
    int repaints = 0;
};

// Runs each answer type in live and in history mode against a title of its own. Two results are
// kept apart: whether the title asks for a repaint at once, and whether it takes the marks. A live
// list answer does the second without the first; a big-order or past-day answer can do the first
// without the second.
TEST_F(ColumnTest, TheTitleRepaintsForTheAnswersOfItsStockThatFitTheMode)
{
    RepaintCountingView view;
    CDrawRTitleTable title;
    title.BuildRows(&view);
    title.SetStocks(*GetStockRecord(M::kPufa));
    RealTimeEntry entry = ShareQuote();
    entry.common.closedToday = 'N' | '.' << 8 | '.' << 16 | '.' << 24;
    const auto answer = [&](RequestType type, const StockCode& code) {
        // `entry` is captured by reference, so each packet carries the marks as they stand at the
        // call. The copy keeps the changed code out of `entry`.
        RealTimeEntry carried = entry;
        carried.code = code;
        return BuildRealTimeAnswer(Head(type, code), {&carried, 1});
    };
    struct Case {
        RequestType type;
        bool history;
        bool repaints;
        bool takesMarks;
    };
    // The table is hidden: only a list answer waits for it to be seen.
    for (const auto& [type, history, repaints, takesMarks] : {
             Case{RequestType::RealTime, false, true, true},
             Case{RequestType::CodeList, false, false, true},
             Case{RequestType::BigOrderTrend, false, true, false},
             Case{RequestType::HistoryTrend, false, false, false},
             Case{RequestType::DayTrend, false, false, false},
             Case{RequestType::RealTime, true, false, false},
             Case{RequestType::CodeList, true, false, false},
             Case{RequestType::HistoryTrend, true, true, false},
             Case{RequestType::DayTrend, true, true, false},
         }) {
        // The trace number holds the answer type in the low 16 bits and history mode in the bit
        // above, which tells the cases apart when one fails.
        SCOPED_TRACE(int(type) + 0x10000 * history);
        // The title is shared by all cases, so the style is cleared first and set again only for
        // history.
        title.RemoveStyle(PanelStyle::History);
        if (history)
            title.AddStyle(PanelStyle::History);
        view.repaints = 0;
        // Gives every case a mark word the title has not seen. Without it, marks that were taken
        // would look the same as marks left over from the case before.
        ++entry.common.closedToday;
        const std::uint32_t before = title.GetStockMarks();
        title.OnData({.data = answer(type, M::kPufa)}, &view);
        EXPECT_EQ(view.repaints, int(repaints));
        EXPECT_EQ(title.GetStockMarks(), takesMarks ? entry.common.closedToday : before);

        view.repaints = 0;
        title.OnData({.data = answer(type, M::kVanke)}, &view);
        EXPECT_EQ(view.repaints, 0) << "another stock";
        EXPECT_EQ(title.GetStockMarks(), takesMarks ? entry.common.closedToday : before);
    }
}

// Follows a title from before its rows exist to after its stock is gone. Each drawing starts on
// magenta, so a pixel that is still magenta was not painted.
TEST_F(ColumnTest, TheTitleDrawsTheCodeOnTheBackgroundWithinItsInsets)
{
    CQXView view;
    CDrawRTitleTable title;
    QImage image(200, 24, QImage::Format_RGB32);
    const auto drawn = [&] {
        image.fill(Qt::magenta);
        CQXDC dc(&image);
        title.Draw(dc, &view);
    };
    title.MoveRect({0, 0, 200, 24}, &view);
    title.SetStocks(*GetStockRecord(M::kPufa));
    // A rectangle and a stock are not enough to draw: until `BuildRows` has run, the title leaves
    // the image untouched.
    drawn();
    EXPECT_EQ(image.pixelColor(100, 12), QColor(Qt::magenta)) << "no rows laid out yet";

    // On a page far wider than the column the row keeps its rectangle, its caption half of it.
    view.SetViewRect({0, 0, 1920, 1000});
    title.BuildRows(&view);
    title.SetStocks(*GetStockRecord(M::kPufa));
    EXPECT_EQ(title.GetRect().TopLeft(), QPoint(0, 0));
    EXPECT_EQ(title.GetRect().right, 200);
    // Half of the title's own width of 200. The view is 1920 wide, so a caption measured by the
    // view would be far larger.
    EXPECT_EQ(title.GetCaptionColumnWidth(), 100);
    drawn();
    // Two pixels from either end the image stays bare while x = 190 has the background colour, so
    // the fill stops short of both ends.
    EXPECT_EQ(image.pixelColor(2, 12), QColor(Qt::magenta));
    EXPECT_EQ(image.pixelColor(197, 12), QColor(Qt::magenta));
    EXPECT_EQ(image.pixelColor(190, 12), SchemeColor(ColorId::Background).ToQColor());
    EXPECT_EQ(title.GetItemDef(0).valueColor, ColorId::CodeText);
    EXPECT_EQ(title.GetItemDef(0).caption, GetStockRecord(M::kPufa)->stockCode.GetCode());
    EXPECT_EQ(title.GetCellText(0), GetStockRecord(M::kPufa)->name);
    EXPECT_TRUE(title.TestStyle(TableStyle::CaptionColumn | TableStyle::FixedRows));

    // Without records the code and the name go, and with no stock of its own the title draws nothing.
    const StockRecord none[1] = {};
    // The count of 0 is what makes the list empty; the array has one element because C++ allows no
    // array of length zero.
    title.SetStocks(none, 0, &view);
    EXPECT_EQ(title.GetItemDef(0).caption, "");
    EXPECT_EQ(title.GetCellText(0), GetEmptyValueText());
    EXPECT_EQ(title.GetStockInfo(), nullptr);
    drawn();
    EXPECT_EQ(image.pixelColor(190, 12), QColor(Qt::magenta));
}

// Walks the cost tab through its life: no unit before the tab is first shown, the same unit after
// leaving and returning, and a figure that fills the unit and is known to the host. The unit and
// its figure are separate objects, so the checks name which of the two each call returns.
TEST_F(ColumnTest, TheCostTabIsAUnitWhoseFigureFillsItAndReachesTheHost)
{
    // Asking for the cost unit does not make it.
    EXPECT_EQ(Bottom().GetCostUnit(), nullptr);
    ASSERT_TRUE(ShowsTab(RightTab::CostDistribution));
    auto* unit = dynamic_cast<CCutRCostUnit*>(Bottom().GetTabPanel());
    ASSERT_TRUE(unit);
    EXPECT_EQ(Bottom().GetCostUnit(), unit);
    column->ShowBottomPanelType(RightTab::Trades);
    // Leaving the tab does not discard the unit, so coming back finds the same object and its
    // figure.
    EXPECT_EQ(Bottom().GetCostUnit(), unit);
    ASSERT_TRUE(ShowsTab(RightTab::CostDistribution));
    EXPECT_EQ(unit->GetName(), "[个股-右小图成]");
    // The figure belongs to the unit. A QPointer turns null if the figure is destroyed, where a
    // plain pointer would go on naming a dead object in the comparisons below.
    const QPointer<CQXBase> figure = unit->GetTabFigure(int(RightTab::CostDistribution));
    ASSERT_TRUE(figure);
    EXPECT_EQ(Bottom().GetTabFigure(int(RightTab::CostDistribution)), figure.data());
    EXPECT_EQ(Bottom().GetTabFigure(0), unit);
    EXPECT_NE(figure.data(), unit);
    // Only the cost tab's number leads to the figure; with 0 the unit answers with itself, and the
    // set passes that answer on.
    EXPECT_EQ(unit->GetTabFigure(0), unit);
    EXPECT_EQ(page.host.GetCostFigure(), figure.data());
    EXPECT_EQ(figure->GetRect(), unit->GetRect());
    EXPECT_FALSE(unit->GetRect().IsEmpty());
    // The unit leaves the Down key untaken, so it remains free for others.
    EXPECT_FALSE(unit->OnKeyDown({.key = VirtualKey::Down}));
    const Rect area = unit->GetRect();
    unit->MoveRect({}, &page);
    EXPECT_EQ(figure->GetRect(), Rect{}) << "an empty rectangle as well";
    unit->MoveRect(area, &page);
    // A click on the figure's first mode button, left of the settings at the right end, reaches the figure, not the
    // unit over it.
    GetPublicData()->SetOption(Option::CostActivity, false);
    page.Click({figure->GetRect().right - 24, figure->GetRect().top + 8});
    EXPECT_TRUE(GetPublicData()->HasOption(Option::CostActivity));
    // Options are held in shared data, not in the page, so a changed one would carry over into
    // later tests.
    GetPublicData()->RestoreDefaultOptions();

    // The index tab answers for the index only, and the other tabs for nothing.
    ASSERT_TRUE(ShowsTab(RightTab::Index));
    EXPECT_EQ(Bottom().GetTabFigure(int(RightTab::Index)), Bottom().GetTabPanel());
    EXPECT_NE(Bottom().GetTabPanel(), nullptr);
    EXPECT_EQ(Bottom().GetTabFigure(int(RightTab::CostDistribution)), nullptr);
    ASSERT_TRUE(ShowsTab(RightTab::PriceTable));
    EXPECT_EQ(Bottom().GetTabFigure(int(RightTab::Index)), nullptr);

    // A unit that goes takes its figure off the host.
    {
        CCutRCostUnit other(*GetStockRecord(M::kPufa), &page);
        other.GetTabFigure(int(RightTab::CostDistribution));
        other.CreateFigure(int(RightTab::CostDistribution));
        // Every unit has a figure of its own, even for the same stock on the same page.
        EXPECT_NE(other.GetTabFigure(int(RightTab::CostDistribution)), figure.data());
    }
    // After the second unit is gone the host has no cost figure at all; that of the first unit
    // does not come back in its place.
    EXPECT_EQ(page.host.GetCostFigure(), nullptr);
}

// The layer colours are worked out from the colour settings and then kept, so a changed setting
// shows only once they are worked out again. `NotifyUpdate` has to do that for the cost unit.
TEST_F(ColumnTest, ASchemeChangeWorksOutTheCostColoursBeforeTheUnitRepaints)
{
    ASSERT_TRUE(ShowsTab(RightTab::CostDistribution));
    auto* unit = dynamic_cast<CCutRCostUnit*>(Bottom().GetTabPanel());
    ASSERT_TRUE(unit);
    InitPainterColors();
    ColorProperty* item = GetPublicData()->GetColorItem(GetCostLayerColors().property.id);
    ASSERT_TRUE(item);
    const Color kept = item->color;
    // The replacement must differ from the current colour or the test would pass without any
    // update. If the setting already is (10, 200, 30), the other colour is used.
    item->color = kept == Rgb(10, 200, 30) ? Rgb(30, 100, 10) : Rgb(10, 200, 30);
    unit->NotifyUpdate(&page);
    EXPECT_EQ(GetCostLayerColors().property.color, item->color);
    // The setting comes back before the colours are worked out again; in the other order the kept
    // colours would still be those of the test.
    item->color = kept;
    InitPainterColors();
}

TEST_F(ColumnTest, TheQuoteTabAsksForItsTableAsTheSetsAndAsItsTabsRequest)
{
    // Takes the first packet the upper table asks for by itself and counts how often the whole set
    // sends the same bytes.
    const auto upperPackets = [&] {
        RequestCycle own = RequestCycle::Continue();
        Upper().MakeDataRequest(own);
        EXPECT_FALSE(own.packets.empty());
        RequestCycle cycle = RequestCycle::Continue();
        Bottom().MakeDataRequest(cycle);
        return std::ranges::count_if(cycle.packets,
                                     [&](const QByteArray& packet) { return packet == own.packets.front(); });
    };
    ASSERT_TRUE(ShowsTab(RightTab::Trades));
    EXPECT_EQ(upperPackets(), 1);
    ASSERT_TRUE(ShowsTab(RightTab::Quote));
    // On the quote tab the upper table is also the tab's own panel, so its request goes out twice;
    // on the trades tab it goes out once.
    EXPECT_EQ(upperPackets(), 2);
}

// The cursor is set back to the arrow before each check, so a hand can only come from the call
// under test. The return value tells whether the set chose a cursor; false leaves the arrow in
// place.
TEST_F(ColumnTest, TheHandShowsOverTheTitleAndTenPixelsLeftOfIt)
{
    const Rect title = Bottom().GetTitleTable()->GetRect();
    const QCursor& hand = GetPublicData()->GetCursor(CursorId::Hand);
    page.setCursor(Qt::ArrowCursor);
    EXPECT_TRUE(Bottom().OnSetCursor({title.left - 10, title.top + 2}));
    EXPECT_EQ(page.cursor().shape(), hand.shape());
    page.setCursor(Qt::ArrowCursor);
    EXPECT_FALSE(Bottom().OnSetCursor({title.left + 5, title.bottom + 40}));
    EXPECT_EQ(page.cursor().shape(), Qt::ArrowCursor);
}

// First a spy records which code each box sends, then the page's host acts on the same clicks.
// Positions are measured from the title's right edge, so the boxes stay with that edge whatever
// the width.
TEST_F(ColumnTest, TheTitleOfTheCostTabHandsTheHostTheCodesOfItsFourBoxes)
{
    CommandSpy spy;
    page.SetMainHost(&spy);
    const Rect title = Bottom().GetTitleTable()->GetRect();
    const int y = title.Center().y();
    page.Click({title.right - 10, y});
    EXPECT_TRUE(spy.seen.empty()) << "only on the cost-distribution tab";

    ASSERT_TRUE(ShowsTab(RightTab::CostDistribution));
    // Clicks at 10, 20, 40 and 60 pixels send 27, 59, 58 and 57 in this order. The fifth, at 70,
    // sends nothing, which is why four codes are expected from five clicks.
    for (const int left : {10, 20, 40, 60, 70})
        page.Click({title.right - left, y});
    std::vector<int> codes;
    for (const auto& [command, code, text] : spy.seen) {
        EXPECT_EQ(command, 29858);
        codes.push_back(code);
    }
    EXPECT_EQ(codes, (std::vector<int>{27, 59, 58, 57})) << "70 pixels left is no box";

    // The page's host draws the cost distribution as the box says.
    page.SetMainHost(&page.host);
    // The box at 40 pixels turns the flame way on and the plain way off, and the box at 60 does
    // the reverse: the two exclude each other.
    page.Click({title.right - 40, y});
    EXPECT_TRUE(GetPublicData()->HasOption(Option::CostFlame));
    EXPECT_FALSE(GetPublicData()->HasOption(Option::CostPlain));
    page.Click({title.right - 60, y});
    EXPECT_TRUE(GetPublicData()->HasOption(Option::CostPlain));
    EXPECT_FALSE(GetPublicData()->HasOption(Option::CostFlame));
    // Its settings open for the other ways only.
    int opened = 0;
    // The hook replaces what opens the settings with a counter. The plain way is still on from the
    // click before, so the first click on the settings box opens nothing; after the switch to
    // flame the same click counts one.
    const ScopedHook opener(CWekMainHost::SetCostSettingsOpener, [&](QWidget*) { ++opened; });
    page.Click({title.right - 10, y});
    EXPECT_EQ(opened, 0);
    page.Click({title.right - 40, y});
    page.Click({title.right - 10, y});
    EXPECT_EQ(opened, 1);
    GetPublicData()->RestoreDefaultOptions();
}

// The tip is put together from an ini file: the position of a mark picks the section, its
// character the key, and the value found there becomes the text.
TEST_F(ColumnTest, AClickOnTheNameExplainsTheStockMarks)
{
    ASSERT_TRUE(IniFile(GetDataFile(DataPathKind::Setting, "sjsxxn.ini")).Edit([](IniDocument& ini) {
        ini.Set("第一位", "N", "新股");
        ini.Set("第三位", "S", "特别处理");
    }));
    // N is the first character and S the third, matching the two sections written above. The dots
    // in the second and fourth places give no line in the tip.
    const std::uint32_t marks = 'N' | '.' << 8 | 'S' << 16 | '.' << 24;
    EXPECT_EQ(CDrawRTitleTable::GetMarksTipText(marks), "[N] 新股\r\n[S] 特别处理\r\n");

    RealTimeEntry entry = ShareQuote();
    entry.common.closedToday = marks;
    DeliverQuote(entry);
    page.repaint();
    ProcessEvents();
    CDrawRTitleTable& title = *Bottom().GetTitleTable();
    const QPoint name = title.GetRect().TopLeft() + QPoint(60, title.GetRect().Height() / 2);
    EXPECT_TRUE(title.OnLButtonDown(int(RightTab::Trades), name, &page));
    // Only the name part takes the click. Two pixels from the right end, at the same height, the
    // title does not handle it.
    EXPECT_FALSE(title.OnLButtonDown(int(RightTab::Trades), {title.GetRect().right - 2, name.y()}, &page));
}

TEST_F(ColumnTest, AValueClickWithTheRightButtonHeldUsesThePointOfTheRightPress)
{
    CommandSpy spy;
    page.SetMainHost(&spy);
    DeliverQuote(ShareQuote());
    // Looks the row up by its caption so that the test does not depend on where the table puts it;
    // -1 stops the test at the next check.
    const int latest = [&] {
        for (int row = 0; row < Upper().GetRowsInUse(); ++row) {
            if (Upper().GetItemDef(row).caption.trimmed() == "成交")
                return row;
        }
        return -1;
    }();
    ASSERT_GE(latest, 0);
    const QPoint onLatest = Upper().GetCellTextRect(latest).Center();
    const QPoint elsewhere = Upper().GetCellTextRect(0).Center();
    ASSERT_TRUE(Bottom().OnRButtonDown({.pos = onLatest, .button = Qt::RightButton}, &page));

    // All three releases happen over row 0. With the right button held the command carries 0, with
    // Shift 4, and both take the text at the earlier right press. Without either it carries 5 and
    // a different text. The price is sent without the plus sign that the cell shows.
    Upper().OnLButtonUp({.pos = elsewhere, .button = Qt::LeftButton, .buttons = Qt::RightButton}, &page);
    Upper().OnLButtonUp({.pos = elsewhere, .button = Qt::LeftButton, .modifiers = Qt::ShiftModifier}, &page);
    Upper().OnLButtonUp({.pos = elsewhere, .button = Qt::LeftButton}, &page);
    ASSERT_EQ(spy.seen.size(), 3u);
    EXPECT_EQ(std::get<1>(spy.seen[0]), 0);
    EXPECT_EQ(std::get<2>(spy.seen[0]), "10.25");
    EXPECT_EQ(std::get<1>(spy.seen[1]), 4);
    EXPECT_EQ(std::get<2>(spy.seen[1]), "10.25");
    EXPECT_EQ(std::get<1>(spy.seen[2]), 5);
    EXPECT_NE(std::get<2>(spy.seen[2]), "10.25");
    // The spy is a local object, so the page must have its own host back before the spy goes out
    // of scope.
    page.SetMainHost(&page.host);
}

// A click in the lower panel switches the quote table off and on again; a click in the quote table
// itself does not. Hidden, it gives its place to the lower panel, which then starts one pixel
// under the title row.
TEST_F(ColumnTest, AClickOnTheTradesOrTheSmallChartLetsThemCoverTheQuoteTable)
{
    const int titleBottom = Bottom().GetTitleTable()->GetRect().bottom;
    EXPECT_EQ(Trades().GetRect().top, Upper().GetRect().bottom);
    page.Click(Upper().GetRect().Center());
    EXPECT_TRUE(Upper().IsVisible());

    page.Click({100, 650});
    EXPECT_FALSE(Upper().IsVisible());
    EXPECT_EQ(Trades().GetRect().top, titleBottom + 1);
    // Delivered while the quote table is hidden. The value read after the next click shows that a
    // covered table still takes its quotes.
    DeliverQuote(ShareQuote());
    page.Click({100, 650});
    EXPECT_TRUE(Upper().IsVisible());
    EXPECT_EQ(Value(Upper(), "成交"), "+10.25");

    ASSERT_TRUE(ShowsTab(RightTab::Trend));
    page.Click({100, 650});
    // The quote table was visible when this tab opened, so this single click covers it, as the
    // first click on the trades did.
    EXPECT_FALSE(Upper().IsVisible());
    EXPECT_EQ(Bottom().GetTabPanel()->GetRect().top, titleBottom + 1);
    EXPECT_EQ(Bottom().GetTabPanel()->GetRect().left, Bottom().GetRect().left + 1);
    page.Click({100, 650});
    EXPECT_TRUE(Upper().IsVisible());
}

TEST_F(ColumnTest, OnlyTheTabsWithAFlagOfTheirOwnToggleAndAViewWithEveryTabMaximisedKeepsTheFlags)
{
    // The futures trades have no flag: a click leaves the quote table where it is.
    SwitchTo(M::kFuture);
    ASSERT_TRUE(ShowsTab(RightTab::FuturesTrades));
    // `Upper` dereferences the pointer without a check, so a missing table has to stop the test
    // here.
    ASSERT_TRUE(Bottom().GetUpperTable());
    page.Click({100, 650});
    EXPECT_TRUE(Upper().IsVisible());

    // With every tab maximised by the view the trades cover the quote table, and a click changes nothing.
    SwitchTo(M::kPufa);
    ASSERT_TRUE(ShowsTab(RightTab::Trades));
    page.AddViewStyle(ViewStyle::RightTabsMaximised);
    // Setting the rectangle the set already has lays it out again under the changed view style;
    // the same is done after the style is removed.
    Bottom().SetLayoutRect(Bottom().GetRect(), &page);
    EXPECT_FALSE(Upper().IsVisible());
    page.Click({100, 650});
    page.RemoveViewStyle(ViewStyle::RightTabsMaximised);
    Bottom().SetLayoutRect(Bottom().GetRect(), &page);
    // Had the click in the maximised view flipped the trades' flag, the table would stay covered
    // once the style is gone.
    EXPECT_TRUE(Upper().IsVisible()) << "the click was taken as a toggle";
}

// Without a tab the set refuses the layout and returns false, and the title keeps its rectangle.
// For forex the quote table exists but is hidden from the start, with no click needed.
TEST_F(ColumnTest, ASetLaysOutNothingBeforeItsFirstTabAndForexTradesAlwaysCoverTheQuoteTable)
{
    CCutRBottom fresh(*GetStockRecord(M::kPufa), &page);
    const Rect titleBefore = fresh.GetTitleTable()->GetRect();
    EXPECT_FALSE(fresh.SetLayoutRect({0, 0, 240, 600}, &page));
    EXPECT_EQ(fresh.GetTitleTable()->GetRect(), titleBefore);

    SwitchTo(M::kForex);
    ASSERT_TRUE(ShowsTab(RightTab::HkTrades));
    ASSERT_TRUE(Bottom().GetUpperTable());
    EXPECT_FALSE(Upper().IsVisible());
    // The trades meet the title row exactly here, without the extra pixel that a click to cover
    // the quote table leaves.
    EXPECT_EQ(Trades().GetRect().top, Bottom().GetTitleTable()->GetRect().bottom);
}

// Lays one area out under several tabs and view styles in turn. Each style is removed again before
// the next part, since the page keeps it for every later layout.
TEST_F(ColumnTest, TheTitleTabMovesOnlyTheTitleAndAUnitLetsTheTabPanelCoverTheQuoteTable)
{
    const Rect whole = Bottom().GetRect();
    // The title row alone takes the whole area, without a quote table; nothing is shown or hidden for it.
    CDrawRTable& upper = Upper();
    ASSERT_TRUE(ShowsTab(RightTab::Title));
    EXPECT_EQ(Bottom().GetUpperTable(), nullptr);
    // Both are shown by hand and then checked after a layout: on the title tab the layout touches
    // neither, even though they stay visible under the title.
    upper.Show(true, &page);
    Trades().Show(true, &page);
    Bottom().SetLayoutRect(whole, &page);
    EXPECT_EQ(Bottom().GetTitleTable()->GetRect(), whole);
    EXPECT_TRUE(upper.IsVisible());
    EXPECT_TRUE(Trades().IsVisible());

    // A view that maximises every tab gives the quote table all below the title row.
    ASSERT_TRUE(ShowsTab(RightTab::Quote));
    page.AddViewStyle(ViewStyle::RightTabsMaximised);
    Bottom().SetLayoutRect(whole, &page);
    EXPECT_TRUE(Upper().IsVisible());
    // The table fits that rectangle to its rows: the same rectangle again changes nothing.
    const Rect below{whole.left, Bottom().GetTitleTable()->GetRect().bottom, whole.right, whole.bottom};
    EXPECT_EQ(Upper().GetRect().TopLeft(), below.TopLeft());
    EXPECT_LE(Upper().GetRect().right, below.right);
    // The table shows whole rows only, so its bottom may end above the area's bottom, but by less
    // than one row.
    EXPECT_GT(Upper().GetRect().bottom, below.bottom - Upper().RowHeight());
    const Rect fitted = Upper().GetRect();
    Bottom().SetLayoutRect(whole, &page);
    EXPECT_EQ(Upper().GetRect(), fitted);
    page.RemoveViewStyle(ViewStyle::RightTabsMaximised);

    // In a unit of a composite page there is no title row, and the trades start a pixel below the area's top.
    ASSERT_TRUE(ShowsTab(RightTab::Trades));
    page.AddViewStyle(ViewStyle::Unit);
    Bottom().SetLayoutRect(whole, &page);
    EXPECT_FALSE(Bottom().GetTitleTable()->IsVisible());
    // The table itself still exists, as the next check through `upper` shows; the set only stops
    // offering it and hides it.
    EXPECT_EQ(Bottom().GetUpperTable(), nullptr) << "a unit's trades tab has no quote table";
    EXPECT_FALSE(upper.IsVisible());
    EXPECT_TRUE(Trades().IsVisible());
    EXPECT_EQ(Trades().GetRect().top, whole.top + 1);
    EXPECT_EQ(Trades().GetRect().bottom, whole.bottom - 4);
    page.RemoveViewStyle(ViewStyle::Unit);
    // Leaving the unit style takes effect with this layout, which brings the title row's
    // arrangement and the quote table back.
    Bottom().SetLayoutRect(whole, &page);
    EXPECT_TRUE(Upper().IsVisible());

    // A column made in a unit has a quote table only for the tabs that show it.
    page.AddViewStyle(ViewStyle::Unit);
    CCutRBottom unit(*GetStockRecord(M::kPufa), &page);
    unit.SetActiveTab(RightTab::Trades);
    // Unlike the set above, this one never had a quote table. It gets one when the quote tab is
    // picked, laid out in the rectangle it was given before.
    EXPECT_EQ(unit.GetUpperTable(), nullptr);
    unit.MoveRect({0, 0, 240, 600}, &page);
    unit.SetActiveTab(RightTab::Quote);
    ASSERT_NE(unit.GetUpperTable(), nullptr);
    EXPECT_TRUE(unit.GetUpperTable()->IsVisible());
    EXPECT_EQ(unit.GetUpperTable()->GetRect().TopLeft(), QPoint(0, 0)) << "the quote table takes the unit's area";
    EXPECT_GT(unit.GetUpperTable()->GetRect().bottom, 600 - unit.GetUpperTable()->RowHeight());
    page.RemoveViewStyle(ViewStyle::Unit);
}

// The quote table has priority: it keeps its natural height however short the column is. The
// trades get the rest and may end up with a single row.
TEST_F(ColumnTest, AShortColumnKeepsTheWholeQuoteTableAndGivesTheTradesWhatIsLeft)
{
    const int natural = Upper().GetNaturalHeight();
    const int tradeRow = Trades().RowHeight();
    const Rect whole = Bottom().GetRect();
    EXPECT_EQ(Upper().GetRect().Height(), natural) << "room enough";
    // A column that leaves the trades so much room below the whole quote table.
    const auto layOutLeaving = [&](int room) {
        Rect shorter = whole;
        // The new bottom is counted from the quote table's top, so `room` is exactly what remains
        // under its last row.
        shorter.bottom = Upper().GetRect().top + natural + room;
        Bottom().SetLayoutRect(shorter, &page);
        return shorter;
    };

    for (const int room : {0, 2 * tradeRow, 8 * tradeRow}) {
        // This `column` is the shortened rectangle and hides the fixture's pointer of the same
        // name within the loop.
        const Rect column = layOutLeaving(room);
        EXPECT_EQ(Upper().GetRect().Height(), natural) << "every row of the quote table stays, with " << room;
        // Without room the trades' rectangle closes up at the column's last row.
        EXPECT_EQ(Trades().GetRect().top, std::min(Upper().GetRect().bottom, column.bottom - 1));
        // The trades are given the rest less 4 pixels; a row of which 10 pixels fit counts, and the list keeps
        // at least one.
        const int given = std::max(room - 4, 0) - Trades().GetTitleBandHeight() - 1;
        // With rows of 18 pixels and no title band, a room of 36 gives 36 - 4 - 1 = 31, and (31 +
        // 10) / 18 makes 2 rows. They need 36 pixels, more than the 31 given, so the height
        // becomes 36 + 1 = 37. A room of 0 still gives one row.
        const int rows = std::max((given + 10) / tradeRow, 1);
        EXPECT_EQ(Trades().GetRowsPerGroup(), rows) << room;
        EXPECT_EQ(Trades().GetRect().Height(), std::max(given, rows * tradeRow) + Trades().GetTitleBandHeight() + 1)
            << room;
    }
}

// Compares whole pictures of the page, since a small chart that wrongly comes back would paint
// over the trades.
TEST_F(ColumnTest, AHiddenSmallChartStaysHiddenOverAStockChange)
{
    const QImage trades = page.Shot();
    column->ShowBottomPanelType(RightTab::Trend);
    // Proves that the pictures of the two tabs differ; otherwise the last comparison would mean
    // nothing.
    EXPECT_NE(page.Shot(), trades);
    column->ShowBottomPanelType(RightTab::Trades);
    SwitchTo(M::kFuture);
    SwitchTo(M::kPufa);
    page.RelayoutAll();
    EXPECT_EQ(page.Shot(), trades);
}

// An entry holds the price, the volume at the bid and the volume at the ask, highest price first.
// Volumes arrive as running totals, so each trade counts its growth.
TEST_F(ColumnTest, ThePriceDistributionSplitsVolumeBySide)
{
    ASSERT_TRUE(ShowsTab(RightTab::PriceTable));
    auto& chart = dynamic_cast<CDrawRPriceDistribution&>(*Bottom().GetTabPanel());
    EXPECT_EQ(RequestsOf(chart), (Requests{{RequestType::Ticks, 28}}));
    DeliverTicks(M::kPufa,
                 {{0, 0, 0, 10'000, 1'000, 9'990, 10'000},
                  {1, 0, 0, 9'980, 1'500, 9'980, 9'990},
                  {2, 0, 0, 9'990, 1'507, 9'980, 10'000}},
                 RequestType::Ticks);
    // The first trade puts 1'000 at the ask and the second 1'500 - 1'000 = 500 at the bid. The
    // third adds 7 between bid and ask: half goes to each side in whole shares, 3 and 3, and the
    // odd one is dropped.
    EXPECT_EQ(chart.GetLevels().Entries(),
              (std::vector<PriceLevelEntry>{{10'000, 0, 1'000}, {9'990, 3, 3}, {9'980, 500, 0}}));

    // With no level picked, Up starts at the lowest price. Down from there wraps round to the
    // highest.
    page.Type(Qt::Key_Up);
    EXPECT_EQ(chart.GetCursorLevel()->price, 9'980);
    page.Type(Qt::Key_Down);
    EXPECT_EQ(chart.GetCursorLevel()->price, 10'000);
    page.Shot("column_prices");
    SwitchTo(M::kBeer);
    EXPECT_EQ(chart.GetLevels().Count(), 0);
}

// The value is divided by the unit and the fraction is cut to the number of decimals, never
// rounded: 10'007 in thousandths gives "10.00" with two decimals. Leading zeros of the fraction
// stay, as in "12.045".
TEST(PriceDistribution, PriceLabelsPrintTheIntegerAndTheFraction)
{
    const std::tuple<std::int64_t, int, int, QString> cases[] = {
        {12'045, 1000, 3, "12.045"}, {123, 10, 1, "12.3"}, {10'050, 1000, 2, "10.05"},
        {10'007, 1000, 2, "10.00"},  {125, 1, 0, "125"},   {12'345, 100, 0, "123"},
    };
    for (const auto& [value, unit, decimals, text] : cases)
        EXPECT_EQ(CDrawRPriceDistribution::PriceLabelText(value, unit, decimals), text) << value;
}

TEST_F(ColumnTest, ThePriceDistributionGridAndCursorFollowTheChart)
{
    ASSERT_TRUE(ShowsTab(RightTab::PriceTable));
    auto& chart = dynamic_cast<CDrawRPriceDistribution&>(*Bottom().GetTabPanel());
    EXPECT_TRUE(chart.TestStyle(PriceChartStyle::Compact));
    DeliverTicks(M::kPufa,
                 {{0, 0, 0, 10'000, 1'000, 9'990, 10'000},
                  {1, 0, 0, 9'990, 1'500, 9'990, 10'000},
                  {2, 0, 0, 9'980, 1'600, 9'980, 9'990}},
                 RequestType::Ticks);
    ASSERT_EQ(chart.GetLevels().Count(), 3);

    // A plot 100 pixels high holds five rows of 18, raised to six; the bars are one pixel thick.
    const Rect rect = chart.GetRect();
    // The 170 pixels leave 100 for the plot, so 70 go to what lies around it.
    chart.MoveRect({rect.left, rect.top, rect.right, rect.top + 170}, &page);
    EXPECT_EQ(chart.GetPlotRect().Height(), 100);
    // The row count and bar thickness are read after a drawing with the new height.
    page.Shot();
    EXPECT_EQ(chart.GetRowCount(), 6);
    EXPECT_EQ(chart.GetBarThickness(), 1);

    // A press above the highest level picks nothing; one below the lowest picks the last level.
    const Rect plot = chart.GetPlotRect();
    chart.HitTest({plot.Center().x(), plot.top + 1}, &page, HitMode::Press);
    EXPECT_FALSE(chart.GetCursorLevel());
    // The two presses differ: above the levels the cursor is cleared or left empty, while below
    // them it settles on the last level, 9'980.
    chart.HitTest({plot.Center().x(), plot.bottom - 1}, &page, HitMode::Press);
    ASSERT_TRUE(chart.GetCursorLevel());
    EXPECT_EQ(chart.GetCursorLevel()->price, 9'980);
    // The corner belongs to the chart's rectangle as well, yet the press returns the resize handle
    // there.
    EXPECT_EQ(chart.HitTest(rect.TopLeft(), &page, HitMode::Press), Handle::TopLeft) << "the handles come first";
    EXPECT_TRUE(chart.OnKey(VirtualKey::Escape));
    EXPECT_FALSE(chart.OnKey(VirtualKey::Escape)) << "only an active cursor is dropped";
    EXPECT_FALSE(chart.OnKey(VirtualKey::Home));

    // A Hong Kong stock counts each trade's own volume and takes no list data.
    chart.OnStockChanged(*GetStockRecord(M::kHongKong));
    EXPECT_FALSE(chart.TestStyle(PriceChartStyle::NotHongKong));
    DeliverTicks(M::kHongKong, {{0, 0, 0, 10'000, 400, 9'990, 10'000}, {1, 0, 0, 10'000, 300, 9'990, 10'000}},
                 RequestType::Ticks);
    // Both trades are at the ask, so their own volumes add up: 400 + 300 = 700. As running totals
    // the second would have shrunk.
    EXPECT_EQ(chart.GetLevels().Entries(), (std::vector<PriceLevelEntry>{{10'000, 0, 700}}));
    DeliverQuote({M::kHongKong, {}, QuoteRecord::Of(HKQuoteRecord{.latest = 10'100, .volume = 9'000})},
                 RequestType::CodeList);
    // The list quote has a new price, 10'100, and a far larger volume. Either would show as a
    // second level if the chart used it.
    EXPECT_EQ(chart.GetLevels().Count(), 1);
}

// The column keeps its set for stocks while an index set is active. The remembered address proves
// that the same set returns and not a new one.
TEST_F(ColumnTest, AnIndexPageShowsItsOwnSetAndTheStockPageComesBack)
{
    const CCutRBottom* bottom = &Bottom();
    SwitchTo(M::kShanghaiIndex);
    column->SwitchRightPanel(PanelKind::IndexTrend);
    auto& unit = dynamic_cast<CCutRIndexDetail&>(*column->GetActivePanel());
    EXPECT_FALSE(page.GetDrawList().Contains(&Trades()));

    DeliverQuote({M::kShanghaiIndex,
                  {},
                  QuoteRecord::Of(IndexQuoteRecord{.high = 3'040'000,
                                                   .low = 2'980'000,
                                                   .latest = 3'030'000,
                                                   .amount = 3e9f,
                                                   .risingCount = 900,
                                                   .fallingCount = 500,
                                                   .memberCount = 1'300})});
    const CDrawRTable& table = *unit.GetIndexTable();
    // The sample index closed at 3000.00 before. The gain is 30 / 3'000 = 1%, and the range (3'040
    // - 2'980) / 3'000 = 2%. The amount counts in hundreds: 3e9 * 100 is 3'000 times 亿, which is
    // 100 million.
    EXPECT_EQ(Value(table, "涨幅") + Value(table, "振幅") + Value(table, "金额"), "+1.00%+2.00%+3000.00亿");
    EXPECT_EQ(Value(table, "平盘家数", 11), " -- ");
    EXPECT_EQ(Row(*unit.GetDetailList(), 0), "上证指数|+3030.00|+30.00");
    EXPECT_EQ(unit.GetDetailList()->GetIndexAt(unit.GetDetailList()->GetCellTextRect(1).Center()), M::kShanghaiIndex);
    page.Shot("column_index");

    SwitchTo(M::kPingan);
    column->SwitchRightPanel(PanelKind::KLine);
    EXPECT_EQ(column->GetActivePanel(), bottom);
    EXPECT_TRUE(Upper().IsOwnStock(M::kPingan));
    // The list for this stock has four columns, while the rows read for `kPufa` have three; the
    // set that came back has to lay its list out anew.
    EXPECT_EQ(Trades().GetColumnCount(), 4);
}

// From top to bottom the set holds a title line as high as its font needs plus 2 pixels, the index
// table right under it, and the list of indexes down to the bottom.
TEST_F(ColumnTest, AnIndexDetailIsHeadedByTheIndexsNameAndItsListReachesTheBottom)
{
    SwitchTo(M::kShanghaiIndex);
    column->SwitchRightPanel(PanelKind::IndexTrend);
    auto& unit = dynamic_cast<CCutRIndexDetail&>(*column->GetActivePanel());
    const Rect area = unit.GetRect();
    const int titleBottom = area.top + SchemeFont(FontId::NameTitle).LineSpacing() + 2;
    EXPECT_EQ(unit.GetTitleLine().GetText(), GetStockRecord(M::kShanghaiIndex)->GetName());
    EXPECT_EQ(unit.GetTitleLine().GetRect(), (Rect{area.left, area.top, area.right, titleBottom}));
    EXPECT_EQ(unit.GetIndexTable()->GetRect().top, titleBottom);
    // The list gains a last row of which 10 pixels fit above the bottom.
    EXPECT_GE(unit.GetDetailList()->GetRect().bottom, area.bottom);
    // A row that shows at least 10 pixels is kept, so the list may run past the area by at most
    // its row height less 10.
    EXPECT_LT(unit.GetDetailList()->GetRect().bottom, area.bottom + unit.GetDetailList()->RowHeight() - 9);

    // The hand shows 10 pixels left of the title as well, also where a click opens nothing.
    EXPECT_FALSE(unit.OnMouseMove({.pos = {area.left - 5, area.top + 2}}, nullptr));
    EXPECT_TRUE(unit.OnMouseMove({.pos = {area.left - 5, area.top + 2}}, &page));
    EXPECT_FALSE(unit.OnMouseMove({.pos = {area.left - 11, area.top + 2}}, &page));
    EXPECT_FALSE(unit.OnLButtonDown({.pos = {area.left + 5, area.top + 2}}, &page));

    // A copy is renamed, so the shared sample record keeps its name for other tests.
    StockRecord renamed = *GetStockRecord(M::kShanghaiIndex);
    renamed.longName = "上证综合指数全收益指数一二三四五六七";
    unit.OnStockChanged(renamed);
    // The long name has 18 characters and is cut after 16.
    EXPECT_EQ(unit.GetTitleLine().GetText(), "上证综合指数全收益指数一二三四五");
}

// The column writes which kind of page it stood beside, so loading can make the matching set by
// itself. The new column starts without a stock or a view and gets both its panel and its stock
// from the stored bytes.
TEST_F(ColumnTest, ASavedColumnComesBackByPageKind)
{
    SwitchTo(M::kShanghaiIndex);
    column->SwitchRightPanel(PanelKind::IndexLead);
    ArchiveWriter out;
    column->Serialize(out);
    const QByteArray stored = out.Take();

    CCutRMainManager loaded;
    ArchiveReader in(stored);
    loaded.Deserialize(in);
    EXPECT_TRUE(dynamic_cast<CCutRIndexDetailEx*>(loaded.GetActivePanel()));
    // 0 means that both are the same stock, as with a comparison of strings.
    EXPECT_EQ(loaded.CompareStock(GetStockRecord(M::kShanghaiIndex)), 0);
}

} // namespace
} // namespace kav

namespace kav {
namespace {

TEST_F(ColumnTest, TheDayLineTabShowsTheStocksDailyBarsAndFollowsTheStock)
{
    ASSERT_TRUE(ShowsTab(RightTab::DayLine));
    auto& chart = dynamic_cast<CCutTechAnalysis&>(*Bottom().GetTabPanel());
    EXPECT_EQ(chart.GetName(), "[K线趋势]");
    EXPECT_EQ(chart.GetPeriod(), Period::Day);
    const Requests requests = RequestsOf(*column);
    // The projection compares only the type of each request, so the packet's size does not matter
    // here.
    EXPECT_TRUE(std::ranges::count(requests, RequestType::KLineHistory, &Requests::value_type::first));
    EXPECT_TRUE(page.GetDrawList().Contains(&chart));
    EXPECT_GT(chart.GetRect().Height(), 100);
    // The owner value marks the answer as one for this chart and not for another chart that shows
    // the same stock.
    const RequestHead head{.type = RequestType::KLineHistory,
                           .requestId = NextRequestId(0),
                           .owner = chart.GetOwnerValue(),
                           .stock = M::kPufa};
    chart.OnAnswer(Answer(BuildKLineAnswer(head, SampleDayBars(200))));
    EXPECT_EQ(chart.GetMainData().Count(), 200);
    page.Shot("column_day_line");

    SwitchTo(M::kBeer);
    EXPECT_TRUE(IsSameStockCode(chart.GetStockInfo()->stockCode, M::kBeer));
    column->ShowBottomPanelType(RightTab::Trades);
    // Leaving the tab takes the chart off the page's draw list, so it is no longer drawn with the
    // page.
    EXPECT_FALSE(page.GetDrawList().Contains(&chart));
}

// The first tab complements the chart beside it: the small intraday chart next to daily bars, the
// trades next to an intraday chart.
TEST_F(ColumnTest, AColumnBesideAChartPageStartsWithTheTabOfThatChart)
{
    RegisterSidePanels();
    /// The column of its own beside a chart page, as a page opened from a file has it.
    class Beside : public TestChartPage {
    public:
        explicit Beside(CQXView& chart) : m_chart(chart) {}
        CQXView* GetMainChartView() override { return &m_chart; }

    private:
        CQXView& m_chart;
    };
    for (const auto& [kind, tab] :
         {std::pair{PanelKind::KLine, RightTab::Trend}, {PanelKind::Trend, RightTab::Trades}}) {
        // The kind is set on the main chart before the page beside it exists, because that page
        // refers to the chart when its column is made.
        page.SetPanelKind(kind);
        Beside beside(page);
        auto* made = dynamic_cast<CCutRMainManager*>(beside.ShowRightMainManager(GetStockRecord(M::kPufa)));
        ASSERT_TRUE(made && made->GetBottomPanel());
        made->SwitchRightPanel(kind);
        EXPECT_EQ(made->GetBottomPanel()->GetCurrentTab(), tab) << int(kind);
        // Each pass has its own page, so its panels are released before that page goes out of
        // scope.
        beside.ReleasePanels();
    }
}

TEST_F(ColumnTest, AViewMakesItsOwnBasicTableOnDemand)
{
    RegisterSidePanels();
    page.SetPanelMode(PanelMode::History);
    auto* table = dynamic_cast<CDrawRBasicInfo*>(page.ShowRightBasicInfo(*GetStockRecord(M::kPufa)));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(page.GetDrawList().Contains(table));
    EXPECT_EQ(table->GetRowsInUse(), 0);
    EXPECT_TRUE(table->IsOwnStock(M::kPufa));
    // The table asks for the current quote even though the page is in history mode.
    EXPECT_EQ(RequestsOf(*table), (Requests{{RequestType::RealTime, 28}}));

    CDrawRBasicInfo loose;
    EXPECT_FALSE(loose.AttachToView(nullptr));
    EXPECT_TRUE(loose.AttachToView(&page));
    EXPECT_TRUE(page.GetDrawList().Contains(&loose));
    // `loose` is a local object and ends before the page does. Left on the draw list, it would
    // leave the page with a pointer to a dead object.
    page.RemoveDrawObject(&loose);
}

} // namespace
} // namespace kav
