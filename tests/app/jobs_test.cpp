#include "app/calc/background_jobs.h"
#include "app/calc/compile_data.h"
#include "app/calc/compile_lookups.h"
#include "app/startup/update_check.h"
#include "app/windows/init_progress_window.h"
#include "comm/dispatch/init_progress.h"
#include "formula/records/range_stock_list.h"
#include "foundation/blocks/block_files.h"
#include "foundation/settings/data_paths.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/version.h"
#include "tests/app/support/channel_fixture.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kav {
namespace {

using test::ModalAnswerer;
using namespace std::chrono_literals;

class Jobs : public ChannelFixture {};

TEST_F(Jobs, ProgressIsShownInTheJobDialog)
{
    m_jobs.ShowImportProgress(150);
    ASSERT_TRUE(m_jobs.Dialog());
    EXPECT_EQ(m_jobs.Dialog()->GetText(), "导入中: 100%...");
    EXPECT_EQ(m_jobs.Dialog()->GetPos(), 1.0);
    m_jobs.ShowImportProgress(-5);
    EXPECT_EQ(m_jobs.Dialog()->GetText(), "导入中: 0%...");

    const BackgroundJobs::BusyFlag busy = m_jobs.Begin();
    EXPECT_EQ(busy->load(), 1);
    m_jobs.SetProgress(0, 0); // nothing to divide by
    m_jobs.SetProgress(4, 1);
    EXPECT_EQ(m_jobs.Dialog()->GetText(), "进行中: 1 / 4");
    EXPECT_EQ(m_jobs.Dialog()->GetPos(), 0.25);
    m_jobs.End();
    EXPECT_FALSE(m_jobs.Dialog());
    EXPECT_EQ(busy->load(), 0);
}

TEST_F(Jobs, StoppingABusyJobFromItsWindowAsksFirst)
{
    const BackgroundJobs::BusyFlag busy = m_jobs.Begin();
    ASSERT_TRUE(m_jobs.Dialog());
    {
        ModalAnswerer user(DialogResult::No);
        m_jobs.Dialog()->reject();
        EXPECT_EQ(user.Texts(), QStringList{"当前正在处理，是否终止？"});
    }
    EXPECT_EQ(busy->load(), 1);
    ASSERT_TRUE(m_jobs.Dialog()) << "No leaves the window and the job";
    {
        ModalAnswerer user(DialogResult::Yes);
        m_jobs.Dialog()->reject();
    }
    EXPECT_EQ(busy->load(), 0);
}

TEST_F(Jobs, ASecondJobOnlyStopsTheFirstWhenTheUserSaysSo)
{
    std::atomic<int> steps = 0;
    const auto job = [&steps](const std::atomic<int>& busy) {
        while (busy.load() != 0) {
            ++steps;
            std::this_thread::sleep_for(1ms);
        }
    };
    ASSERT_TRUE(m_jobs.Start(job));
    EXPECT_TRUE(m_jobs.IsBusy());
    {
        ModalAnswerer user(DialogResult::No);
        EXPECT_FALSE(m_jobs.Start(job));
    }
    EXPECT_TRUE(m_jobs.IsBusy());
    {
        ModalAnswerer user(DialogResult::Yes);
        EXPECT_FALSE(m_jobs.Start(job));
        EXPECT_EQ(user.Texts(), QStringList{"当前正在处理...，是否终止？"});
    }
    EXPECT_FALSE(m_jobs.IsBusy());
    m_jobs.StopAndWait();
    EXPECT_GT(steps.load(), 0);
}

TEST_F(Jobs, TheSelfUpdateNeedsItsProgramBeforeTheProgramEnds)
{
    const QSignalSpy exits(&m_jobs, &BackgroundJobs::ExitRequested);
    {
        ModalAnswerer user(DialogResult::Ok);
        EXPECT_FALSE(m_jobs.RunSelfUpdate());
    }
    EXPECT_EQ(exits.size(), 0);

    // An old set-up program is dated now, started, and then the program ends.
    const QString setup = m_home.Write("KavSetup.exe", "#!/bin/sh\nexit 0\n");
    QFile file(setup);
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly) && file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(m_jobs.RunSelfUpdate());
    EXPECT_GT(QFileInfo(setup).lastModified(), old.addDays(29));
    EXPECT_TRUE(WaitFor([&] { return exits.size() == 1; }));
}

TEST_F(Jobs, BlockStocksAreCopiedOnlyWhenTheyFit)
{
    const std::vector<StockCode> members = {SampleMarkets::kPufa, SampleMarkets::kBeer, SampleMarkets::kMoutai};
    ASSERT_TRUE(BlockFileOp("测试板块", BlockOp::AddStockArray, {.stocks = members}));
    std::vector<StockCode> small(2);
    EXPECT_FALSE(CompileLookups::CopyBlockStocks("测试板块", small));
    EXPECT_EQ(small, std::vector<StockCode>(2));
    std::vector<StockCode> large(4);
    EXPECT_TRUE(CompileLookups::CopyBlockStocks("测试板块", large));
    EXPECT_EQ(large[2], SampleMarkets::kMoutai);
    EXPECT_EQ(CompileLookups::CountBlockStocks("测试板块"), 3);
    EXPECT_EQ(CompileLookups::ReadUserBlockStocks("测试板块"), members);
    EXPECT_TRUE(CompileLookups::ReadUserBlockStocks(kSelfBlockName).empty()) << "the user's own list is elsewhere";
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::AddStockArray, {.stocks = {SampleMarkets::kBeer}}));
    EXPECT_EQ(CompileLookups::ReadBlockStocks(kSelfBlockName), std::vector<StockCode>{SampleMarkets::kBeer});

    const std::vector<StockRecord> range = CompileLookups::BuildRangeStockList(
        {{"测试板块", NamedValue::kBlock}, {"深圳A股", 0x1201}, {"上海A股", 0x1101}});
    ASSERT_EQ(range.size(), 5u); // each stock once
    EXPECT_TRUE(
        std::ranges::any_of(range, [](const StockRecord& stock) { return stock.stockCode == SampleMarkets::kPingan; }));
    EXPECT_EQ(RangeStockList().size(), 5u) << "the program's range list is the same";
}

TEST_F(Jobs, AScreeningOfNoStocksStartsNothing)
{
    ModalAnswerer user(DialogResult::Ok);
    EXPECT_FALSE(m_channel.Calculations().StartStockPicking(
        {.flags = kCalcScreening, .range = std::vector<NamedValue>{}}, false));
    EXPECT_EQ(user.Texts(), QStringList{"股票范围里没有股票列表，不能选股！"});
    EXPECT_FALSE(m_channel.Calculations().CalcDialog());
}

TEST_F(Jobs, AnAlarmWithoutItsWindowBecomesANotice)
{
    const QSignalSpy notices(&m_channel.Alarms(), &AlarmRouter::PromptPosted);
    EXPECT_TRUE(
        m_channel.Alarms().OnConditionAlarm({.time = 3051405, .stock = SampleMarkets::kPufa, .name = "MA金叉"}));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0][0].toString(), "股票600000预警提示信息开始\r\n\r\n预警条件:MA金叉\r\n预警时间:03-05 14:05\r\n"
                                        "预警描述:无\r\n\r\n股票600000预警提示信息终止\r\n\r\n");
}

TEST(UpdateCheck, VersionsComparePartByPart)
{
    struct Case {
        const char* server;
        const char* local;
        bool newer;
    };
    for (const Case& item : {Case{"4.10.00.01", "4.9.0.1", true}, Case{"4.00.00.00", "4.00.00.00", false},
                             Case{"4.00.00.01", "5.00.00.00", false}, Case{"4.1", "4.1.0", true},
                             Case{"6.3.0.1", "6.2.1.10", true}, Case{"6.2.1.10", "6.3.0.1", false},
                             // Runs of points count as one, and a point at an end divides nothing.
                             Case{"4..1", "4.1", false}, Case{"4.1.", "4.1", false}, Case{".4.2", "4.1", true}})
        EXPECT_EQ(IsNewerVersion(item.server, item.local), item.newer) << item.server << ' ' << item.local;
}

TEST(UpdateCheck, TellsItsOutcomeOnlyWhenAsked)
{
    const TempHome home;
    {
        ModalAnswerer user(DialogResult::Ok);
        CheckProgramUpdate(nullptr, true);
        EXPECT_EQ(user.Texts(), QStringList{"所连接的服务器目前不支持自动升级或网络传输失败！"});
    }
    CheckProgramUpdate(nullptr, false); // nothing to answer

    const IniFile list(GetSettingFile("clientversion.ini"));
    list.Set("version", "Communication.ini", "9.0");
    list.Set("version", "Missing.dll", "99.00.00.00");
    list.Set("version", "InfoTree.ini", "4.00.00.00");
    IniFile(GetSettingFile("InfoTree.ini")).Set("站点公共信息", "当前版本号", "4.00.00.00");
    EXPECT_TRUE(CompareWithVersionList().files.isEmpty());
    {
        ModalAnswerer user(DialogResult::Ok);
        CheckProgramUpdate(nullptr, true);
        EXPECT_EQ(user.Texts(), QStringList{"您的程序已经是最新版本，无需升级！"});
    }

    list.Set("version", "kav.exe", "99.0.0.0");
    list.Set("version", "Other.ini", "4.00.00.01");
    EXPECT_EQ(CompareWithVersionList().files, (QStringList{"kav.exe", "Other.ini"}));
    EXPECT_EQ(LocalFileVersion("Kav.EXE"), ProductVersion()); // from the program's version block
}

TEST(InitProgressWindow, ClosingItByItsButtonEndsTheProgressOnce)
{
    QWidget window;
    InitProgress progress;
    FollowInitProgress(progress, &window);
    const QSignalSpy closed(&progress, &InitProgress::Closed);
    progress.Show("正在尝试连接...");
    QPushButton* button = nullptr;
    for (QPushButton* each : window.findChildren<QPushButton*>())
        button = each->text() == "关闭" ? each : button;
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return window.findChildren<CProgressDlg*>().empty(); }));
    EXPECT_FALSE(progress.IsShown());
    EXPECT_EQ(closed.count(), 1);
}

} // namespace
} // namespace kav
