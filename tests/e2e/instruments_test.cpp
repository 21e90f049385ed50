/*
 * Takes six kinds of instrument through the same round: type the code, check the title, wait for
 * the intraday chart, press F5, wait for the K-line and go back to the report.
 */
#include "tests/e2e/session.h"

namespace kav {
namespace {

using Instruments = TerminalTest;

// Each kind of instrument has quotes of its own layout, and both charts must read them.
TEST_F(Instruments, EachKindShowsItsIntradayChartAndItsKLine)
{
    ASSERT_TRUE(WaitFor([&] { return Connected(); })) << "the status bar does not say 已连接";
    // Taken once, before the loop; each round measures its intraday chart against this picture.
    const QImage report = ShotWhenFilled(kPriceColumn, "instruments-report");
    struct Case {
        const char* kind;
        const char* typed;
        const char* name;
    };
    for (const Case& instrument : {Case{"fund", "510050", "虚构沪基"},
                                   {"bond", "010107", "虚构国债"},
                                   {"index", "1a0001", "模拟沪指"},
                                   {"future", "a2511", "虚构大豆"},
                                   {"hongkong", "00001", "虚构港股"},
                                   {"forex", "eurusd", "虚构欧元"}}) {
        SCOPED_TRACE(instrument.kind);
        Type(instrument.typed);
        // Expected rather than asserted, so that a wrong title does not keep the other kinds from
        // their turn.
        EXPECT_TRUE(TitleHas(QString("技术分析-") + instrument.name)) << qPrintable(Title());
        const QImage trend = ShotWhen(QString("instrument-%1-intraday").arg(instrument.kind), [&](const QImage& now) {
            return ChangedPixels(report, now, kChart) > kOtherPage && HasPriceLine(now) &&
                   DrawnPixels(now, kOrderBook) > 1'000;
        });
        Press("F5");
        // Compared with the intraday chart of the same round, so that a chart left standing after
        // F5 does not pass.
        ShotWhen(QString("instrument-%1-kline").arg(instrument.kind),
                 [&](const QImage& now) { return ChangedPixels(trend, now, kChart) > kOtherPage / 3 && HasBars(now); });
        ReturnToReport();
    }
    EXPECT_EQ(terminal.state(), QProcess::Running);
}

} // namespace
} // namespace kav
