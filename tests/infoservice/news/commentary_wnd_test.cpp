/*
 * Feeds commentary pushes, built in memory as encoded answers, to the floating window and checks
 * what it shows, refuses and opens. The category number ties the parts together: the settings file
 * names it, the profile can switch it off, and the store keeps a folder for it. Pushes go straight
 * into a window on the stack or through the static entry point, which makes the shared window or
 * reuses it. Profile values and the two callbacks outlive a single call, so each step sets what
 * the next one depends on.
 */
#include "comm/request_head.h"
#include "datastore/info/commentary.h"
#include "foundation/settings/app_profile.h"
#include "infoservice/news/commentary_wnd.h"
#include "platform/gbk.h"
#include "platform/gui/font.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace kav {
namespace {

// The category travels as the answer's source code, once for the whole push, so every item in one
// push belongs to the same category.
QByteArray Push(int category, std::vector<CommentaryItem> items)
{
    return BuildCommentaryAnswer({.type = RequestType::Commentary},
                                 {.sourceCode = category, .items = std::move(items)});
}

class Commentary : public testing::Test {
protected:
    void SetUp() override
    {
        // A name ends at the semicolon: category 7 is shown as 盘中直播, without the x.
        m_home.WriteText("Setting/serversetting.ini", "[实时解盘-263]\r\n7=盘中直播;x\r\n8=收评\r\n");
    }
    TempHome m_home;
};

TEST_F(Commentary, ItemsOfEveryLengthAreWalkedAndShown)
{
    CQXFloatWnd window;
    const QByteArray push = Push(7, {{20261229, 93000, "空", 0, {}},
                                     {20261229, 93100, "十字", 0, ToGbk(QString("十个字的文本"))},
                                     {19700101, 93200, "长文", 1, QByteArray(300, 'a')}});
    // 20 bytes come before the items and each item has 76 fixed bytes plus its text, whatever its
    // title's length. An empty text still takes one byte, hence 77. The second text is 12 bytes in
    // GBK, so the total is 20 + 77 + 88 + 376 = 561.
    ASSERT_EQ(push.size(), 20 + 77 + (76 + ToGbk(QString("十个字的文本")).size()) + 376);
    ASSERT_TRUE(window.AddRealtimeInfo(push));
    ASSERT_EQ(window.EntryCount(), 3);
    EXPECT_EQ(window.EntryAt(0).heading, "2026年12月29日09:30:00");
    EXPECT_EQ(window.EntryAt(1).body, "十个字的文本\r\n");
    EXPECT_EQ(window.EntryAt(2).heading, "09:32:00"); // no date before 1971
    // The fourth field, 1 here, marks a cut item: its title and a prompt to click stand in for the
    // 300 bytes of text.
    EXPECT_EQ(window.EntryAt(2).body, "长文...\r\n(点击查看更多)\r\n");
    EXPECT_EQ(window.EntryAt(2).source, "盘中直播");
    EXPECT_EQ(GetRealtimeCategoryName(8), "收评");
    EXPECT_EQ(GetRealtimeCategoryName(9), "");
    EXPECT_EQ(window.List()->count(), 3);
    // The items are set in the settings' default face, 12 pixels high.
    const QFont font = window.List()->font();
    EXPECT_EQ(font.family(), Font("宋体", 12).ToQFont().family()) << qPrintable(QApplication::font().family());
    // Were both families the same, the check above would pass even if the list had kept the
    // application's font.
    EXPECT_NE(font.family(), QApplication::font().family());
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_EQ(window.geometry().size(), QSize(200, 220));
    EXPECT_EQ(window.List()->geometry(), QRect(6, 20, 194, 200));
    window.show();
    window.resize(300, 400); // the list follows, less its margins
    EXPECT_EQ(window.List()->geometry(), QRect(6, 20, 294, 380));
    // It is sized by its left and top edges, where the screen leaves it room; the caption band moves it.
    EXPECT_EQ(window.SizingEdgesAt({1, 200}), Qt::LeftEdge);
    EXPECT_EQ(window.SizingEdgesAt({100, 2}), Qt::TopEdge);
    EXPECT_EQ(window.SizingEdgesAt({2, 2}), Qt::LeftEdge | Qt::TopEdge);
    EXPECT_EQ(window.SizingEdgesAt({100, 10}), Qt::Edges());
}

TEST_F(Commentary, SwitchedOffCategoriesAndACommentaryOffAreRefused)
{
    const QByteArray push = Push(7, {{20261229, 93000, "a", 0, "b"}});
    // The list holds the categories switched off, and the blanks around a number don't count.
    WriteProfileString("UserData", "实时解盘", " 9; 7 ");
    EXPECT_FALSE(IsRealtimeCategoryOn(7));
    EXPECT_TRUE(IsRealtimeCategoryOn(8));
    // A window made for a refused push goes at once.
    QPointer<CQXFloatWnd> refused = CQXFloatWnd::ReceivePush(nullptr, push);
    EXPECT_FALSE(refused);
    // With the list emptied, the refusals below can come only from the commentary's main switch.
    WriteProfileString("UserData", "实时解盘", "");
    WriteProfileInt("UserData", "RealtimeInfoOpen", 0);
    EXPECT_FALSE(IsRealtimeCategoryOn(7));
    // The second argument leaves the main switch out of the answer.
    EXPECT_TRUE(IsRealtimeCategoryOn(7, true));
    CQXFloatWnd window;
    EXPECT_FALSE(window.AddRealtimeInfo(push));
    EXPECT_FALSE(window.AddRealtimeInfo(Push(8, {})));
    WriteProfileInt("UserData", "RealtimeInfoOpen", 1);

    // An accepted push shows the one window, and the next goes into it.
    QPointer<CQXFloatWnd> shown = CQXFloatWnd::ReceivePush(nullptr, push);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(CQXFloatWnd::ReceivePush(nullptr, Push(8, {{20261229, 150000, "c", 0, "d"}})), shown.data());
    EXPECT_EQ(shown->EntryCount(), 2);
    shown->close();
    // The pointer turns null once the closed window is destroyed, which may take a turn of the
    // event loop.
    EXPECT_TRUE(WaitFor([&] { return shown.isNull(); }));
}

TEST_F(Commentary, ACutItemOpensAmongTheItemsOfItsOwnSource)
{
    // The store keeps the pushed items of each source in a list of its own.
    const CommentaryItem cut{20261229, 100000, "直播", 1, ToGbk(QString("全文"))};
    ASSERT_TRUE(SaveCommentaryItem({20261229, 95900, "早", 0, ToGbk(QString("x"))}, FindCommentaryFolder(7)));
    ASSERT_TRUE(SaveCommentaryItem(cut, FindCommentaryFolder(7)));
    // This item has the same date and time as the cut one but another source, so a lookup by time
    // alone would mix them.
    ASSERT_TRUE(SaveCommentaryItem({20261229, 100000, "收评", 0, ToGbk(QString("y"))}, FindCommentaryFolder(8)));

    CQXFloatWnd window;
    ASSERT_TRUE(window.AddRealtimeInfo(Push(7, {cut})));
    ASSERT_TRUE(window.AddRealtimeInfo(Push(8, {{20261229, 100000, "收评", 0, ToGbk(QString("y"))}})));
    std::optional<CommentaryOpening> opened;
    SetCommentaryOpener([&](CommentaryOpening opening) { opened = std::move(opening); });
    window.OpenEntry(1); // no more to see
    EXPECT_FALSE(opened);
    window.OpenEntry(0);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->title, "盘中直播");
    ASSERT_EQ(opened->records.size(), 2u);
    // A negative index would wrap to a huge one in the cast below.
    ASSERT_GE(opened->current, 0);
    EXPECT_EQ(opened->records[std::size_t(opened->current)].item.time, 100000);

    // The caption's page button sends the frame's command of the commentary.
    opened.reset();
    int sent = 0;
    SetCommentaryCommand([&] { ++sent; });
    const QPoint button = window.PageButton().center();
    QMouseEvent press(QEvent::MouseButtonPress, button, window.mapToGlobal(button), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &press);
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(opened);
    // Both callbacks hold references to locals of this test and must not outlive them.
    SetCommentaryCommand(nullptr);
    SetCommentaryOpener(nullptr);
}

} // namespace
} // namespace kav
