#include "tests/e2e/session.h"

namespace kav {
namespace {

// Where the close prompt's controls lie inside it: the radio button 退出程序 at the top, 不再提示 and 确定 in the last
// row.
constexpr QPoint kExitChoice{24, 20};
constexpr QPoint kNeverAgain{24, -20};
constexpr QPoint kOk{-50, -20};
constexpr char kPromptTitle[] = "请选择关闭方式";

class ClosePrompt : public TerminalTest {
protected:
    /// Asks the main window to close, once, as a user's click on its close button does, and waits for the condition.
    template <typename Condition>
    bool Close(Condition condition)
    {
        return desktop.AskToClose(window) && WaitFor(condition, 30s);
    }
};

TEST_F(ClosePrompt, ItsAnswerIsKeptAndNotAskedForAgainAfterARestart)
{
    // Closing asks only where a tray could take the window.
    ASSERT_TRUE(desktop.HoldSystemTray());
    QString prompt;
    ASSERT_TRUE(Close([&] { return !(prompt = desktop.FindWindow(kPromptTitle)).isEmpty(); }))
        << "closing does not ask";
    const QRect box = desktop.WindowGeometry(prompt);
    Click(box.topLeft() + kExitChoice);
    Click(QPoint(box.left(), box.bottom()) + kNeverAgain);
    desktop.Shot("close-prompt-answered");
    Click(box.bottomRight() + kOk);
    ASSERT_TRUE(terminal.waitForFinished(20'000)) << "the answer 退出程序 does not end the terminal";
    const QString scheme = ReadSetting("ColorTempl.cfg");
    EXPECT_TRUE(scheme.contains("关闭程序，系统托盘-4053=2;4053;2;0"));
    EXPECT_TRUE(scheme.contains("关闭程序，提示关闭方式-4052=2;4052;2;0"));

    StartTerminal();
    bool asked = false;
    EXPECT_TRUE(Close([&] {
        asked = asked || !desktop.FindWindow(kPromptTitle).isEmpty();
        return asked || terminal.state() == QProcess::NotRunning;
    })) << "closing does not end the terminal";
    EXPECT_FALSE(asked) << "closing asks again";
    desktop.Shot("close-prompt-not-asked");
}

} // namespace
} // namespace kav
