/*
 * Checks the external programs a user can set up: how an entry is completed, stored and read back,
 * how the settings page edits the list, what the menu shows of it and how a program starts. The
 * profile section is the shared state: the page and the chooser write it, the menu and the trading
 * command read it, so the tests look at its keys as well as at the windows. Message boxes are
 * modal, so a ModalAnswerer is set up before the call that raises one.
 */
#include "dialogs/programs/extern_program.h"
#include "dialogs/programs/extern_program_page.h"
#include "dialogs/programs/program_commands.h"
#include "foundation/commands/command_id.h"
#include "foundation/settings/app_profile.h"
#include "foundation/system/out_data.h"
#include "platform/gui/commands.h"
#include "platform/ini.h"
#include "platform/processes.h"
#include "tests/drawbase/support/settings_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr char kSection[] = "外部程序";

class ExternPrograms : public test::SettingsHome {
protected:
    // Fields other than these three keep their defaults; a test that needs the placeholders in
    // them calls Normalize(). The default flags, 48, are 0x30, both program bits.
    static ExternProgramItem Program(const QString& title, const QString& command, int flags = 48)
    {
        ExternProgramItem item;
        item.title = title;
        item.commandLine = command;
        item.flags = flags;
        return item;
    }

    /// The external-program menu as the main menu shows it: "command title" per item.
    static QStringList MenuTitles()
    {
        QWidget owner;
        CommandMap commands;
        AddExternProgramCommands(commands, owner);
        // Only the first command of the range is asked: its update puts the whole list into
        // state.replacement. If none is set, the result is an empty list.
        CommandState state{.id = Command::FirstExternProgram};
        commands.UpdateCommand(state);
        QStringList titles;
        for (const MenuItem& item : state.replacement.value_or(MenuItems{}))
            titles += QString("%1 %2").arg(item.command).arg(item.text);
        return titles;
    }

    // Replaces the text as typing over a selection would. insert() validates the result, which
    // setText() does not.
    static void Type(CDlgAddExpPro& page, QLineEdit& edit, const QString& text)
    {
        edit.selectAll();
        edit.insert(text);
        Q_UNUSED(page);
    }
};

TEST_F(ExternPrograms, WithoutProgramsTheMenuLosesItsPlaceholder)
{
    QWidget owner;
    CommandMap commands;
    AddExternProgramCommands(commands, owner);
    CommandState state{.id = Command::FirstExternProgram};
    commands.UpdateCommand(state);
    // Set but empty is the point here: it is a list of no items that takes the placeholder's
    // place, not a missing answer.
    ASSERT_TRUE(state.replacement);
    EXPECT_TRUE(state.replacement->empty());
}

TEST_F(ExternPrograms, AnItemFillsItsPlaceholdersAndReadsBackFromItsText)
{
    // Command line, start folder after normalising, the program bits.
    const struct {
        const char* command;
        // The directory of the command with its closing slash; a bare file name or an empty
        // command has none and gets the placeholder.
        const char* folder;
        // What is left of the flags under the mask 0x30: both bits for a program, even with an
        // empty command, and none for a library, whose ending is recognised in capitals too.
        int kind;
    } cases[] = {
        {"/opt/broker/trade.exe", "/opt/broker/", 0x30},
        {"trade.exe", "无", 0x30},
        {"", "无", 0x30},
        {"/opt/broker/plugin.DLL", "/opt/broker/", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ExternProgramItem item = Program("", c.command);
        item.UpdateKindFlags();
        item.Normalize();
        EXPECT_EQ(item.title, "[无标题]");
        EXPECT_EQ(item.parameters, "无");
        EXPECT_EQ(item.identifier, "无");
        EXPECT_EQ(QDir::fromNativeSeparators(item.startFolder), c.folder);
        EXPECT_EQ(item.flags & 0x30, c.kind);
        ExternProgramItem read;
        ASSERT_TRUE(read.FromText(item.ToText()));
        // Writing the entry again after reading it must give the same text, so nothing in that
        // text is lost on the way.
        EXPECT_EQ(read.ToText(), item.ToText());
    }
    ExternProgramItem item;
    // One field is refused; a title and a command are enough, and the flags left out come back as
    // 48.
    EXPECT_FALSE(item.FromText("only a title"));
    EXPECT_TRUE(item.FromText("交易;/bin/true"));
    EXPECT_EQ(item.flags, 48);
    // The semicolon separates the fields of the text form, so a title containing one must not pass
    // both checks.
    EXPECT_FALSE(Program("a;b", "/bin/true").IsComplete() && IsStorable(Program("a;b", "/bin/true")));
}

TEST_F(ExternPrograms, ThePageWritesItsListInOrderAndTheMenuShowsIt)
{
    // Stored under the command's number. Once the page has written the list, the same entry stands
    // under its title.
    ASSERT_TRUE(WriteExternProgram(Command::PlaceOrder, Program("券商", "/opt/broker/trade.exe", 2)));
    {
        CDlgAddExpPro page;
        ASSERT_EQ(page.List().count(), 1);
        EXPECT_EQ(page.CommandEdit().text(), "/opt/broker/trade.exe");
        page.OnAdd();
        page.TitleEdit().selectAll();
        QTest::keyClicks(&page.TitleEdit(), "a;b");
        EXPECT_EQ(page.TitleEdit().text(), "ab"); // the separator cannot be typed
        Type(page, page.TitleEdit(), "记事本");
        Type(page, page.CommandEdit(), "/usr/bin/editor");
        page.OnAdd();
        // A chosen file fills the command, and also the title from its base name and the folder
        // from its directory.
        page.ApplyChosenFile("/usr/local/bin/calc");
        EXPECT_EQ(page.TitleEdit().text(), "calc");
        EXPECT_EQ(page.FolderEdit().text(), QDir::toNativeSeparators("/usr/local/bin"));
        page.OnAdd(); // left incomplete: not written
        // The rows are now 券商, 记事本, calc and the incomplete entry. Moving row 2 up puts calc
        // before 记事本, and the selection goes with it.
        page.List().setCurrentRow(2);
        page.OnMove(-1);
        EXPECT_EQ(page.List().currentRow(), 1);
        EXPECT_EQ(page.List().item(1)->text(), "calc");
        page.OnOK();
    }
    const IniFile profile(GetAppProfilePath());
    EXPECT_EQ(profile.Keys(kSection), (QStringList{"券商", "calc", "记事本"})) << "each under its title";
    // Numbers go to the listed entries only, so the one passed over leaves no gap and calc gets
    // 28902.
    EXPECT_EQ(MenuTitles(), (QStringList{"28902 calc", "28903 记事本"})); // the trading program is not listed

    {
        CDlgAddExpPro page;
        ASSERT_EQ(page.List().count(), 3);
        page.List().setCurrentRow(1);
        test::ModalAnswerer user(DialogResult::Yes);
        page.OnDelete();
        EXPECT_EQ(user.Texts(), QStringList{"您确定要删除条目“calc”吗？"});
        // The fields show the entry that moved up into the deleted one's row.
        EXPECT_EQ(page.TitleEdit().text(), "记事本");
        page.OnOK();
    }
    // The same IniFile object sees the change, so Keys() does not depend on what the file held
    // when the object was made.
    EXPECT_EQ(profile.Keys(kSection), (QStringList{"券商", "记事本"})) << "a deleted entry leaves the section";
    EXPECT_EQ(MenuTitles(), QStringList{"28902 记事本"});

    // Two entries of one title are one key, and the later one is kept.
    ASSERT_TRUE(WriteExternPrograms(
        {Program("工具", "/bin/true"), Program("记事本", "/bin/false"), Program("工具", "/usr/bin/env")}));
    // The shared key keeps the place of the first 工具 entry, while its value comes from the last.
    EXPECT_EQ(profile.Keys(kSection), (QStringList{"工具", "记事本"}));
    ExternProgramItem kept;
    ASSERT_EQ(ReadExternProgram("工具", kept), "工具");
    EXPECT_EQ(kept.commandLine, "/usr/bin/env");
    EXPECT_EQ(MenuTitles(), (QStringList{"28902 工具", "28903 记事本"}));
}

TEST_F(ExternPrograms, TheListStopsAtElevenAndTheMenuAtTen)
{
    std::vector<ExternProgramItem> items;
    for (int n = 0; n < 11; ++n)
        items.push_back(Program(QString("程序%1").arg(n), "/bin/true"));
    ASSERT_TRUE(WriteExternPrograms(items));
    const QStringList menu = MenuTitles();
    EXPECT_EQ(menu.size(), 10);
    // Ten numbers run from 28902 to 28911, so the eleventh entry, 程序10, is stored but gets no menu
    // item.
    EXPECT_EQ(menu.back(), "28911 程序9");
    // The numbered keys of the menu commands are read as they stand.
    for (int command = Command::FirstExternProgram; command <= Command::LastExternProgram; ++command)
        ASSERT_TRUE(WriteExternProgram(command, Program(QString("编号%1").arg(command), "/bin/true")));
    EXPECT_EQ(BuildExternProgramMenu().size(), 10u);
    EXPECT_EQ(BuildExternProgramMenu().back().command, 28911);
    // Writing the list replaces the section, so the numbered keys go and the page finds eleven
    // entries again.
    ASSERT_TRUE(WriteExternPrograms(items));

    CDlgAddExpPro page;
    ASSERT_EQ(page.List().count(), 11);
    test::ModalAnswerer user(DialogResult::Ok);
    // At the limit OnAdd() shows a message and leaves the list as it is.
    page.OnAdd();
    EXPECT_EQ(page.List().count(), 11);
    EXPECT_TRUE(user.Texts().value(0).startsWith("最多只可以定义11条！"));
}

TEST_F(ExternPrograms, AProgramStartsWithItsArgumentsAndNoShell)
{
    const QString touch = QStandardPaths::findExecutable("touch");
    ASSERT_FALSE(touch.isEmpty());
    const QString folder = home.Path("work");
    ASSERT_TRUE(QDir().mkpath(folder));
    ExternProgramItem item = Program("touch", touch);
    // Only a shell would expand the dollar form or the backquotes. Without one, the quoted parts
    // reach touch as they stand: "two words" is a single file name, and a file literally called
    // "$(touch shell)" appears. A file named shell would show that the inner command had run.
    item.parameters = R"args("two words" "$(touch shell)" `touch quoted`)args";
    // touch gets relative names, so its files appear in the start folder.
    item.startFolder = folder;
    item.Normalize();
    ASSERT_TRUE(RunExternProgram(item));
    // The program runs on its own after RunExternProgram returns, so its files may take a moment
    // to appear.
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(folder + "/two words"); }));
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(folder + "/$(touch shell)"); }));
    EXPECT_FALSE(QFileInfo::exists(folder + "/shell"));

    EXPECT_FALSE(RunExternProgram(Program("库", "/opt/plugin.dll")));
    // A command that is just the placeholder counts as no command and cannot start.
    EXPECT_FALSE(RunExternProgram(Program("无", "无")));
}

// An interface library of the program answers through GetOutData: the parameters are its request, the identifier the
// number of the request.
TEST_F(ExternPrograms, AnInterfaceLibraryGetsItsParametersWithTheIdentifier)
{
    ExternProgramItem library = Program("接口", "Plugins\\KavTestOutData.dll");
    library.parameters = "ab";
    library.identifier = "3";
    library.Normalize();
    ASSERT_TRUE(library.IsLibrary());
    EXPECT_TRUE(RunExternProgram(library));
    // The placeholder for an empty identifier holds no request number.
    library.identifier = "无";
    EXPECT_FALSE(RunExternProgram(library)) << "without a numbered request the library is not asked";
    // The libraries are held in a list that outlasts the run, so they are released here rather
    // than left to later tests.
    ReleaseOutDlls(ProgramOutDlls());
}

TEST_F(ExternPrograms, ATradingProgramAddedByTheChooserIsListedThereButNotInTheMenu)
{
    ASSERT_TRUE(WriteExternPrograms({Program("工具", "/bin/true")}));
    CDlgseldealPro choose;
    ASSERT_EQ(choose.List().count(), 1);
    choose.AddTradingProgram("/opt/broker/Trader.exe");
    ASSERT_EQ(choose.List().count(), 2);
    EXPECT_EQ(choose.List().item(1)->text(), "Trader");
    // The chooser stores the new entry at once, without being accepted, under the file's base name
    // as title.
    EXPECT_EQ(IniFile(GetAppProfilePath()).Keys(kSection), (QStringList{"工具", "Trader"}));
    EXPECT_EQ(MenuTitles(), QStringList{"28902 工具"});

    CTransactions ask;
    // The file need not exist for this check: its ending alone leads to the message.
    ask.PathEdit().setText("/opt/broker/readme.txt");
    test::ModalAnswerer user(DialogResult::Ok);
    ask.accept();
    EXPECT_EQ(user.Texts(), QStringList{"文件类型不符!请选择券商交易软件(.exe)"});
}

/// Takes what the program would open with the desktop's viewer or browser.
class OpenedAddresses : public QObject {
    Q_OBJECT

public:
    OpenedAddresses()
    {
        // Qt calls the handler by its name, so Open has to stay a slot of a Q_OBJECT class. The
        // moc file included at the end belongs to this class.
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~OpenedAddresses() override
    {
        // URL handlers hold for the whole process, so they are taken away again with this object.
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList addresses;

public slots:
    void Open(const QUrl& url) { addresses << url.toString(); }

private:
    // Includes the schemes that are to be refused: an address opened against the rule is then
    // recorded and fails the test instead of starting a desktop program.
    static constexpr const char* kSchemes[] = {"file", "https", "ftp"};
};

// The broker's download page is a setting: only a web address of it is opened.
TEST_F(ExternPrograms, TheDownloadButtonOpensOnlyAWebAddress)
{
    for (const auto& [site, opened] : {std::pair{"file:///etc/passwd", false},
                                       {"ftp://broker.example/a", false},
                                       {"https://broker.example/trader", true}}) {
        ASSERT_TRUE(WriteProfileString("交易软件", "下载地址", site));
        OpenedAddresses desktop;
        CTransactions ask;
        // The button is found by its caption, so a changed caption would leave nothing clicked and
        // fail the https case.
        for (QPushButton* button : ask.findChildren<QPushButton*>()) {
            if (button->text() == "下载券商交易软件")
                button->click();
        }
        EXPECT_EQ(desktop.addresses, opened ? QStringList{site} : QStringList()) << site;
    }
}

// With no trading program set, the one chosen is kept and started; one that cannot start points at the settings page
// where the user chose it.
TEST_F(ExternPrograms, TheTradingCommandKeepsTheChosenProgramAndSaysWhereToSetItWhenItCannotStart)
{
    // Nothing exists at this path yet, so the first start has to fail; the second half of the test
    // puts a program there.
    const QString missing = home.Path("broker/Trader.exe");
    test::ModalAnswerer user;
    // The answers follow the order of the windows: first the chooser, where the path is entered
    // and accepted, then the message about the failed start.
    user.Do<CTransactions>([&](CTransactions& ask) {
        ask.PathEdit().setText(missing);
        ask.accept();
    });
    user.Press(DialogResult::Ok);
    RunTradingCommand(nullptr);
    ASSERT_EQ(user.Texts().size(), 2);
    // Entry 0 belongs to the chooser, entry 1 to the message.
    EXPECT_EQ(user.Texts().value(1), "未找到委托下单程序，请重新设置：\n\t系统设置->外部程序");
    ExternProgramItem kept;
    // The choice is kept under the trading command's number although the start failed, with its
    // title taken from the file name.
    EXPECT_EQ(ReadExternProgram("42258", kept), "Trader");
    EXPECT_EQ(QDir::fromNativeSeparators(kept.commandLine), missing);

    // The one entry now set starts without asking; a copy that runs already is brought forward, not started again.
    ASSERT_TRUE(QDir().mkpath(home.Path("broker")));
    // The copy gives the trading path a real program that stays alive for the 30 seconds passed to
    // it below.
    ASSERT_TRUE(QFile::copy("/bin/sleep", missing));
    QProcess running;
    running.start(missing, {"30"});
    // The process has to be running before the command looks for it, or a second copy would be
    // started.
    ASSERT_TRUE(running.waitForStarted());
    const test::ModalAnswerer quiet;
    RunTradingCommand(nullptr);
    int copies = 0;
    for (const ProcessInfo& process : ListProcesses())
        copies += QFileInfo(process.executablePath).canonicalFilePath() == QFileInfo(missing).canonicalFilePath();
    EXPECT_EQ(copies, 1);
    running.kill();
    // Waits for the end, as a QProcess should not be destroyed while its program runs.
    running.waitForFinished();
}

} // namespace
} // namespace kav

#include "extern_program_test.moc"
