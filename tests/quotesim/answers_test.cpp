// The server's answers, read with the terminal's own readers, so that both sides agree on each layout.
#include "chart/kline/data/big_order_feed.h"
#include "chart/kline/kline_data_set.h"
#include "column/hongkong/data_tables.h"
#include "comm/answer.h"
#include "comm/connection/frames.h"
#include "comm/connection/server_sites.h"
#include "comm/containers.h"
#include "comm/dispatch/init_requests.h"
#include "comm/dispatch/server_files.h"
#include "comm/dispatch/special_answers.h"
#include "comm/info/info_tree.h"
#include "comm/info/string_table.h"
#include "comm/records/big_orders.h"
#include "comm/records/dde.h"
#include "comm/records/init_data.h"
#include "comm/records/kline.h"
#include "comm/records/quotes.h"
#include "comm/records/ticks.h"
#include "datastore/answers/local_answers.h"
#include "datastore/info/info_files.h"
#include "datastore/info/info_records.h"
#include "formula/language/evaluator.h"
#include "formula/language/host_tables.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/block_market.h"
#include "foundation/codes/code_table.h"
#include "foundation/codes/market_info.h"
#include "foundation/hongkong/brokers.h"
#include "foundation/hongkong/hk_static.h"
#include "foundation/system/block_convert.h"
#include "foundation/time/dates.h"
#include "grid/columns/column_id.h"
#include "grid/table/block_index.h"
#include "platform/http.h"
#include "platform/numbers.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tools/market/instruments.h"
#include "tools/market/sample_writer.h"
#include "tools/quotesim/answers.h"
#include "tools/quotesim/block_quotes.h"
#include "tools/quotesim/detail_answers.h"
#include "tools/quotesim/quote_server.h"
#include "tools/quotesim/research_service.h"
#include "tools/quotesim/theme_answers.h"
#include "uikit/library/compile_library.h"

#include <QTcpSocket>
#include <QTest>

#include <set>

#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

constexpr StockCode kShare{0x1101, "600000"};
constexpr StockCode kHongKongShare{0x2100, "00001"};
constexpr StockCode kHongKongWarrant{0x2400, "10001"};
constexpr StockCode kIndexFuture{0x4680, "IF2509"};
constexpr StockCode kBlockIndex{kMarketBlockIndex | 1, "BK0001"};
constexpr StockCode kIndexContract{0x4501, "IC2509"};

/// A terminal's side of one connection, spoken byte by byte.
class Client {
public:
    // The handler is connected before the socket starts to connect, so no bytes from the server
    // can be missed. It captures this, so a Client has to stay at the address where it was built.
    Client(quint16 port, ConnectionKind kind)
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] {
            m_frames.Append(m_socket.readAll());
            // One read can bring several frames, and readyRead need not fire again for bytes
            // already read, so the loop runs until the splitter has no further frame to give.
            while (const std::optional<Frame> frame = m_frames.Next())
                OnFrame(*frame);
        });
        // The result of FindKindInfo is dereferenced at once, so the kind has to be one that it
        // knows. The word is stored before connecting because OnFrame puts it into the log-in that
        // answers the server's challenge.
        m_typeWord = quint16(FindKindInfo(kind)->typeWord);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    // m_accepted is set by OnFrame and not reset, so this tells that the log-in succeeded at some
    // time. Whether the link still stands is asked of the socket, in Dropped.
    bool LoggedIn()
    {
        return WaitFor([this] { return m_accepted; });
    }
    bool Dropped()
    {
        return WaitFor([this] { return m_socket.state() == QAbstractSocket::UnconnectedState; });
    }
    void Send(const QByteArray& packet) { m_socket.write(EncodeFrame(FrameKind::Data, packet)); }
    // Joins the packets into one batch, so the server receives them as one packet. That differs
    // from sending them one after the other: lists of one type add up within a packet, while a
    // later packet's list replaces the earlier one.
    void Send(std::span<const QByteArray> packets) { Send(BuildBatch(packets)); }

    /// The first answer of that type that has come, waiting for it.
    std::optional<QByteArray> Take(RequestType type, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        // Searches anew at each call. OnFrame appends to m_answers while WaitFor waits, and a
        // growing vector invalidates its iterators, so an iterator kept from before the wait could
        // not be used after it.
        const auto found = [&] {
            return std::ranges::find(m_answers, quint16(type),
                                     [](const QByteArray& each) { return PacketTypeWord(each); });
        };
        if (!WaitFor([&] { return found() != m_answers.end(); }, timeout))
            return std::nullopt;
        // Copied before the erase, which destroys the element. Answers of other types stay queued,
        // so a test may take different types in whichever order it likes, while those of one type
        // come out in the order of their arrival.
        QByteArray answer = *found();
        m_answers.erase(found());
        return answer;
    }
    // Tests call this after Settle when they want to show that pushes have stopped: what the
    // server sent before it read the last request has then arrived and is thrown away, so only
    // something newer can still be found.
    void Clear() { m_answers.clear(); }
    /// Waits until the server has dealt with everything sent before: it answers a keep-alive in turn.
    bool Settle()
    {
        // The count from before the send is the yardstick, so Settle works again and again on one
        // client. Waiting for a fixed number of keep-alives would succeed too early from the
        // second call on.
        const int before = m_keepAlives;
        KeepAlive();
        return WaitFor([&] { return m_keepAlives > before; });
    }

private:
    void OnFrame(const Frame& frame)
    {
        // Logs in without help from the test: the challenge's body goes into the proof, and the
        // frame is written from inside the read handler. Nothing else has to be sent before the
        // server's acceptance, which is kept for the test that reads its contents.
        if (frame.kind == FrameKind::Challenge)
            m_socket.write(EncodeFrame(FrameKind::LogIn,
                                       LogInFrame{m_typeWord, "user", LogInFrame::Prove("word", frame.body)}.Build()));
        if (frame.kind == FrameKind::Accept) {
            m_accepted = true;
            m_acceptance = frame.body;
        }
        m_keepAlives += frame.kind == FrameKind::KeepAlive;
        if (frame.kind != FrameKind::Data)
            return;
        // Inflating comes before the look for a batch, since a batch may itself have come
        // compressed. Testing the type word of the frame's body alone would miss it and queue the
        // whole batch as one answer.
        const QByteArray packet = PacketTypeWord(frame.body) == quint16(RequestType::Compressed)
                                      ? InflateAnswer(frame.body).value_or(QByteArray())
                                      : frame.body;
        if (PacketTypeWord(packet) != quint16(RequestType::Batch))
            return m_answers.push_back(packet);
        // The entries are views into the packet, which goes out of scope here, so each is copied
        // into an array of its own. A batch that cannot be split adds no answers, and the test
        // then sees a Take that runs out of time.
        for (QByteArrayView entry : SplitBatch(packet).value_or(std::vector<QByteArrayView>()))
            m_answers.push_back(entry.toByteArray());
    }

    QTcpSocket m_socket;
    FrameSplitter m_frames;
    quint16 m_typeWord = 0;
    bool m_accepted = false;

public:
    QByteArray m_acceptance; ///< what the server said to the log-in
    int m_keepAlives = 0;
    void KeepAlive() { m_socket.write(EncodeFrame(FrameKind::KeepAlive)); }

private:
    std::vector<QByteArray> m_answers;
};

// The tests share one sample market, while the server and the clients belong to a single test. A
// server with a trading rate moves that market on and the change outlasts the test, so today's
// figures have to be compared with the market as it stands and not with the files first written.
class Answers : public testing::Test {
protected:
    // The order is fixed: the home has to exist before the sample files are written, and the
    // market is made from those files. If writing fails, the ASSERT returns before the market is
    // made and leaves its pointer null.
    static void SetUpTestSuite()
    {
        home = new TempHome;
        ASSERT_TRUE(WriteSampleMarket({.shareCount = 5, .dayCount = 80}));
        market = new LiveMarket;
    }
    // Undoes the set-up in reverse: first the market, then the code tables, and last the home with
    // its files. Deleting a market that was never made does nothing, as its pointer is null then.
    static void TearDownTestSuite()
    {
        delete market;
        DestroyAllMarketTables();
        delete home;
    }

    /// A server that does not trade unless asked to, so that its answers stand still.
    QuoteServer& Serve(int tradesPerSecond = 0, Fault fault = Fault::None)
    {
        // A second call in one test destroys the earlier server before the new one is built, so
        // the test has to connect anew afterwards. Port 0 lets the system choose a free port,
        // which Connect then reads from the server.
        server.emplace(*market, tradesPerSecond, fault);
        EXPECT_TRUE(server->Listen(0));
        return *server;
    }
    Client& Connect(ConnectionKind kind = ConnectionKind::Quote)
    {
        // Adding at the end of a deque does not move its elements, so references that a test holds
        // to earlier clients stay valid. A vector could not hold them, since a socket can be
        // neither copied nor moved.
        Client& client = clients.emplace_back(server->Port(), kind);
        EXPECT_TRUE(client.LoggedIn());
        return client;
    }
    static RequestHead Head(RequestType type, const StockCode& stock)
    {
        // Some tests look for these numbers in the answers: a stale server answers under 6, one
        // below the id of 7 given here.
        return {.type = type, .requestId = 7, .owner = 99, .stock = stock};
    }
    // Dereferences without a check, so the code has to be one that the market holds a day for.
    // BlockListOf asks the market itself instead, since a block's member may have no day.
    static const TradingDay& Today(const StockCode& code) { return *market->Today(code); }

    static inline TempHome* home = nullptr;
    static inline LiveMarket* market = nullptr;
    // Declared before the clients and so destroyed after them, since members go in reverse order.
    // The clients close their sockets while the server still exists.
    std::optional<QuoteServer> server;
    std::deque<Client> clients;
};

TEST_F(Answers, TheLogInAnswerSaysWhetherHongKongQuotesAreLate)
{
    std::set<int> markets;
    for (const int delay : {0, 2}) {
        // The delay is set before Connect because the client reads it from the acceptance of its
        // log-in. Each round starts a server of its own, so the second begins without anything
        // left from the first.
        Serve().SetHongKongDelay(delay);
        const std::optional<ConnectionAnswer> answer = ConnectionAnswer::Parse(Connect().m_acceptance);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->delay, delay);
        EXPECT_EQ(bool(answer->flags & ConnectionAnswer::kHongKongDelayed), delay > 0);
        // The markets that the connection serves stay as they were.
        markets.insert(answer->flags & ~ConnectionAnswer::kHongKongDelayed);
    }
    // A set keeps equal values once, so a size of 1 means that both acceptances carried the same
    // flags once the late flag was masked off.
    EXPECT_EQ(markets.size(), 1u);
}

TEST_F(Answers, TheCodeTableComesWithTheTimeAndTheHongKongFiles)
{
    Serve();
    Client& client = Connect();
    const KindInfo& kind = *FindKindInfo(ConnectionKind::Quote);
    client.Send(BuildInitRequests(kind, 3, 0, InitMode::FullReload));
    ASSERT_TRUE(client.Take(RequestType::CodeTable));
    // The account's two texts and its name, with too many days left for a reminder.
    const std::optional<QByteArray> account = client.Take(RequestType::Account);
    ASSERT_TRUE(account);
    // The payload starts at offset 16, behind the head. Its fields are 32 bytes of text, 20 bytes
    // of text and a number, 56 bytes in all, and AtEnd proves that nothing follows them.
    ByteReader in = ByteReader(*account).At(16);
    EXPECT_EQ(in.Text(32).split(',').size(), 2);
    EXPECT_EQ(in.Text(20), "user");
    EXPECT_GT(in.I32(), 30);
    EXPECT_TRUE(in.Ok() && in.AtEnd());
    const std::optional<QByteArray> time = client.Take(RequestType::ServerTime);
    ASSERT_TRUE(time);
    EXPECT_NEAR(ByteReader(*time).At(16).I32(), QDateTime::currentSecsSinceEpoch(), 60);

    std::map<QString, QByteArray> files;
    // The two files may come in either order, so they are gathered by path and compared
    // afterwards. If one file came twice, the map would hold a single entry and the size check
    // would fail.
    for (int taken = 0; taken < 2; ++taken) {
        const std::optional<QByteArray> file = client.Take(RequestType::FileUpdate);
        ASSERT_TRUE(file);
        const std::optional<InfoAnswer> answer = ParseInfoAnswer(*file);
        ASSERT_TRUE(answer);
        EXPECT_EQ(PacketTypeWord(*file), quint16(RequestType::FileUpdate));
        files[answer->request.path] = answer->data;
    }
    // The keep-alive's answer shows that the server is through with the requests, so the short
    // wait that follows is enough to show that there is no third file.
    ASSERT_TRUE(client.Settle());
    EXPECT_FALSE(client.Take(RequestType::FileUpdate, std::chrono::milliseconds(300)));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files["broker.ini"], home->Read("Setting/broker.ini"));
    EXPECT_EQ(files["hkstatic.dat"], home->Read("Setting/hkstatic.dat"));

    // The information service announces itself, and names its columns to the terminal that asks.
    ASSERT_TRUE(client.Take(RequestType::InfoServiceNotice));
    client.Send(PrepareInfoTreeDownload(55));
    const std::optional<QByteArray> list = client.Take(RequestType::InfoService);
    ASSERT_TRUE(list);
    // The number given to the request comes back at offset 4, which lets a terminal match the
    // answer to the one who asked. The table itself lies at 16, its length in four bytes ahead of
    // it.
    EXPECT_EQ(ByteReader(*list).At(4).U32(), 55u);
    ByteReader payload = ByteReader(*list).At(16);
    const StringTableAnswer table = CheckStringTableAnswer(payload.Bytes(payload.I32()));
    ASSERT_EQ(table.status, 0) << table.errorText.toStdString();
    EXPECT_EQ(ReadInfoServiceItems(table).size(), 3u);
    EXPECT_EQ(table.columns.value("vc_service_name").value(0), "个股研究");

    // The Hong Kong connection gets the time but not the files, nor the information service.
    Client& hongKong = Connect(ConnectionKind::HongKong);
    hongKong.Send(BuildInitRequests(*FindKindInfo(ConnectionKind::HongKong), 3, 0, InitMode::FullReload));
    // The time is awaited first, with the long timeout, as proof that this connection is being
    // answered at all. Only then do the two short waits for absent packets say something.
    EXPECT_TRUE(hongKong.Take(RequestType::ServerTime));
    EXPECT_FALSE(hongKong.Take(RequestType::FileUpdate, std::chrono::milliseconds(300)));
    EXPECT_FALSE(hongKong.Take(RequestType::InfoServiceNotice, std::chrono::milliseconds(100)));
}

TEST_F(Answers, TheInformationServicesColumnsLinkToTheirPagesOnTheWebSite)
{
    ResearchService site;
    ASSERT_TRUE(site.Listen());
    const QString address = QString("http://127.0.0.1:%1").arg(site.Port());
    SetInfoColumnSite(address);
    Serve();
    Client& client = Connect();
    client.Send(PrepareInfoTreeDownload(56));
    const std::optional<QByteArray> list = client.Take(RequestType::InfoService);
    // The site is a setting of the whole process. It is cleared as soon as the answer is here and
    // before the first ASSERT that could leave the test, so that no later test gets columns linked
    // to a site that is gone.
    SetInfoColumnSite({});
    ASSERT_TRUE(list);
    ByteReader payload = ByteReader(*list).At(16);
    const std::vector<InfoServiceItem> items =
        ReadInfoServiceItems(CheckStringTableAnswer(payload.Bytes(payload.I32())));
    ASSERT_EQ(items.size(), 3u);
    // Makes a plain call of the asynchronous HttpGet: the callback fills page and WaitFor waits
    // for it. A page that does not come in time is reported and turned into a Failure, so the
    // callers have one kind of result to test.
    const auto fetch = [&](const QString& url) {
        std::optional<Result<QByteArray>> page;
        HttpGet(QUrl(url), &site, [&](Result<QByteArray> got) { page = std::move(got); });
        EXPECT_TRUE(WaitFor([&] { return page.has_value(); }));
        return page.value_or(Result<QByteArray>(Failure{"no answer"}));
    };
    for (const InfoServiceItem& item : items) {
        EXPECT_EQ(item.link, address + "/rsch/column.html?no=" + item.number);
        // What the entry opens is its column's page.
        const Result<QByteArray> page = fetch(item.link);
        ASSERT_TRUE(page) << item.link.toStdString();
        EXPECT_TRUE(QString::fromUtf8(*page).contains("<title>" + item.name + "</title>")) << item.name.toStdString();
    }
    // The site has to refuse a column number it does not know. Without this check a site that gave
    // the same page for each number could be noticed by the titles only.
    EXPECT_FALSE(fetch(address + "/rsch/column.html?no=999"));
    // Without a site the columns link to nothing.
    client.Send(PrepareInfoTreeDownload(57));
    const std::optional<QByteArray> bare = client.Take(RequestType::InfoService);
    ASSERT_TRUE(bare);
    ByteReader bareLoad = ByteReader(*bare).At(16);
    EXPECT_EQ(ReadInfoServiceItems(CheckStringTableAnswer(bareLoad.Bytes(bareLoad.I32()))).at(0).link, "about:blank");
}

TEST_F(Answers, FilesAreHandedOutByNameAndNoneOther)
{
    Serve();
    Client& client = Connect();
    // A help file that the server's folder holds is handed out too; the sample market has none of its own.
    home->Write("Setting/help.chm", "ITSF help");
    // Pairs a requested path with whether it is served. Folder and letter case do not matter for a
    // served file, as Setting/BROKER.INI shows, but a name outside the permitted ones gets no
    // answer, whether it comes with a folder or without one.
    for (const auto& [path, served] : std::vector<std::pair<QString, bool>>{{"hkstatic.dat", true},
                                                                            {"Setting/BROKER.INI", true},
                                                                            {"help.chm", true},
                                                                            {"Communication.ini", false},
                                                                            {"../Setting/Kavfrom.ini", false},
                                                                            {"welcome.htm", false}}) {
        client.Send(LoadDownloadConfig(path, 5, true));
        ASSERT_TRUE(client.Settle());
        // A refusal sends nothing back, so it shows only as an empty Take. After Settle half a
        // second is enough, where the default would spend ten seconds on each refused name.
        const std::optional<QByteArray> answer = client.Take(RequestType::FileUpdate, std::chrono::milliseconds(500));
        EXPECT_EQ(answer.has_value(), served) << qPrintable(path);
        // The expected file is found by the last part of the path in lower case:
        // Setting/BROKER.INI is compared with Setting/broker.ini, the spelling under which the
        // sample market wrote it.
        if (answer)
            EXPECT_EQ(ParseInfoAnswer(*answer)->data, home->Read("Setting/" + FileNamePart(path).toLower()));
    }
    // The ticker's news are made up at the time asked, whatever the folder holds.
    home->Write("Setting/dynnews.ini", "[old]\r\na=1\r\nb=2\r\n");
    client.Send(LoadDownloadConfig("dynnews.ini", 5, true));
    ASSERT_TRUE(client.Settle());
    const std::optional<QByteArray> news = client.Take(RequestType::FileUpdate, std::chrono::milliseconds(500));
    ASSERT_TRUE(news.has_value());
    const QString text = FromGbk(ParseInfoAnswer(*news)->data);
    // The file written above starts with another section, so an answer that opens with [1] cannot
    // have been read from the folder.
    EXPECT_TRUE(text.startsWith("[1]\r\ntime=")) << qPrintable(text);
    EXPECT_EQ(text.count("text="), 3);
}

TEST_F(Answers, TheSystemBlocksAreTheSampleBlocks)
{
    Serve();
    Client& client = Connect();
    // The number in the body is the day of the archive that the terminal already has. With 0 it
    // has none, so the archive is sent whatever the market day is.
    client.Send(BuildRequest(Head(RequestType::SystemBlocks, {}), ByteWriter().I32(0)));
    ASSERT_TRUE(InstallSystemBlockFile(client.Take(RequestType::SystemBlocks).value()));
    // The received archive is unpacked into a folder of its own. ReadBlockCodes without a folder
    // reads the sample's blocks, so writing over those would compare the blocks with themselves.
    const QTemporaryDir blocks;
    BlockConversion conversion = SystemBlockConversion();
    conversion.targetFolder = blocks.path();
    ASSERT_TRUE(ConvertSystemBlocks(conversion));
    for (const QString block : kBlockTrades) {
        // Checked before the comparison, because two empty lists are equal: blocks missing on both
        // sides would otherwise pass.
        EXPECT_FALSE(ReadBlockCodes(block).empty());
        EXPECT_EQ(ReadBlockCodes(block, blocks.path() + '/'), ReadBlockCodes(block)) << qPrintable(block);
    }

    // A terminal that took the archive of this market day gets none again; one of an earlier day gets it.
    const qint32 today = GetMarketDate(kMarketShanghai);
    // A market day of 0 would be the same request as the first one in this test, and the row that
    // expects no archive would then contradict it.
    ASSERT_GT(today, 0);
    for (const auto& [known, sent] : std::vector<std::pair<qint32, bool>>{{today, false}, {today - 1, true}}) {
        client.Send(BuildRequest(Head(RequestType::SystemBlocks, {}), ByteWriter().I32(known)));
        ASSERT_TRUE(client.Settle());
        EXPECT_EQ(client.Take(RequestType::SystemBlocks, std::chrono::milliseconds(300)).has_value(), sent) << known;
    }
}

TEST_F(Answers, TheThemesAreFoundAtClockTimes)
{
    ByteWriter request;
    request.U16(0x0F02).PadTo(24).U16(769).PadTo(36);
    // Builds the answer directly, without a server or a connection. The count lies at offset 22,
    // and the records follow from 24, 112 bytes apart, each opening with its time.
    const QByteArray answer = BuildThemeAnswer(*market, Head(RequestType(0x0F02), {}), request.Data());
    ByteReader in(answer);
    const int count = in.At(22).U16();
    ASSERT_GT(count, 3);
    for (int i = 0; i < count; ++i) {
        const std::int32_t time = in.At(24 + i * 112).I32();
        // Times are numbers of the form HHMMSS, so 93000 is half past nine, and time / 100 % 100
        // gives the minutes. A time got by plain addition, such as 96500, gives 65 here and fails.
        EXPECT_LT(time / 100 % 100, 60) << time;
        EXPECT_GE(time, 93000) << time;
    }
}

TEST_F(Answers, TheHongKongSideFilesReadBack)
{
    CHKStaticTable table;
    ASSERT_TRUE(table.Open(home->Path("Setting/hkstatic.dat")));
    EXPECT_EQ(table.GetStockCount(), 3);
    const HKStaticRecord share = table.ReadRecord(kHongKongShare).value();
    const HKStaticRecord warrant = table.ReadRecord(kHongKongWarrant).value();
    // The records link shares and warrants both ways: the share lists the sample's warrant as its
    // only call warrant, and the warrant has two related shares. The warrant's code in the file
    // thus has to equal the code of the market exactly.
    EXPECT_EQ(share.callWarrants, std::vector{kHongKongWarrant});
    EXPECT_EQ(warrant.relatedShares.size(), 2u);
    EXPECT_GT(warrant.strikePrice, 0);
    EXPECT_GT(share.lotSize, 1);
    EXPECT_TRUE(share.description.contains(GetStockRecord(kHongKongShare)->name));

    BrokerTable brokers;
    // A file that cannot be loaded counts as 0 brokers and fails here, before the loop below could
    // pass by having nothing to go through.
    ASSERT_GE(brokers.Load(home->Path("Setting/broker.ini")).value_or(0), 5);
    for (const BrokerRecord& broker : brokers.Brokers()) {
        EXPECT_FALSE(broker.chineseName.isEmpty());
        // Compares addresses, so the lookup has to return the very record in the table. It also
        // fails when two brokers have the same first seat, since one lookup can lead to one of
        // them only.
        EXPECT_EQ(brokers.Find(broker.seats.front()), &broker);
    }
}

TEST_F(Answers, EmptySlotsAndListsAndKeepAlivesAreTakenInStride)
{
    Serve(2000);
    Client& client = Connect();
    client.KeepAlive();
    EXPECT_TRUE(WaitFor([&] { return client.m_keepAlives == 1; }));

    // A grid's first slot stays empty.
    const StockCode listed[] = {StockCode(), kShare, StockCode(), {0x1201, "000001"}};
    client.Send(BuildStockRequest(Head(RequestType::RealTime, kShare), listed));
    // Four codes were sent and two of them are empty, so two quotes come back. The second quote is
    // that of listed[3]: empty slots are skipped and the order of the others is kept.
    const std::vector<RealTimeEntry> quotes = ParseRealTimeAnswer(client.Take(RequestType::RealTime).value());
    ASSERT_EQ(quotes.size(), 2u);
    EXPECT_EQ(quotes[1].code, listed[3]);

    // The one code taken from the list is kShare, at index 1. This registers it, so that the empty
    // list sent next has something to replace.
    client.Send(BuildStockRequest(Head(RequestType::CodeList, kShare), std::span(listed).subspan(1, 1)));
    EXPECT_TRUE(client.Take(RequestType::CodeList));
    client.Send(BuildStockRequest(Head(RequestType::CodeList, kShare), {}));
    ASSERT_TRUE(client.Settle());
    // The server trades fast here, so pushes for the old list may still have been under way. By
    // now they have arrived, and with them gone the following Take can find only a push made after
    // the empty list was read.
    client.Clear();
    EXPECT_FALSE(client.Take(RequestType::CodeList, std::chrono::milliseconds(500)));
    // An empty real-time request is answered all the same, with no entries. A terminal that waits
    // for the answer is not left waiting.
    client.Send(BuildStockRequest(Head(RequestType::RealTime, {}), {}));
    EXPECT_TRUE(ParseRealTimeAnswer(client.Take(RequestType::RealTime).value()).empty());
    EXPECT_TRUE(client.LoggedIn());
}

TEST_F(Answers, TheServerAndTheLocalStoreHoldTheSameBars)
{
    Serve();
    Client& client = Connect();
    const RequestHead head = Head(RequestType::KLineHistory, kShare);
    // Asks for 1000 bars where the market has 80 days, so the whole history comes and no padding
    // is added for the bars that do not exist. The local store gets the same request below.
    client.Send(BuildKLineRequest(head, {.barCount = 1000, .code = kShare}));
    const std::vector<KLineRecord> served = ParseKLineAnswer(client.Take(RequestType::KLineHistory).value())->bars;
    const std::optional<KLineAnswer> local =
        ParseKLineAnswer(AnswerLocalRequest(BuildKLineRequest(head, {.barCount = 1000, .code = kShare})));
    ASSERT_TRUE(local);
    const std::vector<KLineRecord>& stored = local->bars;
    ASSERT_EQ(served.size(), 80u);
    ASSERT_EQ(stored.size(), 80u);
    // Today's bar goes on trading in the server, which other tests have let trade.
    EXPECT_EQ(std::vector(served.begin(), served.end() - 1), std::vector(stored.begin(), stored.end() - 1));
    // The last bar is compared by its date only, since its prices and volume may have moved on in
    // the shared market while the stored file stayed as written.
    EXPECT_EQ(served.back().date, stored.back().date);

    // Older history comes in pieces that join up.
    client.Send(BuildKLineRequest(head, {.start = 30, .barCount = 20, .code = kShare}));
    const std::vector<KLineRecord> older = ParseKLineAnswer(client.Take(RequestType::KLineHistory).value())->bars;
    // The start counts bars back from the newest one. Of 80 bars, skipping 30 and taking 20 leaves
    // the indices 30 to 49, which is from end - 50 up to, but not including, end - 30.
    EXPECT_EQ(older, std::vector(served.end() - 50, served.end() - 30));
}

TEST_F(Answers, ADroppingServerClosesTheLinkAfterTheCodeTable)
{
    Serve(0, Fault::Drop);
    Client& client = Connect();
    client.Send(BuildInitRequests(*FindKindInfo(ConnectionKind::Quote), 3, 0, InitMode::FullReload));
    // The code table still comes, so the log-in and the first requests are known to have worked
    // before the link goes. The loss is then the fault that was asked for and not a connection
    // that never stood.
    EXPECT_TRUE(client.Take(RequestType::CodeTable));
    client.Send(BuildStockRequest(Head(RequestType::RealTime, kShare)));
    EXPECT_TRUE(client.Dropped());
}

TEST_F(Answers, AStaleServerAnswersUnderAnOlderId)
{
    Serve(0, Fault::Stale);
    Client& client = Connect();
    client.Send(BuildStockRequest(Head(RequestType::RealTime, kShare)));
    const QByteArray answer = client.Take(RequestType::RealTime).value();
    // The request went out under 7 and the answer says 6, while its type and its contents are
    // right. Only a terminal that compares the ids can tell that it is not the answer to its
    // request.
    EXPECT_EQ(Answer(answer).head.requestId, 6);
    EXPECT_EQ(ParseRealTimeAnswer(answer).at(0).code, kShare);
}

TEST_F(Answers, TheFiguresOfAStockAgreeWithItsDays)
{
    Serve();
    Client& client = Connect();
    const TradingDay& day = Today(kShare);
    // These bars are the yardstick for the averages and ranges below. They are read while the
    // server does not trade, so the last bar agrees with the figures that the server works out.
    const std::vector<KLineRecord> bars = market->Bars(kShare, BarKind::Day);
    client.Send(BuildStockRequest(Head(RequestType::DetailValues, kShare)));
    client.Send(BuildStockRequest(Head(RequestType::StockTableData, kShare)));

    const ChartValueRecord values = ParseChartValues(client.Take(RequestType::DetailValues).value()).value();
    EXPECT_EQ(values.latest, day.DayBar().close);
    // The day bar counts its volume in lots and the chart value counts shares, so the lot size
    // converts one into the other: with lots of 100, a bar's volume of 250 has to come as 25000.
    EXPECT_EQ(values.volume, day.DayBar().volume * quint32(GetLotSizeOfStock(kShare)));
    EXPECT_EQ(values.tradeCount, day.Ticks().size());
    double sum = 0;
    for (const KLineRecord& bar : std::span(bars).last(10))
        sum += bar.close;
    // The average is of the last ten closes, today's among them. The server sends a whole number,
    // so a difference of up to 1 is left for rounding.
    EXPECT_NEAR(values.average10, sum / 10, 1);
    // The sample has 80 days, which all lie within a year, so the year's high is the highest of
    // all bars. The month covers part of those days, hence its range cannot reach beyond the
    // year's.
    EXPECT_EQ(values.yearHigh, std::ranges::max(bars, {}, &KLineRecord::high).high);
    EXPECT_LE(values.monthHigh, values.yearHigh);
    EXPECT_GE(values.monthLow, values.yearLow);

    // The price statistics of the tab show the same seven prices.
    const QByteArray stats = client.Take(RequestType::StockTableData).value();
    ByteReader in = ByteReader(stats).At(28);
    EXPECT_EQ(in.I32(), GetStockRecord(kShare)->prevClose);
    // The seven prices lie from 52 to 80, four bytes each, in the order of the list below. Ok at
    // the end then shows that the packet is long enough to hold them all.
    in.Seek(52);
    for (const qint32 price : {values.average10, values.average20, values.average50, values.monthHigh, values.monthLow,
                               values.yearHigh, values.yearLow})
        EXPECT_EQ(in.I32(), price);
    EXPECT_TRUE(in.Ok());
}

TEST_F(Answers, HongKongStaticDataFitsTheTables)
{
    Serve();
    Client& client = Connect(ConnectionKind::HongKong);
    for (const StockCode& code : {kHongKongShare, kHongKongWarrant}) {
        client.Send(BuildStockRequest(Head(RequestType::HKStaticData, code)));
        const HKStaticDataAnswer data =
            HKStaticDataAnswer::Parse(client.Take(RequestType::HKStaticData).value()).value();
        EXPECT_EQ(data.reference, GetStockRecord(code)->prevClose);
        EXPECT_EQ(data.trades, int(Today(code).Ticks().size()));
        const auto [average10, average20, average50, monthHigh, monthLow, yearHigh, yearLow] = data.prices;
        // The last ten days lie within the month and the month within the year, so the ranges
        // nest, and an average of closes cannot leave the range of the days it is taken from.
        // Swapped fields would break the chain.
        EXPECT_TRUE(yearLow <= monthLow && monthLow <= average10 && average10 <= monthHigh && monthHigh <= yearHigh);
        EXPECT_GT(data.volatility, 0);
        EXPECT_GT(data.yieldOrHolding, 0);
    }
}

TEST_F(Answers, ABrokerSeatIsFoundInTheQueuesWhereItStands)
{
    Serve();
    Client& client = Connect(ConnectionKind::HongKong);
    BrokerTable brokers;
    ASSERT_TRUE(brokers.Load(home->Path("Setting/broker.ini")));
    const QStringList seats = brokers.Brokers().front().seats;
    ByteWriter request;
    // Written field by field: the numbers up to U64 fill the head's 16 bytes, then come the count
    // of seats and two bytes of zero. The seats follow as four bytes of text each, without
    // separators.
    request.U16(quint16(RequestType::BrokerSeats)).U8(7).U8(0).U32(99).U64(0).U16(quint16(seats.size())).U16(0);
    for (const QString& seat : seats)
        request.FullText(seat, 4);
    client.Send(request.Take());
    const QByteArray answer = client.Take(RequestType::BrokerSeats).value();
    ByteReader in = ByteReader(answer).At(16);
    ASSERT_EQ(in.I32(), seats.size());
    int entries = 0;
    for (const QString& seat : seats) {
        EXPECT_EQ(in.Text(4), seat);
        const qint32 count = in.I32();
        // Gives each 12-byte entry a reader of its own, so an entry need not be read to its end.
        // The outer reader stands behind all entries afterwards, ready for the next seat.
        for (ByteReader entry : in.Records(count, 12)) {
            const StockCode code = StockCode::Read(entry);
            EXPECT_TRUE(IsHongKong(code.marketType));
            entry.Skip(1);
            EXPECT_GE(entry.I8(), 1); // the best level
            EXPECT_GE(entry.I8(), 1); // times in the queue
            ++entries;
        }
    }
    EXPECT_TRUE(in.Ok() && in.AtEnd());
    // A seat may stand in no queue, so a count of 0 is allowed for each one. Without this line a
    // server that found none of them would pass, as the checks in the inner loop would not run.
    EXPECT_GT(entries, 0);
}

TEST_F(Answers, AHongKongQueueCountsItsOrders)
{
    Serve();
    Client& client = Connect(ConnectionKind::HongKong);
    client.Send(BuildStockRequest(Head(RequestType::RealTime, kHongKongShare)));
    const auto quote = ParseRealTimeAnswer(client.Take(RequestType::RealTime).value()).at(0).quote.As<HKQuoteRecord>();
    for (int level = 0; level < kBookDepth; ++level) {
        for (const auto& [volume, orders] : {std::pair(quote.bidVolumes[level], quote.bidOrderCounts[level]),
                                             std::pair(quote.askVolumes[level], quote.askOrderCounts[level])}) {
            // Volume and orders have to be there together or be missing together. As an order is
            // for one unit at least, the number of orders cannot exceed the volume either.
            EXPECT_EQ(orders > 0, volume > 0) << "level " << level;
            EXPECT_LE(orders, volume);
        }
    }
}

TEST_F(Answers, TheBooksOfTheDayFollowTheMarket)
{
    Serve();
    Client& client = Connect();
    const auto ask = [&](RequestType type, const StockCode& code, int take) {
        // As the small order-book grid asks: the stock, then how many trades it has room for.
        QByteArray request = BuildDayDetailRequest(Head(type, code), {.code = code, .window = {0, take}});
        client.Send(request);
        // Some of the requests below get no answer. Settling first makes half a second enough to
        // tell that, and shows that the connection outlives a refused request.
        EXPECT_TRUE(client.Settle());
        return client.Take(type, std::chrono::milliseconds(500));
    };
    const QByteArray hongKong = ask(RequestType::HKOrders, kHongKongShare, 5).value();
    ByteReader in = ByteReader(hongKong).At(24);
    // The count lies at 24 and the records of 84 bytes start at 28. Five of them make 28 + 5 * 84
    // = 448 bytes, and the newest is the last one, at 28 + 4 * 84 = 364.
    ASSERT_EQ(in.I16(), 5);
    ASSERT_EQ(hongKong.size(), 28 + 5 * 84);
    const HisOrderRecord last = Today(kHongKongShare).OrderBooks().back();
    in.Seek(28 + 4 * 84);
    EXPECT_EQ(in.I16(), last.minute);
    in.Skip(2);
    EXPECT_EQ(in.U32(), last.volume);
    EXPECT_EQ(in.I32(), last.price);
    EXPECT_EQ(in.Skip(4).I32(), last.bids[0].price);
    EXPECT_EQ(in.I32(), last.asks[0].price);
    EXPECT_EQ(in.U32(), last.bids[0].volume);

    // A window of 0 trades sets no limit: the answer holds one record of 58 bytes for each trade
    // of the day.
    const QByteArray futures = ask(RequestType::FuturesOrders, kIndexFuture, 0).value();
    const std::vector<TickRecord> ticks = Today(kIndexFuture).Ticks();
    in = ByteReader(futures).At(24);
    ASSERT_EQ(in.I16(), qint16(ticks.size()));
    ASSERT_EQ(futures.size(), 28 + qsizetype(ticks.size()) * 58);
    in.Seek(28 + (qsizetype(ticks.size()) - 1) * 58);
    EXPECT_EQ(in.I16(), ticks.back().minute);
    EXPECT_EQ(in.U32(), ticks.back().volume);
    EXPECT_EQ(in.I32(), ticks.back().price);
    EXPECT_EQ(in.Skip(8).I32(), qint32(ticks.back().countOrInterest));
    EXPECT_EQ(in.I32(), ticks.back().bid);

    // Each kind of book belongs to its own market.
    EXPECT_FALSE(ask(RequestType::HKOrders, kShare, 5));
    EXPECT_FALSE(ask(RequestType::FuturesOrders, kHongKongShare, 5));
}

TEST_F(Answers, AnOpenFundIsQuotedByItsNetValue)
{
    constexpr StockCode kFund{kMarketOpenFund, "F00001"};
    Serve();
    Client& client = Connect(ConnectionKind::Futures);
    client.Send(BuildStockRequest(Head(RequestType::RealTime, kFund)));
    const RealTimeEntry entry = ParseRealTimeAnswer(client.Take(RequestType::RealTime).value()).at(0);
    const auto fund = entry.quote.As<OpenFundQuoteRecord>();
    const int prevClose = GetStockRecord(kFund)->prevClose;
    EXPECT_EQ(fund.netValue, Today(kFund).DayBar().close);
    EXPECT_EQ(fund.change, fund.netValue - prevClose);
    // The percentage is sent multiplied by the price unit. With a unit of 1000, a rise of 1
    // percent comes as 1000, and the margin of 1 is for rounding.
    EXPECT_NEAR(fund.changePercent, 100.0 * GetPriceUnit(kFund) * fund.change / prevClose, 1);
    EXPECT_GT(fund.accumulatedValue, fund.netValue);
    // Only the day is compared. The stamp is turned into local time first, so its date is the one
    // that the terminal would show.
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(fund.timeStamp).date(), ToQDate(GetMarketDate(kMarketOpenFund)));
}

TEST_F(Answers, AListedFundHasItsNetValueAndABondItsInterest)
{
    constexpr StockCode kListedFund{0x1104, "510050"};
    constexpr StockCode kBond{0x1203, "101213"};
    Serve();
    Client& client = Connect(ConnectionKind::Quote);
    const auto quote = [&](const StockCode& code) {
        client.Send(BuildStockRequest(Head(RequestType::RealTime, code)));
        return ParseRealTimeAnswer(client.Take(RequestType::RealTime).value()).at(0);
    };
    const RealTimeEntry fund = quote(kListedFund);
    // Here the net value counts ten-thousandths, so 12345 means 1.2345, while the bar's price
    // counts in the fund's price unit. Both are made plain numbers before they are compared, and 3
    // percent is left for a price that differs from the net value.
    const double value = fund.quote.As<StockQuoteRecord>().valueOrInterest / 10'000.0;
    EXPECT_NEAR(value, 1.0 * Today(kListedFund).DayBar().close / GetPriceUnit(kListedFund), 0.03 * value);
    const RealTimeEntry bond = quote(kBond);
    EXPECT_GT(bond.quote.As<StockQuoteRecord>().valueOrInterest, 0);

    // A bond's average price, read as the quote table reads it (amount over the volume in hundreds of lots of ten,
    // times ten), lies within the day: Shanghai sends its lot of ten, Shenzhen's lot of ten is the terminal's own.
    for (const auto& [code, lot] : {std::pair{StockCode{0x1103, "010107"}, 10}, {kBond, 1}}) {
        const auto record = quote(code).quote.As<StockQuoteRecord>();
        // A lot of 0 is taken as 1, so a bond whose lot is not filled in reads the same as one
        // that says 1.
        EXPECT_EQ(std::max(record.lot, 1), lot);
        ASSERT_GT(record.volume, 0u);
        constexpr int kDisplayLot = 10;
        // The factors cancel out to amount * unit / volume. An amount of 1050 for a volume of 10
        // at a unit of 1000 gives 10 * 1050 * 1000 / (10 * 10) = 105000, which is a price of 105.
        // A volume of 0 has been ruled out above.
        const double average = 10.0 * record.amount * GetPriceUnit(code) / (record.volume * 100.0 / kDisplayLot);
        EXPECT_GE(average, record.low) << code.GetTrimmedCode().toStdString();
        EXPECT_LE(average, record.high) << code.GetTrimmedCode().toStdString();
    }
}

TEST_F(Answers, AFundsMinuteLinesFollowItsDay)
{
    const StockCode share =
        *std::ranges::find_if(market->Codes(), [](const StockCode& code) { return IsDomesticShare(code.marketType); });
    // Copied before the server starts. It does not trade, so the lines in its answer can be
    // compared with this copy value by value.
    const std::vector<MinuteItem> minutes = Today(share).Minutes();
    Serve();
    Client& client = Connect();
    for (const RequestType type : {RequestType::TrendItems, RequestType::FundTrendItems}) {
        ByteWriter body;
        share.Write(body);
        // Five ids are asked for: 0, 26, 2, 99 and 26 again. The answer leaves out 99 and the
        // second 26, so three lines remain, and a terminal must go by the ids in the answer and
        // not by the places in its request.
        body.U16(5).U16(0).U16(26).U16(2).U16(99).U16(26);
        client.Send(BuildRequest(Head(type, share), body));
        const QByteArray answer = client.Take(type).value();
        ByteReader in = ByteReader(answer).At(16);
        ASSERT_EQ(in.U16(), 3) << "an unknown and a repeated id are left out";
        ASSERT_EQ(in.U16(), minutes.size());
        std::map<quint16, std::vector<qint32>> lines;
        for (int item = 0; item < 3; ++item) {
            // Each line carries its own id ahead of its values, so the lines are kept by id. Two
            // lines of one id would run together here, and the size check below would then find
            // fewer than three.
            std::vector<qint32>& values = lines[in.U16()];
            in.Skip(2);
            for (std::size_t at = 0; at < minutes.size(); ++at)
                values.push_back(in.I32());
        }
        EXPECT_TRUE(in.Ok() && in.AtEnd());
        ASSERT_EQ(lines.size(), 3u);
        for (std::size_t at = 0; at < minutes.size(); ++at) {
            EXPECT_EQ(lines[0][at], minutes[at].price);
            EXPECT_EQ(lines[2][at], minutes[at].price - 1) << "the first bid lies a tick below";
            EXPECT_NEAR(lines[26][at], minutes[at].price, 0.05 * minutes[at].price) << "the IOPV stays near";
        }
    }
}

TEST_F(Answers, TheInformationOfAStockAndTheStocksWithReports)
{
    const StockCode share =
        *std::ranges::find_if(market->Codes(), [](const StockCode& code) { return IsDomesticShare(code.marketType); });
    Serve();
    Client& client = Connect();
    // The same request body serves for several answers, and the key format of its provider decides
    // which one comes: the news of today, those after the close, the company's sections or the
    // stocks with reports.
    const auto ask = [&](RequestType type, const QString& keyFormat) {
        InfoRequest body{.provider = {.keyFormat = keyFormat}, .path = "shase/x.idx"};
        ByteWriter out;
        share.Write(out.U16(quint16(type)).U8(7).U8(4).U32(99));
        // The length in front of the body counts units of eight bytes, hence the division of its
        // size.
        body.Write(out.U32(InfoRequest::kSize / 8));
        client.Send(out.Take());
        return ParseInfoAnswer(client.Take(type).value()).value();
    };
    const InfoAnswer intraday = ask(RequestType::InfoIndex, "%s分时资讯路径");
    EXPECT_EQ(intraday.request.path, "shase/x.idx");
    const std::vector<InfoTitleRecord> titles = GetInfoIndexRecords(intraday.data);
    // The count is asserted first, so that an empty index cannot pass by leaving the following
    // loop without a title to check.
    ASSERT_EQ(titles.size(), 3u);
    const std::uint32_t today = market->Bars(share, BarKind::Day).back().date;
    for (const InfoTitleRecord& title : titles) {
        EXPECT_EQ(title.date, qint32(today)) << "the intraday news are of today";
        EXPECT_FALSE(title.title.isEmpty());
    }
    for (const InfoTitleRecord& title : GetInfoIndexRecords(ask(RequestType::InfoIndex, "%s盘后资讯路径").data))
        EXPECT_LE(title.date, qint32(today));

    // The company information: its sections, and the text of each under the file name of its item.
    const std::vector<InfoTitleRecord> sections =
        GetInfoIndexRecords(ask(RequestType::InfoIndex, "%sF10资讯路径").data);
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections.front().title, "公司概况");
    const auto text = [&](RequestType type, const QString& keyFormat, const QString& path) {
        InfoRequest body{.provider = {.keyFormat = keyFormat}, .title = "公司概况", .path = path};
        ByteWriter out;
        share.Write(out.U16(quint16(type)).U8(8).U8(4).U32(99));
        body.Write(out.U32(InfoRequest::kSize / 8));
        client.Send(out.Take());
        return FromGbk(ParseInfoAnswer(client.Take(type).value()).value().data);
    };
    // The path is made from the file name that the index gave, as a terminal does it. The index
    // and the texts thus have to agree on their names, or nothing would open.
    const QString profile = text(RequestType::InfoText, "%sF10资讯路径", "shase/f10/" + sections[0].fileName);
    EXPECT_TRUE(profile.startsWith("【公司概况】")) << profile.toStdString();
    EXPECT_TRUE(profile.contains(share.GetTrimmedCode()));
    EXPECT_TRUE(text(RequestType::InfoUserFile, "shase/note.txt", "shase/note.txt").contains("note.txt"));
    // The text of a commentary item that the server pushed, asked for by its title; it belongs to no stock.
    InfoRequest commentary{.provider = {.keyFormat = "%sF10资讯路径", .section = "实时解盘", .key = "盘中直播"},
                           .title = CommentaryTitle(3),
                           .path = "20261229100000.cnt"};
    // The stock in the head is the empty code, so the server has nothing but the request's body to
    // find the text by. The number 3 in the title leads to the same text that CommentaryText makes
    // for 3.
    ByteWriter out;
    StockCode().Write(out.U16(quint16(RequestType::InfoText)).U8(8).U8(4).U32(99));
    commentary.Write(out.U32(InfoRequest::kSize / 8));
    client.Send(out.Take());
    EXPECT_EQ(FromGbk(ParseInfoAnswer(client.Take(RequestType::InfoText).value()).value().data), CommentaryText(3));

    ASSERT_TRUE(LoadReportInfoSet(ask(RequestType::InfoPath, "%s报表资讯路径").data));
    // The sample's rule is that a code divisible by seven has a report: 600000 leaves 2 and has
    // none. A code with letters, such as IF2509, does not convert, toInt gives 0, and 0 % 7 is 0,
    // so it has to be in the set as well.
    for (const StockCode& code : market->Codes())
        EXPECT_EQ(IsInReportInfoSet(code.GetTrimmedCode()), code.GetTrimmedCode().toInt() % 7 == 0);
}

TEST_F(Answers, TheAnnualReportsSummaryLinksToItsAttachmentWhichTheServerSends)
{
    const StockCode share =
        *std::ranges::find_if(market->Codes(), [](const StockCode& code) { return IsDomesticShare(code.marketType); });
    Serve();
    Client& client = Connect();
    // Each request has the same path and differs by type and title only. The title alone therefore
    // decides whether the server adds the link to an attachment.
    const auto ask = [&](RequestType type, const QString& title) {
        InfoRequest body{.provider = {.keyFormat = "%s盘后资讯路径"}, .title = title, .path = "shase/news/n0.txt"};
        ByteWriter out;
        share.Write(out.U16(quint16(type)).U8(8).U8(4).U32(77));
        body.Write(out.U32(InfoRequest::kSize / 8));
        client.Send(out.Take());
        return ParseInfoAnswer(client.Take(type).value()).value();
    };
    EXPECT_TRUE(
        FromGbk(ask(RequestType::InfoText, "年度报告摘要").data).endsWith("附件：&QXINFOATTATCH&年度报告摘要&0"));
    EXPECT_FALSE(FromGbk(ask(RequestType::InfoText, "澄清公告").data).contains("QXINFOATTATCH"));
    // The attachment repeats the request, and the file follows it.
    const InfoAnswer attachment = ask(RequestType::InfoAttachment, "年度报告摘要");
    // The title and the path come back unchanged, which lets the terminal tell which attachment
    // has arrived when it has asked for several.
    EXPECT_EQ(attachment.request.title, "年度报告摘要");
    EXPECT_EQ(attachment.request.path, "shase/news/n0.txt");
    const QString file = FromGbk(attachment.data);
    EXPECT_TRUE(file.startsWith("【附件】年度报告摘要")) << file.toStdString();
    EXPECT_LT(attachment.data.size(), 1024);
}

TEST_F(Answers, ThePushedPromptsItemAndItsText)
{
    Serve();
    Client& client = Connect();
    // The terminal asks for a prompt's item by the name of its file, under the system section; it is of no stock.
    const auto ask = [&](RequestType type, const InfoRequest& body) {
        ByteWriter out;
        StockCode().Write(out.U16(quint16(type)).U8(9).U8(4).U32(99));
        body.Write(out.U32(InfoRequest::kSize / 8));
        client.Send(out.Take());
        return client.Take(type).value();
    };
    // The key carries the number of the prompt: prompt7 leads to the item with 7 in its title. The
    // text is then asked for with that title, which it repeats in its first line.
    const InfoProviderEntry provider{
        .keyFormat = "%s特色资讯路径", .section = "_系统信息_", .key = "prompt7", .iniFile = "InfoTree.ini"};
    const std::vector<InfoTitleRecord> items =
        GetStockInfoItems(InfoKind::Special, ask(RequestType::InfoPath, {.provider = provider}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].title, "信息速递第7条");
    // The date is a number of the form YYYYMMDD, so this asks for a full date with its century and
    // not for a short form or a 0.
    EXPECT_GT(items[0].date, 20000000);
    const QString text =
        FromGbk(ParseInfoAnswer(ask(RequestType::InfoText,
                                    {.provider = provider, .title = items[0].title, .path = "prompt7\\prompt7.txt"}))
                    ->data);
    EXPECT_TRUE(text.startsWith("【信息速递第7条】")) << text.toStdString();
}

TEST_F(Answers, TheDepthOfAFutureIsItsBook)
{
    Serve();
    Client& client = Connect(ConnectionKind::Futures);
    client.Send(BuildStockRequest(Head(RequestType::OrderBookLevels, kIndexFuture)));
    const std::vector<OrderBookLevels> books =
        ParseRecordList<OrderBookLevels>(client.Take(RequestType::OrderBookLevels).value()).value();
    ASSERT_EQ(books.size(), 1u);
    // The server does not trade in this test, so the last book of the day is still the one that it
    // answered with, and both sides can be compared level by level.
    const HisOrderRecord last = Today(kIndexFuture).LastOrderBook();
    EXPECT_EQ(books[0].code, kIndexFuture);
    EXPECT_EQ(books[0].bids, last.bids);
    EXPECT_EQ(books[0].asks, last.asks);
}

TEST_F(Answers, ABlockIndexIsQuotedWithTheFiguresOfItsList)
{
    Serve();
    Client& client = Connect(ConnectionKind::Futures);
    client.Send(BuildStockRequest(Head(RequestType::RealTime, kBlockIndex)));
    // The compact quote keeps the current volume, turnover, volume ratio and amount in fields of its own.
    const auto quote =
        ParseRealTimeAnswer(client.Take(RequestType::RealTime).value()).at(0).quote.As<FuturesQuoteRecord>();
    client.Send(BuildBlockIndexRequest(Head(RequestType::PushRegistration, {}), BlockIndexKind::List,
                                       std::vector{kBlockIndex}));
    const BlockIndexEntry entry =
        ParseBlockIndexAnswer(Answer(client.Take(RequestType::PushRegistration).value())).value().entries.at(0);
    // The field for open interest carries the volume of the index's last trade, as an index has no
    // open interest of its own.
    EXPECT_EQ(quote.openInterest, qint32(Today(kBlockIndex).LastTrade().volume));
    // The table counts the volumes in hundreds.
    EXPECT_GE(quote.openInterest, 100);
    EXPECT_GT(entry.turnover, 0);
    // The price fields of bid and ask carry the turnover and the volume ratio here. Code that
    // treats them as prices would be wrong for a block index, so its kind has to be known before
    // the quote is read.
    EXPECT_EQ(quote.bid.price, entry.turnover);
    EXPECT_EQ(quote.ask.price, entry.volumeRatio);
    // The upper limit carries the amount in ten-thousands, multiplied by the price unit. An amount
    // of 50,000,000 at a unit of 1000 comes as 5000 * 1000 = 5,000,000.
    EXPECT_NEAR(quote.upperLimit, entry.amount / 10'000.0 * GetPriceUnit(kBlockIndex), 1);
}

TEST_F(Answers, TheBrokerQueueNamesSeatsOfTheBrokerFile)
{
    Serve(400);
    Client& client = Connect(ConnectionKind::HongKong);
    // The broker table belongs to the whole process. Freeing it here means that the lookups below
    // do not rest on what an earlier test happened to load.
    FreeBrokerTable();
    client.Send(BuildStockRequest(Head(RequestType::HKBrokerQueue, kHongKongShare)));
    // One request is sent and two packets are taken, so the second has come unasked, as a push.
    // Both have to name seats that the broker file knows.
    for (int push = 0; push < 2; ++push) {
        const QByteArray bytes = client.Take(RequestType::HKBrokerQueue).value();
        const std::optional<QByteArrayView> entry = FindStockEntryItems(Answer(bytes), kHongKongShare);
        ASSERT_TRUE(entry);
        ByteReader in = ByteReader(*entry).At(16);
        const int count = in.I32();
        ASSERT_GT(count, 0);
        EXPECT_LE(count, 80);
        std::set<int> sides;
        for (ByteReader record : in.Records(count, 8)) {
            EXPECT_TRUE(FindBroker(record.Text(4))) << push;
            sides.insert(record.U16());
            EXPECT_GT(record.I16(), 0);
        }
        // The queue holds buyers and sellers in one list, told apart by the number after the seat.
        // A set of exactly 0 and 1 means that both sides are there and no third value is.
        EXPECT_EQ(sides, (std::set{0, 1}));
    }
}

TEST_F(Answers, EachListIsPushedAsItsStocksTrade)
{
    Serve(2000);
    const std::pair<RequestType, StockCode> lists[] = {{RequestType::CodeList, kIndexFuture},
                                                       {RequestType::OrderBookList, kIndexContract},
                                                       {RequestType::TickPush, kIndexFuture},
                                                       {RequestType::ShortCodeList, kShare},
                                                       {RequestType::TickPush, kHongKongShare}};
    for (const auto& [type, code] : lists) {
        // Each code needs a connection of the kind that serves its market. All of them stay open
        // on one server, so every later list is pushed while the earlier ones still are.
        Client& client = Connect(GetMarketKindOfCode(code));
        client.Send(BuildStockRequest(Head(type, code)));
        for (int push = 0; push < 2; ++push) {
            // Trades come at the market's pace; quotes also repeat as they stand.
            const std::optional<QByteArray> answer = client.Take(type, std::chrono::seconds(40));
            ASSERT_TRUE(answer) << std::hex << int(type);
            EXPECT_EQ(PacketStock(*answer).marketType, code.marketType);
            // A Hong Kong trade says what kind of trade it was.
            if (type == RequestType::TickPush && IsHongKong(code.marketType))
                EXPECT_EQ(ParseTickPush(*answer)->at(0).ticks.at(0).countOrInterest, quint32(' '));
        }
    }
}

TEST_F(Answers, ATradeIsPushedOnceHoweverFastTheQuotesGo)
{
    // At this rate most quotes repeat what stands; a repeated quote is no new trade.
    Serve(2000);
    Client& client = Connect(ConnectionKind::Futures);
    client.Send(BuildStockRequest(Head(RequestType::TickPush, kIndexFuture)));
    std::vector<TickRecord> trades;
    for (int push = 0; push < 3; ++push) {
        const std::optional<QByteArray> answer = client.Take(RequestType::TickPush, std::chrono::seconds(30));
        ASSERT_TRUE(answer);
        const std::optional<std::vector<PushedTicks>> pushed = ParseTickPush(*answer);
        ASSERT_TRUE(pushed && !pushed->empty() && !pushed->front().ticks.empty());
        // Takes the newest trade of the push. Only these are compared below, so three pushes are
        // enough for two comparisons.
        trades.push_back(pushed->front().ticks.back());
    }
    for (std::size_t i = 1; i < trades.size(); ++i) {
        const TickRecord& before = trades[i - 1];
        const TickRecord& after = trades[i];
        // Several trades may fall into one minute, so the time may stand still but not go back.
        // The whole records are compared for the repetition: an equal record would be the same
        // trade pushed a second time.
        EXPECT_LE(before.minute, after.minute) << i;
        EXPECT_NE(before, after) << i;
    }
}

TEST_F(Answers, AZeroBidServerBlanksTheBidOfEveryOtherForexQuote)
{
    constexpr StockCode kForex{0x8100, "EURUSD"};
    Serve(2000, Fault::ZeroBid);
    Client& client = Connect(GetMarketKindOfCode(kForex));
    client.Send(BuildStockRequest(Head(RequestType::CodeList, kForex)));
    std::vector<std::int32_t> bids;
    // Gathers quotes and not packets, since one answer may hold several of them. Four are needed
    // at least, so that the blank bid is seen twice and the whole one in between.
    while (bids.size() < 4) {
        const std::optional<QByteArray> answer = client.Take(RequestType::CodeList);
        ASSERT_TRUE(answer);
        for (const RealTimeEntry& entry : ParseRealTimeAnswer(*answer)) {
            ASSERT_EQ(entry.code, kForex);
            const ForexQuoteRecord quote = entry.quote.As<ForexQuoteRecord>();
            EXPECT_GT(quote.ask, 0);
            EXPECT_GT(quote.latest, 0);
            bids.push_back(quote.bid);
        }
    }
    // The first quote keeps its bid and the second loses it, so the blanks stand at the odd
    // indices, 1 and 3. This relies on Take giving the answers in the order of their arrival, the
    // first among them.
    for (std::size_t i = 0; i < bids.size(); ++i)
        EXPECT_EQ(bids[i] == 0, i % 2 == 1) << i;
}

TEST_F(Answers, TheListsOfOneTypeInOneBatchAddUp)
{
    Serve(2000);
    Client& client = Connect(ConnectionKind::Futures);
    // The depth table's own order-book list, then the page's, which keeps only other futures markets.
    const QByteArray lists[] = {BuildStockRequest(Head(RequestType::OrderBookList, kIndexFuture)),
                                BuildStockRequest(Head(RequestType::OrderBookList, {}), {})};
    // The second list has no codes. Sent in a packet of its own it would replace the first and end
    // its pushes; in one batch both stand, and the pushes for kIndexFuture have to go on.
    client.Send(lists);
    for (int push = 0; push < 2; ++push) {
        const std::optional<QByteArray> answer = client.Take(RequestType::OrderBookList);
        ASSERT_TRUE(answer);
        EXPECT_EQ(ParseRecordList<OrderBookLevels>(*answer).value().at(0).code, kIndexFuture);
    }
    // A new packet's list takes the place of the old.
    client.Send(lists[1]);
    ASSERT_TRUE(client.Settle());
    client.Clear();
    EXPECT_FALSE(client.Take(RequestType::OrderBookList, std::chrono::milliseconds(500)));
}

TEST_F(Answers, BlockIndicesAreListedSortedAndPushed)
{
    Serve(400);
    Client& client = Connect();
    // Taken from the market in its own order. The list answer has to keep the order of the
    // request, as its first entry is expected to be kBlockIndex.
    std::vector<StockCode> indexes;
    for (const StockCode& code : market->Codes()) {
        if (GetMarketKey(code.marketType) == kMarketBlockIndex)
            indexes.push_back(code);
    }
    ASSERT_EQ(indexes.size(), std::size(kBlockTrades));
    const RequestHead head = Head(RequestType::PushRegistration, {});
    client.Send(BuildBlockIndexRequest(head, BlockIndexKind::List, indexes));
    const BlockIndexAnswer list =
        ParseBlockIndexAnswer(Answer(client.Take(RequestType::PushRegistration).value())).value();
    ASSERT_EQ(list.kind, BlockIndexKind::List);
    ASSERT_EQ(list.entries.size(), indexes.size());
    EXPECT_EQ(list.entries[0].code, kBlockIndex);
    EXPECT_EQ(list.entries[0].high, Today(kBlockIndex).DayBar().high);
    EXPECT_GT(list.entries[0].volume, 0u);

    // Ten rows are asked for and fewer indices exist, so the page holds all of them and the size
    // has to match the list's.
    client.Send(BuildBlockIndexSortedRequest(
        head, {.selection = {.kind = kMarketBlockIndex | 1}, .rowCount = 10, .columnId = Column::ChangePercent}));
    const BlockIndexAnswer page =
        ParseBlockIndexAnswer(Answer(client.Take(RequestType::PushRegistration).value())).value();
    ASSERT_EQ(page.kind, BlockIndexKind::SortedPage);
    ASSERT_EQ(page.entries.size(), indexes.size());
    // The change in percent is 100 * (latest / prevClose - 1), which grows and falls with this
    // ratio. Ordering by the ratio is therefore the same, and the previous close has to be above
    // 0.
    const auto change = [](const BlockIndexEntry& entry) {
        return double(entry.latest) / GetStockRecord(entry.code)->prevClose;
    };
    EXPECT_TRUE(std::ranges::is_sorted(page.entries, std::greater(), change));

    client.Send(BuildBlockIndexRequest(head, BlockIndexKind::Push, indexes));
    // The answers before this one have the same request type. The wait therefore passes over
    // whatever is not a push with entries, and tries again until one comes.
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<QByteArray> push =
            client.Take(RequestType::PushRegistration, std::chrono::milliseconds(100));
        const auto parsed = push ? ParseBlockIndexAnswer(Answer(*push)) : std::nullopt;
        return parsed && parsed->kind == BlockIndexKind::Push && !parsed->entries.empty();
    }));
}

/// The blocks of the folder's block list as a terminal numbers them, with their members' days.
std::vector<std::pair<StockCode, std::vector<const TradingDay*>>> BlockListOf(const LiveMarket& market)
{
    std::vector<std::pair<StockCode, std::vector<const TradingDay*>>> blocks;
    const QStringList names = BlockListOp(BlockListKind::Files);
    // The position in the list makes the block's code. A block without members is returned as
    // well, with an empty vector, so that the result has one element for each name.
    for (int position = 0; position < names.size(); ++position) {
        std::vector<const TradingDay*> members;
        for (const StockCode& code : ReadBlockCodes(names[position])) {
            // A member that the market holds no day for is left out. The pointers belong to the
            // market, so the result must not outlive it.
            if (const TradingDay* day = market.Today(code))
                members.push_back(day);
        }
        blocks.emplace_back(BlockMarketCode(position), members);
    }
    return blocks;
}

TEST_F(Answers, TheBlocksOfTheBlockListAreQuotedFromTheirMembers)
{
    Serve();
    Client& client = Connect();
    const auto blocks = BlockListOf(*market);
    // The custom-stock block comes first and is the user's own; the sample's blocks follow, with one named by the code
    // of each of its two sector indices.
    ASSERT_EQ(blocks.size(), std::size(kBlockTrades) + 1 + 2);
    ASSERT_TRUE(blocks[0].second.empty());
    // Starts with a code that no block of the list has, to see that the server passes it over and
    // still answers the rest. The block without members is asked for too and is not expected
    // either.
    std::vector<StockCode> asked{{kMarketLongName | 1, "BK0099"}};
    std::map<StockCode, RealTimeEntry> expected;
    for (const auto& [code, members] : blocks) {
        asked.push_back(code);
        if (members.empty())
            continue;
        // Each price is the base moved by the members' average change; the volumes add up.
        double change = 0;
        double amount = 0;
        quint32 volume = 0;
        for (const TradingDay* day : members) {
            const StockQuoteRecord quote = day->Quote().quote.As<StockQuoteRecord>();
            // Each member counts the same, however much of it was traded. With one member up 2
            // percent and another up 4, the sum is 0.06, the average 0.03, and the block stands at
            // kBlockBase * 1.03.
            change += double(quote.latest) / day->PrevClose() - 1;
            volume += quote.volume;
            amount += quote.amount;
        }
        StockQuoteRecord record{.latest = RoundToInt(kBlockBase * (1 + change / double(members.size()))),
                                .volume = volume,
                                .amount = float(amount)};
        expected[code] = {code, {}, QuoteRecord::Of(record)};
    }
    ASSERT_FALSE(expected.empty());

    // Asked for one by one and sorted as a market, the blocks that the server knows are answered, each behind its
    // previous close, which the terminal's own records of its blocks lack.
    // The terminal's records of its block list, which the others here do not expect in the code table.
    ASSERT_TRUE(InitUserBlocks(true));
    // Runs on each way out of the test, a failed ASSERT included. The market tables are shared by
    // the suite, so records left here would turn up in tests that come later.
    const auto emptied = qScopeGuard([] { FindMarketTableExact(kMarketLongName)->ReplaceRecords({}); });
    client.Send(BuildStockRequest(Head(RequestType::RealTime, asked[0]), asked));
    SortedPageRequest sorted{.selection = {.kind = kMarketLongName | 1}, .rowCount = 20, .columnId = Column::Last};
    client.Send(BuildSortedPageRequest(Head(RequestType::SortedReport, {}), sorted));
    // Both requests are already out, and each answer has a packet of previous closes ahead of it.
    // These packets have one type for both, so they have to be taken in this order, one a round.
    for (const RequestType type : {RequestType::RealTime, RequestType::SortedReport}) {
        const std::optional<QByteArray> values = client.Take(RequestType::StockValues);
        ASSERT_TRUE(values);
        // The first packet has to be applied with success. In the second round the result is not
        // asked for, but the call is still made, since the left side of the condition is evaluated
        // first.
        ASSERT_TRUE(ApplyStockValues(*values) || type == RequestType::SortedReport);
        const std::optional<QByteArray> answer = client.Take(type);
        ASSERT_TRUE(answer) << std::hex << int(type);
        const std::vector<RealTimeEntry> entries = ParseRealTimeAnswer(*answer);
        ASSERT_EQ(entries.size(), expected.size()) << std::hex << int(type);
        for (const RealTimeEntry& entry : entries) {
            // Checked before the map is read with square brackets, which would add an empty entry
            // for an unknown code and so compare it with zeros.
            ASSERT_TRUE(expected.contains(entry.code)) << qPrintable(entry.code.GetCode());
            const StockQuoteRecord want = expected[entry.code].quote.As<StockQuoteRecord>();
            const StockQuoteRecord got = entry.quote.As<StockQuoteRecord>();
            EXPECT_EQ(got.latest, want.latest) << qPrintable(entry.code.GetCode());
            EXPECT_EQ(got.volume, want.volume);
            EXPECT_FLOAT_EQ(got.amount, want.amount);
            // No exact range is expected here, only one that holds the opening and the latest
            // price, since a block's high and low depend on what it has been through.
            EXPECT_LE(got.low, std::min(got.open, got.latest));
            EXPECT_GE(got.high, std::max(got.open, got.latest));
            EXPECT_EQ(GetStockRecord(entry.code)->prevClose, kBlockBase);
        }
        if (type == RequestType::SortedReport) {
            EXPECT_EQ(ParseSortedListTotal(*answer), int(expected.size()));
            EXPECT_TRUE(std::ranges::is_sorted(entries, std::greater(),
                                               [](const RealTimeEntry& entry) { return entry.quote.Latest(); }));
        }
    }
}

TEST_F(Answers, ABlockKeepsItsHighAndLowAndIsPushedAsItsMembersTrade)
{
    const auto blocks = BlockListOf(*market);
    // Takes the second block, as the first is the user's own and has no members. Both names refer
    // into blocks, which therefore has to live as long as they are used.
    const auto& [code, members] = blocks.at(1);
    ASSERT_FALSE(members.empty());
    // No server runs yet in this test, so the members stand still between the calls of QuoteBlock,
    // and the latest price has to come out the same each time.
    const StockQuoteRecord now = QuoteBlock(code, members).quote.As<StockQuoteRecord>();
    StockQuoteRecord wider = now;
    // Moves both ends 50 beyond the range that the members give now. The later quote can then have
    // got these values only from the one passed in.
    wider.high = now.high + 50;
    wider.low = now.low - 50;
    const RealTimeEntry before{code, {}, QuoteRecord::Of(wider)};
    const StockQuoteRecord after = QuoteBlock(code, members, before).quote.As<StockQuoteRecord>();
    EXPECT_EQ(after.high, wider.high);
    EXPECT_EQ(after.low, wider.low);
    EXPECT_EQ(after.latest, now.latest);
    // Members that have not traded count for nothing.
    EXPECT_EQ(QuoteBlock(code, {}).quote.Latest(), 0);

    Serve(2000);
    Client& client = Connect();
    client.Send(BuildStockRequest(Head(RequestType::CodeList, code), std::vector{code}));
    const std::optional<QByteArray> push = client.Take(RequestType::CodeList);
    ASSERT_TRUE(push);
    const std::vector<RealTimeEntry> entries = ParseRealTimeAnswer(*push);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].code, code);
    EXPECT_GT(entries[0].quote.Latest(), 0);
}

TEST_F(Answers, TheBigOrdersOfTheLastDaysComeOneARecord)
{
    constexpr int kAsked = 50;
    Serve();
    Client& client = Connect();
    ByteWriter body;
    // Laid out by hand: 0x0105 tells which figures are wanted and comes back at offset 20 of the
    // answer, and kAsked is the number of days. The stock follows at the end.
    body.U32(0).U16(0x0105).U16(2).I32(0).U16(kAsked).U16(0);
    kShare.Write(body);
    client.Send(BuildRequest(Head(RequestType::PushRegistration, kShare), body));
    const QByteArray answer = client.Take(RequestType::PushRegistration).value();
    ByteReader in = ByteReader(answer).At(20);
    ASSERT_EQ(in.U16(), 0x0105);
    ASSERT_EQ(in.I16(), kAsked);
    // One record of 608 bytes a day behind 24 bytes: 24 + 50 * 608 = 30424.
    ASSERT_EQ(answer.size(), 24 + kAsked * 608);
    const std::vector<KLineRecord> bars = market->Bars(kShare, BarKind::Day);
    // Steps of seven check eight of the fifty days, from 0 to 49, so that the oldest and the
    // newest are both among them.
    for (int day = 0; day < kAsked; day += 7) {
        ByteReader record = ByteReader(answer).At(24 + day * 608);
        // The records run from the oldest day to the newest and end with today's. Of 80 bars the
        // last 50 are asked for, so record 0 belongs to bar 30 and record 49 to bar 79.
        const KLineRecord& bar = bars[bars.size() - kAsked + day];
        EXPECT_EQ(record.U32(), bar.date);
        record.Skip(20);
        const float bought = record.F32();
        const float sold = record.F32();
        EXPECT_GT(bought, 0);
        EXPECT_GT(sold, 0);
        // Big orders are a part of the day's trading, so what was bought and sold in them together
        // has to stay below the whole volume.
        EXPECT_LT(bought + sold, float(bar.volume));
    }
}

TEST_F(Answers, BigOrdersArePushedForTheRegisteredStock)
{
    Serve(400);
    Client& client = Connect();
    client.Send(BuildBigOrderRegistration(Head(RequestType::PushRegistration, kShare), BigOrderStream::MinuteHistory,
                                          BigOrderMask::None));
    const BigOrderAnswer history = ParseBigOrderAnswer(client.Take(RequestType::PushRegistration).value()).value();
    EXPECT_EQ(history.stream, BigOrderStream::MinuteHistory);
    EXPECT_EQ(history.minutes.size(), Today(kShare).Minutes().size());

    client.Send(BuildBigOrderRegistration(Head(RequestType::PushRegistration, kShare), BigOrderStream::Push,
                                          BigOrderMask::Minutes));
    std::optional<BigOrderAnswer> push;
    // History and pushes come under one request type, so other packets are passed over. When push
    // has a value, bytes has one too, since it was parsed from it, and so it may be dereferenced
    // in the last condition.
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<QByteArray> bytes =
            client.Take(RequestType::PushRegistration, std::chrono::milliseconds(100));
        push = bytes ? ParseBigOrderAnswer(*bytes) : std::nullopt;
        return push && push->stream == BigOrderStream::Push && PacketStock(*bytes) == kShare;
    }));
    // A push holds a single minute where the history held the whole day. That minute has to name
    // its place in the day, or the terminal could not tell which one to replace.
    ASSERT_EQ(push->minutes.size(), 1u);
    EXPECT_TRUE(push->minutes[0].MinuteIndex());

    // What the terminal sends before it registers a page anew.
    ByteWriter cancel;
    RequestHead{.type = RequestType::PushRegistration, .count = 2}.Write(cancel);
    client.Send(cancel.U32(0).U16(0xF200).U16(1).Zeros(8).Take());
    ASSERT_TRUE(client.Settle());
    client.Clear();
    EXPECT_FALSE(client.Take(RequestType::PushRegistration, std::chrono::milliseconds(500)));
}

TEST_F(Answers, TheKLineGetsTheBigOrderFiguresOfEachDay)
{
    Serve();
    Client& client = Connect();
    const RequestHead head = Head(RequestType::PushRegistration, kShare);
    const std::vector<KLineRecord> bars = market->Bars(kShare, BarKind::Day);
    ASSERT_GT(bars.size(), 20u);
    // The start is the number of newest bars to skip and the count is how many days to send. Each
    // call reads into a feed of its own, so the days of two requests do not mix.
    const auto ask = [&](qint32 start, int barCount) {
        client.Send(BigOrderFeed::BuildHistoryRequest(head, {.start = start, .barCount = barCount}));
        BigOrderFeed feed;
        EXPECT_TRUE(feed.TakeAnswer(Answer(client.Take(RequestType::PushRegistration).value()), kShare));
        return feed.GetDays();
    };

    // Every day of the history, each under its bar's date, and of the figures that the formulas read.
    const std::map<std::uint32_t, ExtendedRecord> days = ask(0, 2000);
    ASSERT_EQ(days.size(), bars.size());
    std::set<float> netVolumes;
    for (const KLineRecord& bar : bars) {
        ASSERT_TRUE(days.contains(bar.date)) << bar.date;
        const ExtendedRecord& day = days.at(bar.date);
        // The first field holds the date as the bits of an unsigned number, kept in a float. It
        // has to be read back bit by bit; converting the float's value would give another number.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(day[0]), bar.date);
        EXPECT_GE(day[6], 0);
        EXPECT_GE(day[7], 0);
        // What was bought and sold in big orders is at most a third of the bar's volume, and 1 is
        // added for rounding.
        EXPECT_LE(day[6] + day[7], bar.volume / 3.0 + 1);
        // The net amount comes in yuan and is read in thousands, as the bar's amount.
        EXPECT_GE(day[13], 0);
        EXPECT_GE(day[14], 0);
        EXPECT_LE((day[13] + day[14]) / 1000, bar.amount / 3.0 + 1);
        // The difference of the two amounts is in yuan and field 12 in thousands, hence the
        // division. A float keeps about seven digits, so the margin grows with the size of the
        // amount.
        EXPECT_NEAR(day[12], (day[13] - day[14]) / 1000, 1 + std::abs(day[12]) * 1e-5);
        // Collects the distinct net volumes. If the server repeated the figures of one day for
        // all, the set would end with one element and fail the check after the loop.
        netVolumes.insert(day[6] - day[7]);
    }
    EXPECT_GT(netVolumes.size(), bars.size() / 2) << "each day has figures of its own";

    // Today's figures are those of the minute series at its last minute.
    const std::vector<BigOrderMinute> minutes = BigOrderSeries(Today(kShare));
    const ExtendedRecord& today = days.at(Today(kShare).DayBar().date);
    // The minute series gives the net volume as a percentage of the day's, so the two volumes are
    // converted: 300 bought and 200 sold out of 10000 make 1.
    EXPECT_NEAR(100 * (today[6] - today[7]) / Today(kShare).DayBar().volume, minutes.back().netVolume, 0.01);
    EXPECT_NEAR(today[18], minutes.back().retailCount, 0.01);

    // The chart's formulas read them as its bars' figures.
    ASSERT_TRUE(LoadFormulaLibrary());
    KLineDataSet set;
    set.records = bars;
    set.source.LoadDayRecords(bars, {.volume = 1, .amount = 1, .price = 1000});
    BigOrderFeed feed;
    client.Send(BigOrderFeed::BuildHistoryRequest(head, {.barCount = 2000}));
    ASSERT_TRUE(feed.TakeAnswer(Answer(client.Take(RequestType::PushRegistration).value()), kShare));
    feed.LoadInto(set);
    // Evaluates a formula of the library over the data set and returns its first output. A missing
    // formula is reported by its name and gives an empty series, so no null pointer is followed.
    const auto shown = [&](const char* name) {
        const CExpression* formula = GetHostTables().FindFormula(FormulaKind::Tech, name);
        EXPECT_TRUE(formula) << name;
        return formula ? FormulaEvaluator(formula->Compile().formula, set.source).Value(0) : EvalSeries();
    };
    const EvalSeries net = shown("大单净量");
    const EvalSeries amount = shown("大单金额(亿)");
    const EvalSeries retail = shown("散户数量");
    for (int bar = 0; bar < int(bars.size()); ++bar) {
        const ExtendedRecord& day = days.at(bars[bar].date);
        EXPECT_NEAR(net.At(bar), 100 * (day[6] - day[7]) / bars[bar].volume, 1e-3) << bar;
        // Field 12 counts thousands of yuan and the formula hundreds of millions, so they differ
        // by 100000: a value of 250000 is shown as 2.5.
        EXPECT_NEAR(amount.At(bar), day[12] / 100000, 1e-6) << bar;
        EXPECT_NEAR(retail.At(bar), day[18], 1e-4) << bar;
    }
    EXPECT_NE(net.At(int(bars.size()) - 1), 0);

    // Older history is asked by the bars that the chart already has.
    const std::map<std::uint32_t, ExtendedRecord> older = ask(10, 5);
    ASSERT_EQ(older.size(), 5u);
    // Skipping the ten newest bars makes the eleventh from the end the newest that comes. With 80
    // bars that is index 69, and the five days run from 65 to 69.
    EXPECT_EQ(older.rbegin()->first, bars[bars.size() - 11].date);
    EXPECT_EQ(older.rbegin()->second, days.at(older.rbegin()->first));

    // As the stock trades, the figures of its day are pushed.
    Serve(400);
    Connect().Send(BigOrderFeed::BuildPushRegistration(head));
    // Emptied so that the days counted at the end are those of the push alone. Otherwise the
    // history loaded above would still be among them.
    feed.Clear();
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<QByteArray> bytes =
            clients.back().Take(RequestType::PushRegistration, std::chrono::milliseconds(100));
        return bytes && BigOrderFeed::IsPush(Answer(*bytes)) && feed.TakeAnswer(Answer(*bytes), kShare);
    }));
    EXPECT_EQ(feed.GetDays().size(), 1u);
}

TEST_F(Answers, DdeRecordsAreListedSortedAndPushed)
{
    Serve(400);
    Client& client = Connect();
    std::vector<StockCode> shares;
    for (const StockCode& code : market->Codes()) {
        if (IsDomesticShare(code.marketType))
            shares.push_back(code);
    }
    ASSERT_GE(shares.size(), 3u);
    std::vector<StockCode> asked = shares;
    asked.push_back(kHongKongShare); // has no DDE records, so is left out
    const RequestHead head = Head(RequestType::PushRegistration, {});
    const QByteArray request = BuildDdeListRequest(head, int(asked.size()), asked);
    ByteReader words(request);
    // The numbers in the packet count differently. Offset 16 counts the asked codes and one more,
    // offset 26 only the codes that have such records.
    EXPECT_EQ(words.At(16).U16(), asked.size() + 1);
    EXPECT_EQ(words.At(24).U16(), 0x103);
    EXPECT_EQ(words.At(26).U16(), shares.size());
    // The packet keeps eight bytes for each code that was asked for, the left-out one among them,
    // so its size does not tell how many codes are in it. That is told at offset 26.
    EXPECT_EQ(request.size(), 28 + 8 * qsizetype(asked.size()));
    client.Send(request);
    const DdeAnswer list = ParseDdeAnswer(client.Take(RequestType::PushRegistration).value()).value();
    ASSERT_EQ(list.kind, 0x103);
    ASSERT_EQ(list.records.size(), shares.size());
    EXPECT_EQ(list.records[0].code, shares[0]);
    EXPECT_EQ(list.records[0].latest, Today(shares[0]).Quote().quote.As<StockQuoteRecord>().latest);

    client.Send(BuildDdeSortedRequest(head, {.selection = {.stocks = shares}, .rowCount = 2, .columnId = 10078}));
    const DdeAnswer page = ParseDdeAnswer(client.Take(RequestType::PushRegistration).value()).value();
    ASSERT_EQ(page.kind, 0x108);
    ASSERT_EQ(page.records.size(), 2u);
    // Two rows were asked for, so the page is cut there, and the value that the page is sorted by
    // falls from the first row to the second.
    EXPECT_GE(page.records[0].Float(32), page.records[1].Float(32));

    client.Send(BuildDdePushRegistration(head, int(shares.size()), shares, shares.back()));
    // Answers to the two requests before have the same type, so the wait goes on until a packet
    // calls itself a push and has records.
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<QByteArray> push =
            client.Take(RequestType::PushRegistration, std::chrono::milliseconds(100));
        const auto parsed = push ? ParseDdeAnswer(*push) : std::nullopt;
        return parsed && parsed->IsPush() && !parsed->records.empty();
    }));
}

TEST_F(Answers, ASilentFieldsServerLeavesTheFieldRequestsUnanswered)
{
    Serve(0, Fault::SilentFields);
    Client& client = Connect();
    const QuoteFieldsRequest asked{.fieldMask = 57, .selection = {.stocks = {kShare}}};
    client.Send(BuildQuoteFieldsRequest(Head(RequestType::QuoteFields, kShare), asked));
    // Sent after the request for fields, over the same connection. Once its answer is here, the
    // earlier request has been passed over and is not merely late, so a short wait is enough for
    // the check below.
    client.Send(BuildStockRequest(Head(RequestType::RealTime, kShare), std::vector{kShare}));
    EXPECT_TRUE(client.Take(RequestType::RealTime).has_value());
    EXPECT_FALSE(client.Take(RequestType::QuoteFields, std::chrono::milliseconds(200)).has_value());
}

TEST_F(Answers, AScreeningListsTheStocksThatMeetItsCondition)
{
    Serve();
    Client& client = Connect();
    const auto ask = [&](const QString& condition) {
        ByteWriter out;
        // The head fills the first 16 bytes, and the condition starts at 24 as GBK text. The
        // packet is padded to 64 bytes, which the condition has to fit into.
        out.U16(quint16(RequestType::ServerScreening)).U8(7).U8(0).U32(99).PadTo(16).U16(64).PadTo(24);
        out.Bytes(ToGbk(condition)).PadTo(64);
        client.Send(out.Take());
        const QByteArray answer = client.Take(RequestType::ServerScreening).value();
        ByteReader in = ByteReader(answer).At(4);
        EXPECT_EQ(in.U32(), 99u);
        const quint32 length = in.At(48).U32();
        std::set<StockCode> stocks;
        in.Seek(56);
        // The length counts four bytes that lie ahead of the codes, and each code takes eight. A
        // length of 20 leaves 16 bytes and two codes, and a length of 4 leaves none.
        for (quint32 i = 0; i + 8 <= length - 4; i += 8)
            stocks.insert(StockCode::Read(in));
        EXPECT_TRUE(in.Ok());
        return stocks;
    };
    std::set<StockCode> rising;
    for (const StockCode& code : market->Codes()) {
        const TradingDay& day = Today(code);
        // Works out the expected set from the market itself. Indices, suspended stocks and those
        // without a price are left out, and the comparison is strict, so a rise of exactly 3
        // percent does not count.
        if (!code.IsIndex() && !day.IsSuspended() && day.DayBar().close > 0 &&
            100.0 * (day.DayBar().close - day.PrevClose()) / day.PrevClose() > 3)
            rising.insert(code);
    }
    EXPECT_EQ(ask("涨幅大于3%"), rising);
    // A condition that the server does not know is still answered, with an empty list, so the
    // terminal does not wait in vain.
    EXPECT_TRUE(ask("没有这个条件").empty());
}

TEST_F(Answers, EveryStockHasTwoFinanceReportsAYearForSixYears)
{
    Serve(2000);
    Client& client = Connect();
    client.Send(BuildStockRequest(Head(RequestType::FinanceHistory, kShare)));
    const std::optional<std::vector<FinanceRecord>> reports =
        ParseRecordList<FinanceRecord>(client.Take(RequestType::FinanceHistory).value());
    ASSERT_TRUE(reports);
    ASSERT_EQ(reports->size(), 12u);
    const int lastYear = QDate::currentDate().year() - 1;
    // The tag is the report's date as a number. If last year was 2024, the first is 20190630 and
    // the last 20241231, which makes two a year for six years, the oldest first.
    EXPECT_EQ(reports->front().tag, (lastYear - 5) * 10000 + 630);
    EXPECT_EQ(reports->back().tag, lastYear * 10000 + 1231);
    for (const FinanceRecord& report : *reports) {
        // The fields are numbered from 1 and the array from 0, so field 22 is values[21], the one
        // compared after the loop.
        for (const int field : {1, 12, 22, 30, 35, 38})
            EXPECT_GT(report.values[std::size_t(field - 1)], 0) << field;
    }
    EXPECT_LT(reports->front().values[21], reports->back().values[21]) << "the older, the smaller";
}

// A client that goes in the middle of a long download leaves answers being packed; the server goes on serving others.
TEST_F(Answers, AClientThatGoesDuringADownloadLeavesTheServerServing)
{
    Serve();
    // Asks for one market as many times as given, so the number sets how long the server is busy:
    // 300 make a long run that can be broken off, and 1 a short one that is read to its end.
    const auto download = [](int markets) {
        ByteWriter out;
        out.U16(quint16(RequestType::DataDownload)).Zeros(2).U32(9).Zeros(12);
        out.U16(1).U32(16).U32(0xFFFFFFFF).U32(0xFFFFFFFF).Zeros(8).U32(quint32(markets));
        for (int i = 0; i < markets; ++i)
            StockCode(kMarketShanghai, "").Write(out);
        return out.Take();
    };
    Client& going = Connect();
    going.Send(download(300));
    ASSERT_TRUE(going.Take(RequestType::DataDownload));
    // The first answer has shown that the download is running. This destroys the client and closes
    // its socket in the middle of it, and the reference named going must not be used from here on.
    clients.pop_front();
    // The server lives in this process, so the event loop has to run for it to notice the closed
    // link while answers are still being made.
    QTest::qWait(300);

    Client& staying = Connect();
    staying.Send(download(1));
    std::optional<QByteArray> answer;
    // Reads on until the packet with 0x1000 at offset 16, which ends the run. If a packet fails to
    // come in time, the loop ends with an empty answer, and the check below fails.
    while ((answer = staying.Take(RequestType::DataDownload)) && ByteReader(*answer).At(16).U16() != 0x1000) {
    }
    EXPECT_TRUE(answer) << "the run ends";
}

} // namespace
} // namespace kav
