/*
 * Drives the tab strip CWekCoolTab, and CTabRight built on it, through the offscreen widget: tabs
 * are added, clicks are synthesised at the rectangles the strip itself reports, and results are
 * read back from signals, queries, stored bytes and grabbed pixels. Many expectations depend on
 * the steps before them, because selection, scroll position and recorded signals carry over within
 * a test. Tabs in the left and right groups are held apart from the indexed ones, so inserting
 * them does not shift the indices used with GetItem or SetCurSel. In list mode the same strip
 * hands its tabs to a child list, and several queries then answer differently.
 */
#include "drawbase/drawing/window_utils.h"
#include "drawbase/settings/public_data.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "uikit/support/control_id.h"
#include "uikit/tabs/list_box_index.h"
#include "uikit/tabs/market_tabs.h"
#include "uikit/tabs/tab_right.h"

#include <QListWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

// Gives each test a visible strip of three tabs with index 1 selected, and records every
// TabChanged index in chosen.
class CoolTabTest : public testing::Test {
protected:
    CoolTabTest()
    {
        for (const char* text : {"上证A股", "深证A股", "自选股"})
            strip.AddItem(text);
        strip.SetCurSel(1);
        strip.resize(500, strip.GetBarRect().Height());
        strip.show();
        // Connected after SetCurSel(1), so chosen starts empty whatever the setup emits.
        QObject::connect(&strip, &CWekCoolTab::TabChanged, [this](int index) { chosen.push_back(index); });
    }

    // Aims at the centre of the tab's stored rectangle, so the strip must be laid out, and the tab
    // scrolled into view, before the call.
    void Click(const CoolTabItem& tab, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&strip, button, {}, tab.rect.Center());
    }

    // Declared ahead of strip, so the temporary home exists before the strip is built and outlives
    // it.
    TempHome home;
    CWekCoolTab strip;
    std::vector<int> chosen;
};

// Collects the captions in index order, so a whole strip can be compared as one joined string.
QStringList Texts(const CWekCoolTab& strip)
{
    QStringList texts;
    for (int i = 0; i < strip.GetItemCount(); ++i)
        texts << strip.GetItemText(i);
    return texts;
}

TEST_F(CoolTabTest, TheSelectedTabNotifiesOnlyWhenItAsksTo)
{
    // Tab 1 is already selected and was added without NotifyWhenSelected, so this click leaves no
    // entry in chosen.
    Click(*strip.GetItemRecord(1));
    Click(*strip.GetItemRecord(2));
    // Inserting at 0 shifts the selected tab from index 2 to 3; the selection follows the tab, not
    // the number.
    strip.InsertItem(TabFlag::NotifyWhenSelected, 0, "新");
    EXPECT_EQ(strip.GetCurSel(), 3);
    Click(*strip.GetItemRecord(0));
    // The second click hits a tab that is already selected, yet is reported again because of its
    // flag. Hence chosen is 2, 0, 0.
    Click(*strip.GetItemRecord(0));
    EXPECT_EQ(chosen, (std::vector{2, 0, 0}));
    // Selecting the current tab again in code returns kNoTab, even for a tab with the flag.
    EXPECT_EQ(strip.SetCurSel(0), CWekCoolTab::kNoTab);

    std::vector<std::pair<int, int>> rightClicks;
    QObject::connect(&strip, &CWekCoolTab::TabRightClicked,
                     [&](int index, int previous) { rightClicks.emplace_back(index, previous); });
    Click(*strip.GetItemRecord(2), Qt::RightButton);
    // A point 120 pixels from the right edge lies beyond the tabs. The signal then carries -7 for
    // both values, and the selection stays at 2, where the previous right click had moved it from
    // 0.
    QTest::mouseClick(&strip, Qt::RightButton, {}, {strip.width() - 120, strip.height() / 2});
    EXPECT_EQ(rightClicks, (std::vector<std::pair<int, int>>{{2, 0}, {-7, -7}}));
    EXPECT_EQ(strip.GetCurSel(), 2);
}

TEST_F(CoolTabTest, TabsAnswerQueriesAndListModeHandsThemToItsList)
{
    EXPECT_EQ(strip.InsertItem(TabFlag::LeftGroup, 0, "港股", FixedTab::HongKong), 0);
    EXPECT_EQ(strip.InsertItem(TabFlag::LeftGroup, 0, "期货", FixedTab::Futures), 1);
    // The return value is 0 for the first insertion and for this repeat alike, so the group's size
    // is what proves that nothing was added.
    EXPECT_EQ(strip.InsertItem(TabFlag::LeftGroup, 0, "期货", FixedTab::Futures), 0) << "the same id and text";
    EXPECT_EQ(strip.GetLeftItems().size(), 2U);

    TabQuery query{.mask = TabQuery::Text | TabQuery::Id | TabQuery::Data};
    // Only the fields named in mask are written. The text is left out here, so the query below
    // still finds the old caption beside the new id and data.
    EXPECT_TRUE(strip.SetItem(2, {.mask = TabQuery::Id | TabQuery::Data, .id = 7, .data = 42}));
    EXPECT_TRUE(strip.GetItem(2, query));
    EXPECT_EQ(query.text, "自选股");
    EXPECT_EQ(query.id, 7);
    EXPECT_EQ(query.data.toInt(), 42);
    EXPECT_TRUE(strip.SetItem(2, {.mask = TabQuery::Text}));
    EXPECT_EQ(strip.GetItemText(2), "未知") << "an empty text set by query";
    EXPECT_TRUE(strip.SetItemText(2, {}));
    EXPECT_EQ(strip.GetItemText(2), "") << "SetItemText replaces the text as it is";
    // Three indexed tabs make 2 the last valid index. The same bound gives -1 from
    // EnsureVisible(3).
    EXPECT_FALSE(strip.GetItem(3, query));
    EXPECT_EQ(strip.EnsureVisible(3), -1);
    EXPECT_EQ(strip.EnsureVisible(2), 1);

    EXPECT_TRUE(strip.SetListMode(true));
    EXPECT_TRUE(strip.SetListMode(true));
    EXPECT_TRUE(strip.IsListMode());
    auto* list = strip.findChild<QListWidget*>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible()) << "on twice, the list still shows";
    // With the list on, the strip has no size or tab records of its own, and it refuses DeleteItem
    // and SetItem. GetItem still works, but fills in the data alone.
    EXPECT_EQ(strip.CalcSize(), QSize(-1, -1));
    EXPECT_EQ(strip.GetItemRecord(0), nullptr);
    EXPECT_FALSE(strip.DeleteItem(0));
    EXPECT_FALSE(strip.SetItem(0, {.mask = TabQuery::Id, .id = 3}));
    TabQuery data{.mask = TabQuery::Text | TabQuery::Data};
    EXPECT_TRUE(strip.GetItem(2, data));
    // The 42 was set before the switch, so a tab's data survives the move into the list.
    EXPECT_EQ(data.data.toInt(), 42);
    EXPECT_TRUE(data.text.isEmpty()) << "a list answers only the data";
    strip.SetListMode(false);
    EXPECT_FALSE(list->isVisible());

    CWekCoolTab empty;
    EXPECT_TRUE(empty.GetBarRect().IsEmpty());
}

TEST(CoolTabShapeTest, TheGapFollowsTheHeightAndTwoRowsComeWithTheThirteenthTab)
{
    // (height / 4) x 2 + 1, and a slant of the smaller of half of it and 6: tab to tab 2 x slant + 2.
    for (const auto [height, slant] : {std::pair{20, 5}, std::pair{40, 6}}) {
        // Height 20 gives 20 / 4 x 2 + 1 = 11, whose half is 5, so the gap is 12. Height 40 gives
        // 21, whose half is 10, capped at 6, so the gap is 14.
        CWekCoolTab strip;
        strip.AddItem("上证A股");
        strip.AddItem("深证A股");
        strip.resize(500, height);
        strip.show();
        EXPECT_EQ(strip.GetItemRecord(1)->rect.left - strip.GetItemRecord(0)->rect.right, 2 * slant + 2) << height;
    }

    CWekCoolTab symbols;
    symbols.BuildMarketTabs(FixedTab::Close | FixedTab::Maximize);
    symbols.resize(500, 20);
    symbols.show();
    for (const CoolTabItem& tab : symbols.GetRightItems())
        EXPECT_EQ(tab.rect.Width(), 14) << tab.text.toStdString();

    CWekCoolTab grid(nullptr, TabStyle::TwoRows);
    grid.resize(900, 40);
    grid.show();
    for (int i = 0; i < 12; ++i)
        grid.AddItem(QString("板块%1").arg(i));
    // Measured with twelve tabs, as the height to beat once index 12 is added.
    const int oneRow = grid.CalcSize().height();
    grid.AddItem("板块12");
    // The second row is expected only off a small screen; on one, neither check runs.
    if (!IsSmallScreen()) {
        EXPECT_GT(grid.CalcSize().height(), oneRow) << "the thirteenth tab makes two rows";
        EXPECT_GT(grid.GetItemRecord(12)->rect.top, grid.GetItemRecord(0)->rect.top);
    }
}

TEST(CoolTabShapeTest, TheDarkSelectedBodyCountsDownInEightBitsAndWraps)
{
    CWekCoolTab strip(nullptr, TabStyle::Dark);
    for (const char* text : {"一", "二", "三"})
        strip.AddItem(text);
    strip.SetCurSel(1);
    strip.resize(300, 40);
    strip.show();
    const QImage image = strip.grab().toImage();
    // Row 0 of the body lies one pixel below tab.top, hence the + 1 in both probes. Row 5 gives 35
    // - 10 = 25, 36 - 5 = 31 and 40 - 10 = 30.
    const Rect tab = strip.GetItemRecord(1)->rect;
    const int x = tab.right + 4; // inside the body, right of the caption
    // Row r of the selected body is (35 - 2r, 36 - r, 40 - 2r), each modulo 256.
    EXPECT_EQ(image.pixelColor(x, tab.top + 1 + 5), QColor(25, 31, 30));
    // Row 18 gives 35 - 36 = -1 for red, which becomes 255 modulo 256, while green and blue are
    // still above zero at 18 and 4.
    EXPECT_EQ(image.pixelColor(x, tab.top + 1 + 18), QColor(255, 18, 4)) << "the red channel starts again at 255";
}

TEST_F(CoolTabTest, ScrollsTheSelectedTabIntoSight)
{
    for (int i = 0; i < 20; ++i)
        strip.AddItem(QString("板块%1").arg(i));
    // The fixture's three tabs and these twenty make 22 the last index, and together they are
    // wider than the 500 pixels of the strip.
    strip.SetCurSel(22);
    EXPECT_GT(strip.GetFirstShown(), 0);
    EXPECT_LE(strip.GetItemRecord(22)->rect.right, strip.width());
    // The record's rectangle and HitTest must agree on the scrolled position, or clicks would land
    // on the wrong tab.
    EXPECT_EQ(strip.HitTest(strip.GetItemRecord(22)->rect.Center()), 22);
    strip.SetCurSel(0);
    EXPECT_EQ(strip.GetFirstShown(), 0);
}

TEST_F(CoolTabTest, MarketTabsAreBuiltOnceAndOpenTheirMenus)
{
    const SampleMarkets markets;
    // Without its market table the Hong Kong tab has no menu to open. Its click is still reported,
    // which is why three clicks below yield one menu.
    RemoveMarketTable(SampleMarkets::kHongKong.marketType);
    const std::uint32_t set = FixedTab::Domestic | FixedTab::HongKong | FixedTab::Futures | FixedTab::Close;
    strip.BuildMarketTabs(set);
    // Repeating the same set must add nothing: the left group still holds three tabs, with Close
    // in the right group.
    strip.BuildMarketTabs(set);
    ASSERT_EQ(strip.GetLeftItems().size(), 3u);
    Screenshot(strip, "tabs_plain");
    strip.SetTabStyle(TabStyle::Dark);
    Screenshot(strip, "tabs_dark");

    std::vector<MarketTabMenu> menus;
    std::vector<int> clicked;
    // Declared after menus, so the hook is destroyed before the vector its lambda refers to.
    const ScopedHook handler(SetMarketMenuHandler, [&](const MarketTabMenu& menu, QPoint) { menus.push_back(menu); });
    QObject::connect(&strip, &CWekCoolTab::FixedTabClicked, [&](int id) { clicked.push_back(id); });
    Click(strip.GetLeftItems()[1]);
    Click(strip.GetLeftItems()[2], Qt::RightButton);
    Click(strip.GetRightItems()[0]);
    EXPECT_EQ(clicked, (std::vector<int>{FixedTab::HongKong, FixedTab::Futures, FixedTab::Close}));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_TRUE(std::ranges::all_of(menus[0].markets, IsFutures));
}

TEST_F(CoolTabTest, TheButtonsKeepTheirObjectAndTheTabCommandsAskTheHolder)
{
    // The strip takes ownership through the unique_ptr; QPointer only watches, and turns null once
    // the object is destroyed.
    QPointer<QObject> kept = new QObject;
    strip.BuildMarketTabs(FixedTab::Maximize | FixedTab::Restore, std::unique_ptr<QObject>(kept.data()));
    ASSERT_EQ(strip.GetRightItems().size(), 2u);
    EXPECT_EQ(strip.GetOwnedObject(FixedTab::Maximize), kept.data()) << "both buttons share the key 0";
    QPointer<QObject> late = new QObject;
    // An object arriving for a key in use is destroyed rather than replacing the first one, so
    // callers must not keep using a pointer they passed in.
    strip.BuildMarketTabs(FixedTab::Maximize, std::unique_ptr<QObject>(late.data()));
    EXPECT_TRUE(late.isNull()) << "the key is taken and the button exists";
    EXPECT_EQ(strip.GetRightItems().size(), 2u);

    int asked = 0;
    QObject::connect(&strip, &CWekCoolTab::TabSettingsCommand, [&] { ++asked; });
    // Of these twelve command ids exactly one raises TabSettingsCommand.
    for (int id = 27870; id <= 27881; ++id)
        strip.OnTabCommand(id);
    EXPECT_EQ(asked, 1);

    // A tab-set tab without pages opens nothing, tells nobody and answers 0; the others answer 1.
    std::vector<int> clicked;
    QObject::connect(&strip, &CWekCoolTab::FixedTabClicked, [&](int id) { clicked.push_back(id); });
    const TabSetMenu empty;
    // The item is run directly and never inserted, so RunAction needs the strip only as its
    // context. An item with an empty menu and one with no data at all both answer 0.
    const CoolTabItem tabSet{.id = FixedTab::TabSet, .data = TabData(&empty)};
    EXPECT_EQ(tabSet.RunAction(strip, Qt::LeftButton), 0);
    EXPECT_EQ(CoolTabItem{.id = FixedTab::TabSet}.RunAction(strip, Qt::LeftButton), 0);
    EXPECT_EQ(strip.GetRightItems()[0].RunAction(strip, Qt::LeftButton), 1);
    EXPECT_EQ(clicked, std::vector<int>{strip.GetRightItems()[0].id});

    std::vector<int> opened;
    const TabSetMenu pages{.names = {"甲", "乙"}, .open = [&](int index) { opened.push_back(index); }};
    const CoolTabItem withPages{.id = FixedTab::TabSet, .data = TabData(&pages)};
    test::ModalAnswerer user;
    // The answers are queued before the menus open and are used in order: the first run picks a
    // page, the second is dismissed.
    user.Choose("乙").Choose("");
    EXPECT_EQ(withPages.RunAction(strip, Qt::RightButton), 1);
    EXPECT_EQ(withPages.RunAction(strip, Qt::LeftButton), 0) << "dismissed";
    // "乙" is the second name, so open receives index 1. The dismissed run adds nothing, and
    // choosing a page does not raise FixedTabClicked, so clicked keeps its single entry.
    EXPECT_EQ(opened, std::vector<int>{1});
    EXPECT_EQ(clicked.size(), 1u);
}

/// A holder that folds its strip's list away when asked.
class FoldingHolder : public QWidget, public TabListFolder {
public:
    // Records the requested mode, so the test can check both how often the strip asks and with
    // what value.
    int Layout(int mode) override
    {
        modes.push_back(mode);
        return 1;
    }
    std::vector<int> modes;
};

TEST(CoolTabListMode, TheListShowsTheBlocksTextsAndADoubleClickReportsTheRow)
{
    TempHome home;
    FoldingHolder holder;
    // A plain widget sits between holder and strip, so the request to fold has to reach past the
    // immediate parent.
    auto* outer = new QWidget(&holder);
    auto* strip = new CWekCoolTab(outer);
    strip->AddItem("公司概况");
    QByteArray blank(CQXListBoxIndex::kBlockSize, '\0');
    strip->AddItem("看不见", blank); // byte 11 is 0: a row without text
    strip->AddItem("财务分析");
    // Switched on after the tabs were added, so the list has to be filled from the existing ones.
    strip->SetListMode(true);
    ASSERT_TRUE(strip->IsListMode());
    auto* list = strip->findChild<CQXListBoxIndex*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(GetControlId(list), 1001);
    ASSERT_EQ(list->count(), 3);
    // The caption is stored in the block as a GBK field starting at kTextOffset, so the bytes
    // ahead of it are cut off before decoding.
    EXPECT_EQ(FromGbkField(QByteArrayView(list->GetItemBlock(0)).sliced(CQXListBoxIndex::kTextOffset)), "公司概况");
    // A block supplied by the caller is kept byte for byte; the caption passed with it is not
    // written into it.
    EXPECT_EQ(list->GetItemBlock(1), blank);
    const QFontMetrics info(SchemeFont(FontId::InfoText).ToQFont());
    // Row height is the font height plus four leadings: a height of 14 and a leading of 1 would
    // give 18.
    EXPECT_EQ(list->MeasureItem(), info.height() + 4 * info.leading());

    holder.resize(300, 200);
    outer->resize(300, 200);
    strip->resize(300, 150);
    holder.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
    std::vector<int> chosen;
    QObject::connect(strip, &CWekCoolTab::TabChanged, [&](int index) { chosen.push_back(index); });
    // The signal is already connected, so the empty chosen below shows that neither moving the
    // current row nor pressing Enter reports a tab.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(chosen.empty()) << "Enter does nothing";
    const QImage shown = list->viewport()->grab().toImage();
    // Row 1 has no text, so its centre pixel shows the plain highlight with no glyph in the way.
    const QRect row = list->visualItemRect(list->item(1));
    const QColor highlight = SchemeColor(ColorId::HighlightBackground).ToQColor();
    EXPECT_EQ(shown.pixelColor(row.center()), highlight) << "only the selection colours";
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(chosen, std::vector<int>{2});
    // One double click both reports row 2 and asks the holder to fold once, with mode 1.
    EXPECT_EQ(holder.modes, std::vector<int>{1});

    // Unlike DeleteItem, clearing everything does work while the list is on.
    strip->DeleteAllItems();
    EXPECT_EQ(list->count(), 0);
    const QImage empty = list->viewport()->grab().toImage();
    EXPECT_EQ(empty.pixelColor(10, 10), SchemeColor(ColorId::InfoBackground).ToQColor());
}

TEST_F(CoolTabTest, StoresAllButTheSelectedTab)
{
    ArchiveWriter out;
    strip.Serialize(out);
    ArchiveWriter expected;
    // Three tabs less the selected one leave a count of 2, followed by a text and one byte for
    // each tab in strip order.
    expected.U8(1).I32(2);
    expected.String(u"上证A股").U8(0);
    expected.String(u"自选股").U8(0);
    const QByteArray stored = out.Take();
    EXPECT_EQ(stored, expected.Take());

    ArchiveReader whole(stored);
    EXPECT_TRUE(strip.Deserialize(whole));
    // The leading byte and the four-byte count use five of the seven bytes, leaving two for the
    // tabs. Deserialize must answer false rather than trust the count.
    const QByteArray damaged = QByteArray::fromHex("01ffffff7f0000");
    ArchiveReader in(damaged);
    EXPECT_FALSE(strip.Deserialize(in));
}

TEST_F(CoolTabTest, RightTabsFollowTheMarketGroup)
{
    CTabRight tabs;
    EXPECT_TRUE(tabs.UpdateForStock(false, PanelKind::Trend, 0x1101));
    EXPECT_EQ(Texts(tabs).join(' '), "笔 价 指 配 财 值 互动 短");
    // This code keeps the tabs already built for 0x1101 on the same panel, so the update answers
    // false.
    EXPECT_FALSE(tabs.UpdateForStock(false, PanelKind::Trend, 0x1201));
    tabs.UpdateForStock(false, PanelKind::KLine, 0x1101);
    EXPECT_TRUE(Texts(tabs).join(' ').startsWith("笔 价 势 指 配 财 值 互动")) << Texts(tabs).join(' ').toStdString();
    // The prefix above names eight tabs, so at most one more may follow.
    EXPECT_LE(tabs.GetItemCount(), 9);
    tabs.UpdateForStock(false, PanelKind::Trend, 0x8100);
    EXPECT_EQ(Texts(tabs).join(' '), "笔 互动");
    tabs.UpdateForStock(true, PanelKind::IndexLead, 0x1100);
    EXPECT_EQ(tabs.GetItemCount(), 0);

    // A Hong Kong share has its values, a warrant (sub-type 3) the warrant's; neither has its static data.
    tabs.UpdateForStock(false, PanelKind::Trend, 0x2101);
    EXPECT_EQ(Texts(tabs).join(' '), "笔 价 买 卖 关 值");
    // Shares and warrants both show the caption 值, so only the id tells which of the two value
    // tabs is present.
    EXPECT_NE(tabs.FindTabById(RightTab::HkValues), CTabRight::kNoTab);
    tabs.UpdateForStock(false, PanelKind::KLine, 0x2103);
    EXPECT_EQ(Texts(tabs).join(' '), "笔 价 势 买 卖 关 值");
    EXPECT_NE(tabs.FindTabById(RightTab::WarrantValues), CTabRight::kNoTab);
    EXPECT_EQ(tabs.FindTabById(RightTab::HkStaticData), CTabRight::kNoTab);
    EXPECT_EQ(tabs.FindTabById(RightTab::WarrantStaticData), CTabRight::kNoTab);
}

TEST_F(CoolTabTest, TheRightColumnKeepsItsFirstTabInSightWhenItsLastIsChosen)
{
    // A column just wide enough for the tabs of a share, as at 1366 x 768: choosing the last hides none.
    CTabRight tabs;
    // Starts wide enough for all eight tabs, so the last one's right edge can be measured before
    // the column is narrowed to it.
    tabs.resize(600, 24);
    tabs.UpdateForStock(false, PanelKind::Trend, 0x1101);
    ASSERT_EQ(tabs.GetItemCount(), 8);
    const int last = tabs.GetItemCount() - 1;
    // Two pixels past the last tab's right edge is the narrowest width at which the strip does not
    // scroll.
    tabs.resize(tabs.GetItemRecord(last)->rect.right + 2, 24);
    tabs.SetCurSel(last);
    EXPECT_EQ(tabs.GetFirstShown(), 0) << "笔 stays reachable";
    const Rect shown = tabs.GetItemRecord(last)->rect;
    EXPECT_EQ(tabs.HitTest({shown.right - 2, shown.Center().y()}), last) << "a click anywhere on the tab";
    // One pixel less, and the strip moves on.
    tabs.SetCurSel(0);
    tabs.resize(tabs.width() - 1, 24);
    tabs.SetCurSel(last);
    EXPECT_EQ(tabs.GetFirstShown(), 1);
}

} // namespace
} // namespace kav
