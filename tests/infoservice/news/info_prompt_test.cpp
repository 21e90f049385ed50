#include "foundation/settings/ini_helpers.h"
#include "infoservice/news/info_prompt.h"
#include "platform/ini.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/quotesim/quote_server.h"

#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(InfoPrompt, HeadingAndBodyComeFromTheBrackets)
{
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {" [要闻]央行降准 ", "要闻", "央行降准"}, {"无标题", "", "无标题"}, {"a]b[c", "", "b[c"}, {"[空]", "空", ""}};
    for (const auto& [text, heading, body] : cases) {
        const PromptText split = SplitPromptText(text);
        EXPECT_EQ(split.heading, heading) << text;
        EXPECT_EQ(split.body, body) << text;
    }
}

TEST(InfoPrompt, TheListKeepsTheLastTwentyAsARing)
{
    const TempHome home;
    const QString folder = GetAttachmentTempFolder("alice", 2);
    EXPECT_EQ(folder, home.Path("Temp/alice/2/"));
    EXPECT_EQ(GetAttachmentTempFolder("alice", 0), "");
    EXPECT_EQ(GetAttachmentTempFolder("", 2), "");
    EXPECT_FALSE(QDir(home.Path("Temp/alice/0")).exists());
    EXPECT_FALSE(QDir(home.Path("Temp/2")).exists());
    EXPECT_EQ(GetAttachmentTempFolder("../x", 2), "");
    for (quint32 n = 1; n <= 21; ++n)
        ASSERT_TRUE(SavePromptRecord(folder, QuoteServer::BuildInfoPrompt(n, "a.txt", QString("[第%1条]").arg(n))));
    const IniFile list(folder + "PrompList.dat");
    EXPECT_EQ(list.String("PROMP", "LISTCOUNT"), "20");
    EXPECT_EQ(list.String("PROMP", "LIST"), "1");
    EXPECT_EQ(InfoPromptRecord::Parse(ReadPromptList(folder).front())->number, 21u);
    // The list reads the slots below "LIST" only: after the wrap, slot 0 alone.
    EXPECT_EQ(ReadPromptList(folder).size(), 1u);
    // Each byte is two letters, those of a byte above 0x7F below 'A'; the texts come back whole.
    EXPECT_EQ(list.String("PROMP", "0").size(), 680);
    EXPECT_EQ(InfoPromptRecord::Parse(ReadPromptList(folder).front())->text, "[第21条]");

    // The ring's size and place are the file's own, a place beyond the ring's end included: it is written and the
    // ring starts again.
    list.Set("PROMP", "LISTCOUNT", "5");
    list.Set("PROMP", "LIST", "4");
    ASSERT_TRUE(SavePromptRecord(folder, QuoteServer::BuildInfoPrompt(30, "a.txt", "x")));
    EXPECT_EQ(InfoPromptRecord::Parse(DecodeProfileString(list.String("PROMP", "4")))->number, 30u);
    EXPECT_EQ(list.String("PROMP", "LIST"), "0");
    list.Set("PROMP", "LIST", "99");
    ASSERT_TRUE(SavePromptRecord(folder, QuoteServer::BuildInfoPrompt(31, "a.txt", "x")));
    EXPECT_EQ(InfoPromptRecord::Parse(DecodeProfileString(list.String("PROMP", "99")))->number, 31u);
    EXPECT_EQ(list.String("PROMP", "LIST"), "0");
    // Only a new file gets the ring's size; one that lacks it is a ring of one place.
    list.RemoveKey("PROMP", "LISTCOUNT");
    list.Set("PROMP", "LIST", "3");
    ASSERT_TRUE(SavePromptRecord(folder, QuoteServer::BuildInfoPrompt(32, "a.txt", "x")));
    EXPECT_FALSE(list.Value("PROMP", "LISTCOUNT"));
    EXPECT_EQ(InfoPromptRecord::Parse(DecodeProfileString(list.String("PROMP", "3")))->number, 32u);
    EXPECT_EQ(list.String("PROMP", "LIST"), "0");
}

TEST(InfoPrompt, APushForThisTerminalPopsUpAtTheBottomRight)
{
    const TempHome home;
    QWidget main;
    main.setGeometry(0, 0, 1000, 700);
    main.show();
    CDlgAutoInfoPrompt::ReceivePush(&main, QuoteServer::BuildInfoPrompt(9, "info\\news\\快讯1.txt", "[H]正文"));
    QPointer<CDlgAutoInfoPrompt> prompt = CDlgAutoInfoPrompt::GetAutoInfoPrompt(&main, false);
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isVisible());
    // It comes up as a dialog does, taking the focus.
    EXPECT_TRUE(WaitFor([&] { return prompt->isActiveWindow(); }));
    EXPECT_EQ(prompt->Shown().heading, "H");
    EXPECT_EQ(prompt->Shown().body, "正文");
    EXPECT_EQ(CDlgAutoInfoPrompt::LastPromptNumber(), 9u);
    const QRect frame = main.frameGeometry();
    EXPECT_EQ(prompt->geometry().bottomRight(), QPoint(frame.right() - 4, frame.bottom() - 26));
    // The pin mark neither closes nor moves the pop-up.
    const QPoint at = prompt->pos();
    QTest::mouseClick(prompt, Qt::LeftButton, {}, prompt->PinArea().center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->pos(), at);

    // A click on the text opens the item as a system entry, "%s" kept as it is.
    QString opened;
    SetInfoPromptOpener([&](const QString& name) { opened = name; });
    QTest::mouseClick(prompt, Qt::LeftButton, {}, prompt->TextArea().center());
    EXPECT_EQ(opened, "快讯1");
    EXPECT_EQ(IniFile(home.Path("Setting/InfoTree.ini")).String("_系统信息_", "快讯1"), "快讯1\\快讯1;快讯1\\%s");
    EXPECT_TRUE(WaitFor([&] { return prompt.isNull(); }));
    SetInfoPromptOpener(nullptr);

    // Not for this terminal, about a column that the grade does not cover, or cut short: nothing stays.
    for (const QByteArray& push : {QuoteServer::BuildInfoPrompt(1, "a.txt", "x", 0, 77),
                                   QuoteServer::BuildInfoPrompt(1, "a.txt", "x", 12), QByteArray(300, '\0')}) {
        CDlgAutoInfoPrompt::ReceivePush(&main, push);
        QPointer<CDlgAutoInfoPrompt> refused = CDlgAutoInfoPrompt::GetAutoInfoPrompt(&main, false);
        EXPECT_TRUE(WaitFor([&] { return refused.isNull(); }));
    }

    // Escape closes it, and it goes.
    CDlgAutoInfoPrompt::ReceivePush(&main, QuoteServer::BuildInfoPrompt(10, "a.txt", "x"));
    prompt = CDlgAutoInfoPrompt::GetAutoInfoPrompt(&main, false);
    ASSERT_TRUE(prompt);
    QTest::keyClick(prompt, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return prompt.isNull(); }));
    EXPECT_EQ(CDlgAutoInfoPrompt::GetAutoInfoPrompt(&main, false), nullptr);
}

TEST(InfoPrompt, APromptWithoutBracketsShowsNoHeading)
{
    const TempHome home;
    const auto headingPixels = [](const QString& text) {
        CDlgAutoInfoPrompt::ReceivePush(nullptr, QuoteServer::BuildInfoPrompt(1, "a.txt", text));
        QPointer<CDlgAutoInfoPrompt> prompt = CDlgAutoInfoPrompt::GetAutoInfoPrompt(nullptr, false);
        const QImage shot = prompt->grab().toImage();
        // The heading is written in black.
        int dark = 0;
        for (int y = 8; y < 28; ++y)
            for (int x = 10; x < prompt->PinArea().left() - 5; ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                dark += pixel.red() < 64 && pixel.green() < 64 && pixel.blue() < 64 ? 1 : 0;
            }
        prompt->close();
        return dark;
    };
    EXPECT_GT(headingPixels("[标题]正文"), 0);
    EXPECT_EQ(headingPixels("只有正文"), 0);
}

TEST(InfoPrompt, ANameThatCouldBreakTheTreeOpensNothing)
{
    for (const char* path : {"a=b.txt", "x;y.txt", "[s].txt", "..\\..\\", ""})
        EXPECT_EQ(InfoPromptRecord::Parse(QuoteServer::BuildInfoPrompt(1, path, "x"))->ItemName(), "") << path;
    EXPECT_EQ(InfoPromptRecord::Parse(QuoteServer::BuildInfoPrompt(1, "d\\e\\item.a.txt", "x"))->ItemName(), "item.a");
}

} // namespace
} // namespace kav
