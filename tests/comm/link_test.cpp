/*
 * Runs the connection manager and the answer dispatcher against fake servers on the local host and
 * checks what is sent, which signals come and what lands in the settings files. A test enters its
 * server in the site list, then lets the fixture create the connections and wait until one is up.
 * Nearly everything happens through events, so results are polled with WaitFor, while a fixed
 * qWait is used to show that nothing more comes. Some tests leave the network out and hand
 * settings or answers straight to the code that reads them.
 */
#include "comm/connection/comm_data_manager.h"
#include "comm/connection/frames.h"
#include "comm/containers.h"
#include "comm/dispatch/answer_dispatcher.h"
#include "comm/dispatch/frame_services.h"
#include "comm/dispatch/special_answers.h"
#include "comm/info/info_protocol.h"
#include "comm/info/info_tree.h"
#include "comm/records/init_data.h"
#include "comm/request_batch.h"
#include "foundation/codes/market_info.h"
#include "foundation/records/quote_fields.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/data_paths.h"
#include "foundation/settings/ini_helpers.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/fake_quote_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace kav {
namespace {

using namespace std::chrono_literals;

constexpr ConnectionKind kQuote = ConnectionKind::Quote;

/// A SOCKS 4 proxy that grants or refuses, and relays what it granted.
class Socks4Proxy : public QObject {
public:
    explicit Socks4Proxy(bool grant) : m_grant(grant)
    {
        // No port is given, so the system picks a free one, which Port() then reports.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* client = m_server.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, this, [this, client] { Read(client); });
        });
    }

    quint16 Port() const { return m_server.serverPort(); }

    // What clients sent before they had a relay, in one buffer that is not emptied. Both the
    // checks in the tests and the target port are read from its front, that is from the first
    // request.
    QByteArray request;

private:
    // Runs each time a client has bytes to read. A client with a relay has its bytes passed on
    // unchanged; until then they are gathered as the proxy request, because TCP may deliver that
    // in pieces.
    void Read(QTcpSocket* client)
    {
        // value() gives null for a client without an entry, which is how the request phase is told
        // from the relay phase.
        if (QTcpSocket* target = m_relays.value(client)) {
            target->write(client->readAll());
            return;
        }
        request += client->readAll();
        // A SOCKS 4 request is eight fixed bytes and a user name closed by a zero byte, so nine is
        // the least. The closing zero alone would not do: a piece that stops inside the address 7f
        // 00 00 01 ends in a zero as well.
        if (request.size() < 9 || !request.endsWith('\0'))
            return;
        // The reply has eight bytes: a zero, 0x5A for granted or 0x5B for refused, and six more
        // that are left zero here.
        client->write(QByteArray(1, '\0') + char(m_grant ? 0x5A : 0x5B) + QByteArray(6, '\0'));
        if (!m_grant)
            return;
        auto* target = new QTcpSocket(this);
        // From this entry on, Read takes the client's bytes as data for the server and no longer
        // as part of the request.
        m_relays[client] = target;
        connect(target, &QTcpSocket::readyRead, this, [client, target] { client->write(target->readAll()); });
        // The port comes high byte first: 0x1F 0x90 gives 0x1F << 8 | 0x90 = 8080. The quint8
        // casts keep a byte of 0x80 or more from turning negative where char is signed. The
        // address in the request is not used; the relay goes to the local host.
        target->connectToHost(QHostAddress::LocalHost, quint16(quint8(request[2]) << 8 | quint8(request[3])));
        target->waitForConnected();
    }

    bool m_grant;
    QTcpServer m_server;
    QHash<QTcpSocket*, QTcpSocket*> m_relays;
};

class Link : public testing::Test {
protected:
    // Enters the server in the site list, then saves its name as the choice for quotes. With
    // several servers the last one added is therefore the one tried first.
    void AddServer(const QString& name, const FakeQuoteServer& server)
    {
        CServerSiteList::WriteServerEntry({name, "127.0.0.1", server.Port()});
        CServerSiteList::SaveServer(name, kQuote);
    }
    void UseProxy(int type, quint16 port)
    {
        // The record is read first and written back whole, so that the site's other settings stay
        // as they were and only the proxy changes.
        SiteConfig site = CServerSiteList::ReadSiteInfo();
        site.proxy = {.host = "127.0.0.1", .port = port, .type = type};
        site.useProxy = true;
        CServerSiteList::WriteSiteCommonInfo(site);
    }
    // Makes the connections, starts them and waits up to five seconds for exactly one to be up,
    // since the tests enter servers for quotes only. A link left over from before could satisfy
    // the count, so drop it first when connecting again.
    bool Connect()
    {
        manager.CreateConnections();
        manager.ReconnectAll();
        return WaitFor([&] { return manager.CountConnected() == 1; }, 5s);
    }

    // Members are destroyed in reverse order: the dispatcher goes before the manager it refers to,
    // and the home goes last, after all that may still write into it.
    TempHome home;
    FakeQuoteServer server;
    CCommDataManager manager{20ms};
    AnswerDispatcher dispatcher{manager};
};

TEST_F(Link, TheProxyTypesOfTheSiteRecordAreTheUpdatersOnes)
{
    AddServer("行情一", server);
    // Types 0 and 5 must both end up as SOCKS 4 on the wire, whatever their numbers suggest.
    for (const int type : {0, 5}) {
        Socks4Proxy proxy(true);
        UseProxy(type, proxy.Port());
        // Drops the link of the round before, so that the one counted next has gone through this
        // round's proxy.
        manager.DisconnectAll();
        ASSERT_TRUE(Connect()) << type;
        // Bytes 0 and 1 are the version 4 and the command 1, connect; bytes 4 to 7 are the address
        // 127.0.0.1. The lengths are spelled out because the address holds zero bytes, at which a
        // plain literal would end.
        EXPECT_EQ(proxy.request.left(2), QByteArray("\x04\x01", 2));
        EXPECT_EQ(proxy.request.mid(4, 4), QByteArray("\x7f\0\0\x01", 4));
    }

    Socks4Proxy refusing(false);
    UseProxy(0, refusing.Port());
    manager.DisconnectAll();
    manager.ReconnectAll();
    ASSERT_TRUE(WaitFor([&] { return manager.GetStatusText() == "行情一：代理服务器拒绝连接"; }, 5s));
    EXPECT_EQ(manager.GetRecord(kQuote)->Connection().GetLastError(), "代理服务器拒绝连接")
        << "the module still knows why after the link was released";

    // An unknown type is reported by its number, behind the name of the server that was to be
    // reached.
    UseProxy(7, refusing.Port());
    manager.ReconnectAll();
    EXPECT_TRUE(WaitFor([&] { return manager.GetStatusText() == "行情一：代理类型 7 无效"; }, 5s));
}

TEST_F(Link, TheSiteRecordMarksItsProxyForTheUpdater)
{
    SiteConfig site;
    site.proxy = {.host = "proxy", .port = 1080, .type = 2};
    site.useProxy = true;
    const QByteArray image = site.ToImage();
    // The image has a fixed layout, with the proxy switch in byte 914 and the type as a 32-bit
    // number at 1474. Code that reads the record by these offsets breaks if a field before them
    // changes its size.
    EXPECT_EQ(image[914], 1);
    EXPECT_EQ(ByteReader(image).At(1474).I32(), 2);
    EXPECT_EQ(SiteConfig::Read(image).proxy.host, "proxy");

    CServerSiteList::WriteSiteCommonInfo(site);
    EXPECT_EQ(CServerSiteList::ReadSiteProxy()->type, 2);
    // The record still carries the proxy's host, port and type; the switch alone makes
    // ReadSiteProxy give nothing.
    site.useProxy = false;
    CServerSiteList::WriteSiteCommonInfo(site);
    EXPECT_EQ(CServerSiteList::ReadSiteProxy(), std::nullopt);
}

TEST_F(Link, ATextFormSectionGivesItsProxyWhileItsSwitchIsOn)
{
    const QString path = CServerSiteList::GetIniPath();
    constexpr char kSection[] = "行情站点信息";
    // A section that has not been written yet counts as switched off.
    EXPECT_EQ(CServerSiteList::ReadProxySettings(kSection), std::nullopt);
    ASSERT_TRUE(WriteIniInt(kSection, "Socket/Http/Https_UseProxy", 1, path));
    ASSERT_TRUE(WriteIniString(kSection, "Socket/Http/Https_ProxyAddr", "proxy.example", path));
    ASSERT_TRUE(WriteIniInt(kSection, "Socket/Http/Https_ProxyType", 1, path));
    // No port and no user are written here. The port then comes out as 1080, and the password is
    // dropped because there is no user it could belong to.
    ASSERT_TRUE(WriteIniString(kSection, "Socket/Http/Https_ProxyPwd", "ignored without a user", path));
    std::optional<ProxySettings> proxy = CServerSiteList::ReadProxySettings(kSection);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(std::tuple(proxy->host, proxy->port, proxy->type, proxy->password),
              std::tuple(QString("proxy.example"), 1080, 1, QString()));
    ASSERT_TRUE(WriteIniInt(kSection, "Socket/Http/Https_UseProxy", 0, path));
    EXPECT_EQ(CServerSiteList::ReadProxySettings(kSection), std::nullopt);
}

TEST_F(Link, AnIdleLinkIsKeptAliveEveryEleventhTick)
{
    AddServer("行情一", server);
    ASSERT_TRUE(Connect());
    // Keep-alives may have come already, so only those after this point are counted.
    const int before = server.keepAlives;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(WaitFor([&] { return server.keepAlives - before >= 3; }));
    // Three keep-alives span at least two gaps of eleven ticks of 20 ms; a timer may come a little early.
    EXPECT_GE(clock.elapsed(), 2 * 11 * 20 * 95 / 100) << "a keep-alive comes only every eleventh tick";
}

TEST_F(Link, AConnectionIsFoundByItsKindItsHandleAndItsTypeWord)
{
    std::vector<CommHandle> handles;
    // Attached before the connection is started, so that its first events are collected too.
    QObject::connect(&manager, &CCommDataManager::EventOccurred, [&](ConnectionKind kind, const CommEvent& event) {
        if (kind == kQuote)
            handles.push_back(event.handle);
    });
    AddServer("行情一", server);
    ASSERT_TRUE(Connect());
    CommThreadData* record = nullptr;
    CCommConnection* quotes = manager.GetConnection(kQuote, &record);
    ASSERT_TRUE(quotes && record);
    EXPECT_EQ(quotes, &record->Connection());
    EXPECT_TRUE(record->IsKind(kQuote));
    ASSERT_NE(quotes->Handle(), 0u);
    // Each event names its link, which finds its kind.
    ASSERT_FALSE(handles.empty());
    // The count of matching handles equals the number of events, so none of them carried another
    // handle, not even those sent before the link was up.
    EXPECT_EQ(std::ranges::count(handles, quotes->Handle()), qsizetype(handles.size()));

    ConnectionKind kind = ConnectionKind::NotSet;
    CommThreadData* byHandle = nullptr;
    EXPECT_EQ(manager.FindConnectionByHandle(quotes->Handle(), &kind, &byHandle), quotes);
    EXPECT_EQ(kind, kQuote);
    EXPECT_EQ(byHandle, record);
    // The other kinds have no link, so their handle of 0 names none of them.
    EXPECT_EQ(manager.FindConnectionByHandle(0), nullptr);
    EXPECT_EQ(manager.FindConnectionByHandle(quotes->Handle() + 1000), nullptr);

    EXPECT_EQ(manager.FindConnectionByType(RequestType::ConnectQuote), quotes);
    EXPECT_EQ(manager.FindConnectionByType(RequestType::ConnectHongKong),
              manager.GetConnection(ConnectionKind::HongKong));
    // A type word that belongs to no connection finds nothing.
    EXPECT_EQ(manager.FindConnectionByType(RequestType::None), nullptr);

    // A kind that is never made clears the record given.
    EXPECT_EQ(manager.GetConnection(ConnectionKind::Trading, &record), nullptr);
    EXPECT_EQ(record, nullptr);
    EXPECT_FALSE(manager.AddConnectionKind(ConnectionKind::Trading));
    // Adding a kind twice succeeds without making a second record, so pointers handed out earlier
    // stay good.
    EXPECT_TRUE(manager.AddConnectionKind(kQuote));
    EXPECT_EQ(manager.GetConnection(kQuote), quotes) << "a kind that has its record keeps it";
    // Six are made: quotes, futures, information, forex, Hong Kong and foreign. Trading was turned
    // down and the second call for quotes added nothing.
    EXPECT_EQ(manager.RecordCount(), 6);
}

TEST_F(Link, TheExtraLogInBytesGoWithOneLogInOnly)
{
    AddServer("行情一", server);
    // Only creates the connections. Nothing is linked yet, which is why the handle read through
    // the owner below is still 0.
    manager.CreateConnections();
    CCommConnection* quotes = manager.GetConnection(kQuote);
    ASSERT_TRUE(quotes);
    EXPECT_EQ(quotes->options.flags, CommOptions::kConnectionFlag);
    ASSERT_TRUE(quotes->options.owner);
    EXPECT_EQ(*quotes->options.owner, 0u) << "the back reference reads the connection's handle";

    quotes->SetLoginData("first", 5);
    quotes->SetLoginData("abc", 7);
    EXPECT_EQ(quotes->LoginData(), "abc") << "a new copy replaces the earlier one";
    manager.ReconnectAll();
    // No wait stands in between: by the time ReconnectAll returns, the bytes are in the options of
    // this attempt.
    EXPECT_EQ(quotes->options.loginData, "abc");
    // The connection's own copy is emptied during the attempt, so a later log-in does not send the
    // bytes again.
    ASSERT_TRUE(WaitFor([&] { return quotes->LoginData().isEmpty(); }, 5s));
    EXPECT_EQ(quotes->LoginValue(), 7) << "the value stays for the next log-in";

    // Without bytes nothing is left to go with the next attempt.
    quotes->SetLoginData({}, 7);
    quotes->Connect();
    EXPECT_TRUE(quotes->options.loginData.isEmpty());
}

TEST_F(Link, TheConnectionAsksTheModuleForItsStateAndTimingSwitch)
{
    // Only a record is made here. No server is entered, so the connection has its module but no
    // link.
    manager.AddConnectionKind(kQuote);
    CCommConnection* quotes = manager.GetConnection(kQuote);
    ASSERT_TRUE(quotes && quotes->Binder());
    EXPECT_FALSE(quotes->IsOpen());
    EXPECT_EQ(quotes->GetStatus(0), int(ConnectStatus::Down));
    EXPECT_EQ(quotes->GetStatus(1), -1) << "a query the module does not know";

    // Only the module turns the switch, and only for a connection that has a link.
    bool timing = false;
    // Hands the module the address of timing as a number, and the module flips the flag found
    // there. With a link, two calls take it from false to true and back to false; without one it
    // stays as it was and the call returns false.
    const auto toggle = [&] {
        return quotes->Binder()->SetCommOptions(CCommunicateDll::kOptionsTimingSwitch, &quotes->options, nullptr,
                                                reinterpret_cast<quintptr>(&timing), &quotes->options);
    };
    EXPECT_FALSE(toggle());
    EXPECT_FALSE(timing);
    AddServer("行情一", server);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(quotes->IsOpen());
    EXPECT_EQ(*quotes->options.owner, quotes->Handle());
    EXPECT_TRUE(quotes->HasHandle(quotes->Handle()));
    CommEvent event{.handle = quotes->Handle()};
    EXPECT_TRUE(quotes->IsMyEvent(&event));
    // One off is enough: an event belongs to a connection only when the handle is the same.
    event.handle += 1;
    EXPECT_FALSE(quotes->IsMyEvent(&event));
    EXPECT_FALSE(quotes->IsMyEvent(nullptr));
    EXPECT_TRUE(toggle());
    EXPECT_TRUE(timing);
    EXPECT_TRUE(toggle());
    EXPECT_FALSE(timing);

    // The link is gone as soon as the call returns, with no event to wait for, and a second call
    // finds nothing and says so.
    quotes->Disconnect();
    EXPECT_FALSE(quotes->IsOpen());
    EXPECT_FALSE(quotes->Disconnect()) << "nothing left to let go";
}

TEST_F(Link, TheKindsWithoutALinkArePendingUntilTakenAndAgainOnceAllTimersAreSwitched)
{
    AddServer("行情一", server);
    ASSERT_TRUE(Connect());
    std::vector<ConnectionKind> taken;
    // Each call hands out one kind and marks it as taken; Unknown says that none is left and ends
    // the loop.
    for (ConnectionKind kind; (kind = manager.TakePendingKind()) != ConnectionKind::Unknown;)
        taken.push_back(kind);
    // In the order of their numbers, and not the quotes, which are linked.
    EXPECT_EQ(taken, (std::vector{ConnectionKind::Futures, ConnectionKind::Information, ConnectionKind::Forex,
                                  ConnectionKind::HongKong, ConnectionKind::Foreign}));

    // The result is the number of connections reached: 1 for a kind, 0 for a type word that fits
    // none, and 6 when no kind is named. Only the last form makes the unlinked kinds pending
    // again, so Futures, the lowest, comes first once more.
    EXPECT_EQ(manager.ForEachConnection(true, kQuote), 1);
    EXPECT_EQ(manager.TakePendingKind(), ConnectionKind::Unknown) << "one kind's timer leaves the others taken";
    EXPECT_EQ(manager.ForEachConnection(true, RequestType::None), 0);
    EXPECT_EQ(manager.ForEachConnection(true), 6);
    EXPECT_EQ(manager.TakePendingKind(), ConnectionKind::Futures);

    // Without its timer the idle link gets no keep-alive; the timer found by its type word brings them back.
    EXPECT_EQ(manager.ForEachConnection(false, kQuote), 1);
    // A keep-alive sent before the switch may still be on its way: count from when none has come for a while.
    int before = -1;
    // Starting at -1 forces at least one round. Each round waits 100 ms, five ticks, and the loop
    // ends once the number has not changed during a round, or after 20 rounds, about two seconds.
    for (int settle = 0; settle < 20 && before != server.keepAlives; ++settle) {
        before = server.keepAlives;
        QTest::qWait(5 * 20);
    }
    // 600 ms are 30 ticks, room for two keep-alives at one every eleven ticks, so an unchanged
    // count shows that the timer is off.
    QTest::qWait(30 * 20);
    EXPECT_EQ(server.keepAlives, before);
    EXPECT_EQ(manager.ForEachConnection(true, RequestType::ConnectQuote), 1);
    EXPECT_TRUE(WaitFor([&] { return server.keepAlives > before; }));
}

TEST_F(Link, AConnectionMadeBeforeItsKindHadAServerIsBroughtUpByItsTimer)
{
    // Made while the site list is still empty, so the connection has no server to go to. The
    // server entered afterwards is only picked up when the timer runs.
    manager.CreateConnections();
    AddServer("行情一", server);
    EXPECT_EQ(manager.ForEachConnection(true), 6);
    EXPECT_TRUE(WaitFor([&] { return manager.CountConnected() == 1; }, 5s));
    EXPECT_EQ(manager.GetConnection(kQuote)->options.name, "行情一");
}

TEST_F(Link, AtExitEveryConnectionIsLetGoAndEachServerThatWasLinkedIsLogged)
{
    AddServer("行情一", server);
    ASSERT_TRUE(Connect());
    CCommConnection* quotes = manager.GetConnection(kQuote);
    ASSERT_TRUE(quotes->IsConnected());
    manager.CloseAll();
    EXPECT_EQ(manager.RecordCount(), 0);
    EXPECT_EQ(manager.CountConnected(), 0);
    // The server hears of the closing through its own socket, a little after CloseAll has
    // returned, hence the wait.
    EXPECT_TRUE(WaitFor([&] { return server.sockets.back()->state() != QAbstractSocket::ConnectedState; }, 5s));
    const QString log = home.ReadText("Setting/runlog.dat");
    EXPECT_EQ(log.count(".\\CommDataManager"), 1) << "the kinds that had no link leave no line";
    EXPECT_TRUE(log.contains("行情一"));
}

TEST_F(Link, TheStatusTextNamesTheServerByItsNumber)
{
    std::vector<CommEventCode> codes;
    QObject::connect(&manager, &CCommDataManager::EventOccurred, [&](ConnectionKind kind, const CommEvent& event) {
        // Data events are left out: their number depends on the traffic, and the sequence compared
        // below has to be exact.
        if (kind == ConnectionKind::Quote && event.code != CommEventCode::Data)
            codes.push_back(event.code);
    });
    // The status text shows only the low part of the identity, 0x0007 as 7, while the profile
    // keeps the whole number under the server's name.
    server.identity = 0x12340007;
    AddServer("行情一", server);
    EXPECT_EQ(GetConnectionCount(manager), 0);
    ASSERT_TRUE(Connect());
    EXPECT_EQ(GetConnectionCount(manager), 1) << "of the six connections made, the one that is up";
    EXPECT_TRUE(WaitFor([&] { return manager.GetStatusText() == "行情一：连接 7"; }, 5s));
    // A link is opened, then it tries its server, then it is up.
    EXPECT_EQ(codes, (std::vector{CommEventCode::Opening, CommEventCode::Connecting, CommEventCode::Connected}));
    EXPECT_EQ(GetProfileInt("服务器标识", "行情一"), 0x12340007);
}

TEST_F(Link, ALostServerGivesWayToTheFirstAfterTheLast)
{
    // Made on the heap so that it can be deleted in the middle of the test, which is how the
    // server gets lost.
    auto* last = new FakeQuoteServer;
    AddServer("行情一", server);
    AddServer("行情二", *last);
    ASSERT_TRUE(Connect());
    ASSERT_EQ(last->logIns, 1);
    delete last;
    // The lost server was the last in the list, so the search for the next one has to wrap round
    // to the first.
    ASSERT_TRUE(WaitFor([&] { return server.logIns == 1 && manager.CountConnected() == 1; }, 5s));
    EXPECT_EQ(CServerSiteList::CurrentServer(kQuote)->name, "行情一");
}

TEST_F(Link, OfTwoCallsTheServerSeesBothClearingsButOnlyTheLaterBatch)
{
    constexpr StockCode kBank(0x1101, "600000");
    // A trend request for one stock. The id tells the two calls apart: it is read back from byte 2
    // of the part the server receives.
    const auto request = [&](std::uint8_t id) {
        ByteWriter out;
        RequestHead{.type = RequestType::Trend, .requestId = id, .count = 1}.Write(out);
        kBank.Write(out);
        return out.Take();
    };
    AddServer("行情一", server);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitFor([&] { return !server.received.isEmpty(); })) << "the connection's own requests";
    // The connection sends requests of its own after the log-in; they are dropped so that only
    // those of the two calls are counted.
    server.received.clear();
    // The second call comes while the first batch still waits for its timer.
    SendRequestBatch(1, {request(1)}, {&kBank, 1}, 0);
    SendRequestBatch(2, {request(2)}, {&kBank, 1}, 0);

    int cancels = 0;
    std::vector<int> batchIds;
    // Starts from zero each time, because WaitFor calls it again and again over the same list and
    // would otherwise count a packet more than once.
    const auto count = [&] {
        cancels = 0;
        batchIds.clear();
        for (const QByteArray& packet : server.received) {
            if (RequestType(ByteReader(packet).U16()) == RequestType::PushRegistration)
                ++cancels;
            // A packet that is not a batch splits into nothing, and the empty list lets the loop
            // pass over it.
            for (QByteArrayView part : SplitBatch(packet).value_or(std::vector<QByteArrayView>())) {
                if (RequestType(ByteReader(part).U16()) == RequestType::Trend)
                    batchIds.push_back(quint8(part[2]));
            }
        }
        return !batchIds.empty();
    };
    // The first call's timer, which comes first, had nothing left to send by the time the batch arrives.
    ASSERT_TRUE(WaitFor(count));
    // Both calls had their push registration sent, but of the two batches only the second arrived,
    // as the single id 2 shows.
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(batchIds, std::vector{2});
}

TEST_F(Link, PushedSettingsRewriteTheInformationTreeAndTheServerList)
{
    // A second server that the pushed list names by its port, so that the entry taken over can be
    // recognised.
    FakeQuoteServer next;
    AddServer("行情一", server);
    server.settings = QString("[个股资料]\r\n公司概况=1\r\n[行情服务器地址]\r\n行情-客户端所有地址和服务器同步=1\r\n"
                              "行情-新站=127.0.0.1:%1\r\n")
                          .arg(next.Port());
    server.flags = 0x2001;
    int providerResets = 0;
    {
        // The hook lasts only for this block. Connecting has to finish inside it, or a reset would
        // go uncounted.
        const ScopedHook reset(SetInfoProviderReset, [&] { ++providerResets; });
        ASSERT_TRUE(Connect());
    }
    // The main settings make the information provider be chosen anew.
    EXPECT_EQ(providerResets, 1);
    // The quote server's flags say that it keeps bars of the longer periods ready.
    EXPECT_TRUE(IsDataKindEnabled(7));
    // The option word is held outside the fixture, so it is put back to 0 for the tests that
    // follow.
    SetDataOptionWord(0);
    EXPECT_TRUE(home.ReadText("Setting/InfoTree.ini").contains("[个股资料]\r\n公司概况=1"));
    // The pushed list replaces the old one: the server the settings came from is no longer in it,
    // and the new one becomes the current choice.
    EXPECT_EQ(CServerSiteList::ListServers(kQuote), QStringList({"行情-新站"}));
    EXPECT_EQ(CServerSiteList::CurrentServer(kQuote)->port, next.Port());
}

TEST_F(Link, AServerCanSendTheConnectionElsewhere)
{
    FakeQuoteServer second;
    AddServer("行情一", server);
    server.pushed << ServerRedirectRecord{.flags = 1, .port = second.Port(), .address = "127.0.0.1"}.Build();
    ASSERT_TRUE(Connect());
    // Either link would satisfy the count of one, so the log-in at the second server is what
    // proves the move.
    ASSERT_TRUE(WaitFor([&] { return second.logIns == 1 && manager.CountConnected() == 1; }, 5s));
    EXPECT_EQ(CServerSiteList::CurrentServer(kQuote)->port, second.Port());

    FakeQuoteServer third;
    // Each of these three lacks one thing a redirect needs: the flag is 0, the address is empty,
    // or the last byte is cut off.
    server.pushed = {ServerRedirectRecord{.flags = 0, .port = third.Port(), .address = "127.0.0.1"}.Build(),
                     ServerRedirectRecord{.flags = 1, .port = third.Port()}.Build(),
                     ServerRedirectRecord{.flags = 1, .port = third.Port(), .address = "127.0.0.1"}.Build().chopped(1)};
    // The redirect above changed the current server, so the first one is entered and chosen again
    // before reconnecting.
    AddServer("行情一", server);
    manager.ReconnectAll();
    ASSERT_TRUE(WaitFor([&] { return server.logIns == 2 && manager.CountConnected() == 1; }, 5s));
    // Leaves time for a redirect to be followed, so that the zero log-ins at the third server mean
    // something.
    QTest::qWait(100);
    EXPECT_EQ(third.logIns, 0);
}

TEST_F(Link, TheInitialisationIsShownUntilTheCodeTablesAreInOrTheConnectionsHaveFailed)
{
    // Each batch is answered with a code table that holds no markets, and other requests get an
    // empty reply. That is enough to run the initialisation to its end.
    server.reply = [](const QByteArray& request) {
        return RequestType(ByteReader(request).U16()) == RequestType::Batch
                   ? BuildCodeTableAnswer({.type = RequestType::CodeTable}, {})
                   : QByteArray();
    };
    AddServer("行情一", server);
    InitProgress& progress = dispatcher.Progress();
    const QSignalSpy texts(&progress, &InitProgress::TextChanged);
    const QSignalSpy closed(&progress, &InitProgress::Closed);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitFor([&] { return !closed.isEmpty(); }, 5s));
    QStringList shown;
    for (const QList<QVariant>& text : texts)
        shown << text[0].toString();
    EXPECT_EQ(shown, QStringList({"行情一:正在尝试连接...", "行情一:连接成功", "行情一:正在传输初始化数据...",
                                  "行情一:初始化传输完成", "行情一:正在处理代码表...", "行情一:处理代码表完成"}));
    EXPECT_TRUE(home.ReadText("Setting/runlog.dat").contains("非法初始化包"));

    // The same name now leads to port 1, where nothing is expected to listen, so the next attempt
    // is refused.
    CServerSiteList::WriteServerEntry({"行情一", "127.0.0.1", 1});
    manager.ReconnectAll();
    // The first round showed six texts, so more than seven means that at least two belong to this
    // one.
    ASSERT_TRUE(WaitFor([&] { return progress.IsShown() && texts.size() > 7; }, 5s));
    EXPECT_EQ(texts.last()[0].toString(), "登陆失败,服务器行情一:服务器拒绝连接");
    // Being offline is no fault: the window goes by itself once the round has failed.
    EXPECT_TRUE(WaitFor([&] { return closed.size() == 2 && !progress.IsShown(); }, 8s));
}

/// The Shanghai and Shenzhen tables of the sample markets on another day.
QByteArray CodeTables(std::int32_t date, bool pushed, std::size_t markets = 2)
{
    std::vector<MarketBlock> blocks = SampleMarkets::Blocks();
    // Cuts the list down from the end: 1 leaves Shanghai alone, 2 leaves Shanghai and Shenzhen.
    blocks.resize(markets);
    for (MarketBlock& block : blocks)
        block.head.date = date;
    return BuildCodeTableAnswer({.type = RequestType::CodeTable}, blocks, pushed);
}

// A notice with four zero bytes as its body. The tests place it behind code tables to see when the
// answers that follow are let through.
QByteArray EmptyNotice()
{
    ByteWriter notice;
    RequestHead{.type = RequestType::Notice, .count = 1}.Write(notice);
    return notice.Zeros(4).Take();
}

TEST_F(Link, APushedCodeTableLeavesTheLogInWaitingForItsOwn)
{
    const SampleMarkets markets;
    AddServer("行情一", server);
    InitProgress& progress = dispatcher.Progress();
    const QSignalSpy texts(&progress, &InitProgress::TextChanged);
    const QSignalSpy closed(&progress, &InitProgress::Closed);
    ASSERT_TRUE(Connect());
    // Waits until the log-in has sent its requests, so that the pushed table arrives while the
    // answer to them is still due.
    ASSERT_TRUE(WaitFor([&] { return !server.received.isEmpty(); }, 5s));
    // Counts the texts that report a finished table, since both the pushed table and the requested
    // one produce it.
    const auto finished = [&] {
        return std::ranges::count_if(
            texts, [](const QList<QVariant>& text) { return text[0].toString() == "行情一:处理代码表完成"; });
    };

    server.sockets.back()->write(EncodeFrame(FrameKind::Data, CodeTables(20240108, true)));
    ASSERT_TRUE(WaitFor([&] { return finished() == 1; }, 5s));
    EXPECT_EQ(GetMarketDate(kMarketShanghai), 20240108);
    // Longer than the dialog stays once the initialisation is over.
    QTest::qWait(1500);
    EXPECT_TRUE(closed.isEmpty());
    EXPECT_TRUE(progress.IsShown());

    // The same tables, now not marked as pushed, count as the answer to the log-in and let the
    // window close.
    server.sockets.back()->write(EncodeFrame(FrameKind::Data, CodeTables(20240108, false)));
    ASSERT_TRUE(WaitFor([&] { return !closed.isEmpty(); }, 5s));
    EXPECT_EQ(finished(), 2);
}

TEST_F(Link, WhatComesBehindACodeTableWaitsUntilTheTableIsIn)
{
    const SampleMarkets markets;
    // The state at the moment of one signal: both market dates and both ready flags. Taken inside
    // the handler, it shows what a receiver would find there, which a check after the wait could
    // not.
    struct Seen {
        MarketType market;
        std::int32_t shanghaiDate;
        std::int32_t shenzhenDate;
        bool shanghaiReady;
        bool shenzhenReady;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    const auto look = [&](MarketType market) {
        seen.push_back({market, GetMarketDate(kMarketShanghai), GetMarketDate(kMarketShenzhen),
                        dispatcher.IsCodeTableReady(kMarketShanghai), dispatcher.IsCodeTableReady(kMarketShenzhen)});
    };
    QObject::connect(&dispatcher, &AnswerDispatcher::MarketImported, look);
    // Notices are noted with market 0, which sets them apart from the two imports.
    QObject::connect(&dispatcher, &AnswerDispatcher::AnswerDistributed, [&](const Answer& answer) {
        if (answer.head.type == RequestType::Notice)
            look(0);
    });

    // The answers go straight to the dispatcher, without a server. The ready flags fall within
    // this call, although the import itself comes later.
    dispatcher.OnAnswerData(CodeTables(20240108, true), kQuote);
    EXPECT_FALSE(dispatcher.IsCodeTableReady(kMarketShanghai));
    EXPECT_FALSE(dispatcher.IsCodeTableReady(kMarketShenzhen));
    dispatcher.OnAnswerData(EmptyNotice(), kQuote);
    // In one batch too, and behind a table of Shanghai alone, after which Shenzhen is not left waiting.
    const QByteArray parts[] = {EmptyNotice(), CodeTables(20240109, true, 1), EmptyNotice()};
    dispatcher.OnAnswerData(BuildBatch(parts), kQuote);
    // Five answers have been handed over, three of them in one batch, and no signal has come: the
    // work is left to the event loop.
    EXPECT_TRUE(seen.empty());

    ASSERT_TRUE(WaitFor([&] { return seen.size() == 6; }, 5s));
    constexpr std::int32_t kOld = SampleMarkets::kDate;
    // The first table is imported market by market: after Shanghai, Shenzhen still has the old
    // date and is not ready. Both notices come once the two are in. The second table holds only
    // Shanghai, yet Shenzhen counts as not ready until that table is finished, so the last notice
    // finds both ready again.
    EXPECT_EQ(seen, (std::vector<Seen>{{kMarketShanghai, 20240108, kOld, true, false},
                                       {kMarketShenzhen, 20240108, 20240108, true, true},
                                       {0, 20240108, 20240108, true, true},
                                       {0, 20240108, 20240108, true, true},
                                       {kMarketShanghai, 20240109, 20240108, true, false},
                                       {0, 20240109, 20240108, true, true}}));
    EXPECT_TRUE(dispatcher.IsCodeTableReady(kMarketShanghai));
    EXPECT_TRUE(dispatcher.IsCodeTableReady(kMarketShenzhen));
}

TEST_F(Link, ALongAnswerIsFollowedAsItArrives)
{
    AddServer("行情一", server);
    ASSERT_TRUE(Connect());
    InitProgress& progress = dispatcher.Progress();
    progress.Show("x");
    const QSignalSpy moved(&progress, &InitProgress::Moved);
    ByteWriter notice;
    RequestHead{.type = RequestType::Notice, .count = 1}.Write(notice);
    const QByteArray frame = EncodeFrame(FrameKind::Data, notice.Zeros(100'000).Take());
    // With half of the frame sent, the share reported should be close to 0.5. The 100,000 bytes of
    // body make the bytes around it too few to matter.
    server.sockets.back()->write(frame.first(frame.size() / 2));
    ASSERT_TRUE(WaitFor([&] { return !moved.isEmpty() && moved.last()[0].toDouble() > 0.49; }, 5s));
    EXPECT_LT(moved.last()[0].toDouble(), 0.51);
    // Taken before the second half is written, so that the loop below looks only at the moves that
    // half causes.
    const qsizetype moves = moved.size();
    const QSignalSpy answered(&dispatcher, &AnswerDispatcher::AnswerDistributed);
    server.sockets.back()->write(frame.sliced(frame.size() / 2));
    ASSERT_TRUE(WaitFor([&] { return !answered.isEmpty(); }));
    // A busy machine may read the rest in pieces, each of which moves on; the whole answer moves nothing.
    double last = moved[moves - 1][0].toDouble();
    for (qsizetype move = moves; move < moved.size(); ++move) {
        const double now = moved[move][0].toDouble();
        EXPECT_GT(now, last);
        EXPECT_LT(now, 1);
        last = now;
    }
}

TEST_F(Link, TheInformationTreeIsFetchedWhenTheServiceChanges)
{
    // The notice that the service has changed, which the server pushes by itself; the tree is then
    // expected to be asked for.
    ByteWriter notice;
    RequestHead{.type = RequestType::InfoServiceNotice}.Write(notice);
    server.pushed << notice.Take();
    server.reply = [](const QByteArray& request) {
        ByteReader in(request);
        const RequestHead head = RequestHead::Read(in);
        if (head.type != RequestType::InfoService)
            return QByteArray();
        // A table as one text, its fields joined by the character 1: three columns, two rows, the
        // column names, then the rows 7, 个股, 42 and 8, 新闻, 42. The empty string at the end adds a
        // closing separator.
        const QString text =
            QStringList{"3",  "2", "l_service_no", "vc_service_name", "l_sum_tb", "7", "个股", "42", "8", "新闻",
                        "42", ""}
                .join(QChar(1));
        // The owner is copied from the request, so that the answer carries the mark of whoever
        // asked.
        return BuildInfoServiceAnswer({.function = kInfoServiceListFunction, .owner = head.owner}, text);
    };
    const QSignalSpy changed(&dispatcher, &AnswerDispatcher::InfoTreeChanged);
    QByteArrayList forwarded;
    const ScopedHook<OutsideInfoWindow> outside{SetOutsideInfoWindow,
                                                [&](QByteArrayView record) { forwarded << record.toByteArray(); }};
    AddServer("行情一", server);
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(WaitFor([&] { return home.ReadText("Setting/InfoTree.ini").contains("个股"); }, 5s));
    EXPECT_TRUE(WaitFor([&] { return changed.size() == 3; }, 5s)) << "connected, announced and written";
    EXPECT_TRUE(FromGbk(ReadFile(InfoTreePagePath()).ValueOr({})).contains(">个股</a>"));

    // Both answers went to the outside information window too: the notice without a body, then the table.
    ASSERT_EQ(forwarded.size(), 2);
    // A record starts with 35 and its whole length, these two numbers included, so one without a
    // body has the length 8.
    EXPECT_EQ(forwarded[0], ByteWriter().I32(35).I32(8).Take());
    ByteReader table(forwarded[1]);
    EXPECT_EQ(table.I32(), 35);
    EXPECT_EQ(table.I32(), forwarded[1].size());
    EXPECT_TRUE(FromGbk(forwarded[1]).contains("个股"));
}

TEST(InfoAnswerForwarding, OnlyTheInformationServicesWholeAnswersGo)
{
    QByteArrayList forwarded;
    const ScopedHook<OutsideInfoWindow> outside{SetOutsideInfoWindow,
                                                [&](QByteArrayView record) { forwarded << record.toByteArray(); }};
    const auto answer = [](RequestType type, qint32 length, QByteArrayView body) {
        // Lays out a packet by hand: the type in the first two bytes, padding up to byte 16, the
        // length there as a 32-bit number, then the body. The length is given separately so that
        // it can disagree with the body.
        return ByteWriter().U16(quint16(type)).PadTo(16).I32(length).Bytes(body).Take();
    };
    // The record's length is the stated one plus eight: 3 + 8 = 11 with "abc". Where the packet
    // states 2 but brings three bytes, only "ab" goes on, with 10.
    const struct {
        QByteArray answer;
        QByteArray record; ///< empty: not forwarded
    } cases[] = {
        {answer(RequestType::InfoService, 3, "abc"), ByteWriter().I32(35).I32(11).Bytes("abc").Take()},
        {answer(RequestType::InfoServiceNotice, 2, "abc"), ByteWriter().I32(35).I32(10).Bytes("ab").Take()},
        {answer(RequestType::InfoService, 4, "abc"), {}},  // shorter than it says
        {answer(RequestType::InfoService, -1, "abc"), {}}, // no length
        {answer(RequestType::Notice, 3, "abc"), {}},
        {QByteArray(10, 0), {}},
    };
    for (const auto& [packet, record] : cases) {
        forwarded.clear();
        EXPECT_EQ(ForwardInfoAnswer(packet), !record.isEmpty()) << packet.toHex().toStdString();
        EXPECT_EQ(forwarded, record.isEmpty() ? QByteArrayList{} : QByteArrayList{record});
    }
    // Without a window the same answer that was forwarded above is turned down.
    const ScopedHook<OutsideInfoWindow> none{SetOutsideInfoWindow, nullptr};
    EXPECT_FALSE(ForwardInfoAnswer(cases[0].answer)) << "no window outside";
}

} // namespace
} // namespace kav
