#include "tests/e2e/condition_alarm.h"

#include <QDirIterator>
#include <QHash>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <csignal>
#include <thread>

namespace kav {
namespace {

// The drawing tool bar at the left of a chart, once Ctrl+X has shown it: twenty line tools, then save, revert, delete,
// delete all and the list of drawings.
constexpr QRect kDrawingBar{0, 100, 32, 600};
constexpr QRect kDrawingButtons{4, 90, 24, 660};
constexpr int kStraightLineButton = 4;
constexpr int kSaveButton = 20;
// A straight line from two points of the chart; it is drawn in red across the whole chart.
constexpr QPoint kLineStart{120, 250};
constexpr QPoint kLineEnd{300, 190};
constexpr QColor kLineColour{255, 0, 0};
// The formula editor of the formula manager, which opens in the middle of the window.
constexpr QPoint kNewFormula{870, 207};
constexpr QPoint kFormulaName{678, 102};
constexpr QPoint kFormulaText{678, 300};
constexpr QPoint kFormulaOk{822, 505};
constexpr QPoint kCloseManager{870, 512};
constexpr QPoint kWindowMenu{35, 9};
// The first row of the custom stocks' report.
constexpr QRect kFirstCode{60, 112, 76, 18};
// A report row's context menu, from where the row is clicked: "加入到板块" and, in its submenu, the user's block "我的"
// below "自选板块".
constexpr int kRowClickX = 300;
constexpr QPoint kAddToBlock{60, 199};
constexpr QPoint kIntoSubmenu{240, 199};
constexpr QPoint kOwnBlock{247, 222};

QStringList ClickAt(QPoint point, const char* button = "1")
{
    return {"mousemove", QString::number(point.x()), QString::number(point.y()), "click", button};
}

/// On a report: the stock of the row clicked into the block "我的", and the settings of both alarms saved as they are.
std::vector<QStringList> SaveBlockAndAlarms(QPoint row)
{
    const QPoint submenu = row + kIntoSubmenu;
    return {
        ClickAt(row, "3"),
        ClickAt(row + kAddToBlock),
        QStringList{"mousemove", QString::number(submenu.x()), QString::number(submenu.y())} + ClickAt(row + kOwnBlock),
        ClickAt(kAlarmMenu),
        {"key", "Down", "Down", "Return"},
        {"key", "Return"},
        ClickAt(kAlarmMenu),
        {"key", "Down", "Down", "Down", "Down", "Down", "Return"},
        {"key", "Return"},
    };
}

/// The middle of each picture of a column of buttons on a light bar, from the top: runs of rows with coloured or dark
/// pixels, at least 8 rows high.
std::vector<QPoint> ButtonsOfColumn(const QImage& image, const QRect& column)
{
    // A picture of lines has empty rows between them; a gap between buttons is wider.
    constexpr int kLargestInnerGap = 3;
    std::vector<QPoint> buttons;
    int first = -1;
    int last = -1;
    for (int y = column.top(); y <= column.bottom() + kLargestInnerGap + 1; ++y) {
        bool drawn = false;
        for (int x = column.left(); y <= column.bottom() && x <= column.right() && !drawn; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            drawn = pixel.saturation() > 40 || pixel.lightness() < 200;
        }
        if (drawn) {
            first = first < 0 ? y : first;
            last = y;
        } else if (first >= 0 && y - last > kLargestInnerGap) {
            if (last - first >= 8)
                buttons.push_back({column.center().x(), (first + last) / 2});
            first = -1;
        }
    }
    return buttons;
}

class UserFiles : public ConditionAlarmSession {
protected:
    /// The user has a block of their own, "我的".
    void PrepareTerminal() override
    {
        QFile definitions(Folder("terminal/Block/UsrDefblock.def"));
        ASSERT_TRUE(definitions.open(QIODevice::ReadOnly));
        QByteArray content = definitions.readAll();
        definitions.close();
        const QByteArray section = ToGbk(u"[自定义板块]\r\n");
        ASSERT_TRUE(content.contains(section));
        content.replace(section, section + ToGbk(u"我的=\r\n"));
        ASSERT_TRUE(definitions.open(QIODevice::WriteOnly | QIODevice::Truncate));
        definitions.write(content);
    }
    QString OwnBlock() const { return Folder("terminal/Block/我的.blk"); }
    QString AlarmFile() const { return Folder("terminal/User/HqAlarm.Dat"); }
    /// A block file is its head and whole records of eight bytes.
    bool BlockIsWhole(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.size() >= 4 && (file.size() - 4) % 8 == 0;
    }
    QString DrawingFile() const { return Folder("terminal/SaveDrawInfo/600000.drawset"); }
    QString FormulaFile() const { return Folder("terminal/Formula/User/技术指标-MYAVG.txt"); }
    QString CustomStocks() const
    {
        QFile file(Folder("terminal/User/自选板块.blk"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    bool LineShown(const QImage& now) const { return CountPixels(now, kLineColour, kChart) > 200; }
    /// The selected line's handle, a small square in the inverse of the chart's colours, stands at the point. A line
    /// follows the mouse while it is dragged, and its picture of a point on the way, which a busy terminal shows for a
    /// while, runs close to the final line; only the handle tells the line that the drag left.
    static bool HandleAt(const QImage& now, QPoint point)
    {
        // Half a bar either way, as the handle stands on the middle of the nearest bar, and the mark's half.
        const QRect around(point - QPoint(8, 8), QSize(17, 17));
        QHash<QRgb, int> counts;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x)
                ++counts[now.pixel(x, y)];
        }
        QRgb background = 0;
        for (auto colour = counts.cbegin(); colour != counts.cend(); ++colour) {
            if (colour.value() > counts.value(background))
                background = colour.key();
        }
        // The mark has 25 pixels, of which the line, inverted too, takes a few.
        constexpr int kLeastMarkPixels = 12;
        return counts.value(~background | 0xff000000U) >= kLeastMarkPixels;
    }

    /// Everything that the user made in the first session, seen again in a later one without a server.
    void ExpectTheDayIsKept(const QString& name)
    {
        Press("F6");
        EXPECT_TRUE(TitleHas("自选板块")) << qPrintable(Title());
        ShotWhen(name + "-custom", [](const QImage& now) { return DrawnPixels(now, kFirstCode) > 150; });
        Type("600000");
        EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
        ShotWhen(name + "-intraday", &HasPriceLine);
        Press("F5");
        // The K-line comes from the local history, with the line and the drawing bar of the last session.
        ShotWhen(name + "-kline", [&](const QImage& now) {
            return HasBars(now) && LineShown(now) && DrawnPixels(now, kDrawingBar) > 1'000;
        });
        EXPECT_TRUE(CustomStocks().contains("600000"));
        EXPECT_TRUE(QFile::exists(FormulaFile()));
        ExpectConditionStocksListed(name);
        EXPECT_EQ(ReadFile(ConditionFile()), conditionAlarm) << "the condition alarm's settings changed";
    }
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// The condition alarm's settings as the first session left them.
    QByteArray conditionAlarm;
};

TEST_F(UserFiles, DrawingsCustomStocksFormulasAndSettingsOutliveTheTerminalAndItsKills)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    ShotWhenFilled(kPriceColumn, "files-report");

    // Ctrl+Z puts the selected stock into the custom stocks; F6 shows them.
    Press("ctrl+z");
    EXPECT_TRUE(WaitFor([&] { return CustomStocks().contains("600000"); })) << qPrintable(CustomStocks());
    Press("F6");
    EXPECT_TRUE(TitleHas("自选板块")) << qPrintable(Title());
    const QRect firstRow =
        FocusRowBand(ShotWhen("files-custom", [](const QImage& now) { return DrawnPixels(now, kFirstCode) > 150; }));
    ASSERT_FALSE(firstRow.isEmpty()) << "the custom stocks' report shows no selected row";
    const QPoint rowClick(kRowClickX, firstRow.center().y());

    // The stock goes into a block of the user's from the row's menu, and the alarms' settings are saved.
    RightClick(rowClick);
    OpenSubmenu(ClickAt(rowClick + kAddToBlock));
    const QPoint submenu = rowClick + kIntoSubmenu;
    ASSERT_TRUE(desktop.Run(QStringList{"mousemove", QString::number(submenu.x()), QString::number(submenu.y())} +
                            ClickAt(rowClick + kOwnBlock)));
    ASSERT_TRUE(MenuGoes()) << "the row's menu stays open";
    for (const auto& [item, settings] : {std::pair(2, "市场雷达设置"), std::pair(5, "条件预警设置")}) {
        ChooseAlarmMenuItem(item);
        ASSERT_TRUE(HasKeys(settings)) << settings;
        Press("Return");
        ASSERT_TRUE(Goes(settings)) << settings;
    }
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(OwnBlock()).size() == 12; })) << "the block is not saved";
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(AlarmFile()); })) << "the alarm settings are not saved";
    desktop.Shot("files-block-and-alarms");
    SetConditionAlarm();
    conditionAlarm = ReadFile(ConditionFile());
    EXPECT_GT(conditionAlarm.size(), 20) << "the condition alarm's settings are not saved";

    // A line drawn on the K-line, saved with the drawing bar's button.
    Type("600000");
    EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    Press("F5");
    ShotWhen("files-kline", &HasBars);
    Press("ctrl+x");
    // A busy machine may show the bar before all of its buttons are painted.
    const QImage bar = ShotWhen("files-drawing-bar", [](const QImage& now) {
        return DrawnPixels(now, kDrawingBar) > 1'000 &&
               ButtonsOfColumn(now, kDrawingButtons).size() > size_t(kSaveButton);
    });
    const std::vector<QPoint> buttons = ButtonsOfColumn(bar, kDrawingButtons);
    ASSERT_GT(buttons.size(), size_t(kSaveButton)) << "the drawing bar shows " << buttons.size() << " buttons";
    Click(buttons[kStraightLineButton]);
    Drag(kLineStart, kLineEnd);
    ShotWhen("files-line", [&](const QImage& now) { return LineShown(now); });
    // A slow build may still be finishing the line when the first click comes.
    const auto saved = [&] { return QFileInfo(DrawingFile()).size() > 0; };
    for (int tries = 0; tries < 3; ++tries) {
        Click(buttons[kSaveButton]);
        if (WaitFor(saved, 5s))
            break;
    }
    EXPECT_TRUE(WaitFor(saved)) << "the drawing is not saved";

    // A formula of the user's, written in the formula manager's editor, and shown by typing its name.
    Press("ctrl+f");
    EXPECT_TRUE(WaitFor([&] { return !desktop.FindWindow("公式管理").isEmpty(); })) << "no formula manager";
    Click(kNewFormula);
    ASSERT_TRUE(HasKeys("公式编辑器")) << "no formula editor";
    Click(kFormulaName);
    ASSERT_TRUE(desktop.Run({"type", "--delay", "20", "myavg"}));
    Click(kFormulaText);
    ASSERT_TRUE(desktop.Run({"type", "--delay", "20", "M5:MA(CLOSE,5);"}));
    Click(kFormulaOk);
    EXPECT_TRUE(WaitFor([&] { return desktop.FindWindow("公式编辑器").isEmpty(); })) << "the editor stays";
    Click(kCloseManager);
    EXPECT_TRUE(WaitFor([&] { return desktop.FindWindow("公式管理").isEmpty(); })) << "the manager stays";
    EXPECT_TRUE(WaitFor([&] { return QFile::exists(FormulaFile()); })) << "the formula is not saved";
    const QImage before = desktop.Shot();
    Type("myavg");
    ShotWhenChanged(before, kSubCharts, "files-formula", 2'000);

    // The page prints to a PDF file from the print dialog.
    const QString pdf = Folder("page.pdf");
    Click(kWindowMenu);
    ShotWhen("files-menu", [&](const QImage& now) { return ChangedPixels(before, now, {0, 20, 220, 330}) > 5'000; });
    Press("p"); // 打印(P)...
    QString dialog;
    ASSERT_TRUE(WaitFor([&] { return !(dialog = desktop.FindWindow("打印")).isEmpty(); })) << "no print dialog";
    const auto printed = [&] {
        QFile file(pdf);
        return file.open(QIODevice::ReadOnly) && file.size() > 10'000 && file.read(5) == "%PDF-";
    };
    // A busy machine may take the first keys before the dialog has the focus; then it is still open, and is filled
    // again.
    for (int tries = 0; tries < 3 && !desktop.FindWindow("打印").isEmpty(); ++tries) {
        ASSERT_TRUE(desktop.Run({"windowfocus", "--sync", dialog}));
        ASSERT_TRUE(HasKeys("打印")) << "the print dialog does not take the keys";
        Press("alt+f");
        TypeIntoField(pdf);
        desktop.Shot("files-print");
        Press("Return");
        if (WaitFor(printed, 10s))
            break;
    }
    EXPECT_TRUE(WaitFor(printed)) << "no PDF";

    // Exit, and start again without the server: everything is there.
    ExitTerminal();
    StopServer();
    StartTerminal();
    ExpectTheDayIsKept("files-offline");

    // Killed at random moments of its start and while it saves custom stocks, blocks, alarms, downloaded history and
    // drawings, with the server back, it loses nothing either.
    ExitTerminal();
    StartServer(port);
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator dice(seed);
    SCOPED_TRACE(QString("kills seeded with %1").arg(seed).toStdString());
    const QPoint save = buttons[kSaveButton];
    for (int kill = 0; kill < 20; ++kill) {
        LaunchTerminal();
        ASSERT_TRUE(terminal.waitForStarted());
        const qint64 process = terminal.processId();
        const int moment = 300 + dice.bounded(7'000);
        std::thread killer([process, moment] {
            std::this_thread::sleep_for(std::chrono::milliseconds(moment));
            ::kill(pid_t(process), SIGKILL);
        });
        // Any step may meet a terminal that is gone, and then does nothing: that is no fault here.
        QString main;
        (void)WaitFor(
            [&] { return terminal.state() != QProcess::Running || !(main = desktop.FindWindow(kTitle)).isEmpty(); },
            10s);
        std::vector<QStringList> steps{
            {"windowfocus", main}, {"key", "Escape", "Escape", "Down", "ctrl+z"}, // a stock more among the custom ones
        };
        const std::vector<QStringList> blockAndAlarms = SaveBlockAndAlarms(rowClick);
        steps.insert(steps.end(), blockAndAlarms.begin(), blockAndAlarms.end());
        steps.insert(steps.end(), {
                                      {"type", "--delay", "20", "600000\n"},
                                      {"key", "F5"}, // the day history, which comes from the server
                                      {"mousemove", QString::number(save.x()), QString::number(save.y()), "click",
                                       "1"}, // the drawing
                                  });
        for (const QStringList& step : steps) {
            if (main.isEmpty() || terminal.state() != QProcess::Running)
                break;
            desktop.Run(step);
            QThread::msleep(200 + dice.bounded(400));
        }
        killer.join();
        terminal.waitForFinished();
    }
    StopServer();
    StartTerminal();
    ExpectTheDayIsKept("files-killed");
    EXPECT_EQ(terminal.state(), QProcess::Running);
    // The block and the alarm settings are whole: none was named as damaged or set aside.
    EXPECT_TRUE(BlockIsWhole(OwnBlock()));
    EXPECT_GE(QFileInfo(OwnBlock()).size(), 12);
    EXPECT_TRUE(QFileInfo::exists(AlarmFile()));
    for (const QString& name :
         {QString("我的.blk"), QString("HqAlarm.Dat"), QString("HqConAlarm.Dat"), QString("UsrDefblock.def")})
        EXPECT_FALSE(ReadSetting("runlog.dat").contains(name)) << qPrintable(name);
    EXPECT_TRUE(QDir(Folder("terminal")).entryList({"*.damaged*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(Folder("terminal/Block")).entryList({"*.damaged*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(Folder("terminal/User")).entryList({"*.damaged*"}, QDir::Files).isEmpty());
    // The scratch files of the saves that the kills cut short are gone.
    const auto scratchFiles = [&] {
        QStringList found;
        for (QDirIterator files(Folder("terminal"), {".saving-*"}, QDir::Files | QDir::Hidden,
                                QDirIterator::Subdirectories);
             files.hasNext();)
            found << files.next();
        return found;
    };
    EXPECT_TRUE(WaitFor([&] { return scratchFiles().isEmpty(); })) << qPrintable(scratchFiles().join(' '));
}

/// A longer history, so that a chart shows only its last part, whatever its first bars.
class RedownloadedHistory : public UserFiles {
protected:
    void SetUp() override { Begin({.days = 400}); }
    QString DayFile(const QString& folder) const { return Folder(folder + "/data/国内股票-上证证券/day/600000.day"); }
    /// Of the red pixels of the chart in `before`, the share that are red in `after` as well.
    static double SameRedPixels(const QImage& before, const QImage& after)
    {
        int red = 0;
        int both = 0;
        for (int y = kChart.top(); y <= kChart.bottom(); ++y) {
            for (int x = kChart.left(); x <= kChart.right(); ++x) {
                if (before.pixelColor(x, y) != kLineColour)
                    continue;
                ++red;
                both += after.pixelColor(x, y) == kLineColour;
            }
        }
        return red == 0 ? 0 : double(both) / red;
    }
};

// A line saved on 600000, whose history is then deleted and downloaded again from a server that has dropped its
// oldest bars: the line is drawn on the same dates as before.
TEST_F(RedownloadedHistory, ASavedLineStaysOnItsDatesWhenTheHistoryIsDownloadedAgain)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    Type("600000");
    EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    Press("F5");
    ShotWhen("redownload-kline", &HasBars);
    Press("ctrl+x");
    const QImage bar = ShotWhen("redownload-drawing-bar", [](const QImage& now) {
        return DrawnPixels(now, kDrawingBar) > 1'000 &&
               ButtonsOfColumn(now, kDrawingButtons).size() > size_t(kSaveButton);
    });
    const std::vector<QPoint> buttons = ButtonsOfColumn(bar, kDrawingButtons);
    ASSERT_GT(buttons.size(), size_t(kSaveButton)) << "the drawing bar shows " << buttons.size() << " buttons";
    Click(buttons[kStraightLineButton]);
    Drag(kLineStart, kLineEnd);
    const QImage before =
        ShotWhen("redownload-line", [&](const QImage& now) { return LineShown(now) && HandleAt(now, kLineEnd); });
    const auto saved = [&] { return QFileInfo(DrawingFile()).size() > 0; };
    for (int tries = 0; tries < 3; ++tries) {
        Click(buttons[kSaveButton]);
        if (WaitFor(saved, 5s))
            break;
    }
    ASSERT_TRUE(WaitFor(saved)) << "the drawing is not saved";
    ExitTerminal();

    // The server's history now starts 150 days later; the terminal's own is deleted.
    StopServer();
    constexpr int kDropped = 150;
    QFile server(DayFile("server"));
    ASSERT_TRUE(server.open(QIODevice::ReadOnly));
    const QByteArray shorter = server.readAll().mid(kDropped * 40);
    server.close();
    ASSERT_TRUE(server.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(server.write(shorter), shorter.size());
    server.close();
    ASSERT_TRUE(QFile::remove(DayFile("terminal")));
    StartServer(port);
    StartTerminal();
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    Type("600000");
    EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    Press("F5");
    const QImage after = ShotWhen("redownload-line-again", [&](const QImage& now) {
        return HasBars(now) && LineShown(now) && SameRedPixels(before, now) > 0.8;
    });
    EXPECT_GT(SameRedPixels(before, after), 0.8);
    EXPECT_EQ(QFileInfo(DayFile("terminal")).size(), shorter.size()) << "the history came again from the server";
}

} // namespace
} // namespace kav
