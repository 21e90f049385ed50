/*
 * Drives a table window through its tabs, its stored records, its layout, its menu and its
 * printing, with data from the sample market. Most tests start from a quote page that is already
 * shown and answered; a second fixture leaves the window without a page to test the prompt and the
 * choice of the grid. Tab state travels two ways here: as a binary record through Serialize and
 * Deserialize, and as text lines through SaveTabState and RestoreTabs. Dialogs are replaced by
 * scoped hooks, and menus are answered from a timer. The last test checks the market lists of
 * foreign quote pages without a window.
 */
#include "drawbase/settings/public_data.h"
#include "platform/archive.h"
#include "platform/gbk.h"
#include "tests/reports/support/report_fixture.h"
#include "tests/support/screenshot.h"
#include "uikit/support/window_helpers.h"
#include "uikit/tabs/cool_tab.h"

#include <QApplication>
#include <QBuffer>
#include <QFrame>
#include <QMenu>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QTest>
#include <QTimer>

namespace kav {
namespace {

// Each test begins with a page of market 0x1101 on screen and its answer received, so the strip
// has its set of tabs and the grid has rows.
class TableWindowArchive : public ReportFixture<CTableBaseWnd> {
protected:
    void SetUp() override
    {
        Open(40, 2, {1366, 180});
        Show({PageKind::QuoteReport, page_flags::kMarketReport, {0x1101, ""}});
    }

    // Market and key text both depend on the index, so two stored pages are never equal and a page
    // restored to the wrong tab is noticed. Index 3 gives market 0x1104 and the key "键3".
    static PageParam StoredPage(int index)
    {
        PageParam page{PageKind::QuoteReport, page_flags::kMarketReport, {MarketType(0x1101 + index), ""}};
        page.SetKeyText(QString("键%1").arg(index));
        return page;
    }

    /// A record of `count` tabs named "标签0", "标签1", ...
    static QByteArray Record(int count)
    {
        ArchiveWriter out;
        out.I32(count);
        for (int i = 0; i < count; ++i) {
            out.String(QString("标签%1").arg(i));
            StoredPage(i).Write(out);
        }
        return out.Data();
    }

    // Reads the layout that Record writes: a count, then a text and a page for each tab. Bytes
    // left over at the end count as a failure just as a short read does, so a stored count that
    // does not fit its tabs is noticed.
    static std::vector<std::pair<QString, PageParam>> Read(const QByteArray& record)
    {
        ArchiveReader in(record);
        std::vector<std::pair<QString, PageParam>> tabs(in.I32());
        for (auto& [text, page] : tabs) {
            text = in.String();
            page = PageParam::Read(in);
        }
        EXPECT_TRUE(in.Ok() && in.Remaining() == 0);
        return tabs;
    }

    std::vector<std::pair<QString, PageParam>> Stored() const
    {
        ArchiveWriter out;
        window.Serialize(out);
        return Read(out.Data());
    }

    // Works only after a record made by Record was restored: without its first two characters the
    // title "标签3" leaves 3. Any other title yields 0, because toInt gives 0 for text that is not a
    // number.
    int SelectedIndex() const { return window.GetTitle().mid(2).toInt(); }

    /// Right-clicks beside the tabs and chooses the item of `command` in the menu that comes, which reads `text`.
    void ChooseBesideTheTabs(int command, const QString& text)
    {
        // The timer is set before the signal is sent, because the menu holds up the emit until it
        // is closed. The queued step then runs while the menu is open.
        QTimer::singleShot(0, &window, [command, text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            const auto actions = menu->actions();
            const auto item = std::ranges::find_if(actions, [&](QAction* action) { return action->data() == command; });
            ASSERT_NE(item, actions.end());
            EXPECT_EQ((*item)->text(), text);
            (*item)->trigger();
            // Triggering an action from code does not close its menu, so without this line the
            // emit below would not return.
            menu->close();
        });
        auto& tabs = *window.findChild<CWekCoolTab*>();
        emit tabs.TabRightClicked(CWekCoolTab::kBesideTabs, tabs.GetCurSel());
    }
};

TEST_F(TableWindowArchive, StoresEveryTabAndGivesTheSelectedPageBackToTheGrid)
{
    const auto shown = Stored();
    ASSERT_GT(shown.size(), 2u);
    const auto own = std::ranges::find(shown, window.GetTitle(), [](const auto& tab) { return tab.first; });
    ASSERT_NE(own, shown.end());
    EXPECT_EQ(own->first, "上证A股");
    EXPECT_EQ(own->second.stock.marketType, 0x1101);

    // Two more tabs than the strip holds: they are read and dropped.
    const QByteArray record = Record(int(shown.size()) + 2);
    // The same reader is checked after the call: nothing may remain, although two of the tabs
    // found no place. Data stored behind the tabs could not be read otherwise.
    ArchiveReader in(record);
    ASSERT_TRUE(window.Deserialize(in));
    EXPECT_EQ(in.Remaining(), 0);
    // Which tab is selected is left open; title and page only have to come from the same entry of
    // the record.
    const int selected = SelectedIndex();
    EXPECT_EQ(window.GetTitle(), QString("标签%1").arg(selected));
    EXPECT_EQ(window.GetPageParam(), StoredPage(selected));

    const auto restored = Stored();
    ASSERT_EQ(restored.size(), shown.size());
    for (int i = 0; i < int(restored.size()); ++i) {
        EXPECT_EQ(restored[i].first, QString("标签%1").arg(i));
        EXPECT_EQ(restored[i].second, StoredPage(i));
    }
}

TEST_F(TableWindowArchive, ADamagedRecordKeepsTheTabsReadBeforeTheDamage)
{
    const auto shown = Stored();
    QByteArray cut = Record(int(shown.size()));
    // The missing byte belongs to the page of the last tab. The count still promises that tab, so
    // reading fails there: the tabs before it are already replaced, while the last one keeps the
    // text and page it had.
    cut.chop(1);
    ArchiveReader in(cut);
    EXPECT_FALSE(window.Deserialize(in));
    const auto after = Stored();
    EXPECT_EQ(after.front().first, "标签0");
    EXPECT_EQ(after.back(), shown.back());

    QByteArray absurd = Record(1);
    // The count stands in the first four bytes. Read with the low byte first, these make
    // 2147483647, far more tabs than the rest of the record can hold, and the window has to refuse
    // it. The four 0xff bytes further down make -1, which is refused as well.
    absurd.replace(0, 4, QByteArray("\xff\xff\xff\x7f", 4));
    ArchiveReader huge(absurd);
    EXPECT_FALSE(window.Deserialize(huge));
    const QByteArray minusOne(4, '\xff');
    ArchiveReader negative(minusOne);
    EXPECT_FALSE(window.Deserialize(negative));
}

TEST_F(TableWindowArchive, ALongTabTextIsStoredInAtMost128Bytes)
{
    ArchiveWriter out;
    out.I32(1);
    // Each of these characters takes two bytes in GBK, so the text has 200 bytes and 64 characters
    // of it remain. The limit counts bytes and not characters.
    out.String(QString(100, QChar(u'股')));
    StoredPage(0).Write(out);
    ArchiveReader in(out.Data());
    ASSERT_TRUE(window.Deserialize(in));
    EXPECT_EQ(GbkLength(Stored().front().first), 128);
}

TEST_F(TableWindowArchive, SavedTabsBringBackTheSetAndTheSelectedTab)
{
    const SavedTabs saved = window.SaveTabState();
    std::vector<ReportTabItem> tabs = ParseTabLines(saved.lines);
    // The saved index counts only tabs without a fixed id, so the others are taken out before it
    // is used on the parsed lines.
    std::erase_if(tabs, [](const ReportTabItem& tab) { return tab.fixedTabId.has_value(); });
    EXPECT_EQ(tabs.at(saved.index).name, "上证A股");

    // "x=82" makes no tab, so index 1 means the second tab made, 乙, and not the second line. The
    // line is still kept: saving gives back all four lines unchanged, the repeated name included.
    const SavedTabs own{{"甲=82;8100;1101", "x=82", "乙=82;8100;1201;深证", "甲=82;8100;1104"}, 1};
    ASSERT_TRUE(window.RestoreTabs(own));
    EXPECT_EQ(window.GetTitle(), "乙");
    EXPECT_EQ(window.GetPageParam().stock.marketType, 0x1201);
    EXPECT_EQ(window.SaveTabState().lines, own.lines);
    // Index 9 lies beyond the tabs. The restore still succeeds and leaves a tab selected.
    ASSERT_TRUE(window.RestoreTabs({own.lines, 9}));
    EXPECT_EQ(window.GetTitle(), "甲");
    // A restore reports failure when none of its lines gives a tab.
    EXPECT_FALSE(window.RestoreTabs({{"x=82"}, 0}));

    ASSERT_TRUE(window.RestoreTabs(saved));
    EXPECT_EQ(window.GetTitle(), "上证A股");
    EXPECT_EQ(window.GetPageParam().stock.marketType, 0x1101);
}

TEST_F(TableWindowArchive, ATabOutsideTheSetIsSavedWithItsMarkets)
{
    PageParam list{PageKind::QuoteReport, page_flags::kMarketReport};
    list.marketTypes = {0x1101, 0x1104};
    Show(list);
    const QString tab = window.GetTitle();
    const SavedTabs saved = window.SaveTabState();
    // The third field holds the markets in hexadecimal, separated by commas: 0x1101 and 0x1104
    // become "1101,1104". The line alone is therefore enough to rebuild a tab that the set does
    // not contain.
    EXPECT_EQ(saved.lines.back(), tab + "=82;8100;1101,1104;");

    // Another page is shown in between, so the list checked below has to come from the saved lines
    // and cannot be left over from the first page.
    Show({PageKind::QuoteReport, page_flags::kMarketReport, {0x1101, ""}});
    ASSERT_TRUE(window.RestoreTabs(saved));
    EXPECT_EQ(window.GetTitle(), tab);
    EXPECT_EQ(window.GetPageParam().marketTypes, list.marketTypes);
}

/// A page view that kept tabs in its page record.
struct KeepingPage : QWidget, SavedTabsHost {
    std::optional<SavedTabs> GetSavedTabs() const override { return saved; }
    std::optional<SavedTabs> saved;
};

TEST_F(TableWindowArchive, AWindowMadeInAPageStartsWithItsSavedTabsAndKeepsThemWithinTheMarket)
{
    KeepingPage page;
    page.saved = SavedTabs{{"甲=82;8100;1101", "乙=82;8100;1201;深证"}, 1};
    // Declared after its parent and so destroyed before it; a Qt parent deletes the children it
    // still has, which must not happen to an object on the stack.
    CTableBaseWnd made(&page);
    // The saved selection wins over the page asked for: the call names market 0x1101, but tab 1
    // was saved as selected, and that is 乙 with market 0x1201.
    made.ShowPage({PageKind::QuoteReport, page_flags::kMarketReport, {0x1101, ""}});
    EXPECT_EQ(made.GetTitle(), "乙");
    EXPECT_EQ(made.GetPageParam().stock.marketType, 0x1201);
    EXPECT_EQ(made.SaveTabState().lines, page.saved->lines);

    // Another page of the same market group is shown among these tabs; one of another group brings its own set.
    made.ShowPage({PageKind::QuoteReport, page_flags::kMarketReport, {0x1101, ""}});
    EXPECT_EQ(made.GetTitle(), "甲");
    EXPECT_EQ(made.SaveTabState().lines, page.saved->lines);
    made.ShowPage({PageKind::QuoteReport, page_flags::kMarketReport, {0x2101, ""}});
    EXPECT_NE(made.SaveTabState().lines, page.saved->lines);

    // Lines that give no tab leave the window with the set of its page.
    KeepingPage damaged;
    damaged.saved = SavedTabs{{"x=82"}, 0};
    CTableBaseWnd fallback(&damaged);
    fallback.ShowPage({PageKind::QuoteReport, page_flags::kMarketReport, {0x1101, ""}});
    EXPECT_EQ(fallback.GetTitle(), "上证A股");
}

TEST_F(TableWindowArchive, TheBlockWizardBesideTheTabsAddsATabForTheChosenBlock)
{
    int runs = 0;
    QString chosen = "向导板块";
    // The hook returns the value the variable has when the wizard runs, so the test changes the
    // outcome by changing the variable. An empty name stands for a cancelled wizard.
    const ScopedHook wizard(CTableBaseWnd::SetBlockWizardRunner, [&](QWidget*) {
        ++runs;
        return chosen;
    });
    auto& tabs = *window.findChild<CWekCoolTab*>();
    const int before = tabs.GetItemCount();
    const auto chooseWizard = [&] { ChooseBesideTheTabs(27882, "板块向导"); };

    chooseWizard();
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(tabs.GetItemCount(), before + 1);
    EXPECT_EQ(window.GetTitle(), chosen);
    EXPECT_EQ(window.GetPageParam().keyText, chosen);
    EXPECT_TRUE(NamesBlock(window.GetPageParam()));

    // Choosing the block again selects its tab; a cancelled wizard leaves the tabs as they are.
    chooseWizard();
    EXPECT_EQ(tabs.GetItemCount(), before + 1);
    tabs.SetCurSel(0);
    // The strip is set first and the notice of a click is sent by hand, so that the window follows
    // to the page of that tab.
    emit tabs.TabChanged(0, TabNotice::Click);
    const QString first = window.GetTitle();
    ASSERT_NE(first, chosen);
    chooseWizard();
    EXPECT_EQ(tabs.GetItemCount(), before + 1);
    EXPECT_EQ(window.GetTitle(), chosen);
    chosen.clear();
    tabs.SetCurSel(0);
    emit tabs.TabChanged(0, TabNotice::Click);
    chooseWizard();
    // The cancelled run counts too: the wizard was opened four times, but only the first run added
    // a tab.
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(tabs.GetItemCount(), before + 1);
    EXPECT_EQ(window.GetTitle(), first);
}

TEST_F(TableWindowArchive, AWindowWithItsOwnTabListEditsThatListAndNotTheSet)
{
    int setRuns = 0;
    std::optional<QStringList> handed;
    // The editor hands back the same two tabs in reverse order, so the comparison below can tell
    // the edited list from the one it was given.
    std::optional<QStringList> answer = QStringList{"乙=82;8100;1201;深证", "甲=82;8100;1101"};
    const ScopedHook sets(CTableBaseWnd::SetTabSetEditor, [&](QWidget*, const QString&) { return ++setRuns > 0; });
    const ScopedHook lists(CTableBaseWnd::SetTabListEditor, [&](QWidget*, const QStringList& lines) {
        handed = lines;
        return answer;
    });
    const SavedTabs own{{"甲=82;8100;1101", "乙=82;8100;1201;深证"}, 0};
    ASSERT_TRUE(window.RestoreTabs(own));
    window.SetOwnTabList(true);
    const auto chooseEditor = [&] { ChooseBesideTheTabs(27881, "定义常用TAB页"); };

    chooseEditor();
    EXPECT_EQ(setRuns, 0);
    ASSERT_TRUE(handed.has_value());
    EXPECT_EQ(*handed, own.lines);
    EXPECT_EQ(window.SaveTabState().lines, *answer);
    // The selection follows the tab and not its position: 甲 was at index 0 before the edit and is
    // at index 1 after it.
    EXPECT_EQ(window.GetTitle(), "甲");

    // A cancelled dialog leaves the tabs alone.
    answer.reset();
    chooseEditor();
    EXPECT_EQ(window.SaveTabState().lines, (QStringList{"乙=82;8100;1201;深证", "甲=82;8100;1101"}));
}

TEST_F(TableWindowArchive, TabsThatFillTheStripLeaveRoomBesideThemForItsMenu)
{
    const ScopedHook wizard(CTableBaseWnd::SetBlockWizardRunner, [](QWidget*) { return QString(); });
    auto& tabs = *window.findChild<CWekCoolTab*>();
    // The window is made narrow so that its tabs, more than eight, need more width than the strip
    // has. Only then is the room at the end something the strip must keep free.
    window.resize(420, 180);
    ASSERT_GT(tabs.GetItemCount(), 8);
    int besides = 0;
    QObject::connect(&tabs, &CWekCoolTab::TabRightClicked,
                     [&](int index, int) { besides += index == CWekCoolTab::kBesideTabs; });
    // The words of the menu fit in the room at the strip's right end, which no tab covers.
    const int room = SchemeFont(FontId::Tab).TextWidth("板块向导");
    // Marks the left edge of the room. In a strip 420 wide with a text of 60 the click lands at x
    // 360, the first place where a tab that reaches too far would be hit.
    const QPoint inRoom(tabs.width() - room, tabs.height() / 2);
    EXPECT_EQ(tabs.HitTest(inRoom), CWekCoolTab::kNoTab);
    // Closes the menu that the right click opens; the click would otherwise wait for a user.
    QTimer::singleShot(0, &window, [] {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
    });
    QTest::mouseClick(&tabs, Qt::RightButton, {}, inRoom);
    EXPECT_EQ(besides, 1);
}

/// A page that holds a table window, a unit of a split page or not.
class HostPage : public QWidget, public GridPage {
public:
    bool splitUnit = false;
    int activations = 0;
    bool inFrame = false; ///< whether the page stands in a child frame
    bool ActivateForGrid() override
    {
        // The call is counted even when it returns false, so a test can tell an activation that
        // was refused from one that was never asked for.
        ++activations;
        return inFrame;
    }
    StockCode GetPageStockCode() const override { return {}; }
    void OnGridStockKey(Qt::Key, const StockRecord&) override {}
    void OnStockDropped(CQXGridCtrl&, const StockRecord&) override {}
    bool IsLayoutFrozen() const override { return false; }
    bool AreScrollBarsHidden() const override { return splitUnit; }
};

TEST_F(TableWindowArchive, TheSplitterKeepsTheBarBetweenTwiceItsHeightAndTheWidthLessFiftyAndAUnitHasNoBars)
{
    window.resize(700, 300);
    window.RecalcLayout();
    QFrame* splitter = nullptr;
    for (QFrame* frame : window.findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
        // The splitter is recognised by its horizontal resize cursor, so a change of that cursor
        // breaks this search.
        if (frame->cursor().shape() == Qt::SizeHorCursor)
            splitter = frame;
    }
    ASSERT_NE(splitter, nullptr);
    ASSERT_TRUE(HasVisibleStyle(window.AttachScrollBar(Qt::Horizontal)));
    const auto dragTo = [&](int x) {
        // The target is given in window coordinates and mapped into the splitter, which receives
        // the event itself. The left button is marked as held, because a drag is a move with the
        // button down.
        QMouseEvent move(QEvent::MouseMove, splitter->mapFromParent(QPointF(x, splitter->y())),
                         splitter->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(splitter, &move);
        return window.AttachScrollBar(Qt::Horizontal)->width();
    };
    // The bar grows as the splitter moves left. At x 0 it would take the whole width and is held
    // to 650 of 700; at x 700 it would vanish and is held to twice the splitter's height.
    EXPECT_EQ(dragTo(0), 700 - 50);
    EXPECT_EQ(dragTo(700), 2 * splitter->height());
    EXPECT_EQ(splitter->width(), 5);

    HostPage page;
    window.setParent(&page);
    // The page now reports hidden scroll bars, and the next layout gives both bars and the
    // splitter no width, so the grid gets all of it.
    page.splitUnit = true;
    window.RecalcLayout();
    EXPECT_EQ(window.AttachScrollBar(Qt::Horizontal)->width(), 0);
    EXPECT_EQ(window.AttachScrollBar(Qt::Vertical)->width(), 0);
    EXPECT_EQ(splitter->width(), 0);
    EXPECT_EQ(window.GetActiveGrid()->width(), window.width());
    // The window outlives the page, which is local to this test. It has to be detached first, or
    // the page would delete it as its child.
    window.setParent(nullptr);
}

TEST_F(TableWindowArchive, APressOnTheTabsMakesThePageTheActiveViewAndTheGridPrintsForTheWindow)
{
    // Without a page around the window there is nothing to activate.
    EXPECT_FALSE(window.ActivateViewInFrame());
    HostPage page;
    window.setParent(&page);
    auto& tabs = *window.findChild<CWekCoolTab*>();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, {4, tabs.height() / 2});
    EXPECT_EQ(page.activations, 1);
    // Without a child frame around the page nothing is activated, and the window says so.
    EXPECT_FALSE(window.ActivateViewInFrame());
    page.inFrame = true;
    EXPECT_TRUE(window.ActivateViewInFrame());
    // One activation comes from the press on the tabs and two from the direct calls made since the
    // page became the parent.
    EXPECT_EQ(page.activations, 3);
    window.setParent(nullptr);

    QBuffer pdf;
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    QPdfWriter writer(&pdf);
    EXPECT_FALSE(window.BeginPrintJob({writer.width(), writer.height()}).empty());
    window.EndPrintJob();
    EXPECT_TRUE(window.PrintTo(writer));
}

TEST_F(TableWindowArchive, ATabOfTheForeignQuotesListsItsTwelveMarketsAndAListTabKeepsItsOwn)
{
    ASSERT_TRUE(window.RestoreTabs({{"列=82;100;1101,1201", "外=82;100;5110"}, 0}));
    auto& tabs = *window.findChild<CWekCoolTab*>();
    tabs.SetCurSel(1);
    emit tabs.TabChanged(1, TabNotice::Click);
    // The line names 0x5110 alone, yet selecting its tab fills in the whole list, in steps of 0x10
    // up to 0x51C0.
    EXPECT_EQ(window.GetPageParam().marketTypes.front(), 0x5110);
    EXPECT_EQ(window.GetPageParam().marketTypes.back(), 0x51C0);
    tabs.SetCurSel(0);
    emit tabs.TabChanged(0, TabNotice::Click);
    // Going back shows that the list filled in for the other tab did not replace the one written
    // in this tab's line.
    EXPECT_EQ(window.GetPageParam().marketTypes[0], 0x1101);
    EXPECT_EQ(window.GetPageParam().marketTypes[1], 0x1201);
    EXPECT_GT(Grid().GetRowCount(), 1);
}

TEST_F(TableWindowArchive, TabsAreFoundByNameLetterCaseAsideAndItemsByKindFamilyAndMarket)
{
    ASSERT_TRUE(
        window.RestoreTabs({{"深=82;8100;1201", "子=99;3;0", "市=83;0;1201", "板=82;8300;0", "Abc=82;8100;1101"}, 0}));
    auto& tabs = *window.findChild<CWekCoolTab*>();
    const int count = tabs.GetItemCount();
    ASSERT_EQ(count, 5);

    // Starts at a value that is neither an index nor the -1 for no tab, so an index that was never
    // written shows up.
    int index = -2;
    const ReportTabItem* named =
        window.FindOrAddTab("ABC", {PageKind::QuoteReport, page_flags::kMarketReport, {0x1102, ""}}, &index);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->name, "Abc");
    EXPECT_EQ(index, 4);
    EXPECT_EQ(tabs.GetCurSel(), 4);
    // Finding a tab by name also gives it the page that was passed: the line said 0x1101, and the
    // tab now holds 0x1102.
    EXPECT_EQ(named->page.stock.marketType, 0x1102);
    EXPECT_EQ(tabs.GetItemCount(), count);
    EXPECT_EQ(window.FindOrAddTab("", {}), nullptr);

    struct Case {
        PageParam page;
        int index;        ///< of the tab found, -1 for none
        QString itemName; ///< of the item given back
    };
    // The cases share one window, and a match leaves the page asked for in the item, so later
    // cases search among pages that earlier ones have replaced. Keep this in mind when adding or
    // moving a case. In the first one the flags 0x13 have the low four bits 3, which is the flag
    // value in the line of 子.
    const Case cases[] = {
        {{PageKind::SubKindReport, 0x13, {0x1101, ""}}, 1, "子"},  // the low four flag bits
        {{PageKind::MarketTabReport, 0, {0x1201, ""}}, 2, "市"},   // the market
        {{PageKind::QuoteReport, 0x8100, {0x1201, ""}}, 0, "深"},  // kind, family and market
        {{PageKind::QuoteReport, 0x8300, {0x1101, ""}}, 3, "板"},  // any block of the family
        {{PageKind::MarketTabReport, 0, {0x2301, ""}}, -1, "深"},  // falls back to the first item
        {{PageKind::QuoteReport, 0x8100, {0x1301, ""}}, -1, "另"}, // an item of its own, with no tab
        {{PageKind::QuoteReport, 0x8000, {0x1301, ""}}, -1, "另"}, // no family never matches
        {{PageKind::QuoteReport, 0x8000, {0x1201, ""}}, 2, "市"},  // a market tab takes any page of its market
    };
    for (const Case& test : cases) {
        int found = -2;
        const ReportTabItem* item = window.FindTabItem(test.page, &found, "另");
        ASSERT_NE(item, nullptr) << test.itemName.toStdString();
        EXPECT_EQ(found, test.index) << test.itemName.toStdString();
        EXPECT_EQ(item->name, test.itemName);
        if (test.index >= 0) {
            EXPECT_EQ(tabs.GetCurSel(), test.index);
            EXPECT_EQ(item->page, test.page);
        }
        // No lookup may add a tab, not even one that gives back an item of its own under the name
        // passed as the last argument.
        EXPECT_EQ(tabs.GetItemCount(), count);
    }

    ReportTabItem selected;
    EXPECT_FALSE(window.GetTabItem(nullptr));
    // Valid indices end at count - 1, so count itself is refused, as is a null target.
    EXPECT_FALSE(window.GetTabItem(&selected, count));
    ASSERT_TRUE(window.GetTabItem(&selected, 2));
    EXPECT_EQ(selected.name, "市");
    window.SetTabText(2, "换");
    EXPECT_EQ(tabs.GetItemText(2), "换");
    // The new text is derived from the page passed in and replaces the one set by hand just
    // before.
    window.RetitleTab({PageKind::QuoteReport, page_flags::kMarketReport, {0x1101, ""}}, 2);
    EXPECT_EQ(tabs.GetItemText(2), GetTabTitle({PageKind::QuoteReport, page_flags::kMarketReport, {0x1101, ""}}));
}

TEST_F(TableWindowArchive, TheSortStateGoesBackToTheGridByColumnIdAndTheRowsComeByMode)
{
    // Both variables start with values that differ from the expected ones, so the check fails if
    // the call leaves them alone. Column -1 means that no sort is set.
    int column = 0;
    bool direction = true;
    window.GetGridSortState(column, direction);
    EXPECT_EQ(column, -1);
    EXPECT_FALSE(direction);
    window.SetGridSortState(Column::Code, true);
    window.GetGridSortState(column, direction);
    EXPECT_EQ(column, Column::Code);
    EXPECT_TRUE(direction);
    window.SetGridSortState(-1, false);
    window.GetGridSortState(column, direction);
    EXPECT_EQ(column, -1);

    std::vector<const StockRecord*> rows;
    EXPECT_EQ(window.SetGridRowData(rows, 1), int(Grid().CollectRowItems().size()));
    // The pointers are compared, so the window has to hand out the grid's own records in the same
    // order, not copies of them.
    EXPECT_EQ(rows, Grid().CollectRowItems());
    EXPECT_GT(rows.size(), 0u);
    EXPECT_TRUE(window.IsGridWindow());
}

/// A table window that has shown no page yet.
class EmptyTableWindow : public ReportFixture<CTableBaseWnd> {
protected:
    // No page is shown here, so a test decides itself which one comes first.
    void SetUp() override { Open(10, 2, {600, 200}); }

    /// Where red shows above the tab strip.
    QRect RedArea()
    {
        const QImage shot = window.grab().toImage();
        QRect area;
        for (int y = 0; y < window.findChild<CWekCoolTab*>()->y(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80)
                    area |= QRect(x, y, 1, 1);
            }
        return area;
    }
};

TEST_F(EmptyTableWindow, APageWithoutAGridKeepsThePromptAndAClickLoadsTheTabsTheUserChooses)
{
    window.ShowPage({PageKind(1), 0, kStock});
    Screenshot(window, "empty_table_window");
    EXPECT_EQ(window.GetActiveGrid(), nullptr);
    EXPECT_EQ(window.GetPageParam().kind, PageKind(1));
    EXPECT_TRUE(window.BuildPageRequest(1).empty());
    // Called directly and not through Show, which would wait for an answer although no request
    // goes out.
    window.RequestData();
    EXPECT_FALSE(window.IsGridWindow());
    QBuffer pdf;
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    QPdfWriter writer(&pdf);
    EXPECT_FALSE(window.PrintTo(writer));

    const QRect red = RedArea();
    ASSERT_FALSE(red.isEmpty()) << "鼠标单击加载报价...";
    // Glyphs begin a little below the top of their line, so the first red row may lie anywhere
    // from 18 to 25.
    EXPECT_GE(red.top(), 18);
    EXPECT_LT(red.top(), 18 + 8);
    EXPECT_NEAR(red.center().x(), window.width() / 2, 3);

    int runs = 0;
    std::optional<QStringList> handed;
    const QStringList chosen{"乙=82;8100;1201;深证", "甲=82;8100;1101"};
    const ScopedHook lists(CTableBaseWnd::SetTabListEditor, [&](QWidget*, const QStringList& lines) {
        ++runs;
        handed = lines;
        return std::optional(chosen);
    });
    // Only the left button opens the list editor.
    QTest::mouseClick(&window, Qt::RightButton, {}, {300, 100});
    EXPECT_EQ(runs, 0);
    QTest::mouseClick(&window, Qt::LeftButton, {}, {300, 100});
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(*handed, QStringList());
    ASSERT_NE(window.GetActiveGrid(), nullptr);
    // The first of the chosen lines becomes the selected tab, and the grid is made along with it.
    EXPECT_EQ(window.GetTitle(), "乙");
    EXPECT_EQ(window.GetPageParam().stock.marketType, 0x1201);
    EXPECT_TRUE(window.IsGridWindow());
    EXPECT_TRUE(window.GetActiveGrid()->isVisible());
    EXPECT_EQ(window.GetActiveGrid()->geometry().topLeft(), QPoint(0, 0));

    // With a grid a click is the grid's.
    QTest::mouseClick(&window, Qt::LeftButton, {}, {300, 100});
    EXPECT_EQ(runs, 1);

    // Clearing the tabs with the grid brings the prompt back; the next click offers no lines.
    window.ClearTabs(true);
    EXPECT_EQ(window.GetActiveGrid(), nullptr);
    EXPECT_EQ(window.findChild<CWekCoolTab*>()->GetItemCount(), 0);
    EXPECT_FALSE(RedArea().isEmpty());
    QTest::mouseClick(&window, Qt::LeftButton, {}, {300, 100});
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(*handed, QStringList());
}

TEST_F(EmptyTableWindow, TheFirstPageChoosesTheGrid)
{
    window.ShowPage({PageKind::QuoteReport, page_flags::kMarketReport, {0x1101, ""}});
    EXPECT_NE(qobject_cast<CGridTableReport*>(window.GetActiveGrid()), nullptr);
    CQXGridTable* first = window.GetActiveGrid();
    window.ShowPage({PageKind::Ranking, page_flags::kMarketReport, {0x1201, ""}});
    // The grid is chosen once: a later page of another kind and market is shown in the same
    // object.
    EXPECT_EQ(window.GetActiveGrid(), first);
}

TEST(ForeignQuotes, OnlyTheTwoForeignQuoteMarketsKeepAndFillTheirListOfMarkets)
{
    const auto listed = [](MarketType first) {
        decltype(PageParam::marketTypes) markets{};
        for (std::size_t i = 0; i < markets.size(); ++i)
            markets[i] = MarketType(first + 0x10 * i);
        return markets;
    };
    // Three markets are set and the rest are zero, so a list that was kept, one that was cleared
    // and one that was filled all differ.
    const decltype(PageParam::marketTypes) someList{0x2100, 0x2101, 0x2200};
    const struct {
        MarketType market;
        MarketType checked;
        decltype(PageParam::marketTypes) afterCheck;
        decltype(PageParam::marketTypes) afterFill;
    } cases[] = {
        {0x5110, 0x5110, someList, listed(0x5110)},
        {0x5210, 0x5210, someList, listed(0x5210)},
        {0x230A, 0, {}, someList}, // the Hong Kong list keeps what it has when it is filled
        {0x5120, 0, {}, {}},
        {0x1101, 0, {}, {}},
    };
    for (const auto& [market, checked, afterCheck, afterFill] : cases) {
        PageParam page{PageKind::QuoteReport, 0x8100, StockCode(market, "")};
        page.marketTypes = someList;
        // Both functions change the page they get, so each works on its own copy of the same
        // start.
        PageParam checkedPage = page;
        EXPECT_EQ(CheckForeignQuoteKind(checkedPage), checked) << std::hex << market;
        EXPECT_EQ(checkedPage.marketTypes, afterCheck) << std::hex << market;
        GetForeignQuoteKind(page);
        EXPECT_EQ(page.marketTypes, afterFill) << std::hex << market;
    }
    // Ties the helper to a fixed value: twelve entries from 0x5110 in steps of 0x10 end at 0x5110
    // + 11 * 0x10 = 0x51C0.
    EXPECT_EQ(listed(0x5110).back(), 0x51C0);
}

} // namespace
} // namespace kav
