#include "datastore/disk_comm.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kav {
namespace {

using namespace std::chrono_literals;

TEST(StoreWriter, AJobThatIgnoresTheStopDoesNotHoldUpTheExit)
{
    TempHome home;
    CWriteDataManager writer({.round = 10ms, .rounds = 5});
    std::atomic<bool> stubbornEnded = false;
    writer.Post([&](std::stop_token) {
        std::this_thread::sleep_for(400ms);
        stubbornEnded = true;
    });
    std::this_thread::sleep_for(20ms); // the job has started

    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(writer.Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - before, 300ms);
    EXPECT_FALSE(stubbornEnded);
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("写数据线程停止出现异常,位置二"));

    // Later work goes on, and a job that heeds the stop ends in time.
    std::atomic<bool> ran = false;
    writer.Post([&](std::stop_token) { ran = true; });
    writer.Post([](std::stop_token stop) {
        while (!stop.stop_requested())
            std::this_thread::sleep_for(1ms);
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(writer.Stop());
    EXPECT_TRUE(ran);
    while (!stubbornEnded)
        std::this_thread::sleep_for(10ms);
}

} // namespace
} // namespace kav
