#include "tests/e2e/session.h"

#include <QTest>

namespace kav {
namespace {

// The menu bar's 行情报价 and 选股.
constexpr QPoint kScreeningMenu{287, 9};
// The block manager of 板块设置: its lists of blocks, and its buttons on the right.
constexpr QPoint kNewBlock{901, 166};
constexpr QPoint kAddCodes{901, 286};
constexpr QPoint kCloseManager{901, 521};
// The stock picker's OK.
constexpr QPoint kPickerOk{755, 481};
// The second block of the list, the first after 自选板块, in the manager and in 添加到板块.
constexpr QPoint kSecondBlock{620, 178};
constexpr QPoint kAddToBlockOk{901, 491};
// The stock picker: the group 上证A股, and its second and third stocks.
constexpr QPoint kShanghaiAGroup{470, 172};
constexpr QPoint kSecondStock{700, 172};
constexpr QPoint kThirdStock{700, 188};
// Where the report's fourth row, 600003, is clicked: three rows below the first.
constexpr int kRowClickX = 100;
constexpr QPoint kEmptyReport{600, 400};
// The condition picking window: its start-date switch, the block of the result, the start button and the close.
constexpr QPoint kWithStart{236, 432};
constexpr QPoint kResultBlock{443, 462};
constexpr QPoint kRunPicking{268, 513};
constexpr QPoint kClosePicking{530, 513};
constexpr QRect kPickedPrices{860, 190, 70, 300};
// The choice of stocks of the analysis reports, after End: the rows of the last blocks, 观察池 three from the end.
constexpr QPoint kWatchBlockCheck{535, 401};
constexpr QPoint kRangeOk{676, 491};
// The strength report's settings, and the interval report's.
constexpr QPoint kStrengthRange{775, 330};
constexpr QPoint kStrengthOk{690, 388};
constexpr QPoint kIntervalStart{668, 233};
constexpr QPoint kIntervalEnd{668, 263};
constexpr QPoint kIntervalRange{715, 426};
constexpr QPoint kIntervalOk{607, 456};
// The rows of a report, its stocks' codes and names and their first figures, or the whole width below them.
constexpr int kRowsWidth = 420;
constexpr int kRowsBelowHeight = 440;

constexpr char kBlock[] = "观察池";
constexpr char kPicked[] = "金叉股";

/// A block file: a word of four bytes, then the codes of eight bytes each, market first.
QStringList BlockCodes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    QStringList codes;
    for (qsizetype at = 4; at + 8 <= data.size(); at += 8)
        codes << QString::fromLatin1(data.mid(at + 2, 6));
    return codes;
}

class Blocks : public TerminalTest {
protected:
    /// Rows of the report as the screen shows them, counted from its first, which is selected: `count` rows from row
    /// `from` (0 the first). Empty while no row is selected.
    static QRect Rows(const QImage& now, int from, int count)
    {
        constexpr int kMargin = 4;
        const QRect first = FocusRowBand(now);
        if (first.isEmpty())
            return {};
        return {0, first.top() + from * first.height() + kMargin, kRowsWidth, count * first.height() - kMargin};
    }
    /// Everything below the first five rows.
    static QRect RowsBelow(const QImage& now)
    {
        const QRect five = Rows(now, 0, 5);
        return five.isEmpty() ? QRect() : QRect(0, five.bottom() + 1, now.width(), kRowsBelowHeight);
    }
    QString BlockFile(const QString& name) const { return Folder("terminal/Block/" + name + ".blk"); }
    /// The choice of stocks of an analysis report: nothing but the block.
    void ChooseBlockRange() const
    {
        ASSERT_TRUE(HasKeys("选择范围"));
        Press("shift+a");
        Press("End");
        Click(kWatchBlockCheck);
        desktop.Shot("range-choice");
        Click(kRangeOk);
        ASSERT_TRUE(Goes("选择范围"));
    }
    /// A date field, its year first.
    void TypeDate(QPoint field, const QString& yyyymmdd) const
    {
        Click(field);
        QStringList keys{"key", "--delay", "50", "Home", "Tab", "shift+Tab"};
        for (const QChar digit : yyyymmdd)
            keys << QString(digit);
        ASSERT_TRUE(desktop.Run(keys));
    }
    /// The report shows five rows and none below them.
    QImage ShotOfFiveRows(const QImage& before, const QString& name) const
    {
        return ShotWhen(name, [&](const QImage& now) {
            const QRect five = Rows(now, 0, 5);
            return ChangedPixels(before, now, five) > 500 && DrawnPixels(now, five) > 3'000 &&
                   DrawnPixels(now, RowsBelow(now)) < 100;
        });
    }
};

TEST_F(Blocks, ABlockFilledFromThePickerTheReportAndATextFileCarriesTheScreeningAndTheReports)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    const QRect firstRow = FocusRowBand(ShotWhenFilled(kPriceColumn, "blocks-report"));
    ASSERT_FALSE(firstRow.isEmpty()) << "the report shows no selected row";

    // 板块设置 makes a block, and 增加代码 fills it from the stock picker.
    ChooseMenuItem(kQuoteMenuTitle, {"Up", "Up", "Up", "Return"});
    ASSERT_TRUE(HasKeys("自定义板块")) << "板块设置 opens no block manager";
    Click(kNewBlock);
    ASSERT_TRUE(HasKeys("新建板块"));
    TypeIntoField(kBlock);
    Press("Return");
    ASSERT_TRUE(Goes("新建板块"));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(BlockFile(kBlock)); })) << "no file of the new block";
    Click(kAddCodes);
    ASSERT_TRUE(HasKeys("选择股票")) << "增加代码 opens no stock picker";
    Click(kShanghaiAGroup);
    Click(kSecondStock);
    ASSERT_TRUE(desktop.Run({"keydown", "shift"}));
    Click(kThirdStock);
    ASSERT_TRUE(desktop.Run({"keyup", "shift"}));
    Click(kPickerOk);
    ASSERT_TRUE(Goes("选择股票"));
    EXPECT_TRUE(WaitFor([&] { return BlockCodes(BlockFile(kBlock)) == QStringList{"600001", "600002"}; }))
        << qPrintable(BlockCodes(BlockFile(kBlock)).join(' '));
    desktop.Shot("blocks-manager");
    Click(kCloseManager);
    ASSERT_TRUE(Goes("自定义板块"));

    // The report's selected stock goes into the block with 加入到板块.
    Click({kRowClickX, firstRow.center().y() + 3 * firstRow.height()});
    ChooseMenuItem(kQuoteMenuTitle, {"Up", "Up", "Up", "Up", "Up", "Return"});
    ASSERT_TRUE(HasKeys("添加到板块...")) << "加入到板块 opens no window";
    Click(kSecondBlock);
    Click(kAddToBlockOk);
    ASSERT_TRUE(Goes("添加到板块..."));
    EXPECT_TRUE(WaitFor([&] { return BlockCodes(BlockFile(kBlock)).contains("600003"); }))
        << qPrintable(BlockCodes(BlockFile(kBlock)).join(' '));

    // The block's own report, from 自定义板块, takes more from a text file: market and code on each line, a code
    // that the market does not have left out.
    QFile text(folder.filePath("codes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("4353 600005\r\n4353 603001\r\n4353 699999\r\n");
    text.close();
    const QImage before = desktop.Shot();
    // The sample has no growth board, so the Hong Kong list has nothing to show.
    ChooseMenuItem(kQuoteMenuTitle,
                   {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Down", "Return"});
    ASSERT_TRUE(TitleHas(QString("动态显示牌-") + kBlock)) << qPrintable(Title());
    ShotWhen("blocks-own-report", [&](const QImage& now) {
        return ChangedPixels(before, now, RowsBelow(now)) > 2'000 && DrawnPixels(now, Rows(now, 0, 5)) > 2'000 &&
               DrawnPixels(now, Rows(now, 3, 2)) < 100 && DrawnPixels(now, RowsBelow(now)) < 100;
    });
    RightClick(kEmptyReport);
    // From the bottom: 打印, 设置显示字段..., 排名, 系统板块, 自定义板块, 批量加入板块..., 从文件导入....
    ASSERT_TRUE(desktop.Run({"key", "--delay", "60", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Return"}));
    ASSERT_TRUE(HasKeys("从文件导入")) << "从文件导入 opens no file dialog";
    Type("codes.txt");
    ASSERT_TRUE(Goes("从文件导入"));
    const QStringList filled{"600001", "600002", "600003", "600005", "603001"};
    EXPECT_TRUE(WaitFor([&] { return BlockCodes(BlockFile(kBlock)) == filled; }))
        << qPrintable(BlockCodes(BlockFile(kBlock)).join(' '));
    // Its rows follow the file at once.
    ShotWhen("blocks-imported", [&](const QImage& now) {
        return DrawnPixels(now, Rows(now, 3, 2)) > 500 && DrawnPixels(now, RowsBelow(now)) < 100;
    });

    // 综合选股 picks with a condition formula over a span of days into a block of its own.
    ChooseMenuItem(kScreeningMenu, {"Down", "Return"});
    ASSERT_TRUE(HasKeys("条件选股")) << "综合选股 opens no window";
    Click(kWithStart);
    Click(kResultBlock);
    TypeIntoField(kPicked);
    Click(kRunPicking);
    EXPECT_TRUE(WaitFor([&] { return !BlockCodes(BlockFile(kPicked)).isEmpty(); }, 60s))
        << "the picked stocks are not in " << kPicked;
    // The stocks picked are listed beside the conditions, with their quotes.
    ShotWhen("blocks-picked", [](const QImage& now) { return DrawnPixels(now, kPickedPrices) > 3'000; });
    QFile picked(BlockFile(kPicked));
    EXPECT_EQ(picked.size() % 8, 4) << "a block file of " << picked.size() << " bytes";
    Click(kClosePicking);
    ASSERT_TRUE(Goes("条件选股"));

    // The strength report over the block: one row for each of its five stocks.
    ChooseMenuItem(kScreeningMenu, {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(TitleHas("强弱报表分析")) << qPrintable(Title());
    const QImage market = ShotWhen("blocks-strength-market", [](const QImage& now) {
        return DrawnPixels(now, Rows(now, 0, 5)) > 3'000 && DrawnPixels(now, RowsBelow(now)) > 5'000;
    });
    RightClick(kEmptyReport);
    // The report's own settings stand under 返回: 设定强度参数, then 时间股票设置.
    ASSERT_TRUE(desktop.Run({"key", "--delay", "60", "Down", "Down", "Down", "Return"}));
    ASSERT_TRUE(HasKeys("设置更改")) << "时间股票设置 opens no settings";
    Click(kStrengthRange);
    ChooseBlockRange();
    Click(kStrengthOk);
    ASSERT_TRUE(Goes("设置更改"));
    const QImage strength = ShotOfFiveRows(market, "blocks-strength");

    // The interval report over the block and a span of days that the history has.
    ChooseMenuItem(kScreeningMenu, {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(HasKeys("阶段排序")) << "区间分析报表 opens no settings";
    TypeDate(kIntervalStart, "20250701");
    TypeDate(kIntervalEnd, "20250804");
    Click(kIntervalRange);
    ChooseBlockRange();
    desktop.Shot("blocks-interval-settings");
    Click(kIntervalOk);
    ASSERT_TRUE(Goes("阶段排序"));
    EXPECT_TRUE(TitleHas("区间分析-涨跌幅度")) << qPrintable(Title());
    ShotOfFiveRows(strength, "blocks-interval");
    EXPECT_EQ(terminal.state(), QProcess::Running);

    // Exit, and start again without the server: both blocks are as the day left them, and the block's report shows
    // its five stocks from the terminal's own data.
    const QStringList pickedCodes = BlockCodes(BlockFile(kPicked));
    ExitTerminal();
    StopServer();
    StartTerminal();
    EXPECT_EQ(BlockCodes(BlockFile(kBlock)), filled);
    EXPECT_EQ(BlockCodes(BlockFile(kPicked)), pickedCodes);
    const QImage restarted = desktop.Shot();
    ChooseMenuItem(kQuoteMenuTitle,
                   {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Down", "Return"});
    ASSERT_TRUE(TitleHas(QString("动态显示牌-") + kBlock)) << qPrintable(Title());
    ShotOfFiveRows(restarted, "blocks-offline");
}

} // namespace
} // namespace kav
