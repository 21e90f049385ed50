/*
 * Checks which panel set the right column shows for a stock and a page kind, and what the column
 * answers through that set. Tests build a manager directly or drive the fixture's column, then
 * turn the active panel into an enum value so that sets can be compared by kind. Switching, tab
 * choice and the page's unit style all change the active set, and later answers such as stock,
 * clicks and requests depend on it. The tab range, the field divisor and the delayed request are
 * tested without the fixture.
 */
#include "column/manager/index_units.h"
#include "drawbase/objects/qx_base.h"
#include "tests/column/column_fixture.h"

#include <QTimer>

namespace kav {
namespace {

using RightManagerTest = ColumnTest;

enum class Shown { None, Bottom, IndexTrend, IndexDetail, IndexDetailEx };

Shown ShownBy(const CCutRMainManager& manager)
{
    const CRightPanelSet* active = manager.GetActivePanel();
    // Null is ruled out first, so the comparison with the bottom panel cannot match on two null
    // pointers.
    if (!active)
        return Shown::None;
    if (active == manager.GetBottomPanel())
        return Shown::Bottom;
    if (dynamic_cast<const CCutRIndexTrend*>(active))
        return Shown::IndexTrend;
    // Tested before the cast to CCutRIndexDetail, so a set that passes both casts is reported as
    // IndexDetailEx.
    if (dynamic_cast<const CCutRIndexDetailEx*>(active))
        return Shown::IndexDetailEx;
    // A set of some other type also gives None, so None alone does not prove that the active panel
    // is null.
    return dynamic_cast<const CCutRIndexDetail*>(active) ? Shown::IndexDetail : Shown::None;
}

/// The type of each packet that the column asks for.
std::vector<RequestType> RequestsOf(CQXBase& panel)
{
    // The cycle only collects packets; nothing is sent here, and the types are read back from each
    // packet's type word.
    RequestCycle cycle = RequestCycle::Continue();
    panel.MakeDataRequest(cycle);
    std::vector<RequestType> types;
    for (const QByteArray& packet : cycle.packets)
        types.push_back(RequestType(PacketTypeWord(packet)));
    return types;
}

template <typename Set>
int CountOf(const CCutRMainManager& manager)
{
    return static_cast<int>(manager.GetFigures<Set>().size());
}

TEST_F(RightManagerTest, AFreshColumnBuildsTheBottomSetAndGivesAShareTheStockPageKind)
{
    using enum PanelKind;
    struct Case {
        StockCode stock;
        PanelKind stored;
        Shown shown;
        PanelKind kept;
    };
    // For the share, Gann, IndexTrend and None turn into Trend, while StarField is kept. For the
    // index the stored kind is kept even when no set goes with it: Gann stays Gann and the column
    // shows nothing.
    const Case cases[] = {
        {M::kPufa, Trend, Shown::Bottom, Trend},
        {M::kPufa, KLine, Shown::Bottom, KLine},
        {M::kPufa, StarField, Shown::Bottom, StarField},
        {M::kPufa, Gann, Shown::Bottom, Trend},
        {M::kPufa, IndexTrend, Shown::Bottom, Trend},
        {M::kPufa, None, Shown::Bottom, Trend},
        {M::kShanghaiIndex, Trend, Shown::Bottom, Trend},
        {M::kShanghaiIndex, IndexKLine, Shown::IndexTrend, IndexKLine},
        {M::kShanghaiIndex, IndexTrend, Shown::IndexDetail, IndexTrend},
        {M::kShanghaiIndex, IndexAdlBbi, Shown::IndexDetailEx, IndexAdlBbi},
        {M::kShanghaiIndex, IndexLead, Shown::IndexDetailEx, IndexLead},
        {M::kShanghaiIndex, Gann, Shown::None, Gann},
        {M::kShanghaiIndex, MultiIndex, Shown::None, MultiIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stored));
        CCutRMainManager manager(c.stored, *GetStockRecord(c.stock), nullptr);
        EXPECT_EQ(ShownBy(manager), c.shown);
        EXPECT_EQ(manager.GetPageKind(), c.kept);
        // The bottom set exists in each case, also where another set or none is active.
        EXPECT_NE(manager.GetBottomPanel(), nullptr);
    }

    // A fresh column of an index chart in a unit of a composite page keeps the index chart's own set.
    page.AddViewStyle(ViewStyle::Unit);
    // Building the column with IndexKLine in a unit gives the index trend set; switching an
    // existing column to that kind in a unit gives the index detail, as the next test shows.
    CCutRMainManager inUnit(IndexKLine, *GetStockRecord(M::kShanghaiIndex), &page);
    EXPECT_EQ(ShownBy(inUnit), Shown::IndexTrend);
}

TEST_F(RightManagerTest, SwitchingBuildsEachSetOnceAndAnUnknownKindLeavesTheColumnEmpty)
{
    // Kept to prove that going back to Trend shows the same object, not a new set of the same
    // type.
    CCutRBottom* bottom = column->GetBottomPanel();
    SwitchTo(M::kShanghaiIndex);
    column->SwitchRightPanel(PanelKind::IndexTrend);
    EXPECT_EQ(ShownBy(*column), Shown::IndexDetail);
    // A set that is not shown must also leave the page's draw list, or its panels would still be
    // in the list under the new set.
    EXPECT_FALSE(page.GetDrawList().Contains(&Trades()));
    column->SwitchRightPanel(PanelKind::Trend);
    // The second round trip would raise the counts below to two if switching built a set each
    // time.
    column->SwitchRightPanel(PanelKind::IndexTrend);
    column->SwitchRightPanel(PanelKind::Trend);
    EXPECT_EQ(column->GetActivePanel(), bottom);
    EXPECT_TRUE(page.GetDrawList().Contains(&Trades()));
    EXPECT_EQ(CountOf<CCutRBottom>(*column), 1);
    EXPECT_EQ(CountOf<CCutRIndexDetail>(*column), 1);

    column->SwitchRightPanel(PanelKind::MultiIndex);
    EXPECT_EQ(ShownBy(*column), Shown::None);
    EXPECT_FALSE(page.GetDrawList().Contains(&Trades()));

    // In a unit of a composite page the index chart's column shows the index detail instead.
    page.AddViewStyle(ViewStyle::Unit);
    column->SwitchRightPanel(PanelKind::IndexKLine);
    EXPECT_EQ(ShownBy(*column), Shown::IndexDetail);
    // The detail set takes the place of the trend set before one is built, so none is left behind
    // unused.
    EXPECT_EQ(CountOf<CCutRIndexTrend>(*column), 0);
}

TEST_F(RightManagerTest, ATabOutsideTheBottomSetEmptiesTheColumnOnlyInAUnit)
{
    EXPECT_TRUE(ShowsTab(RightTab::Trades));
    // The set is shown and the view is a page of its own: the tab goes to the set, which keeps its own.
    EXPECT_FALSE(ShowsTab(RightTab::Interactive));
    EXPECT_EQ(ShownBy(*column), Shown::Bottom);
    EXPECT_EQ(Bottom().GetCurrentTab(), RightTab::Trades);

    // The same tab request now empties the column, and a tab of the bottom set brings that set
    // back.
    page.AddViewStyle(ViewStyle::Unit);
    EXPECT_FALSE(ShowsTab(RightTab::Interactive));
    EXPECT_EQ(ShownBy(*column), Shown::None);
    EXPECT_TRUE(ShowsTab(RightTab::Trades));
    EXPECT_EQ(ShownBy(*column), Shown::Bottom);
}

TEST(RightManagerTabs, AUnitBringsTheBottomSetBackForTheTabsOfItsRange)
{
    // The ids sit on both sides of the range's edges: 40008 belongs to the bottom set, 40009 does
    // not, and 40010 does again.
    const std::pair<int, bool> tabs[] = {
        {39999, false}, {40000, true},  {40008, true},  {40009, false}, {40010, true}, {40011, false},
        {40031, true},  {40032, false}, {40040, false}, {40041, true},  {40045, true}, {40046, false},
        {40049, false}, {40050, true},  {40051, true},  {40052, false},
    };
    for (const auto& [id, bottom] : tabs)
        EXPECT_EQ(CCutRMainManager::IsBottomSetTab(RightTab(id)), bottom) << id;
}

TEST_F(RightManagerTest, WithoutASetShownTheColumnAnswersItsDefaults)
{
    // An index is needed here: a share's column falls back to the bottom set for kinds such as
    // Gann, while an index with MultiIndex has no set.
    SwitchTo(M::kShanghaiIndex);
    column->SwitchRightPanel(PanelKind::MultiIndex);
    ASSERT_EQ(column->GetActivePanel(), nullptr);
    EXPECT_EQ(column->GetStock(), nullptr);
    // Zero is also the answer for an equal stock, so a column without a set reports no difference.
    EXPECT_EQ(column->CompareStock(GetStockRecord(M::kPufa)), 0);
    EXPECT_TRUE(RequestsOf(*column).empty());
    RequestCycle pushes = RequestCycle::Continue();
    column->MakePushRequest(pushes);
    EXPECT_TRUE(pushes.packets.empty());
    EXPECT_FALSE(column->OnLButtonDown({.pos = {20, 20}}, &page));
    EXPECT_FALSE(column->OnRButtonDown({.pos = {20, 20}}, &page));
    EXPECT_EQ(column->GetContextMenuId({20, 20}), std::nullopt);
    EXPECT_FALSE(column->OnCommand(CommandId(0)));
    // Unlike the mouse and command calls above, this one reports success although there is no set
    // to pass the view to.
    EXPECT_TRUE(column->SetViewDeep(&page, true));
}

TEST_F(RightManagerTest, TheTabPanelsAreFoundThroughTheColumn)
{
    // The panel can be found only while its tab is the one shown.
    EXPECT_EQ(column->GetTabFigure(RightTab::DayLine), nullptr);
    ASSERT_TRUE(ShowsTab(RightTab::DayLine));
    EXPECT_EQ(column->GetTabFigure(RightTab::DayLine), Bottom().GetTabPanel());
    CCutRMainManager bare;
    EXPECT_EQ(bare.GetTabFigure(RightTab::DayLine), nullptr);
}

TEST_F(RightManagerTest, TheShownSetAnswersForTheColumn)
{
    EXPECT_EQ(column->CompareStock(GetStockRecord(M::kPufa)), 0);
    EXPECT_NE(column->CompareStock(GetStockRecord(M::kBeer)), 0);
    EXPECT_EQ(column->CompareStock(nullptr), 0);
    EXPECT_EQ(column->GetStock(), Bottom().GetStockInfo());

    // A click that no panel of the set takes is not the column's either.
    const Rect area = column->GetRect();
    const MouseEvent gap{.pos = {area.right + 50, area.bottom + 50}};
    // The comparison shows that the column repeats the set's answer; the next check fixes that
    // answer as false.
    EXPECT_EQ(column->OnLButtonDown(gap, &page), Bottom().OnLButtonDown(gap, &page));
    EXPECT_FALSE(column->OnLButtonDown(gap, &page));
    EXPECT_EQ(column->GetContextMenuId(Trades().GetRect().Center()),
              Bottom().GetContextMenuId(Trades().GetRect().Center()));

    // The flag reaches the set inverted: print mode off sets PrintOff, print mode on clears it.
    column->SetPrintMode(false);
    EXPECT_TRUE(Bottom().TestStyle(ObjectStyle::PrintOff));
    column->SetPrintMode(true);
    EXPECT_FALSE(Bottom().TestStyle(ObjectStyle::PrintOff));
}

TEST(QuoteFieldDivisorTest, ThePriceAndAmountKindsCountInThousandths)
{
    // With a divisor of 1000, a raw 12340 becomes 12.34. Kinds outside the listed ones, -1
    // included, leave the number as it is.
    const std::pair<int, int> cases[] = {{0, 1000},  {1, 1},     {2, 1000}, {5, 1000}, {11, 1000}, {12, 1}, {21, 1},
                                         {22, 1000}, {23, 1000}, {24, 1},   {25, 1},   {26, 1000}, {27, 1}, {-1, 1}};
    for (const auto& [kind, divisor] : cases)
        EXPECT_EQ(QuoteFieldDivisor(kind), divisor) << kind;
}

TEST(DelayedRequestTest, TheTimerStopsAndTheObjectAsksForItsData)
{
    struct Counting : CQXBase {
        void RequestData() override { ++asked; }
        int asked = 0;
    } object;
    QTimer timer;
    timer.start(1000);
    // Called directly, so the test needs neither an event loop nor the second to pass.
    DelayedRequestTimerProc(timer, &object);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(object.asked, 1);

    // Started again because the first call stopped it; without an object the timer must still
    // stop.
    timer.start(1000);
    DelayedRequestTimerProc(timer, nullptr);
    EXPECT_FALSE(timer.isActive());
}

} // namespace
} // namespace kav
