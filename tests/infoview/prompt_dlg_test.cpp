/*
 * Drives the prompt dialog through its public calls and checks how a message string decides what
 * is shown. The leading characters of the string select plain text, HTML or a web address, and
 * that kind decides which child widget is visible, how the window is sized and where its title
 * comes from. Several tests feed one dialog successive messages, so they also check that nothing
 * of the previous message lingers. A temporary home is set up before the dialog wherever files are
 * written or read.
 */
#include "infoview/html/html_views.h"
#include "infoview/html/prompt_dlg.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "uikit/text/chat_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace kav {
namespace {

using Kind = CDlgPrompt::PromptKind;

TEST(Notice, TheTextSaysWhatKindOfMessageItIs)
{
    const std::pair<const char*, Kind> cases[] = {{"  HTTP://x.cn/a", Kind::WebAddress},
                                                  {"www.x.cn;600;400;标题", Kind::WebAddress},
                                                  {"<HTML><body>a</body></HTML>", Kind::Html},
                                                  {"html without marks", Kind::Text},
                                                  {"a < b > c", Kind::Text},
                                                  {"ftp://x.cn", Kind::Text}};
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(CDlgPrompt::KindOf(text), kind) << text;
}

TEST(Notice, PlainTextIsSizedToItsLinesAndSavedAsItStands)
{
    const TempHome home;
    // Declared before the prompts it parents, so they are destroyed first; in the other order the
    // parent would delete objects that live on the stack.
    QWidget main;
    main.resize(1366, 768);
    // CRLF, LF and a lone CR each count as one break, and the blank line counts too, which gives
    // the six lines used in the height below.
    CDlgPrompt prompt(&main, "一\r\n二\r\n\r\n三\n四\r五");
    EXPECT_EQ(prompt.Kind(), Kind::Text);
    EXPECT_EQ(prompt.windowTitle(), "信息提示");
    // Measured from the box's own font, so the expected sizes hold whatever font the platform
    // supplies.
    const int lineHeight = QFontMetrics(prompt.TextBox()->font()).height();
    EXPECT_EQ(prompt.height(), (lineHeight + 7) * 6 + 40);
    EXPECT_EQ(prompt.width(), 200);

    prompt.SetPromptText("词");
    // One line is given the height of two, and never less than 100: a line height of 20 gives 27 *
    // 2 + 40 = 94, so 100 applies.
    EXPECT_EQ(prompt.size(), QSize(200, std::max(100, (lineHeight + 7) * 2 + 40)));
    prompt.SetPromptText("第一行\r\n第二行 http://x.cn");
    ASSERT_TRUE(prompt.SaveTextAs(home.Path("out.txt")));
    EXPECT_EQ(home.ReadText("out.txt"), "第一行\n第二行 http://x.cn");
    EXPECT_TRUE(prompt.ShowPrompt());
    EXPECT_FALSE(prompt.SaveButton()->isVisibleTo(&prompt)) << "a plain text does not show the save button";
    EXPECT_TRUE(prompt.TextBox()->isVisibleTo(&prompt));

    // Blank lines, a long line, and a font larger than the sizes were made for: all of it shows, unwrapped.
    prompt.SetPromptText("提示信息开始\r\n\r\n^_^ 数据生成成功,结果文件:/home/user/some/longer/folder/out.dfx\r\n\r\n"
                         "提示信息终止\r\n\r\n");
    // Showing the dialog and processing events lets the layout settle; before that the viewport
    // height and line counts would mean little.
    prompt.show();
    QCoreApplication::processEvents();
    const QTextEdit& box = *prompt.TextBox();
    EXPECT_LE(box.document()->size().height(), box.viewport()->height());
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.layout()->lineCount(), 1) << qPrintable(block.text());
    prompt.hide();

    CDlgPrompt empty(&main, "");
    EXPECT_FALSE(empty.ShowPrompt());
    EXPECT_FALSE(empty.isVisible());
}

TEST(Notice, AnHtmlNoticeIsKeptAndShownWithoutReachingOut)
{
    const TempHome home;
    home.WriteText("secret.txt", "secret");
    const QString html = QString("<html><head><title>公告</title></head><body>正文<img src=\"file://%1\">"
                                 "<script>document.write('x')</script></body></html>")
                             .arg(home.Path("secret.txt"));
    CDlgPrompt prompt(nullptr, html);
    EXPECT_EQ(prompt.Kind(), Kind::Html);
    // Constructing the dialog is enough to write the notice, before anything is shown.
    EXPECT_EQ(home.ReadText("Setting/Notice.cfg"), html);
    EXPECT_EQ(prompt.windowTitle(), "公告");
    QTextBrowser* view = nullptr;
    // The text box is a QTextBrowser as well, so the HTML view is the direct child that is not
    // that box.
    for (QTextBrowser* browser : prompt.findChildren<QTextBrowser*>("", Qt::FindDirectChildrenOnly))
        if (browser != prompt.TextBox())
            view = browser;
    ASSERT_TRUE(view);
    // isVisibleTo tells whether the widget would show if the dialog did, so the dialog can stay
    // hidden here.
    EXPECT_TRUE(view->isVisibleTo(&prompt));
    EXPECT_FALSE(view->toPlainText().contains("secret"));
    EXPECT_FALSE(prompt.TextBox()->isVisibleTo(&prompt));

    // A later plain message shows in the text box again, and a later HTML one in the same view.
    prompt.SetPromptText("纯文本");
    EXPECT_TRUE(prompt.TextBox()->isVisibleTo(&prompt));
    EXPECT_FALSE(view->isVisibleTo(&prompt));
    EXPECT_EQ(prompt.Text(), "纯文本");
    prompt.SetPromptText("<html>二</html>");
    EXPECT_EQ(prompt.findChildren<QTextBrowser*>("", Qt::FindDirectChildrenOnly).size(), 2); // the box and one view
}

TEST(Notice, AnAddressTakesThePageTitleButNotTheAddressesTheBrowserReportsFirst)
{
    const TempHome home;
    CDlgPrompt prompt(nullptr, "www.x.cn");
    EXPECT_EQ(prompt.Kind(), Kind::WebAddress);
    EXPECT_EQ(prompt.windowTitle(), "提示");
    auto* view = prompt.findChild<CQXHtmlManView*>();
    ASSERT_TRUE(view);
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    for (const QString& address :
         {QString("RES://%1.EXE/131").arg(program), QString("notice.cfg"), home.Path("Setting/Notice.cfg")}) {
        // Emitting the view's signal by hand stands in for the browser, so no page has to load.
        emit view->OnTitleChange(address);
        EXPECT_EQ(prompt.windowTitle(), "提示") << address.toStdString();
    }
    // Only the 131 resource address is ignored; the same address ending in 132 is taken as a
    // title.
    emit view->OnTitleChange(QString("res://%1.exe/132").arg(program));
    EXPECT_EQ(prompt.windowTitle(), QString("res://%1.exe/132").arg(program));
    emit view->OnTitleChange("公告");
    EXPECT_EQ(prompt.windowTitle(), "公告");

    // A title of the message itself stays whatever the page says.
    prompt.SetPromptText("www.x.cn;600;400;通知");
    // The fields are address, width, height and title, and the fourth one outranks the page's
    // title.
    emit view->OnTitleChange("页面");
    EXPECT_EQ(prompt.windowTitle(), "通知");
    EXPECT_EQ(prompt.size(), QSize(600, 400));
}

TEST(Notice, AWindowOfItsOwnGoesWhenItIsClosed)
{
    QPointer<CDlgPrompt> slot;
    auto* own = new CDlgPrompt(nullptr, "下载完成。", &slot);
    EXPECT_EQ(slot, own);
    own->ShowPrompt();
    own->reject();
    // The QPointer turns null once the dialog is destroyed, which may need the event loop, hence
    // the wait; own must not be used after reject().
    EXPECT_TRUE(WaitFor([&] { return slot.isNull(); }));
}

} // namespace
} // namespace kav
