#pragma once

#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "tests/e2e/desktop.h"
#include "tests/support/port_hold.h"
#include "tests/support/screenshot.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>

// The real terminal and quote server on a screen of their own, driven by keys and mouse and judged by what they show
// and the files that they write.

namespace kav {

using namespace std::chrono_literals;

constexpr char kTitle[] = "Kavlo行情终端";
// Where things stand on the maximised main window at 1366x768.
constexpr QRect kCodeColumn{60, 108, 76, 400};
constexpr QRect kReportRows{210, 108, 1156, 400};
constexpr QRect kConnection{1256, 744, 56, 22};
constexpr QRect kPriceColumn{282, 108, 60, 400};
// Left of the keyboard wizard, which opens at the bottom right.
constexpr QRect kChart{0, 88, 1040, 440};
// A column of twenty codes has some 9,000 pixels of text, an empty one some 2,000 of its selected row.
constexpr int kFilledColumn = 5'000;
constexpr QRect kPageTabs{0, 58, 400, 26};
constexpr QRect kPriceChart{60, 100, 1000, 300};
// The sub-charts below the K-line, and the order book and the trades of the right column.
constexpr QRect kSubCharts{0, 484, 1048, 216};
constexpr QRect kOrderBook{1128, 112, 170, 206};
constexpr QRect kTrades{1128, 510, 238, 190};
// Of the 450,000 pixels of the chart area, a second of ticks changes some hundreds on a chart and up to 100,000 on a
// sorted report; another page changes more than 150,000, and another period of the K-line some 7,000 to 18,000.
constexpr int kOtherPage = 120'000;
constexpr int kOtherPeriod = 4'000;
// The intraday price line, and the bars of the K-line.
constexpr QColor kPriceLine{255, 255, 255};
constexpr QColor kFallingBar{0, 255, 230};
constexpr QColor kRisingBar{255, 60, 60};
constexpr QPoint kChangeHeader{246, 94};
// The title of the menu 行情报价 in the menu bar.
constexpr QPoint kQuoteMenuTitle{100, 9};
constexpr QPoint kShanghaiTab{294, 729};
constexpr QPoint kShenzhenTab{348, 729};
// The menu "预警系统": the radar's switch and settings, then the condition alarm's.
constexpr QPoint kAlarmMenu{340, 9};
// The selected row of a report, which no chart has.
constexpr QColor kSelectedRow{13, 38, 63};
// The colour of "已连接".
constexpr QColor kConnectedColour{18, 186, 18};
// The icon of the tool bar's 分时 button, in colour when it can be pressed and grey when not. The bar shows no texts
// beside its icons at 1366x768: they would take more room than it has.
constexpr QRect kTrendButtonIcon{213, 28, 18, 18};

/// Where the programs under test are: beside the tests, or in $KAV_E2E_PROGRAMS, so that a plain build of the tests
/// can drive a sanitized build of the programs (a sanitized test runner cannot start processes reliably).
inline QString ProgramFolder()
{
    const QString programs = qEnvironmentVariable("KAV_E2E_PROGRAMS");
    return programs.isEmpty() ? ExecutableFolder() : QDir(programs).absolutePath() + '/';
}

/// What a test runs on: its own folder with a market for the server and a copy for the terminal, its own screen.
struct SessionOptions {
    int stocks = 50;
    int days = 60;
    QString fault = "none";
    QSize screen = Desktop::kScreen;
    /// QT_SCALE_FACTOR of the terminal, when it is not 1.
    QString scale;
    /// At 0 or more the folders' last day is over, and the server moves on to the next one so many seconds after its
    /// start.
    int nextDayAfter = -1;
    /// More of the terminal's environment.
    QProcessEnvironment environment{};
    /// More arguments of the server.
    QStringList serverArguments{};
};

class TerminalTest : public testing::Test {
protected:
    void SetUp() override { Begin({}); }

    void Begin(const SessionOptions& options)
    {
        if (const QString missing = Desktop::Missing(); !missing.isEmpty())
            GTEST_SKIP() << qPrintable(missing);
        m_options = options;
        const QString bin = ProgramFolder();
        ASSERT_TRUE(QFile::exists(bin + "kav")) << "the terminal is not built";
        ASSERT_TRUE(desktop.Start(options.screen)) << "Xvfb did not start";

        // The server keeps a market of its own, as the terminal writes what it receives into its folder.
        QStringList size{QString("--stocks=%1").arg(options.stocks), QString("--days=%1").arg(options.days)};
        if (options.nextDayAfter >= 0)
            size << "--closed";
        ASSERT_EQ(QProcess::execute(bin + "kav-sample", QStringList{Folder("server")} + size), 0);
        StartServer("0");
        ASSERT_EQ(QProcess::execute(bin + "kav-sample", QStringList{Folder("terminal"), "--port", port} + size), 0);
        // The user has turned off the disclaimer, which would come up over the first Hong Kong chart.
        QFile profile(Folder("terminal/Setting/SollenStar.ini"));
        ASSERT_TRUE(profile.open(QIODevice::Append));
        profile.write("\r\n[CDlgLimit]\r\nStartUp=1\r\n");
        profile.close();
        PrepareTerminal();
        StartTerminal();
    }

    /// What a test changes in the terminal's folder before its first start.
    virtual void PrepareTerminal() {}
    QString Folder(const QString& name) const { return folder.filePath(name); }
    QString ReadSetting(const QString& name) const
    {
        QFile file(Folder("terminal/Setting/" + name));
        return file.open(QIODevice::ReadOnly) ? FromGbk(file.readAll()) : QString();
    }

    /// On the port that the server had before, when it has had one.
    void StartServer(const QString& onPort)
    {
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{"--home", Folder("server"), "--port", onPort, "--fault", m_options.fault};
        if (m_options.nextDayAfter >= 0)
            arguments << "--next-day-after" << QString::number(m_options.nextDayAfter);
        arguments << m_options.serverArguments;
        server.start(ProgramFolder() + "kav-quotesim", arguments);
        const QString listening = server.FirstLine();
        ASSERT_TRUE(listening.startsWith("Listening on port ")) << qPrintable(listening);
        port = listening.section(' ', -1);
        m_portHold.reset();
    }
    /// Its port stays its own until it comes back.
    void StopServer()
    {
        server.kill();
        server.waitForFinished();
        m_portHold.emplace(port.toUShort());
    }

    /// Starts the terminal and waits for its main window; `ready` waits for the start-up windows to go as well.
    void LaunchTerminal()
    {
        QProcessEnvironment environment = desktop.Environment();
        environment.insert("KAV_HOME", Folder("terminal"));
        if (!m_options.scale.isEmpty())
            environment.insert("QT_SCALE_FACTOR", m_options.scale);
        environment.insert(m_options.environment);
        terminal.setProcessEnvironment(environment);
        terminal.setWorkingDirectory(folder.path());
        terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        terminal.start(ProgramFolder() + "kav", {});
    }
    void StartTerminal()
    {
        LaunchTerminal();
        // A loaded machine can take a while to start it.
        ASSERT_TRUE(WaitFor([&] { return !(window = desktop.FindWindow(kTitle)).isEmpty(); }, 45s)) << "no main window";
        // Unless the user has turned it off, the tip of the day comes at each start, once the main window has shown
        // its first picture, and goes with Escape like any dialog. While it is there, the main window takes neither
        // keys nor a close: a test goes on only once it has come and gone, however late it comes.
        if (TipAtStart()) {
            QString tip;
            ASSERT_TRUE(WaitFor([&] { return !(tip = desktop.FindWindow("每日提示")).isEmpty(); }, 45s))
                << "no tip of the day";
            ASSERT_TRUE(desktop.Run({"windowfocus", "--sync", tip, "key", "Escape"}));
            ASSERT_TRUE(WaitFor([&] { return desktop.FindWindow("每日提示").isEmpty(); }));
        }
        ASSERT_TRUE(desktop.Run({"windowfocus", "--sync", window}));
        ShowMainToolBar();
    }
    /// The tip of the day comes at start, as the terminal's profile says.
    bool TipAtStart() const { return IniFile(Folder("terminal/Setting/SollenStar.ini")).Int("Tip", "StartUp") == 0; }
    /// The main tool bar starts hidden; the tests' user switches it on from 窗口页面 > 工具条 > 主工具条, which is
    /// the seventh item from the menu's end.
    void ShowMainToolBar() const
    {
        const int scale = m_options.scale.isEmpty() ? 1 : m_options.scale.toInt();
        // Right of the menu and its submenu, where the bar's buttons come and the page tabs go down.
        const QRect barRow(QPoint(400, 24) * scale, QSize(400, 24) * scale);
        const QImage before = desktop.Shot();
        ChooseMenuItem(QPoint(35, 9) * scale, {"Up", "Up", "Up", "Up", "Up", "Up", "Up", "Right", "Return"});
        ASSERT_TRUE(WaitFor([&] { return ChangedPixels(before, desktop.Shot(), barRow) > 500; }))
            << "the main tool bar does not show";
    }
    /// Ends the terminal as the system asks a program to end, so that it saves its state.
    void ExitTerminal()
    {
        terminal.terminate();
        ASSERT_TRUE(terminal.waitForFinished(20'000)) << "the terminal does not end";
        EXPECT_EQ(terminal.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(terminal.exitCode(), 0);
    }

    QString Title() const { return desktop.WindowTitle(window); }
    bool TitleHas(const QString& text, std::chrono::milliseconds timeout = 20s) const
    {
        return WaitFor([&] { return Title().contains(text); }, timeout);
    }
    void Type(const QString& keys) const
    {
        ASSERT_TRUE(desktop.Run({"type", "--delay", "30", keys}));
        ASSERT_TRUE(desktop.Run({"key", "Return"}));
    }
    /// Types the text into the field that has the keys, in place of what it held, and reads it back through the
    /// clipboard: xdotool types a character that no key has through a key that it maps for the moment, and a loaded
    /// terminal can read the key after the map has changed again and lose the character.
    void TypeIntoField(const QString& text) const
    {
        for (int tries = 0; tries < 3; ++tries) {
            ASSERT_TRUE(desktop.Run({"key", "ctrl+a"}));
            ASSERT_TRUE(desktop.Run({"type", "--delay", "30", text}));
            ASSERT_TRUE(desktop.Run({"key", "ctrl+a", "ctrl+c"}));
            if (WaitFor([&] { return desktop.Clipboard() == text; }, 5s))
                return;
        }
        FAIL() << "the field does not take " << qPrintable(text);
    }
    void Press(const QString& key) const { ASSERT_TRUE(desktop.Run({"key", key})); }
    /// Escape leaves a chart, once its cursor or selection is gone.
    void ReturnToReport() const
    {
        for (int tries = 0; tries < 3 && !Title().contains("动态显示牌"); ++tries) {
            Press("Escape");
            TitleHas("动态显示牌", 3s);
        }
        EXPECT_TRUE(Title().contains("动态显示牌")) << qPrintable(Title());
    }
    void Click(QPoint point) const
    {
        // Without --sync: that waits for a move, and none comes when the pointer is there already.
        ASSERT_TRUE(desktop.Run({"mousemove", QString::number(point.x()), QString::number(point.y()), "click", "1"}));
    }
    void Drag(QPoint from, QPoint to) const
    {
        const auto at = [](QPoint point) {
            return QStringList{QString::number(point.x()), QString::number(point.y())};
        };
        ASSERT_TRUE(desktop.Run(QStringList{"mousemove"} + at(from) + QStringList{"mousedown", "1"}));
        for (int step = 1; step <= 4; ++step)
            ASSERT_TRUE(desktop.Run(QStringList{"mousemove"} + at(from + (to - from) * step / 4)));
        ASSERT_TRUE(desktop.Run({"mouseup", "1"}));
    }

    bool Shows(const char* title) const
    {
        return WaitFor([&] { return !desktop.FindWindow(title).isEmpty(); });
    }
    /// The window is shown and has the keyboard, so that what is typed and clicked next goes to it.
    bool HasKeys(const char* title) const
    {
        return WaitFor([&] {
            const QString shown = desktop.FindWindow(title);
            return !shown.isEmpty() && desktop.FocusedWindow() == shown;
        });
    }
    bool Goes(const char* title) const
    {
        return WaitFor([&] { return desktop.FindWindow(title).isEmpty(); });
    }
    void Keys(const QStringList& keys) const { ASSERT_TRUE(desktop.Run(QStringList{"key", "--delay", "60"} + keys)); }
    /// Opens the menu of the bar whose title is at that point, and presses the keys in it. Keys that end with Return
    /// choose an item: the menu has gone, and the item done its work, before the test goes on.
    void ChooseMenuItem(QPoint title, const QStringList& keys) const
    {
        for (int attempt = 1;; ++attempt) {
            OpenMenu({"mousemove", QString::number(title.x()), QString::number(title.y()), "click", "1"});
            Keys(keys);
            if (keys.isEmpty() || keys.back() != "Return" || MenuGoes())
                return;
            // A loaded terminal can show its menu before the menu has the keyboard, and the first keys then go to the
            // window behind it, so that Return lands on an item with a submenu. While the menu is open nothing has
            // been chosen: it is closed a level at a time, and the choice made again.
            ASSERT_LT(attempt, 3) << "the menu stays open";
            bool closed = false;
            for (int level = 0; level < 3 && !closed; ++level) {
                Keys({"Escape"});
                closed = MenuGoes();
            }
            ASSERT_TRUE(closed) << "the menu does not close";
        }
    }
    /// A right click, and the keys in the menu that it opens; keys that end with Return wait for it to go.
    void ChooseContextMenuItem(QPoint point, const QStringList& keys) const
    {
        RightClick(point);
        Keys(keys);
        if (!keys.isEmpty() && keys.back() == "Return")
            ASSERT_TRUE(MenuGoes()) << "the menu stays open";
    }
    /// A right click, and the menu that it opens.
    void RightClick(QPoint point) const
    {
        OpenMenu({"mousemove", QString::number(point.x()), QString::number(point.y()), "click", "3"});
    }
    /// Runs xdotool with the arguments, which open a menu, and waits for it: a window of the terminal that was not
    /// shown before. A menu that the terminal keeps comes back in the window that it had, so the last menu is waited
    /// out first: a busy terminal that has not yet taken the last choice would pass it off as the new one.
    /// A window of the terminal that comes by itself at that moment, such as a notice, is not taken for the menu: of
    /// several new windows, the menu is the one at the mouse, which opened it.
    void OpenMenu(const QStringList& arguments) const
    {
        ASSERT_TRUE(MenuGoes()) << "the last menu stays open";
        const QStringList before = desktop.FindWindowsOfClass(kWindowClass);
        ASSERT_TRUE(desktop.Run(arguments));
        const qsizetype move = arguments.indexOf("mousemove");
        const QPoint mouse = move >= 0 && move + 2 < arguments.size()
                                 ? QPoint(arguments[move + 1].toInt(), arguments[move + 2].toInt())
                                 : QPoint(-1, -1);
        ASSERT_TRUE(WaitFor([&] {
            const QStringList shown = desktop.FindWindowsOfClass(kWindowClass);
            m_menu.clear();
            std::ranges::copy_if(shown, std::back_inserter(m_menu),
                                 [&](const QString& id) { return !before.contains(id); });
            return !m_menu.isEmpty();
        })) << "no menu opens";
        if (m_menu.size() > 1 && mouse.x() >= 0) {
            // A menu opens below its title or at the point of the click; the margin takes in its frame and shadow.
            constexpr int kMargin = 40;
            QStringList atMouse;
            std::ranges::copy_if(m_menu, std::back_inserter(atMouse), [&](const QString& id) {
                return desktop.WindowGeometry(id).adjusted(-kMargin, -kMargin, kMargin, kMargin).contains(mouse);
            });
            if (!atMouse.isEmpty())
                m_menu = atMouse;
        }
    }
    /// Runs xdotool with the arguments, which open a submenu of the menu that is open, and waits for it.
    void OpenSubmenu(const QStringList& arguments) const
    {
        const QStringList before = desktop.FindWindowsOfClass(kWindowClass);
        ASSERT_TRUE(desktop.Run(arguments));
        ASSERT_TRUE(WaitFor([&] {
            const QStringList shown = desktop.FindWindowsOfClass(kWindowClass);
            return std::ranges::any_of(shown, [&](const QString& id) { return !before.contains(id); });
        })) << "no submenu opens";
    }
    /// The windows of the menu that was opened last, its submenus with it, have gone.
    bool MenuGoes() const
    {
        const bool gone = WaitFor([&] {
            const QStringList shown = desktop.FindWindowsOfClass(kWindowClass);
            return std::ranges::none_of(m_menu, [&](const QString& id) { return shown.contains(id); });
        });
        if (gone)
            m_menu.clear();
        return gone;
    }
    /// The item of 预警系统 so many places down from its top.
    void ChooseAlarmMenuItem(int downs) const
    {
        QStringList keys(downs, "Down");
        ChooseMenuItem(kAlarmMenu, keys << "Return");
    }
    /// 增加 of an alarm settings page opens the keyboard wizard empty: each code typed there and Return put its stock
    /// into the page's list. The wizard lies inside the settings window, which takes the click, the keys and the
    /// next click in the order that they come, however busy it is.
    void AddStocksByWizard(QPoint add, const QStringList& codes) const
    {
        for (const QString& code : codes) {
            Click(add);
            Type(code);
        }
    }
    bool Connected() const { return CountPixels(desktop.Shot(), kConnectedColour, kConnection) > 10; }
    /// Takes pictures of the screen until one meets the condition, and gives that one.
    template <typename Condition>
    QImage ShotWhen(const QString& name, Condition condition, std::chrono::milliseconds timeout = 20s) const
    {
        QImage now;
        EXPECT_TRUE(WaitFor([&] { return condition(now = desktop.Shot()); }, timeout)) << qPrintable(name);
        KeepScreenshot(now, name);
        return now;
    }
    QImage ShotWhenChanged(const QImage& before, const QRect& area, const QString& name, int least = 40) const
    {
        return ShotWhen(name, [&](const QImage& now) { return ChangedPixels(before, now, area) > least; });
    }
    QImage ShotWhenFilled(const QRect& area, const QString& name) const
    {
        return ShotWhen(name, [&](const QImage& now) { return DrawnPixels(now, area) > kFilledColumn; });
    }
    /// How many pixels of the area have a colour rather than a grey.
    static int ColouredPixels(const QImage& image, const QRect& area)
    {
        constexpr int kLeastSpread = 40;
        int coloured = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor colour(image.pixel(x, y));
                const int high = std::max({colour.red(), colour.green(), colour.blue()});
                const int low = std::min({colour.red(), colour.green(), colour.blue()});
                coloured += high - low >= kLeastSpread;
            }
        }
        return coloured;
    }
    static int DarkPixels(const QImage& image, const QRect& area)
    {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 110;
        }
        return dark;
    }
    /// The report's focus row as the screen shows it, found by its colour beside the row numbers: the row's band, or
    /// an empty rectangle when no row is selected. Rows lie lower under a header that wraps its titles.
    static QRect FocusRowBand(const QImage& now)
    {
        constexpr int kBesideNumbers = 5;
        int top = -1;
        int y = kPageTabs.bottom();
        for (; y < now.height(); ++y) {
            const bool selected = QColor(now.pixel(kBesideNumbers, y)) == kSelectedRow;
            if (selected && top < 0)
                top = y;
            else if (!selected && top >= 0)
                break;
        }
        return top < 0 ? QRect() : QRect(0, top, now.width(), y - top);
    }
    /// A chart is shown, not a report whose white figures could pass for a price line.
    static bool ShowsChart(const QImage& now) { return CountPixels(now, kSelectedRow, kChart) < 500; }
    static bool HasPriceLine(const QImage& now)
    {
        return ShowsChart(now) && CountPixels(now, kPriceLine, kPriceChart) > 300;
    }
    static bool HasBars(const QImage& now)
    {
        return ShowsChart(now) && CountPixels(now, kFallingBar, kPriceChart) > 300 &&
               CountPixels(now, kRisingBar, kPriceChart) > 200;
    }

    QTemporaryDir folder;
    Desktop desktop;
    Program server;
    Program terminal;
    QString port;
    QString window;

private:
    static constexpr char kWindowClass[] = "Kavlo";
    SessionOptions m_options;
    std::optional<PortHold> m_portHold;
    /// The windows of the menu opened last.
    mutable QStringList m_menu;
};

} // namespace kav
