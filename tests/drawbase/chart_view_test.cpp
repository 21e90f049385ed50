#include "drawbase/settings/public_data.h"
#include "drawbase/view/qx_dc.h"
#include "foundation/blocks/block_files.h"
#include "foundation/codes/code_table.h"
#include "foundation/commands/command_id.h"
#include "platform/archive.h"
#include "tests/drawbase/support/chart_page.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QSet>

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr StockCode kIndex{0x1100, "1A0001"};
constexpr StockCode kShanghai1{0x1101, "600000"};
constexpr StockCode kShanghai2{0x1101, "600004"};
constexpr StockCode kShenzhen{0x1201, "000002"};
constexpr StockCode kSmeBoard{0x1206, "002001"};

void ListMarket(MarketType key, const std::vector<StockCode>& codes)
{
    // The head has 16 subtype places, and the index worked out from a code's market type must fall
    // within them.
    MarketHead head{.type = key, .subtypes = std::vector<MarketSubtype>(16)};
    std::vector<StockRecord> records;
    for (const StockCode& code : codes) {
        MarketSubtype& subtype = head.subtypes[GetMarketSubtypeIndex(code.marketType)];
        subtype.type = code.marketType;
        // A subtype is described by its first record and a count, so codes of one type must stand
        // next to each other in the input. For 1A0001, 600000, 600004 the type 0x1101 gets first 1
        // and count 2.
        if (subtype.count++ == 0)
            subtype.first = records.size();
        records.push_back({.stockCode = code, .name = code.GetCode()});
    }
    MarketTable* table = RegisterMarketTable(key);
    table->SetHead(head);
    table->ReplaceRecords(records);
}

PageParam Page(int kind, const StockCode& stock, std::uint32_t flags = 0)
{
    PageParam page;
    page.kind = PageKind{kind};
    page.flags = flags;
    page.stock = stock;
    return page;
}

std::vector<StockCode> Codes(const std::vector<const StockRecord*>& records)
{
    std::vector<StockCode> codes;
    for (const StockRecord* record : records)
        codes.push_back(record->stockCode);
    return codes;
}

/// A white box on black that counts how often it is drawn.
struct Box : CQXBase {
    explicit Box(const Rect& rect = {}) : CQXBase(rect) {}
    bool MoveRect(const Rect& rect, CQXView*) override
    {
        // Invalidated once with the old rectangle and once with the new, so that the place the box
        // leaves is repainted as well as the one it reaches.
        Invalidate();
        m_rect = rect;
        Invalidate();
        return true;
    }
    void Draw(CQXDC& dc, CQXView*) override
    {
        ++draws;
        dc.SelectPen({kWhite});
        dc.SelectBrush({kBlack});
        dc.Rectangle(m_rect);
    }

    int draws = 0;
};

struct Panel : Box, IndicatorPanel {
    // The stock record is copied, so the panel does not depend on the market table's records
    // staying in place.
    explicit Panel(const PanelSetup& setup) : slot(setup.slot), stock(setup.stock) {}
    const StockRecord* GetStockInfo() const override { return &stock; }
    bool OnStockChanged(const StockRecord& next) override
    {
        stock = next;
        return true;
    }
    // Answers true once and drops the cursor in the same step, so a second call reports that there
    // was nothing to leave.
    bool ExitCursorMode() override { return std::exchange(hasCursor, false); }
    QString GetFirstIndicatorName() const override { return "MA"; }
    void ApplyIndicator(const QString& name) override { applied << name; }
    bool OnCommand(CommandId command, int argument) override
    {
        commands.push_back({command, argument});
        return true;
    }
    void SetCursorMode(int mode) override { cursorMode = mode; }
    void LayoutAttached(bool show, const Rect&) override { tableShown = show; }
    std::vector<const StockRecord*> GetOverlayStocks() const override { return {}; }

    PanelSlot slot;
    StockRecord stock;
    bool hasCursor = false;
    QStringList applied;
    std::vector<std::pair<CommandId, int>> commands;
    int cursorMode = 0;
    bool tableShown = true;
};

class ChartView : public testing::Test {
protected:
    ChartView()
    {
        ListMarket(kMarketShanghai, {kIndex, kShanghai1, kShanghai2});
        ListMarket(kMarketShenzhen, {kShenzhen, kSmeBoard});
    }
    ~ChartView() override { DestroyAllMarketTables(); }

    // The cast holds only for panels made by the factory below, which is the one registered for
    // the slots these tests open. Without a current panel it gives null.
    Panel* Current() const { return static_cast<Panel*>(page.GetCurrentPanel()); }

    int made = 0;
    // The comma expression counts the call before it makes the panel. Panels made for a second
    // page in the same test are counted too.
    PanelFactory factory = [this](const PanelSetup& setup) { return ++made, std::make_unique<Panel>(setup); };
    // The registrations are declared before the page, so they are destroyed after it and the
    // factories stay available for the page's whole life.
    ScopedPanelFactory kLine{PanelSlot::KLine, factory};
    ScopedPanelFactory trend{PanelSlot::Trend, factory};
    ScopedPanelFactory indexTrend{PanelSlot::Level2Trend, factory};
    TempHome home;
    TestChartPage page;
};

TEST_F(ChartView, TheCostBoxesChooseOneWayOfDrawingTheDistribution)
{
    const std::pair<int, Option> boxes[] = {
        {57, Option::CostPlain}, {58, Option::CostFlame}, {59, Option::CostActivity}};
    for (const auto& [code, option] : boxes) {
        ASSERT_TRUE(page.host.OnHostCommand(Command::SingleDayTrend, {.value = code}));
        // Each choice is checked against the three options, so a choice that sets its own without
        // clearing the one before fails here.
        for (const auto& [other, otherOption] : boxes)
            EXPECT_EQ(GetPublicData()->HasOption(otherOption), other == code) << code << ' ' << other;
    }
    // The options belong to the shared public data and not to the page, so they would carry over
    // into later tests.
    GetPublicData()->ClearOption(Option::CostModes);
}

TEST_F(ChartView, PanelsAreMadeOnceAndReused)
{
    for (const StockCode& code : {kShanghai1, kShenzhen}) {
        for (const auto& [kind, slot] : {std::pair(105, PanelSlot::KLine), std::pair(96, PanelSlot::Trend)}) {
            ASSERT_TRUE(page.OpenStock(Page(kind, code)));
            EXPECT_EQ(Current()->slot, slot);
            EXPECT_EQ(page.GetCurrentStock()->stockCode, code);
            EXPECT_EQ(page.GetDrawList().Objects(), std::vector<CQXBase*>{Current()});
            EXPECT_EQ(Current()->GetRect(), page.GetPageRect());
        }
    }
    // Four openings use two slots, so the second stock must have gone into the panels made for the
    // first.
    EXPECT_EQ(made, 2);

    // A code that is not in the market table is refused before anything changes: page, stock and
    // panel remain those of the last successful opening.
    EXPECT_FALSE(page.OpenStock(Page(105, {0x1101, "699999"})));
    EXPECT_EQ(page.GetPageParam(), Page(96, kShenzhen));
    EXPECT_EQ(Current()->slot, PanelSlot::Trend);
}

TEST_F(ChartView, AnIndexIsRedirected)
{
    // Without a style, an index asked for as 105 opens as 36 and 96 as 18. KeepIndexKind leaves 96
    // alone, and TrendOnly turns 105 into 96. The style is removed after each case so that it
    // cannot affect the next one.
    const struct {
        int asked;
        std::uint32_t style;
        int opened;
        PanelKind kind;
    } cases[] = {
        {105, 0, 36, PanelKind::IndexKLine},
        {96, 0, 18, PanelKind::IndexLead},
        {96, ViewStyle::KeepIndexKind, 96, PanelKind::Trend},
        {105, ViewStyle::TrendOnly, 96, PanelKind::Trend},
    };
    for (const auto& test : cases) {
        page.AddViewStyle(test.style);
        ASSERT_TRUE(page.OpenStock(Page(test.asked, kIndex)));
        EXPECT_EQ(page.GetPageParam().kind, PageKind{test.opened});
        EXPECT_EQ(page.GetPanelKind(), test.kind);
        page.RemoveViewStyle(test.style);
    }
}

TEST_F(ChartView, GoingBackLeavesTheCursorAndThenReopensTheEarlierPanel)
{
    page.OpenStock(Page(105, kShanghai1, 6));
    Panel* first = Current();
    // The panel changes its stock by itself, without the page being told. Going back must return
    // to 600004, which the panel shows now, and not to 600000, with which the page was opened.
    first->OnStockChanged(*GetStockRecord(kShanghai2));
    // Set after opening, so the period to restore is the one in use when the page was left, 7, and
    // not a value from the opening.
    page.SetPeriod(7);
    page.OpenStock(Page(96, kShenzhen));
    Current()->hasCursor = true;

    // The first step back is used up by leaving cursor mode, and the trend panel stays. Only the
    // second reaches the earlier panel.
    EXPECT_TRUE(page.GoBack());
    EXPECT_NE(Current(), first);
    EXPECT_TRUE(page.GoBack());
    EXPECT_EQ(Current(), first);
    EXPECT_EQ(page.GetPageParam().stock, kShanghai2);
    EXPECT_EQ(page.GetPeriod(), 7);
    EXPECT_FALSE(page.GoBack());
    // The panel that was left is taken out of the registry on the way back, so one entry remains.
    EXPECT_EQ(page.GetPanelRegistry().Count(), 1);
}

TEST_F(ChartView, ASharedPanelMayDieWithItsOwner)
{
    auto owner = std::make_unique<TestChartPage>();
    owner->OpenStock(Page(105, kShanghai1));
    // From here a panel of the owner can serve this page, which is why opening 600004 makes none
    // and both pages have the same current panel.
    page.SharePanelsFrom(*owner);
    page.OpenStock(Page(105, kShanghai2));
    EXPECT_EQ(page.GetCurrentPanel(), owner->GetCurrentPanel());

    owner.reset();
    // The page must notice that the borrowed panel is gone. The picture taken next would otherwise
    // draw through a dangling pointer.
    EXPECT_EQ(page.GetCurrentPanel(), nullptr);
    page.Shot();
    EXPECT_TRUE(page.OpenStock(Page(105, kShanghai2)));
    // One panel was made for the owner and one for this page after the shared one had died.
    EXPECT_EQ(made, 2);
}

TEST_F(ChartView, ClearingKeepsOrDeletesTheViewsOwnPanels)
{
    auto owner = std::make_unique<TestChartPage>();
    owner->OpenStock(Page(96, kShanghai1));
    const QPointer<CQXBase> shared = owner->GetCurrentPanel();
    page.SharePanelsFrom(*owner);
    page.OpenStock(Page(105, kShanghai1));
    const QPointer<CQXBase> own = page.GetCurrentPanel();
    // The borrowed panel is put into this page's draw list as well, so clearing has to take it off
    // the list without treating it as the page's own.
    page.AddDrawObject(*shared);

    page.ClearPanels();
    // A deletion asked for with deleteLater happens only when its event is handled. Sending those
    // events now makes the QPointers show whether a panel was really given up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(own && shared);
    EXPECT_TRUE(page.GetDrawList().IsEmpty());
    EXPECT_EQ(page.GetCurrentPanel(), nullptr);

    page.OpenStock(Page(105, kShanghai1));
    EXPECT_EQ(page.GetCurrentPanel(), own.data()) << "a kept panel is used again";
    page.AddDrawObject(*shared);
    page.ClearPanels(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(own) << "the view's own panel is deleted";
    EXPECT_TRUE(shared) << "the other view's panel is not";
    page.OpenStock(Page(105, kShanghai1));
    // The owner's trend panel, the page's first K-line panel and the one that replaces it after
    // the deletion make three.
    EXPECT_EQ(made, 3);
}

TEST_F(ChartView, AnEntryIsTakenWithItsNeighbourOrItself)
{
    page.OpenStock(Page(105, kShanghai1));
    CQXBase* kLinePanel = page.GetCurrentPanel();
    page.OpenStock(Page(96, kShenzhen));
    CQXBase* trendPanel = page.GetCurrentPanel();
    page.OpenStock(Page(96, kIndex));
    CQXBase* indexPanel = page.GetCurrentPanel();
    PanelRegistry& registry = page.GetPanelRegistry();
    ASSERT_EQ(registry.Count(), 3);
    // Without a key the entry is found by its page. With a key, an entry matching either key or
    // page will do, and the earlier one wins: the trend entry stands before the index entry.
    EXPECT_EQ(page.FindPanelEntry(registry, nullptr, Page(96, kShenzhen))->panel, trendPanel);
    EXPECT_EQ(page.FindPanelEntry(registry, indexPanel, Page(96, kShenzhen))->panel, trendPanel) << "the first of both";

    // The entry of the key is removed and the one beside it is returned; with no neighbour on that
    // side nothing is removed. From K-line, trend, index: taking trend with Previous returns
    // K-line and leaves K-line and index. Taking K-line with Next then returns index, which is
    // left alone and can be taken as itself. The steps share one registry, so their order matters.
    const struct {
        CQXBase* key;
        EntryNeighbour mode;
        CQXBase* answer; ///< null: nothing is taken
        int left;
    } steps[] = {
        {indexPanel, EntryNeighbour::Next, nullptr, 3},        {kLinePanel, EntryNeighbour::Previous, nullptr, 3},
        {trendPanel, EntryNeighbour::Previous, kLinePanel, 2}, {kLinePanel, EntryNeighbour::Next, indexPanel, 1},
        {indexPanel, EntryNeighbour::Itself, indexPanel, 0},   {indexPanel, EntryNeighbour::Itself, nullptr, 0},
    };
    for (const auto& step : steps) {
        const std::optional<PanelEntry> taken = page.TakePanelEntry(registry, step.key, step.mode);
        EXPECT_EQ(taken ? taken->panel.data() : nullptr, step.answer);
        EXPECT_EQ(registry.Count(), step.left);
    }
}

TEST_F(ChartView, ReleasingThePanelsSetsTheViewBack)
{
    // Style, mode and panel are first moved away from their defaults, so that the reset can be
    // seen.
    page.AddViewStyle(ViewStyle::KeepIndexKind);
    page.SetPanelMode(PanelMode::History);
    page.OpenStock(Page(105, kShanghai1));
    page.ReleasePanels();
    EXPECT_EQ(page.GetMainHost(), nullptr);
    EXPECT_EQ(page.GetViewStyle(), std::uint32_t(ViewStyle::Default));
    EXPECT_TRUE(page.IsPanelMode(PanelMode::Live));
    EXPECT_EQ(page.GetPanelKind(), PanelKind::None);
    EXPECT_EQ(page.GetCurrentPanel(), nullptr);
}

TEST_F(ChartView, AGannPanelThatCannotBeMadeIsLogged)
{
    // No factory is registered for this panel in the fixture, so making it fails; the caller gets
    // null and the run log gets one entry.
    EXPECT_EQ(page.ShowGannAnalysis(*GetStockRecord(kShanghai1)), nullptr);
    EXPECT_EQ(home.ReadText("Setting/runlog.dat").count("无可分配内存"), 1);
}

TEST_F(ChartView, ASidePanelTakesThePagesStockOnlyWhenTheCodeTableKnowsIt)
{
    // Registered for this test alone and sharing the fixture's counter, so the zero below shows
    // that the unknown code was turned down before a panel was made.
    const ScopedPanelFactory rightInfo{PanelSlot::RightInfo, factory};
    page.SetPageParam(Page(105, {0x1101, "699999"}));
    EXPECT_EQ(page.ShowRightInfo(), nullptr) << "no default stock stands in";
    EXPECT_EQ(made, 0);
    page.SetPageParam(Page(105, kShanghai2));
    CQXBase* shown = page.ShowRightInfo();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(Current()->stock.stockCode, kShanghai2);
    // Another stock is passed, yet the same panel comes back and the count stays at one.
    EXPECT_EQ(page.ShowRightInfo(GetStockRecord(kShanghai1)), shown) << "an existing panel is attached again";
    EXPECT_EQ(made, 1);
}

TEST_F(ChartView, ValuesAndCommandsArePassedToTheCurrentPanel)
{
    EXPECT_EQ(page.PassToCurrentPanel67(1), 0);
    EXPECT_TRUE(page.IsCurrentPanel(nullptr, nullptr)) << "without a current panel, none is it";
    EXPECT_FALSE(page.PassToCurrentPanel91(Command::SingleDayTrend, 3));
    page.OpenStock(Page(105, kShanghai1));
    EXPECT_TRUE(page.IsCurrentPanel(nullptr, Current()));
    EXPECT_FALSE(page.IsCurrentPanel(nullptr, nullptr));
    EXPECT_TRUE(page.IsCurrentPanel(Current(), nullptr, Current()));
    EXPECT_EQ(page.PassToCurrentPanel67(0), 1);
    EXPECT_FALSE(Current()->tableShown);
    page.PassToCurrentPanel72(2);
    EXPECT_EQ(Current()->cursorMode, 2);
    EXPECT_TRUE(page.PassToCurrentPanel91(Command::SingleDayTrend, 3));
    EXPECT_EQ(Current()->commands, (std::vector<std::pair<CommandId, int>>{{Command::SingleDayTrend, 3}}));
}

TEST(ChartHost, AViewWithoutAHostHasNoneAndTheNewestHostGoesWithIt)
{
    // With the main window answering null, a lookup without a view can only find the newest host.
    const auto earlier = SetActiveHostQuery([] { return nullptr; }); // the main window answers 0
    CQXView view;
    {
        CWekMainHost host;
        EXPECT_EQ(GetMainHost(&view), nullptr) << "a view does not fall back";
        EXPECT_EQ(GetMainHost(), &host);
        view.SetMainHost(&host);
        EXPECT_EQ(GetMainHost(&view), &host);
    }
    EXPECT_EQ(GetMainHost(), nullptr);
    // The view was given the host that has just been destroyed, so it must answer null and not
    // keep the old pointer.
    EXPECT_EQ(GetMainHost(&view), nullptr);
    SetActiveHostQuery(earlier);
}

TEST(ChartHost, TheFirstHostHandsOutTheCurrentStockUnlessAnotherSourceDoes)
{
    // Setting a hook returns the one it replaces. This empties the place, so that the host created
    // next finds it free, and keeps the former hook to put back at the end.
    const auto earlier = SetCurrentStockHook({});
    {
        const CWekMainHost host;
        StockRecord record{.stockCode = kShanghai1};
        ASSERT_TRUE(SetCurrentStockHook({})) << "filled by the host";
        int asked = 0;
        SetCurrentStockHook([&](StockRecord&) { ++asked; });
        // The place is taken by the counting source, so a second host must leave it. Calling what
        // is found there afterwards raises the counter, which proves that it is still that source.
        const CWekMainHost second;
        const std::function<void(StockRecord&)> kept = SetCurrentStockHook({});
        ASSERT_TRUE(kept);
        kept(record);
        EXPECT_EQ(asked, 1) << "a source that was there stays";
    }
    SetCurrentStockHook(earlier);
}

TEST_F(ChartView, AnIndicatorSetIsAppliedOnceToAReusedPanel)
{
    page.OpenStock(Page(105, kShanghai1));
    page.SetIndicatorSet({{"KLINE", true, {"ma", "BOLL"}}, {"VOL", true, {"OBV"}}, {"KDJ", true, {"", "MA"}}});
    page.OpenStock(Page(105, kShanghai2));
    page.OpenStock(Page(105, kShanghai1));
    // Both later openings reuse the panel, and the list of applied names only grows. A set applied
    // a second time would therefore show its names twice.
    EXPECT_EQ(Current()->applied, QStringList({"BOLL", "KDJ", "MA"}));
}

TEST_F(ChartView, PagesExpandToTheirStocks)
{
    const auto listing = [](std::uint32_t flags, StockCode stock, std::vector<MarketType> markets) {
        PageParam page = Page(130, stock, flags);
        // The copy has no bounds check, so a list must fit the page's array. Entries not written
        // keep their default, and an empty one ends the list.
        std::ranges::copy(markets, page.marketTypes.begin());
        return page;
    };
    const struct {
        const char* what;
        PageParam page;
        std::vector<StockCode> stocks;
        // Counted from one within the stocks returned: 600004 is the second of its market and
        // gives 2, 000002 the first and gives 1. Pages that stand for a list give -1.
        int position;
    } cases[] = {
        {"a listed market stands for a page of it", listing(0x8100, {}, {0x1201, 0x1100}), {kShenzhen, kIndex}, -1},
        {"a list ends at its first empty entry", listing(0x100, kShenzhen, {0x1201, 0, 0x1100}), {kShenzhen}, -1},
        {"a listed type of both exchanges is the market table's",
         listing(0x100, {}, {0x1141}),
         {kShanghai1, kShanghai2, kShenzhen},
         -1},
        {"no list, a type of one exchange: nothing", listing(0x100, kShanghai2, {}), {}, -1},
        {"no list, an index market: nothing", listing(0x8100, kIndex, {}), {}, -1},
        {"no list, both exchanges' A shares with the boards",
         listing(0x8100, {0x1141, ""}, {}),
         {kShanghai1, kShanghai2, kShenzhen, kSmeBoard},
         -1},
        {"no list, both exchanges' other kind", listing(0x100, {0x1146, ""}, {}), {kSmeBoard}, -1},
        {"a page of no list", listing(0x700, kShanghai2, {0x1101}), {}, -1},
        {"any other page: its market", listing(0, kShanghai2, {}), {kShanghai1, kShanghai2}, 2},
        {"a market group page", listing(0x400, kShenzhen, {}), {kShenzhen}, 1},
        {"one market asked for as a list of it",
         WithOwnMarketListed(listing(0x8100, kShanghai2, {})),
         {kShanghai1, kShanghai2},
         -1},
        {"both exchanges asked for stay unlisted",
         WithOwnMarketListed(listing(0x8100, {0x1141, ""}, {})),
         {kShanghai1, kShanghai2, kShenzhen, kSmeBoard},
         -1},
    };
    for (const auto& [what, asked, stocks, expected] : cases) {
        // Set again for each case, so that a position from the case before cannot pass for this
        // one's answer.
        int position = -1;
        EXPECT_EQ(Codes(page.host.ExpandPageToStocks(asked, &position)), stocks) << what;
        EXPECT_EQ(position, expected) << what;
    }

    // The stock is put into the user's block first. The page then names that block in its key
    // text, and the position argument may be left out.
    BlockFileOp(kSelfBlockName, BlockOp::AddStockArray, {.stocks = {kShenzhen}});
    PageParam block = Page(130, {}, 0x200);
    block.SetKeyText(kSelfBlockName);
    EXPECT_EQ(Codes(page.host.ExpandPageToStocks(block)), std::vector{kShenzhen}) << "the user's own copy";
}

TEST_F(ChartView, SteppingWrapsWithinThePagesList)
{
    const auto step = [&](bool forward) { return page.NextPageStock(GetStockRecord(kShanghai1), forward)->stockCode; };
    // Unlike the expansion of a page, this position counts from zero: 600000 is third and gives 2.
    EXPECT_EQ(page.SetPageStockList(Page(105, kShanghai1), {kShenzhen, kIndex, kShanghai1}), 2);
    EXPECT_EQ(step(true), kShenzhen);
    // Stepping goes on from the position kept with the list, not from the stock passed in. Forward
    // went from 2 round to 0, so back returns to 2, which is 600000; a lookup of the passed 600000
    // would give the index.
    EXPECT_EQ(step(false), kShanghai1);
    EXPECT_EQ(page.SetPageStockList(Page(105, kShanghai2)), -1) << "a page without a list of markets has no stocks";
    EXPECT_EQ(step(true), kShanghai2) << "then the code table's next";
    PageParam listed = Page(105, kShanghai2);
    listed.marketTypes.front() = 0x1101;
    // The list is 600000, 600004 and the page's stock is at 1, so the next step wraps to the
    // start.
    EXPECT_EQ(page.SetPageStockList(listed), 1);
    EXPECT_EQ(step(true), kShanghai1);
    page.FreePageStockList();
    EXPECT_EQ(step(true), kShanghai2);

    // Periods 1 to 9 form a ring, so 9 leads to 1 and 1 back to 9. Period 10 is outside it and
    // goes on to 6, as 5 does.
    EXPECT_EQ(page.NextPeriod(9), 1);
    EXPECT_EQ(page.PreviousPeriod(1), 9);
    EXPECT_EQ(page.NextPeriod(10), 6);
    EXPECT_EQ(page.NextPeriod(5), 6);
    EXPECT_EQ(page.PreviousPeriod(7), 6);
}

TEST_F(ChartView, ALowStripHasNoBottomEdgeAndNoPanelStoresOneByte)
{
    // Counts the different colours in one column of the strip. Magenta is there beforehand, so
    // rows left unpainted beside painted ones would add a colour.
    const auto colours = [&](int height) {
        QImage image(20, height, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        CQXDC dc(painter);
        page.EraseBackground(dc, {0, 0, 20, height});
        painter.end();
        QSet<QRgb> seen;
        for (int y = 0; y < height; ++y)
            seen.insert(image.pixel(5, y));
        return seen.size();
    };
    EXPECT_EQ(colours(9), 1) << "filled, without the edge";
    EXPECT_EQ(colours(10), 8) << "the fill, six fading lines and the last one";

    ArchiveWriter out;
    page.SerializeCurrentPanel(out);
    // One zero byte stands for having no panel, so a reader can tell that nothing follows.
    EXPECT_EQ(out.Data(), QByteArray(1, 0));
}

TEST_F(ChartView, AnObjectStoresAs49Bytes)
{
    Box box({1, 2, 3, 4});
    box.SetUserPair(5, 6);
    box.AddStyle(0x12345678);
    box.Show(false);
    ArchiveWriter out;
    box.Serialize(out);
    ASSERT_EQ(out.Size(), 49);
    // The style takes bytes 44 to 47, which leaves a single byte behind it.
    EXPECT_EQ(ByteReader(out.Data()).At(44).U32(), 0x12345678u);

    Box loaded;
    // One byte short, so reading must fail. The object then still has the serial number it got
    // when it was made, one above the box's, and not the stored one.
    ArchiveReader cut(QByteArrayView(out.Data()).chopped(1));
    loaded.Deserialize(cut);
    EXPECT_EQ(loaded.GetId(), box.GetId() + 1);
    ArchiveReader in(out.Data());
    loaded.Deserialize(in);
    ArchiveWriter again;
    loaded.Serialize(again);
    // Writing the loaded object again must give the same bytes, which compares the stored fields
    // at once without naming them.
    EXPECT_EQ(again.Data(), out.Data());
    EXPECT_FALSE(loaded.IsShown());
}

TEST_F(ChartView, TheBaseDefaults)
{
    Box box({1, 2, 3, 4});
    box.SetName("框");
    // A null string and an empty one differ here: null leaves the name alone, while empty replaces
    // it.
    box.SetName(QString());
    EXPECT_EQ(box.GetName(), "框") << "a null name changes nothing";
    box.SetName("");
    EXPECT_EQ(box.GetName(), "");
    EXPECT_EQ(box.GetScaleTop(), 50.0);
    EXPECT_EQ(box.GetScaleBottom(), -50.0);
    EXPECT_EQ(box.GetStock(), nullptr);
    const Box first;
    const Box second;
    EXPECT_EQ(second.GetId(), first.GetId() + 1) << "consecutive serial ids";
    // The style overrides the state without clearing it, so the object counts as active again once
    // the style is gone.
    box.AddStyle(ObjectStyle::StyleHidden);
    box.AddState(ObjectState::Active);
    EXPECT_FALSE(box.IsVisible() || box.IsActive());
    box.RemoveStyle(ObjectStyle::StyleHidden);
    EXPECT_TRUE(box.IsActive());
    // Stored the other way round: printing is on unless the style that turns it off is set.
    box.SetPrintMode(false);
    EXPECT_TRUE(box.TestStyle(ObjectStyle::StylePrintOff));
    box.SetPrintMode(true);
    EXPECT_FALSE(box.TestStyle(ObjectStyle::StylePrintOff));
}

TEST_F(ChartView, FixedIdsAreNeverSerialAndAlwaysAccepted)
{
    // Each temporary box uses up one serial number, until the last one before the fixed ids is
    // reached. The next box must then jump over the whole fixed range. The loop relies on ids
    // rising with every object.
    while (Box().GetId() < FixedId::GannSquare - 1) {
    }
    Box box;
    EXPECT_GT(box.GetId(), FixedId::GannHexagon);
    EXPECT_FALSE(box.SetFixedId(1, DragMode::Both));
    EXPECT_TRUE(box.SetFixedId(FixedId::GannSquare, DragMode::Both));
}

TEST_F(ChartView, ShowingAShownObjectRepaintsNothing)
{
    Box& box = page.Open<Box>();
    box.SetRect({100, 100, 200, 150});
    page.Shot();
    // The first picture has drawn the box, so counting starts afresh. Showing it again must not
    // invalidate its area, or the next picture would draw it.
    box.draws = 0;
    box.Show(true);
    page.Shot();
    EXPECT_EQ(box.draws, 0);
    box.Show(false);
    page.Shot();
    EXPECT_EQ(box.GetOldRect(), box.GetRect()) << "the area to repaint";
}

TEST_F(ChartView, ADragMovesAlongItsAxisAndLeavesNoTrace)
{
    Box& box = page.Open<Box>();
    box.SetDragMode(DragMode::Vertical);
    box.SetRect({100, 160, 200, 210});
    // Taken with the box already at its target, to be compared with the picture after the drag.
    // Remains of the drag or of the old place would make them differ.
    const QImage expected = page.Shot();
    box.SetRect({100, 100, 200, 150});
    const QImage before = page.Shot();

    box.draws = 0;
    page.Press({150, 120});
    // The pointer goes 150 to the right and 60 down. Vertical mode drops the 150, so the top moves
    // from 100 to 160 and the bottom from 150 to 210.
    page.MoveTo({300, 180});
    EXPECT_NE(page.Shot(), before);
    // The picture changes during the drag although the box itself is not drawn; it is moved only
    // on release.
    EXPECT_EQ(box.draws, 0);
    page.Release({300, 180});
    EXPECT_EQ(box.GetRect(), (Rect{100, 160, 200, 210}));
    EXPECT_EQ(page.Shot(), expected);

    page.Press({150, 180});
    page.MoveTo({150, 5000});
    page.Type(Qt::Key_Escape);
    // The pointer is held at 600 - 16 = 584, which is 404 below the press at 180, so the top ends
    // at 564. Escape finishes the drag there and does not undo it.
    EXPECT_EQ(box.GetRect().top, 160 + (600 - 16 - 180));
    page.Release({150, 5000});

    page.Press({150, 580});
    // The panels go while the mouse is still down on the box. The move and release that follow
    // must find no drag left to continue.
    page.ReleasePanels();
    page.MoveTo({150, 100});
    page.Release({150, 100});
    EXPECT_FALSE(page.IsTracking());
}

TEST_F(ChartView, ABandAddsWhatItMeetsToTheSelectionWithCtrlAndReplacesItWithout)
{
    struct Selectable : Box {
        using Box::Box;
        // The band asks an object whether it meets the rectangle, so these boxes answer with their
        // own.
        bool IntersectsRect(const Rect& rect) const override { return GetRect().Intersects(rect); }
    };
    Selectable left({100, 100, 150, 150});
    Selectable middle({300, 100, 350, 150});
    Selectable right({500, 100, 550, 150});
    for (Box* box : {&left, &middle, &right})
        page.AddDrawObject(*box);
    const auto selected = [&] { return page.GetSelection().Objects(); };

    page.Drag({90, 90}, {160, 160});
    EXPECT_EQ(selected(), std::vector<CQXBase*>{&left});
    page.modifiers = Qt::ControlModifier;
    page.Drag({290, 90}, {360, 160});
    EXPECT_EQ(selected(), (std::vector<CQXBase*>{&left, &middle}));
    page.modifiers = {};
    // Drawn from the lower right to the upper left, so the corners have to be put in order before
    // the band is compared with the boxes.
    page.Drag({560, 160}, {490, 90});
    EXPECT_EQ(selected(), std::vector<CQXBase*>{&right});
}

TEST_F(ChartView, ALineToolIsRefusedInPanModeWithAMessageAndTheToolStays)
{
    page.Open<Box>();
    page.SetDrawTool(Command::FirstLineTool + 4);
    page.AddPanelStyle(PanelStyle::Pan, true);
    EXPECT_FALSE(page.SelectDrawTool(Command::FirstLineTool + 5));
    EXPECT_EQ(page.messages, QStringList{"在平移状态下不能画线!"});
    // The refused tool was +5; the one chosen earlier, +4, must still be set.
    EXPECT_EQ(page.GetDrawTool(), Command::FirstLineTool + 4);
}

TEST_F(ChartView, EachDrawingToolHasTheCursorOfItsRow)
{
    using ToolCursor = ChartWidget::ToolCursor;
    // Both ends of a row are included. The line tools get the drawing cursor only strictly between
    // the first one and the text tool, and the rows with an empty answer pin the values just
    // outside that range.
    const struct {
        int first;
        int last;
        ToolCursor answer;
    } rows[] = {
        {1, 2, {.keepsMouse = true}},
        {DrawTool::SelectRange, DrawTool::SelectRange, {.cursor = CursorId::SelectRange}},
        {4, 4, {.keepsMouse = true}},
        {Command::FirstLineTool + 1, Command::TextTool - 1, {.cursor = CursorId::Draw}},
        {Command::TextTool, Command::TextTool, {.cursor = CursorId::DrawText}},
        {Command::FirstLineTool, Command::FirstLineTool, {}},
        {Command::TextTool + 1, Command::LastLineTool, {}},
        {DrawTool::None, DrawTool::None, {}},
        {5, 5, {}},
    };
    for (const auto& [first, last, answer] : rows) {
        for (int tool = first; tool <= last; ++tool)
            EXPECT_EQ(ChartWidget::SetToolCursor(tool), answer) << tool;
    }
}

/// A box that is drawn over the picture, as a crosshair is.
struct OverlayBox : Box {
    // Nothing is drawn in the normal pass, so the box can reach the picture only through the
    // overlay pass. The qualified call there avoids coming back to this empty function.
    void Draw(CQXDC&, CQXView*) override {}
    void DrawOverlay(CQXDC& dc, CQXView* view) override { Box::Draw(dc, view); }
    bool IsOverlayOnly() const override { return true; }
};

TEST_F(ChartView, ARenderedPictureIsWhatTheScreenShowsWhileItsOverlayMoves)
{
    page.Open<Box>().SetRect({300, 300, 500, 500});
    OverlayBox overlay;
    overlay.SetViewDeep(&page, true);
    overlay.SetRect({10, 10, 60, 60});
    const QImage first = page.RenderPicture();
    EXPECT_EQ(first, page.Shot());
    // The first place overlaps the old one, the second lies inside the box below and the third is
    // clear of both. A trace left behind or a damaged background would make the rendered and the
    // shown picture differ.
    for (const Rect& rect : {Rect{40, 40, 90, 90}, Rect{350, 320, 420, 480}, Rect{700, 500, 790, 590}}) {
        overlay.SetRect(rect);
        EXPECT_EQ(page.RenderPicture(), page.Shot());
    }
    page.InvalidateArea();
    EXPECT_EQ(page.RenderPicture(), page.Shot());
    // A picture that was handed out stays as it was.
    EXPECT_EQ(first.pixelColor(10, 30), QColor(Qt::white));
}

/// A page that keeps what the window system asks it to paint.
struct PaintedPage : TestChartPage {
    void paintEvent(QPaintEvent* event) override
    {
        // The region is noted before the base class paints, exactly as it was requested.
        painted.push_back(event->region());
        TestChartPage::paintEvent(event);
    }
    std::vector<QRegion> painted;
};

TEST_F(ChartView, ARectangleInvalidatedAgainIsPaintedAgainAfterEachPaint)
{
    PaintedPage shown;
    Box& box = shown.Open<Box>();
    box.SetRect({0, 0, 800, 600});
    // Lets the paints caused by showing the page and placing the box run first, so that just the
    // rounds below are counted.
    ProcessEvents();
    shown.painted.clear();
    const Rect area{100, 100, 200, 150};
    const Rect beside{400, 300, 500, 420};
    for (int round = 0; round < 3; ++round) {
        box.draws = 0;
        shown.InvalidateArea(area);
        // The repeated area and the overlay inside it must join into one paint, as the size check
        // per round shows. A page that believed the area still pending after a paint would get
        // none in the next round.
        shown.InvalidateArea(area);
        shown.InvalidateOverlay(Rect{120, 110, 150, 130});
        if (round == 2)
            shown.InvalidateArea(beside);
        ProcessEvents();
        ASSERT_EQ(shown.painted.size(), std::size_t(round + 1)) << round;
        const QRegion& painted = shown.painted.back();
        EXPECT_TRUE(painted.contains(area.ToQRect())) << round;
        // The second area is asked for in the last round alone. Its absence before that shows that
        // the page does not simply repaint everything.
        EXPECT_EQ(painted.contains(beside.ToQRect()), round == 2) << round;
        EXPECT_GE(box.draws, 1) << round;
    }
}

TEST_F(ChartView, PaperSwapsWhiteInkAndBlackFills)
{
    CreatePrintSubstitutes();
    page.Open<Box>().SetRect({10, 10, 30, 30});
    QImage paper(page.size(), QImage::Format_RGB32);
    // Yellow is used by nothing drawn here, so a pixel that is still yellow was not touched.
    paper.fill(Qt::yellow);
    {
        QPainter painter(&paper);
        page.PrintPage(painter, page.GetPageRect());
        CQXDC dc(painter, true);
        dc.FillSolidRect({50, 50, 60, 60}, Color(0x010101));
        dc.FillSolidRect({70, 70, 80, 80}, kBlack);
        dc.SetTextColor(kWhite);
        // White text would vanish on paper and becomes black. The dark shade tried next is not
        // white and passes unchanged.
        EXPECT_EQ(dc.GetTextColor(), kBlack);
        dc.SetTextColor(Rgb(18, 18, 19));
        EXPECT_EQ(dc.GetTextColor(), Rgb(18, 18, 19));
    }
    // The box has a white outline and a black fill, and both come out reversed. The last check
    // shows that the screen keeps the white outline.
    EXPECT_EQ(paper.pixelColor(10, 10), Qt::black);
    EXPECT_EQ(paper.pixelColor(20, 20), Qt::white);
    // Only black is the paper: a shade just above it prints as it is.
    EXPECT_EQ(paper.pixelColor(55, 55), QColor(1, 1, 1));
    EXPECT_EQ(paper.pixelColor(75, 75), Qt::white);
    EXPECT_EQ(paper.pixelColor(99, 99), Qt::yellow);
    EXPECT_EQ(page.Shot().pixelColor(10, 10), Qt::white);
}

TEST_F(ChartView, ExportReportsWhatItCannotDo)
{
    Box& box = page.Open<Box>();
    EXPECT_EQ(box.Export(home.Path("page.bmp"), ExportKind::Picture), ExportResult::Done);
    EXPECT_EQ(QImage(home.Path("page.bmp")).size(), page.size());
    // The file just written is used as if it were a folder, so the path cannot be created and
    // saving fails.
    EXPECT_EQ(box.Export(home.Path("page.bmp/below"), ExportKind::Picture), ExportResult::Failed);
    EXPECT_EQ(box.Export(home.Path("page.txt"), ExportKind{0}), ExportResult::Unsupported);
    // The successful export adds no message, so there are two, in the order of the calls.
    EXPECT_EQ(page.messages, QStringList({"保存失败", "对不起，此页面仅支持图形方式的导出！"}));
}

TEST_F(ChartView, AContextMenuFirstTakesTheDataTipAway)
{
    page.tips.clear();
    // The qualified name runs the view's own version directly, even where the test page overrides
    // it.
    page.CQXView::TrackPopupMenu({{.text = "放大", .run = [] {}}}, {10, 10});
    ASSERT_EQ(page.tips.size(), 1U);
    EXPECT_TRUE(page.tips.front().text.isEmpty());
    // The menu may still be open at this point and is closed so that it does not stay up for later
    // tests.
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
}

} // namespace
} // namespace kav
