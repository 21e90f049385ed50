/*
 * Checks the split page from its template table to its saved record. FindItem turns titles into
 * ids, AddPageWindow turns ids into windows, and the tests then read back geometry, buttons,
 * linked stocks and the current link number. The plug-in library must lie in its folder before a
 * frame is shown, so the fixture copies it there first. The pixel figures rest on the size that
 * Frame() sets.
 */
#include "foundation/codes/code_table.h"
#include "foundation/settings/data_paths.h"
#include "platform/archive.h"
#include "tests/support/temp_home.h"
#include "tests/views/support/test_desk.h"
#include "uikit/dialogs/caption_strip.h"
#include "views/pages/plugin_page.h"
#include "views/pages/split_template.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

using M = SampleMarkets;

// The first item with that title wins. An unknown title gives 0, an id that AddPageWindow answers
// with null, so it fails at the caller's assertion.
int FindItem(const QString& title)
{
    for (const TemplateContentItem& item : TemplateContentTable::Get().Items()) {
        if (item.title == title)
            return item.id;
    }
    return 0;
}

class SplitTemplateTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Every test has the plug-in, since the first frame of the process lists what the folder holds.
        const QString built = QCoreApplication::applicationDirPath() + "/../lib/libKavTestPagePlugin.so";
        ASSERT_TRUE(QFile::exists(built));
        // QFile::copy makes no folders and refuses to overwrite, so the folder is made first and
        // must not hold a page.so yet.
        QDir().mkpath(GetDataPath(DataPathKind::ExternDll));
        ASSERT_TRUE(QFile::copy(built, GetDataPath(DataPathKind::ExternDll) + "page.so"));
    }

    // Opens the page if it is closed, and sets it back to 1000 by 700 at each call, even when it
    // was already open.
    CChildFrameSplit& Frame()
    {
        auto& frame = static_cast<CChildFrameSplit&>(m_desk.Show(ViewId::NewSplit));
        frame.resize(1000, 700);
        return frame;
    }

    // Must stay above m_desk: the desk's constructor installs files into the program folder, and
    // members go in reverse order, so the folder outlives the desk.
    TempHome m_home;
    TestDesk m_desk;
};

TEST_F(SplitTemplateTest, TheWindowMenuIsTheSplitPagesWithThePluginsAndTheComparison)
{
    const TemplateContentTable& table = TemplateContentTable::Get();
    ASSERT_FALSE(table.Items().empty());
    EXPECT_EQ(table.Items().front().id, 1);
    const TemplateContentItem* day = table.Find(FindItem("日线图"));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->value, 32);
    EXPECT_EQ(day->viewClass, "CDiroDodir");
    const auto panel = std::ranges::find(table.Items(), QString("CViewRight"), &TemplateContentItem::viewClass);
    ASSERT_NE(panel, table.Items().end());
    EXPECT_EQ(panel->value, 16);

    const auto& menu = table.Menu();
    ASSERT_EQ(std::ranges::count(menu, QString("外部插件"), &TemplateContentTable::Entry::text), 1);
    const auto& plugins = menu.back();
    EXPECT_EQ(plugins.text, "外部插件");
    ASSERT_EQ(plugins.entries.size(), 1U);
    const TemplateContentItem* plugin = table.Find(plugins.entries[0].id);
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->title, "测试插件页");
    EXPECT_EQ(plugin->secondText, "page.so");
    EXPECT_EQ(plugin->value, 64);
    // The comparison comes right before the last group of panels.
    const auto compare = std::ranges::find(menu, QString("对比报价"), &TemplateContentTable::Entry::text);
    ASSERT_NE(compare, menu.end());
    ASSERT_NE(compare + 1, menu.end());
    EXPECT_EQ((compare + 1)->text, "外汇信息");
    // Between 外汇信息 and the closing plug-in group only entries without a submenu may come.
    EXPECT_TRUE(std::none_of(compare + 2, menu.end() - 1, [](const auto& entry) { return !entry.entries.empty(); }));
}

TEST_F(SplitTemplateTest, HiddenWindowsWaitAsButtonsFromTheBottomLeftRowByRow)
{
    CChildFrameSplit& frame = Frame();
    EXPECT_TRUE(frame.ButtonRects().empty());
    std::vector<CSplitPageWindow*> windows;
    for (int count = 0; count < 8; ++count) {
        windows.push_back(frame.AddPageWindow(FindItem("日线图")));
        ASSERT_TRUE(windows.back());
    }
    EXPECT_EQ(frame.AddPageWindow(0), nullptr);
    for (CSplitPageWindow* window : windows)
        frame.HidePageWindow(window);
    const auto buttons = frame.ButtonRects();
    ASSERT_EQ(buttons.size(), 8U);
    // Six buttons of 150 pixels, 153 apart, fit 1000 pixels; the next row is 23 pixels higher.
    EXPECT_EQ(buttons[0].first, QRect(0, 680, 150, 20));
    EXPECT_EQ(buttons[1].first, QRect(153, 680, 150, 20));
    // The sixth button ends at 765 + 150 = 915. A seventh would end at 918 + 150 = 1068, past the
    // frame, so it starts the next row.
    EXPECT_EQ(buttons[5].first.left(), 765);
    EXPECT_EQ(buttons[6].first, QRect(0, 657, 150, 20));
    EXPECT_EQ(frame.ButtonArea(), QRect(0, 657, 1000, 43));

    // A click on a button brings its window back.
    QTest::mouseClick(&frame, Qt::LeftButton, {}, QPoint(160, 690));
    EXPECT_FALSE(frame.IsHidden(windows[1]));
    EXPECT_TRUE(windows[1]->isVisibleTo(&frame));
    EXPECT_EQ(frame.ButtonRects().size(), 7U);
    // The remaining buttons close up: the third window's button now stands in second place.
    EXPECT_EQ(frame.ButtonRects()[1].first.left(), 153);
}

TEST_F(SplitTemplateTest, WindowsKeepTheirProportionsAndFollowEachOthersStock)
{
    CChildFrameSplit& frame = Frame();
    CSplitPageWindow* first = frame.AddPageWindow(FindItem("日线图"));
    CSplitPageWindow* second = frame.AddPageWindow(FindItem("走势图"));
    ASSERT_TRUE(first && second);
    first->setGeometry(100, 70, 400, 280);
    frame.resize(2000, 1400);
    EXPECT_EQ(first->geometry(), QRect(200, 140, 800, 560));

    ASSERT_TRUE(first->Content()->SetPageStock(*GetStockRecord(M::kMoutai)));
    ASSERT_TRUE(second->Content()->GetCurrentStock());
    EXPECT_EQ(second->Content()->GetCurrentStock()->stockCode, M::kMoutai);
    EXPECT_TRUE(second->Title()->GetStockText().contains(M::kMoutai.GetTrimmedCode()));

    // The windows come back from the page record, at their places, the hidden one as a button.
    frame.HidePageWindow(second);
    ArchiveWriter out;
    frame.Serialize(out);
    // Closing destroys the page, so frame, first and second must not be used from here on. Without
    // it Frame() would hand back the same page and the record would prove nothing.
    m_desk.Close(ViewId::NewSplit);
    CChildFrameSplit& reopened = Frame();
    // The new page gets the size the old one had when it was saved, before the record is read, so
    // the same rectangle is expected.
    reopened.resize(2000, 1400);
    ArchiveReader in(out.Data());
    ASSERT_TRUE(reopened.Deserialize(in));
    ASSERT_EQ(reopened.PageWindows().size(), 2U);
    EXPECT_EQ(reopened.PageWindows()[0]->geometry(), QRect(200, 140, 800, 560));
    EXPECT_EQ(reopened.PageWindows()[0]->Content()->GetCurrentStock()->stockCode, M::kMoutai);
    EXPECT_TRUE(reopened.IsHidden(reopened.PageWindows()[1]));
    // A record that lacks its last five bytes has to be refused by the return value.
    const QByteArray cut = out.Data().chopped(5);
    ArchiveReader damaged(cut);
    EXPECT_FALSE(Frame().Deserialize(damaged));
}

TEST_F(SplitTemplateTest, APluginsClickBringsItsWindowToTheFront)
{
    CChildFrameSplit& frame = Frame();
    CSplitPageWindow* chart = frame.AddPageWindow(FindItem("日线图"));
    CSplitPageWindow* plugin = frame.AddPageWindow(FindItem("测试插件页"));
    ASSERT_TRUE(chart && plugin);
    auto* page = qobject_cast<CViewExternDllPage*>(plugin->Content());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->GetPluginWindow());
    EXPECT_EQ(page->GetPluginPath(), GetDataPath(DataPathKind::ExternDll) + "page.so");
    EXPECT_FALSE(plugin->Title()->GetStockText().isEmpty());

    // The chart is made current first, so that the change of link number below can come only from
    // the click.
    ASSERT_TRUE(frame.ActivatePageWindow(*chart));
    EXPECT_EQ(frame.GetCurrentLinkNumber(), chart->GetLinkNumber());
    QTest::mouseClick(page->GetPluginWindow(), Qt::LeftButton);
    EXPECT_EQ(frame.GetCurrentLinkNumber(), plugin->GetLinkNumber());
    EXPECT_FALSE(page->OnPluginMessage(page_plugin::kActivateNotice)) << "once for each number";

    // Closing the window tells the plug-in first.
    QPointer<QWidget> drawn = page->GetPluginWindow();
    // QPointer turns null when its widget is destroyed. The test runs no events in between, so the
    // plug-in's widget has to be gone when ClosePageWindow returns.
    frame.ClosePageWindow(plugin);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(frame.PageWindows().size(), 1U);
}

} // namespace
} // namespace kav
