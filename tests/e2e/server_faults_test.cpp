#include "datastore/kline_files.h"
#include "tests/e2e/session.h"

namespace kav {
namespace {

// A server that misbehaves in one way: the terminal neither ends nor hangs, and stores nothing that the market did
// not have.
class ServerFault : public TerminalTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { Begin({.fault = GetParam()}); }

    std::vector<KLineRecord> DayBars(const QString& home) const
    {
        return ReadKLineFile(Folder(home + "/data/国内股票-上证证券/day/600000.day"))
            .value_or(std::vector<KLineRecord>());
    }
};

TEST_P(ServerFault, TheTerminalGoesOnAndKeepsItsHistoryTrue)
{
    // However the server answers, the report is there, and the keys work.
    EXPECT_TRUE(TitleHas("动态显示牌-上证A股")) << qPrintable(Title());
    ShotWhenFilled(kCodeColumn, QString("fault-%1-report").arg(GetParam()));
    // A server that refuses the log-in says so in a notice over the main window; the keys are meant for the page.
    ASSERT_TRUE(desktop.Run({"windowfocus", "--sync", window}));
    Type("600000");
    EXPECT_TRUE(TitleHas("技术分析-样甲银行")) << qPrintable(Title());
    Press("F5");
    // The K-line is drawn from the local history whatever the server sends.
    ShotWhen(QString("fault-%1-kline").arg(GetParam()), &HasBars);
    ReturnToReport();
    ASSERT_TRUE(desktop.Run({"windowfocus", "--sync", window}));
    Type("81");
    EXPECT_TRUE(TitleHas("综合排名")) << qPrintable(Title());
    Type("61");
    EXPECT_TRUE(TitleHas("动态显示牌-上证A股")) << qPrintable(Title());
    EXPECT_EQ(terminal.state(), QProcess::Running);
    ExitTerminal();

    // The days that the market has stay as they are; the terminal may only have today's bar in addition, and every
    // bar it keeps is a bar.
    const std::vector<KLineRecord> market = DayBars("server");
    const std::vector<KLineRecord> kept = DayBars("terminal");
    ASSERT_FALSE(market.empty());
    ASSERT_GE(kept.size(), market.size() - 1);
    for (std::size_t day = 0; day + 1 < market.size(); ++day) {
        EXPECT_EQ(kept[day].date, market[day].date) << day;
        EXPECT_EQ(kept[day].close, market[day].close) << day;
        EXPECT_EQ(kept[day].volume, market[day].volume) << day;
    }
    for (std::size_t day = 0; day < kept.size(); ++day) {
        const KLineRecord& bar = kept[day];
        EXPECT_TRUE(bar.low > 0 && bar.low <= std::min(bar.open, bar.close) &&
                    bar.high >= std::max(bar.open, bar.close))
            << "day " << day << " of " << kept.size();
        EXPECT_TRUE(day == 0 || bar.date > kept[day - 1].date) << day;
    }
}

INSTANTIATE_TEST_SUITE_P(EachFault, ServerFault,
                         testing::Values("none", "drop", "silent", "truncate", "overcount", "stale", "garbage",
                                         "refuse", "zero-bid"));

} // namespace
} // namespace kav
