#include "comm/connection/frames.h"
#include "comm/dispatch/special_answers.h"
#include "comm/records/kline.h"
#include "comm/records/packet_body.h"
#include "comm/records/quotes.h"
#include "comm/sender.h"
#include "datastore/local_store_link.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/finance/finance_data.h"
#include "foundation/markets/market_table.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/scoped_hook.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/market/sample_writer.h"

#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace std::chrono_literals;

// Without its low byte the market type 0x1101 is 0x1100, or 4352, the number in the names of the
// files read below, such as InitDat/4352.int.
constexpr StockCode kStock{0x1101, "600000"};
constexpr ConnectionKind kQuote = ConnectionKind::Quote;

/// A terminal's communication layer in an empty folder, and real servers beside it.
class Connection : public testing::Test, AnswerReceiver {
protected:
    void SetUp() override
    {
        // The sample goes into the servers' folder, not the terminal's home. A failed assertion in
        // SetUp also keeps the test body from running.
        ASSERT_EQ(QProcess::execute(ExecutableFolder() + "kav-sample", {market.path(), "--stocks=5", "--days=30"}), 0);
        // Tables and finance records are global. Those of an earlier test would satisfy
        // ConnectAndLoad before this test's server had sent anything.
        DestroyAllMarketTables();
        ClearFinanceMap();
        RegisterAnswerWindow(this);
        manager.CreateConnections();
    }
    void TearDown() override { DestroyAllMarketTables(); }

    // Keeps the latest answer of each type, so a newer one replaces an older. A test that wants a
    // fresh answer must clear the map before it waits.
    void OnAnswer(const Answer& answer) override { answers[answer.head.type] = answer.bytes.toByteArray(); }

    /// Starts a server and lists it under that name.
    QProcess& AddServer(const QString& name, const QString& fault = "none", const QStringList& options = {})
    {
        // A deque leaves references to its elements valid when it grows at the end, so a test can
        // hold on to its first server while adding more. QProcess can be neither copied nor moved.
        QProcess& server = servers.emplace_back();
        server.start(ExecutableFolder() + "kav-quotesim",
                     QStringList{"--home", market.path(), "--port=0", "--fault", fault} + options);
        // With port 0 the server finds a port itself and prints it as the last word of its first
        // line. The entry can't be written before that line has come.
        EXPECT_TRUE(server.waitForReadyRead());
        CServerSiteList::WriteServerEntry(
            {name, "127.0.0.1", server.readLine().trimmed().split(' ').last().toUShort()});
        // Only the first server is saved as the one for quotes. Later ones are just listed, so a
        // test reaches them by failing over or by naming them to Reconnect.
        if (servers.size() == 1)
            CServerSiteList::SaveServer(name, kQuote);
        return server;
    }

    // True once both records of kStock are there, false if WaitFor gives up. Servers must have
    // been added before, since the list is what the manager connects from.
    bool ConnectAndLoad()
    {
        manager.ReconnectAll();
        return WaitFor([] { return GetStockRecord(kStock) && GetFinanceRecord(kStock); });
    }

    // Sends one request for kStock alone. The request has its own number from Head already; the
    // batch takes another.
    static void Ask(QByteArray request)
    {
        SendRequestBatch(NextRequestId(0), {request}, {&kStock, 1}, send_flag::kAtOnce);
    }
    static RequestHead Head(RequestType type) { return {.type = type, .requestId = NextRequestId(), .stock = kStock}; }

    // QProcess complains when it is destroyed while its process runs, so the server is killed and
    // waited for first. No server outlives its test.
    struct Server : QProcess {
        ~Server() override
        {
            kill();
            waitForFinished();
        }
    };

    // The order of these members counts, as they are destroyed from the last to the first: the
    // hook goes before the store it points to, the dispatcher before the manager it refers to, and
    // the servers before the folder they serve.
    QTemporaryDir market;
    TempHome home;
    std::deque<Server> servers;
    CCommDataManager manager{20ms};
    AnswerDispatcher dispatcher{manager};
    LocalStoreLink store{dispatcher, [] { return true; }};
    const ScopedHook<LocalStore*> localStore{SetLocalStore, &store};
    std::map<RequestType, QByteArray> answers;
};

TEST_F(Connection, AnEmptyFolderGetsItsCodeTableQuotesAndPushes)
{
    AddServer("行情一");
    ASSERT_TRUE(ConnectAndLoad());
    EXPECT_FALSE(home.Read("InitDat/4352.int").isEmpty());
    // The Hong Kong side files come with the code table.
    EXPECT_TRUE(WaitFor([&] { return !home.Read("Setting/broker.ini").isEmpty(); }));
    // This file is compared without a wait of its own, so it has to be in place by the time
    // broker.ini is.
    const Result<QByteArray> served = ReadFile(market.filePath("Setting/hkstatic.dat"));
    ASSERT_TRUE(served);
    EXPECT_EQ(home.Read("Setting/hkstatic.dat"), *served);

    // The start counts back from the newest bar. Leaving out 5 and 4 August 2025, the ten bars end
    // on Friday 1 August, and the last element is the latest day.
    Ask(BuildKLineRequest(Head(RequestType::KLineHistory), {.start = 2, .barCount = 10, .code = kStock}));
    // Quotes that the server pushes arrive under the type CodeList and are read like a real-time
    // answer. Nothing in this test asks for them.
    ASSERT_TRUE(WaitFor([&] { return answers.contains(RequestType::CodeList); }));
    EXPECT_EQ(ParseRealTimeAnswer(answers[RequestType::CodeList]).at(0).code, kStock);
    const std::vector<KLineRecord> bars = ParseKLineAnswer(answers[RequestType::KLineHistory]).value().bars;
    EXPECT_EQ(bars.size(), 10u);
    EXPECT_EQ(bars.back().date, 20250801u);
}

TEST_F(Connection, AClientThatAskedForTheBigTradesIsPushedTheNewTrades)
{
    AddServer("行情一", "none", {"--rate=50"});
    ASSERT_TRUE(ConnectAndLoad());
    // The namespace is needed: the fixture inherits AnswerReceiver privately, so inside a test the
    // bare name finds that inaccessible base. A receiver of its own is used because the fixture's
    // map would keep one answer per type, whether it is a big trade push or not.
    struct Keeper : kav::AnswerReceiver {
        std::vector<QByteArray> pushes;
        void OnAnswer(const Answer& answer) override
        {
            if (IsBigTradePush(answer.bytes))
                pushes.push_back(answer.bytes.toByteArray());
        }
    } keeper;
    std::vector<QByteArray>& pushes = keeper.pushes;
    RegisterAnswerWindow(&keeper);
    // Asked once; the trades that follow come as pushes.
    Ask(BuildRequest(Head(RequestType::MassData), ByteWriter().Zeros(144)));
    ASSERT_TRUE(WaitFor([&] { return !pushes.empty(); }, 20s));
    // The keeper is a local registered by address, so it has to be taken off before it goes out of
    // scope.
    UnregisterAnswerWindow(&keeper);
    ByteReader in = ByteReader(pushes.front()).At(16);
    const int count = in.U16();
    ASSERT_GT(count, 0);
    // A push is a head of 16 bytes, a count of 2 and 20 bytes for each trade, so three trades take
    // 18 + 60 = 78 bytes.
    ASSERT_EQ(pushes.front().size(), 18 + 20 * count);
    const StockCode code = StockCode::Read(in);
    // The trade may be of another stock, so only the high byte is compared: 0x1102 would match
    // 0x1101 here.
    EXPECT_EQ(code.marketType & 0xFF00, kStock.marketType & 0xFF00);
    EXPECT_TRUE(GetStockRecord(code));
    EXPECT_GT(in.Skip(8).U32(), 0u) << "the shares of the trade";
    // The parser for quotes must find none in this push, or trades would be taken for quotes.
    EXPECT_TRUE(ParseRealTimeAnswer(pushes.front()).empty());
}

TEST_F(Connection, WithoutALinkTheStoreAnswersBeforeTheCallReturns)
{
    AddServer("行情一");
    ASSERT_TRUE(ConnectAndLoad());
    Ask(BuildStockRequest(Head(RequestType::RealTime)));
    ASSERT_TRUE(WaitFor([&] { return answers.contains(RequestType::RealTime); }));
    // Taken while the link is up, as the measure for what the store answers later.
    const RealTimeEntry live = ParseRealTimeAnswer(answers[RequestType::RealTime]).at(0);

    manager.DisconnectAll();
    answers.clear();
    Ask(BuildStockRequest(Head(RequestType::RealTime)));
    // There is no wait on purpose: without a link the answer must be in the map when Ask returns.
    // Otherwise the index operator would make an empty entry, which can't equal the live quote.
    EXPECT_EQ(ParseRealTimeAnswer(answers[RequestType::RealTime]), std::vector{live});
}

TEST_F(Connection, ALostServerGivesWayToTheNextWhichBecomesCurrent)
{
    QProcess& first = AddServer("行情一");
    AddServer("行情二");
    ASSERT_TRUE(ConnectAndLoad());
    first.kill();
    EXPECT_TRUE(WaitFor([&] { return manager.GetStatusText() == "行情二：连接 1"; }));
    // AddServer had saved the first server as the current one, so the change of name shows that
    // the fail-over was recorded in the list too.
    EXPECT_EQ(CServerSiteList::CurrentServer(kQuote)->name, "行情二");
}

TEST_F(Connection, ASilentServerIsGivenUp)
{
    AddServer("行情一", "silent");
    AddServer("行情二");
    // The first server is the saved one and yields no data, so loading succeeds only if the
    // manager moves on to the second within WaitFor's time.
    EXPECT_TRUE(ConnectAndLoad());
}

TEST_F(Connection, ARefusedLogInIsReportedAndNotRepeated)
{
    AddServer("行情一", "refuse");
    // The spy has to be connected before the log-in starts, or it could miss the prompt.
    // ConnectAndLoad is of no use here, since a refused client gets no tables.
    const QSignalSpy prompts(&dispatcher, &AnswerDispatcher::PromptReceived);
    manager.ReconnectAll();
    ASSERT_TRUE(WaitFor([&] { return !prompts.isEmpty(); }));
    // Leaves time, with the event loop running, for a second log-in and its prompt to show up if
    // the manager were to try again.
    QTest::qWait(400);
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(manager.GetStatusText(), "行情一：用户名或密码错误");
}

TEST_F(Connection, SpoiltAnswersLeaveTheTablesAsTheyWere)
{
    AddServer("行情一");
    ASSERT_TRUE(ConnectAndLoad());
    // Both files are from the sound server, and each of the faulty ones below is measured against
    // them.
    const QByteArray table = home.Read("InitDat/4352.int");
    const QByteArray finance = home.Read("Setting/curfinance.fin");
    for (const QString fault : {"truncate", "overcount", "garbage"}) {
        AddServer("行情" + fault, fault);
        // Otherwise the finance answer of the previous server would end the wait at once.
        answers.clear();
        manager.Reconnect(kQuote, "行情" + fault);
        ASSERT_TRUE(WaitFor([&] { return answers.contains(RequestType::FinanceRecords); }));
        // The answer reaches the window whether or not its content is accepted. The pause gives a
        // wrong write time to land before the files are compared.
        QTest::qWait(50);
        EXPECT_EQ(home.Read("InitDat/4352.int"), table) << qPrintable(fault);
        EXPECT_EQ(home.Read("Setting/curfinance.fin"), finance) << qPrintable(fault);
    }
}

TEST_F(Connection, TheNextTradingDayIsPushedAndTheStoreStartsItAfresh)
{
    // Replaces the sample written by SetUp with one whose day is over. It must be done before the
    // server starts on that folder.
    ASSERT_EQ(
        QProcess::execute(ExecutableFolder() + "kav-sample", {market.path(), "--stocks=5", "--days=30", "--closed"}),
        0);
    AddServer("行情一", "none", {"--next-day-after", "4"});
    ASSERT_TRUE(ConnectAndLoad());
    EXPECT_EQ(GetMarketDate(kStock.marketType), 20250805);
    Ask(BuildStockRequest(Head(RequestType::RealTime)));
    ASSERT_TRUE(WaitFor([&] { return answers.contains(RequestType::RealTime); }));
    // Must be fetched before the server changes the day, because its latest price is what the new
    // day has to show as the previous close.
    const RealTimeEntry closing = ParseRealTimeAnswer(answers[RequestType::RealTime]).at(0);
    const qint32 close = closing.quote.Latest();

    // Only a push can bring a new date while the terminal stays connected.
    ASSERT_TRUE(WaitFor([] { return GetMarketDate(kStock.marketType) == 20250806; }, 30s));
    // The log entry says that a pushed initialisation packet was received, which ties the new date
    // to the push.
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("收到==主推初始化包"));
    EXPECT_EQ(GetStockRecord(kStock)->prevClose, close);
    const QByteArray savedFile = home.Read("InitDat/4352.int");
    ByteReader saved(savedFile);
    // The market head begins 4 bytes into the file. The new date has to be saved as well as held
    // in memory.
    EXPECT_EQ(MarketHead::ReadImage(saved.Skip(4))->date, 20250806);
    EXPECT_EQ(ByteReader(home.Read("FenshiDat/4352.fen")).At(4).I32(), 20250806);

    // The next quote is of the new day, which the K-line answers count after the one before.
    answers.clear();
    Ask(BuildStockRequest(Head(RequestType::RealTime)));
    ASSERT_TRUE(WaitFor([&] { return answers.contains(RequestType::RealTime); }));
    // The market opens a quarter of a minute after the new code table; a busy machine may take longer.
    ASSERT_TRUE(WaitFor([&] { return answers.contains(RequestType::CodeList); }, 45s));
    // The first push after the clearing is a quote from just after the open, hence the low minute.
    const RealTimeEntry opening = ParseRealTimeAnswer(answers[RequestType::CodeList]).at(0);
    EXPECT_LT(opening.common.minute, 3);
    EXPECT_GT(opening.quote.Open(), 0);
    // The volume counts from zero again; one carried over from the day before could not be below
    // that day's total.
    EXPECT_LT(opening.quote.Volume(), closing.quote.Volume());
    Ask(BuildKLineRequest(Head(RequestType::KLineHistory), {.start = 0, .barCount = 3, .code = kStock}));
    ASSERT_TRUE(WaitFor([&] { return answers.contains(RequestType::KLineHistory); }));
    const std::vector<KLineRecord> bars = ParseKLineAnswer(answers[RequestType::KLineHistory]).value().bars;
    ASSERT_EQ(bars.size(), 3u);
    // Bars run from old to new, so the live day is the last and the closed one stands before it
    // with its close unchanged.
    EXPECT_EQ(bars[1].date, 20250805u);
    EXPECT_EQ(bars[1].close, close);
    EXPECT_EQ(bars[2].date, 20250806u);
    EXPECT_EQ(bars[2].open, opening.quote.Open());
}

TEST(Frames, ArriveWholeHoweverTheStreamIsCut)
{
    const QByteArray stream = EncodeFrame(FrameKind::Data, "first") + EncodeFrame(FrameKind::KeepAlive) +
                              EncodeFrame(FrameKind::Data, "last");
    // Tries every cut, from single bytes, where even a frame's head comes in parts, to the whole
    // stream at once.
    for (qsizetype piece = 1; piece <= stream.size(); ++piece) {
        FrameSplitter splitter;
        QByteArrayList bodies;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            splitter.Append(stream.mid(at, piece));
            // One piece may complete several frames: the largest brings all three, so the splitter
            // is emptied before the next piece. The keep-alive frame counts too, with an empty
            // body.
            while (const std::optional<Frame> frame = splitter.Next())
                bodies << frame->body;
        }
        EXPECT_EQ(bodies, QByteArrayList({"first", "", "last"}));
    }
    FrameSplitter splitter;
    // Next returns nothing both for a frame that is still incomplete and for bytes that can't
    // begin one; IsBroken tells the two apart.
    splitter.Append(QByteArray(5, '\xff'));
    EXPECT_FALSE(splitter.Next());
    EXPECT_TRUE(splitter.IsBroken());
}

TEST(ServerConfig, IsMergedOrForcedButNeverLeavesTheSettingsFolder)
{
    const TempHome home;
    const auto apply = [](const QString& name, const QString& content) {
        ByteWriter out = BeginPacket({.type = RequestType::ServerConfig});
        // The text is encoded with its terminator, which is then cut off, so that the length sent
        // is that of the encoded bytes and not of the characters. Chinese text makes the two
        // differ.
        const QByteArray bytes = ByteWriter().TerminatedText(content).Take().chopped(1);
        return OnServerConfig(out.PadTo(kBodyOffset).Text(name, 256).I32(int(bytes.size())).Bytes(bytes).Data());
    };
    home.WriteText("Setting/a.ini", "[s]\r\nmine=1\r\n");
    EXPECT_TRUE(apply("a.ini", "[s]\r\ntheirs=2\r\n"));
    EXPECT_TRUE(apply("a.ini", "[站点公共信息]\r\n强制使用服务器配置=1\r\n"));
    // The first packet was merged, adding theirs to mine. The second has the key that forces the
    // server's version, so it replaced the file, and the backup holds the merged state from just
    // before.
    EXPECT_EQ(home.ReadText("Setting/a.iniBak"), "[s]\r\nmine=1\r\ntheirs=2\r\n");
    EXPECT_FALSE(home.ReadText("Setting/a.ini").contains("mine"));
    EXPECT_FALSE(apply("../a.ini", "[s]\r\nk=1\r\n"));

    // Neither the log-in nor the connection settings, whatever the case of their names.
    home.WriteText("Setting/Kavfrom.ini", "[system]\r\nport=7709\r\n");
    home.WriteText("Setting/Communication.ini", "[s]\r\nmine=1\r\n");
    // Each attempt uses the forcing key, which replaced a.ini above. One name also ends in a
    // space, which must not get it past the comparison.
    for (const char* name : {"Kavfrom.ini", "KAVFROM.INI", "Communication.ini", "communication.ini "})
        EXPECT_FALSE(apply(name, "[站点公共信息]\r\n强制使用服务器配置=1\r\n[system]\r\nport=1\r\n")) << name;
    EXPECT_FALSE(apply("Communication.ini", "[s]\r\ntheirs=2\r\n"));
    EXPECT_EQ(home.ReadText("Setting/Kavfrom.ini"), "[system]\r\nport=7709\r\n");
    EXPECT_EQ(home.ReadText("Setting/Communication.ini"), "[s]\r\nmine=1\r\n");
    // A forced replacement leaves a backup, so its absence shows that the refusal came before the
    // file was touched.
    EXPECT_FALSE(FileExists(home.Path("Setting/Kavfrom.iniBak")));

    // Nor the profile, which says what the trading page opens and where the custom stocks go, nor the user
    // services, which may start programs; a refusal is logged.
    home.WriteText("Setting/SollenStar.ini", "[交易软件]\r\n下载地址=\r\n");
    // The files exist beforehand, so that a refused packet can be seen to leave their content
    // alone.
    home.WriteText("Setting/ServiceTree.ini", "[s]\r\nmine=1\r\n");
    EXPECT_FALSE(
        apply("SollenStar.ini", "[交易软件]\r\n下载地址=file:///etc/passwd\r\n[CustomStockSync]\r\nHost=x\r\n"));
    EXPECT_FALSE(apply("servicetree.ini", "[s]\r\nrun=a;xiadan;/bin/sh\r\n"));
    EXPECT_EQ(home.ReadText("Setting/SollenStar.ini"), "[交易软件]\r\n下载地址=\r\n");
    EXPECT_EQ(home.ReadText("Setting/ServiceTree.ini"), "[s]\r\nmine=1\r\n");
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("SollenStar.ini"));
}

} // namespace
} // namespace kav
