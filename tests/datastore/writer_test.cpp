/*
 * Checks how a writer and the thread stopping it agree on the end through a shared state value,
 * and how the buffer queue empties. No real writer runs: the tests set the state themselves.
 * Stop() returns 1 in all three stop tests, so the state left behind and the run log tell the
 * cases apart.
 */
#include "datastore/disk_comm.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <thread>

namespace kav {
namespace {

using namespace std::chrono_literals;
using Limits = CWriteDataManager::StopLimits;

TEST(StoreWriter, AStopWithoutARunningWriterReturnsAtOnceAndLogsNothing)
{
    TempHome home;
    // A single pause would hold the test for 5 s, so a needless wait shows as a slow run; no
    // assertion measures it.
    CWriteDataManager writer({.lockWait = 10ms, .pause = 5s, .attempts = 102});
    EXPECT_EQ(writer.Stop(), 1);
    EXPECT_EQ(writer.GetState(), CWriteDataManager::kNotRunning);
    writer.DrainQueue();
    EXPECT_FALSE(home.ReadText("Setting/runlog.dat").contains("写数据线程"));
}

TEST(StoreWriter, AStopAsksTheWriterAndWaitsForItsEnd)
{
    TempHome home;
    CWriteDataManager writer({.lockWait = 50ms, .pause = 1ms, .attempts = 102});
    ASSERT_TRUE(writer.SetState(CWriteDataManager::kRunning));
    std::thread worker([&] {
        // The worker answers only after the request; ending earlier would leave Stop() nothing to
        // wait for.
        while (writer.GetState() != CWriteDataManager::kStopRequested)
            std::this_thread::yield();
        writer.SetState(CWriteDataManager::kNotRunning);
    });
    EXPECT_EQ(writer.Stop(), 1);
    worker.join();
    EXPECT_EQ(writer.GetState(), CWriteDataManager::kNotRunning);
    EXPECT_FALSE(home.ReadText("Setting/runlog.dat").contains("写数据线程"));
}

TEST(StoreWriter, AWriterThatDoesNotEndIsLoggedAndLeft)
{
    TempHome home;
    CWriteDataManager writer({.lockWait = 1ms, .pause = 1ms, .attempts = 102});
    ASSERT_TRUE(writer.SetState(CWriteDataManager::kRunning));
    // Nobody resets the state here, so the limits have to end the wait.
    EXPECT_EQ(writer.Stop(), 1);
    EXPECT_EQ(writer.GetState(), CWriteDataManager::kStopRequested);
    const QString log = home.ReadText("Setting/runlog.dat");
    EXPECT_FALSE(log.contains("位置一"));
    EXPECT_TRUE(log.contains("写数据线程停止出现异常,位置二"));
    EXPECT_TRUE(log.contains("Corvel"));
    EXPECT_TRUE(log.contains("WriteDataManager"));
    writer.SetState(CWriteDataManager::kNotRunning);
}

TEST(StoreWriter, TheQueueGivesItsBuffersOldestFirstAndIsDrained)
{
    CWriteDataManager writer;
    for (const char* text : {"a", "b", "c"})
        ASSERT_TRUE(writer.Enqueue(std::make_unique<QByteArray>(text)));
    EXPECT_EQ(*writer.TakeOldest(), "a");
    writer.DrainQueue();
    EXPECT_EQ(writer.TakeOldest(), nullptr);
}

} // namespace
} // namespace kav
