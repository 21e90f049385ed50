/*
 * Tests the services under the program against real threads, the live process list, local channels
 * and a web server on the loopback address. The test body runs on the main thread, so calls sent
 * there by a worker are only carried out while the test handles events. Since timing differs from
 * run to run, the tests wait for a condition or a latch where they need one, and the process test
 * allows for programs that start or end meanwhile.
 */
#include "platform/http.h"
#include "platform/module.h"
#include "platform/processes.h"
#include "platform/program_channel.h"
#include "platform/scoped_hook.h"
#include "platform/worker.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <QTimer>
#include <gtest/gtest.h>
#include <latch>

namespace kav {
namespace {

using namespace std::chrono_literals;

// The one slot that SetHook and the ScopedHook test share; empty until a hook is set.
std::function<int()>& Hook()
{
    static std::function<int()> hook;
    return hook;
}

// Hands back the hook it replaces, which is what a ScopedHook needs in order to restore it.
std::function<int()> SetHook(std::function<int()> hook)
{
    return std::exchange(Hook(), std::move(hook));
}

TEST(ScopedHook, PutsBackTheHookItReplacedAlsoWhenNested)
{
    {
        const ScopedHook outer(SetHook, [] { return 1; });
        {
            const ScopedHook inner(SetHook, [] { return 2; });
            EXPECT_EQ(Hook()(), 2);
        }
        EXPECT_EQ(Hook()(), 1);
    }
    // The slot was empty before the outer scope, so it must be empty again and not hold the outer
    // hook.
    EXPECT_FALSE(Hook());
}

TEST(Worker, RunsJobsInOrderAlsoAfterAStop)
{
    Worker worker("test");
    // Sleeps for an hour unless it is stopped, so the test only ends soon if Stop reaches the
    // running job through its token.
    worker.Post([](std::stop_token stop) { SleepFor(1h, stop); });
    worker.Post([](std::stop_token) { FAIL() << "a waiting job must be dropped"; });
    worker.Stop();

    std::vector<int> order;
    // Jobs posted after a stop must get a token that is not yet stopped; one left over from before
    // would put 0 in the list.
    for (int job : {1, 2, 3})
        worker.Post([&order, job](std::stop_token stop) { order.push_back(stop.stop_requested() ? 0 : job); });
    // The jobs write to a local vector by reference, so it may be read only after they have all
    // ended.
    worker.WaitUntilIdle();
    EXPECT_EQ(order, std::vector({1, 2, 3}));
}

TEST(Worker, ACallOntoTheMainThreadCannotDeadlockAJoin)
{
    Worker worker("test");
    int callsOnMain = 0;
    // Adds 1 only when it runs on the main thread, so the total counts the calls that arrived
    // where they should.
    const auto call = [&] { callsOnMain += IsMainThread(); };
    worker.Post([&](std::stop_token stop) { EXPECT_TRUE(CallOnMainThread(call, stop)); });
    ASSERT_TRUE(WaitFor([&] { return worker.IsIdle(); }));

    // Makes sure the job is running before Stop is called. Otherwise it could be dropped while
    // still waiting, and the case would go untested.
    std::latch started(1);
    worker.Post([&](std::stop_token stop) {
        started.count_down();
        EXPECT_FALSE(CallOnMainThread(call, stop));
    });
    started.wait();
    // From here the main thread waits for the worker while the worker waits for the main thread.
    // Only the stop token can end that: the call gives up and returns false.
    worker.Stop();
    // Gives a call that was given up the chance to run late. It must not, so the count stays at 1
    // from the first job.
    ProcessEvents();
    EXPECT_EQ(callsOnMain, 1);
}

TEST(Module, ComesOnlyFromTheProgramsOwnFolders)
{
    // The name is taken without regard to case and with a .dll ending. A name that holds a path is
    // refused by both functions, even where it would lead to the same module.
    EXPECT_TRUE(Module::Load("KAV_PLATFORM.dll"));
    EXPECT_FALSE(Module::Load("m"));
    EXPECT_FALSE(Module::Load("../lib/kav_platform"));
    EXPECT_TRUE(Module::IsInstalled("kav_platform.dll"));
    EXPECT_FALSE(Module::IsInstalled("qxwin.dll"));
    EXPECT_FALSE(Module::IsInstalled("../lib/kav_platform"));
}

TEST(Processes, TheListHoldsThisOne)
{
    const std::vector<ProcessInfo> processes = ListProcesses();
    const auto self = std::ranges::find(processes, QCoreApplication::applicationPid(), &ProcessInfo::id);
    ASSERT_NE(self, processes.end());
    EXPECT_EQ(self->executablePath, QCoreApplication::applicationFilePath());

    // Those of one program file are those of the whole list that run it. Other copies of this test program may
    // start or end between the two lists, so each found one runs the program, and this one is found.
    const QString program = QCoreApplication::applicationFilePath();
    const std::vector<ProcessInfo> found = ListProcessesOf(program);
    EXPECT_NE(std::ranges::find(found, QCoreApplication::applicationPid(), &ProcessInfo::id), found.end());
    for (const ProcessInfo& process : found) {
        // A process that started after the first list was made is not in it, and there is nothing
        // to compare.
        const auto listed = std::ranges::find(processes, process.id, &ProcessInfo::id);
        if (listed != processes.end())
            EXPECT_EQ(listed->executablePath, program) << process.id;
    }
    // Listed first: found too, unless it has ended since. One that is ending has lost its program file before
    // it is gone from the list, so it counts as ended unless a later list still shows it running the program.
    const std::vector<ProcessInfo> after = ListProcesses();
    for (const ProcessInfo& process : processes) {
        if (process.executablePath != program || process.id == QCoreApplication::applicationPid())
            continue;
        const auto later = std::ranges::find(after, process.id, &ProcessInfo::id);
        const bool stillThere = later != after.end() && later->executablePath == program;
        if (stillThere && std::ranges::find(found, process.id, &ProcessInfo::id) == found.end())
            ADD_FAILURE() << "not found: " << process.id;
    }
    EXPECT_TRUE(ListProcessesOf("/nowhere/kav").empty());
    // An empty path must match nothing, not the processes whose program file could not be read.
    EXPECT_TRUE(ListProcessesOf({}).empty());
}

TEST(ProgramChannel, CarriesCommandsWithinOneProgramFolder)
{
    const TempHome home;
    ProgramChannel channel;
    ASSERT_TRUE(channel.Listen(ProgramChannel::kTerminal));
    // A second listener of the same kind in the same folder is refused while the first one lives.
    EXPECT_FALSE(ProgramChannel().Listen(ProgramChannel::kTerminal));
    // The spies have to be in place before anything is sent, as they record only what is emitted
    // after they connect.
    const QSignalSpy commands(&channel, &ProgramChannel::CommandReceived);
    const QSignalSpy stocks(&channel, &ProgramChannel::OpenStockRequested);

    // Send returns the process id of the receiver, which here is this very process.
    EXPECT_EQ(ProgramChannel::Send(ProgramChannel::kTerminal, ProgramCommand::Exit),
              QCoreApplication::applicationPid());
    ProgramChannel::SendOpenStock(ProgramChannel::kTerminal, "600000");
    ASSERT_TRUE(WaitFor([&] { return commands.size() == 1 && stocks.size() == 1; }));
    EXPECT_EQ(stocks[0][0].toString(), "600000");

    // Moves the home folder while the channel goes on listening in the first one, which must not
    // be found from here.
    const TempHome elsewhere;
    EXPECT_FALSE(ProgramChannel::Find(ProgramChannel::kTerminal));
}

TEST(Http, KeepsToItsLimits)
{
    // Answers by the start of the request. One that matches no branch, such as GET /silence, gets
    // no answer and keeps its connection open, which is what the time-out test needs.
    const LoopbackWebServer server([](const QByteArray& request, QTcpSocket* client) {
        if (request.startsWith("GET /page")) {
            client->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
        } else if (request.startsWith("GET /unannounced")) {
            // No length: the body ends with the connection.
            client->write("HTTP/1.0 200 OK\r\n\r\n" + QByteArray(64 * 1024, 'x'));
            client->disconnectFromHost();
        } else if (request.startsWith("GET /slow")) {
            // A byte at a time, the whole taking longer than the time-out.
            client->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n");
            // The bytes come 60 ms apart and the last after 360 ms. That is over a limit of 200 ms
            // for the whole, but each gap is well under it, so the same answer fails with the
            // plain time-out and succeeds with timeoutWithoutProgress.
            for (int i = 0; i < 6; ++i)
                QTimer::singleShot(60 * (i + 1), client, [client] { client->write("x"); });
        } else if (request.startsWith("POST /page?id=1 ") && request.contains("User-Agent: HttpClient")) {
            client->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nposted");
        } else if (request.startsWith("POST /unannounced")) {
            client->write("HTTP/1.0 200 OK\r\n\r\nwhole?");
            client->disconnectFromHost();
        } else if (request.startsWith("GET /moved")) {
            client->write("HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
        }
    });
    ASSERT_TRUE(server.IsListening());
    const auto url = [&](const char* path) { return QUrl(server.Address(path)); };
    EXPECT_EQ(HttpGetBlocking(url("page")).ValueOr({}), "hello");
    // The announced length of 5 is over the limit of 4, by a single byte.
    const Result<QByteArray> announced = HttpGetBlocking(url("page"), {}, {.maxBytes = 4});
    ASSERT_FALSE(announced);
    EXPECT_EQ(announced.Reason(), "larger than 4 bytes");
    const Result<QByteArray> unannounced = HttpGetBlocking(url("unannounced"), {}, {.maxBytes = 1000});
    ASSERT_FALSE(unannounced) << "the body grows past the limit without a length to say so";
    EXPECT_EQ(unannounced.Reason(), "larger than 1000 bytes");
    // The same answer without a limit given arrives whole, so it was the limit that ended the
    // request before.
    EXPECT_EQ(HttpGetBlocking(url("unannounced")).ValueOr({}).size(), 64 * 1024);
    const Result<QByteArray> silent = HttpGetBlocking(url("silence"), {}, {.timeout = 50ms});
    ASSERT_FALSE(silent);
    EXPECT_EQ(silent.Reason(), "no answer within 50 ms");
    EXPECT_FALSE(HttpGetBlocking(url("moved"))) << "a redirect to a local file is not followed";
    EXPECT_FALSE(HttpGetBlocking(url("slow"), {}, {.timeout = 200ms}));
    EXPECT_EQ(HttpGetBlocking(url("slow"), {}, {.timeout = 200ms, .timeoutWithoutProgress = true}).ValueOr({}),
              "xxxxxx");
    // This file exists and can be read, so the refusal comes from the kind of address.
    EXPECT_FALSE(HttpGetBlocking(QUrl::fromLocalFile(QCoreApplication::applicationFilePath())));

    // A file that is posted for keeps the query in the address, and must say how long it is.
    std::vector<std::pair<qint64, qint64>> progress;
    const HttpLimits file{.post = true, .needLength = true, .progress = [&](qint64 received, qint64 total) {
                              progress.emplace_back(received, total);
                          }};
    EXPECT_EQ(HttpGetBlocking(url("page?id=1"), {}, file).ValueOr({}), "posted");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), (std::pair<qint64, qint64>{6, 6}));
    // The body arrives complete, but the connection's end is the only sign of that. With
    // needLength this is an error, as a file cut short would look the same.
    const Result<QByteArray> unsure = HttpGetBlocking(url("unannounced"), {}, file);
    ASSERT_FALSE(unsure);
    EXPECT_EQ(unsure.Reason(), "no length announced");
}

} // namespace
} // namespace kav
