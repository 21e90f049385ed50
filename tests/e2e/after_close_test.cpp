#include "datastore/kline_files.h"
#include "tests/e2e/session.h"

#include <QTest>

namespace kav {
namespace {

constexpr QPoint kTechMenu{233, 9};
constexpr QPoint kToolsMenu{564, 9};
constexpr QPoint kTrendMenu{167, 9};
// The export window over the chart: its start button, and the line that tells how it went.
constexpr QPoint kExportStart{836, 391};
// The stock calculator: the lots held, the buying and the selling price, its button and the results column.
constexpr QPoint kSharesHeld{623, 327};
constexpr QPoint kBuyingPrice{623, 385};
constexpr QPoint kSellingPrice{623, 414};
constexpr QPoint kCalculate{603, 585};
constexpr QPoint kCloseCalculator{882, 585};
constexpr QRect kCalculatorResults{786, 258, 124, 168};
// The futures calculator, from its top left: the opening and closing prices and the lots, its results, 计算 and 关闭.
constexpr QPoint kOpenPrice{182, 81};
constexpr QPoint kClosePrice{412, 81};
constexpr QPoint kLots{182, 110};
constexpr QRect kFuturesResults{10, 160, 480, 150};
constexpr QPoint kOpenMargin{181, 181};
constexpr QPoint kCloseMargin{406, 181};
constexpr QPoint kFee{181, 210};
constexpr QPoint kOpenAmount{406, 210};
constexpr QPoint kCloseAmount{181, 239};
constexpr QPoint kProfit{406, 239};
constexpr QPoint kProfitRate{181, 268};
constexpr QPoint kBreakEven{406, 268};
constexpr QPoint kMinimumProfitPrice{181, 297};
constexpr QPoint kMaximumLossPrice{406, 297};
constexpr QPoint kCalculateFutures{188, 339};
constexpr QPoint kCloseFutures{446, 339};
// The editor of ex-rights events, from its top left: its buttons 新增 and 关闭 and its list of the stock's events; the
// window of one event, from its own top left: the bonus shares and its 确定.
constexpr QPoint kAddEvent{205, 270};
constexpr QPoint kCloseEditor{635, 270};
constexpr QRect kEventRows{167, 52, 508, 195};
constexpr QPoint kBonusShares{143, 66};
constexpr QPoint kEventOk{79, 183};
// The replay's player, from its top left: 播放 and 到结束位置.
constexpr QPoint kPlay{34, 26};
constexpr QPoint kToEnd{405, 26};

// The day of the session; the history ends on the day before.
constexpr std::uint32_t kSessionDay = 20250805;

class AfterTheClose : public TerminalTest {
protected:
    void Menu(QPoint title, int downs, const char* key = "Down") const
    {
        QStringList keys(downs, key);
        ChooseMenuItem(title, keys << "Return");
    }
    /// A field of the window that has the keys: the click and the keys reach it in the order that they are sent.
    void Fill(QPoint field, const QString& text) const
    {
        Click(field);
        ASSERT_TRUE(desktop.Run({"key", "ctrl+a"}));
        ASSERT_TRUE(desktop.Run({"type", "--delay", "30", text}));
    }
    /// The exported lines of the days, newest first, as the history holds them: date, open, high, low and close.
    static QStringList StoredDays(const std::vector<KLineRecord>& bars)
    {
        QStringList days;
        for (const KLineRecord& bar : bars) {
            if (bar.date >= kSessionDay)
                continue;
            const QDate date = QDate::fromString(QString::number(bar.date), "yyyyMMdd");
            QStringList fields{date.toString("yyyy-MM-dd")};
            for (const std::int32_t price : {bar.open, bar.high, bar.low, bar.close})
                fields << QString::number(price / 1000.0, 'f', 4);
            days.prepend(fields.join('\t'));
        }
        return days;
    }
};

// On the K-line of a stock: the statistics of the bars shown, the calculator of a trade, and the export of the days
// to a text file that holds the history as it is stored.
TEST_F(AfterTheClose, TheIntervalStatisticsTheCalculatorAndTheExportOfTheDays)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    ShotWhenFilled(kPriceColumn, "close-report");
    Type("600000");
    ASSERT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    Press("F5");
    ShotWhen("close-kline", [](const QImage& now) { return HasBars(now); });

    // 区间统计, the fifth item from the end of 技术分析, sums up the bars of the chart, or of a span of them.
    Menu(kTechMenu, 5, "Up");
    ASSERT_TRUE(Shows("样甲银行 区间统计")) << "区间统计 opens no window";
    const QRect statistics = desktop.WindowGeometry(desktop.FindWindow("区间统计"));
    const QImage whole =
        ShotWhen("close-statistics", [&](const QImage& now) { return DrawnPixels(now, statistics) > 3'000; });
    // Its start, the first field, opens with its year chosen: the bars from the first of July count alone.
    ASSERT_TRUE(desktop.Run({"key", "--delay", "50", "2", "0", "2", "5", "0", "7", "0", "1"}));
    ShotWhenChanged(whole, statistics, "close-statistics-july", 300);
    // It stays beside the chart until its 关闭, at its bottom right.
    Click(statistics.bottomRight() - QPoint(51, 22));
    ASSERT_TRUE(Goes("样甲银行 区间统计"));

    // 股市计算器 works out a trade of 1000 shares bought at 10 and sold at 11.
    Menu(kToolsMenu, 11);
    ASSERT_TRUE(HasKeys("股市计算器")) << "股市计算器 opens no window";
    Fill(kSharesHeld, "1000");
    Fill(kBuyingPrice, "10");
    Fill(kSellingPrice, "11");
    const QImage typed = desktop.Shot();
    Click(kCalculate);
    ShotWhenChanged(typed, kCalculatorResults, "close-calculator", 200);
    Click(kCloseCalculator);
    ASSERT_TRUE(Goes("股市计算器"));

    // 导出数据 writes the stock's days to a text file, newest first, the day of the session on top.
    Menu(kToolsMenu, 9);
    ASSERT_TRUE(HasKeys("导出 [ 600000 样甲银行 ]")) << "导出数据 opens no window";
    Click(kExportStart);
    QFile exported(Folder("terminal/export/600000_DAY.txt"));
    ASSERT_TRUE(WaitFor([&] { return exported.exists() && exported.size() > 0; })) << "no export file";
    desktop.Shot("close-export");
    QStringList lines;
    ASSERT_TRUE(WaitFor([&] {
        if (!exported.open(QIODevice::ReadOnly))
            return false;
        lines = FromGbk(exported.readAll()).split("\r\n", Qt::SkipEmptyParts);
        exported.close();
        return lines.size() > 2;
    }));
    EXPECT_TRUE(lines.front().startsWith(" 日  期  \t开盘价\t最高价\t最低价\t收盘价")) << qPrintable(lines.front());
    const std::vector<KLineRecord> stored =
        ReadKLineFile(Folder("terminal/data/国内股票-上证证券/day/600000.day")).value_or(std::vector<KLineRecord>());
    QStringList days;
    for (const QString& line : lines.mid(1))
        days << line.section('\t', 0, 4);
    const QStringList history = StoredDays(stored);
    ASSERT_GT(history.size(), 40);
    ASSERT_GE(days.size(), history.size());
    EXPECT_TRUE(days.front().startsWith("2025-08-05")) << qPrintable(days.front());
    EXPECT_EQ(days.mid(days.size() - history.size()), history);
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

// An ex-rights event typed in by hand: a bonus of ten shares on ten halves the prices before it on the chart adjusted
// with F11, which this market, without events of its own, leaves as they were before.
TEST_F(AfterTheClose, AnExRightsEventTypedInMovesTheBarsBeforeItOnTheAdjustedChart)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    ShotWhenFilled(kPriceColumn, "exrights-report");
    Type("600000");
    ASSERT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    Press("F5");
    const QImage plain = ShotWhen("exrights-kline", [](const QImage& now) { return HasBars(now); });
    const QFileInfo events(Folder("terminal/Setting/default.PWR"));
    const qint64 sizeBefore = events.exists() ? events.size() : 0;

    // 财务/除权数据 lists the events of the stock; 新增 asks for one, its date first.
    Menu(kToolsMenu, 6);
    ASSERT_TRUE(HasKeys("财务/除权数据")) << "财务/除权数据 opens no window";
    const QRect editor = desktop.WindowGeometry(desktop.FindWindow("财务/除权数据"));
    Click(editor.topLeft() + kAddEvent);
    // The date is typed once the window that asks for it has the keys.
    QString asking;
    ASSERT_TRUE(WaitFor([&] {
        asking = desktop.FindWindowsNamed("除权数据").value(0);
        return !asking.isEmpty() && desktop.FocusedWindow() == asking;
    })) << "新增 asks for nothing";
    const QPoint event = desktop.WindowGeometry(asking).topLeft();
    ASSERT_TRUE(desktop.Run({"key", "--delay", "50", "2", "0", "2", "5", "0", "7", "1", "5"}));
    Click(event + kBonusShares);
    ASSERT_TRUE(desktop.Run({"type", "--delay", "30", "10"}));
    Click(event + kEventOk);
    ASSERT_TRUE(WaitFor([&] { return desktop.FindWindowsNamed("除权数据").isEmpty(); }));
    ShotWhen("exrights-listed", [&](const QImage& now) {
        return DrawnPixels(now, QRect(editor.topLeft() + kEventRows.topLeft(), kEventRows.size())) > 300;
    });
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(events.filePath()).size() > sizeBefore; })) << "the event is not kept";
    Click(editor.topLeft() + kCloseEditor);
    ASSERT_TRUE(Goes("财务/除权数据"));

    Press("F11");
    ShotWhen("exrights-adjusted", [&](const QImage& now) {
        return ShowsChart(now) && ChangedPixels(plain, now, kPriceChart) > kOtherPeriod;
    });
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

// 历史回忆 on the K-line plays the history back from its first bar: 播放 adds the bars one by one, 到结束位置 shows
// them all again.
TEST_F(AfterTheClose, TheReplayPlaysTheKLineBackBarByBar)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    ShotWhenFilled(kPriceColumn, "replay-report");
    Type("600000");
    ASSERT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    Press("F5");
    ShotWhen("replay-kline", [](const QImage& now) { return HasBars(now); });

    // The fifth item from the end of 即时分析.
    Menu(kTrendMenu, 5, "Up");
    ASSERT_TRUE(Shows("历史播放器")) << "历史回忆 opens no player";
    const QPoint player = desktop.WindowGeometry(desktop.FindWindow("历史播放器")).topLeft();
    const auto bars = [](const QImage& now) {
        return CountPixels(now, kFallingBar, kChart) + CountPixels(now, kRisingBar, kChart);
    };
    ShotWhen("replay-start", [&](const QImage& now) { return bars(now) < 100; });
    Click(player + kPlay);
    const QImage playing = ShotWhen("replay-playing", [&](const QImage& now) { return bars(now) > 300; });
    ShotWhen("replay-more", [&](const QImage& now) { return bars(now) > bars(playing) + 300; });
    Click(player + kToEnd);
    ShotWhen("replay-end", [](const QImage& now) { return HasBars(now); });
    Press("Escape");
    EXPECT_TRUE(Goes("历史播放器")) << "Escape leaves the player open";
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

// 历史回忆 on the intraday chart plays the day back from its first minute, 9:30: the price line is gone at the start,
// 播放 draws it on minute by minute, and 到结束位置 brings the whole of it back.
TEST_F(AfterTheClose, TheReplayPlaysTheDayBackMinuteByMinute)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    ShotWhenFilled(kPriceColumn, "replay-day-report");
    Type("600000");
    ASSERT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    // The price line's pixels, but those under the player, which opens over the middle of the chart.
    QRect over;
    const auto line = [&](const QImage& now) {
        return CountPixels(now, kPriceLine, kPriceChart) - CountPixels(now, kPriceLine, kPriceChart & over);
    };
    const QImage day = ShotWhen("replay-day-intraday", &HasPriceLine);

    Menu(kTrendMenu, 5, "Up");
    ASSERT_TRUE(Shows("历史播放器")) << "历史回忆 opens no player";
    over = desktop.WindowGeometry(desktop.FindWindow("历史播放器")).adjusted(-2, -2, 2, 2);
    const QPoint player = over.topLeft() + QPoint(2, 2);
    ShotWhen("replay-day-start", [&](const QImage& now) { return line(now) < 100; });
    Click(player + kPlay);
    const QImage playing = ShotWhen("replay-day-playing", [&](const QImage& now) { return line(now) > 150; });
    // Still on the intraday chart: no bars of a K-line have come in its place.
    EXPECT_LT(CountPixels(playing, kRisingBar, kPriceChart) + CountPixels(playing, kFallingBar, kPriceChart), 300);
    ShotWhen("replay-day-more", [&](const QImage& now) { return line(now) > line(playing) + 100; });
    Click(player + kToEnd);
    const int whole = line(day);
    ShotWhen("replay-day-end", [&](const QImage& now) { return line(now) * 10 >= whole * 9; });
    Press("Escape");
    EXPECT_TRUE(Goes("历史播放器")) << "Escape leaves the player open";
    // The chart is whole again once the player is closed.
    const int fullDay = CountPixels(day, kPriceLine, kPriceChart);
    ShotWhen("replay-day-closed", [&](const QImage& now) {
        return HasPriceLine(now) && CountPixels(now, kPriceLine, kPriceChart) * 10 >= fullDay * 9;
    });
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

// 备忘录... of 系统工具, for the focus stock of the report, comes up with the keys, so that a note can be typed at
// once, and Escape closes it.
TEST_F(AfterTheClose, TheMemoComesUpWithTheKeys)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    ShotWhenFilled(kPriceColumn, "memo-report");
    Menu(kToolsMenu, 16);
    ASSERT_TRUE(Shows("备忘录 - 600000")) << "备忘录 opens no window";
    EXPECT_TRUE(HasKeys("备忘录 - 600000")) << "the memo does not have the keys";
    Keys({"Escape"});
    EXPECT_TRUE(Goes("备忘录 - 600000")) << "Escape leaves the memo open";
}

// 期货计算器 with the sample's first contract, 虚构大豆 (a margin of 8%, a fee of 2 a lot each way, 10 tonnes a lot):
// a long trade of 5 lots opened at 4000 and closed at 4100.
TEST_F(AfterTheClose, TheFuturesCalculatorWorksOutTheTradeAsByHand)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    Menu(kToolsMenu, 12);
    ASSERT_TRUE(HasKeys("期货计算器")) << "期货计算器 opens no window";
    const QPoint calculator = desktop.WindowGeometry(desktop.FindWindow("期货计算器")).topLeft();
    Fill(calculator + kOpenPrice, "4000");
    Fill(calculator + kClosePrice, "4100");
    Fill(calculator + kLots, "5");
    const QImage typed = desktop.Shot();
    Click(calculator + kCalculateFutures);
    ShotWhenChanged(typed, QRect(calculator + kFuturesResults.topLeft(), kFuturesResults.size()), "futures-calculated",
                    200);
    // Each result, copied from its field: 5 x 10 tonnes at 4000 and at 4100, 8% of each, 2 x 5 x 2 in fees, the
    // difference less the fees, and the fee of 20 spread over 50 tonnes above the opening price. The clipboard still
    // holds the last field's text until the copy has been taken, so the test waits for the text that it expects and
    // shows what it found when that does not come.
    const auto expectCopied = [&](QPoint field, const QString& expected) {
        Click(calculator + field);
        EXPECT_TRUE(desktop.Run({"key", "ctrl+a", "ctrl+c"}));
        if (!WaitFor([&] { return desktop.Clipboard() == expected; }, 10s))
            EXPECT_EQ(desktop.Clipboard(), expected);
    };
    expectCopied(kOpenMargin, "16000");
    expectCopied(kCloseMargin, "16400");
    expectCopied(kFee, "20");
    expectCopied(kOpenAmount, "200000");
    expectCopied(kCloseAmount, "205000");
    expectCopied(kProfit, "4980");
    // 4980 of 20 + 16000 + 16400 put up.
    expectCopied(kProfitRate, "15.3609");
    expectCopied(kBreakEven, "4000.4");
    // 1% of the opening price above the break-even, and 2% below it: the sample's minimum profit and maximum loss.
    expectCopied(kMinimumProfitPrice, "4040.4");
    expectCopied(kMaximumLossPrice, "3920.4");
    Click(calculator + kCloseFutures);
    EXPECT_TRUE(Goes("期货计算器"));
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

} // namespace
} // namespace kav
