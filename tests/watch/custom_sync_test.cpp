/*
 * Tests how a user's custom stock list is kept in step with a web service: the text of the
 * requests, the HTTP exchange, the reading of replies and the rules for which side's list wins.
 * The first tests call the query and exchange functions directly against a small local socket
 * server. The fixture then runs the whole path, from settings through login load to upload,
 * against a service on the loopback interface that logs its requests. Service calls finish in the
 * background, so a test waits for the service before it looks at the log or the stored list.
 */
#include "drawbase/view/main_host.h"
#include "foundation/blocks/block_files.h"
#include "foundation/blocks/user_folder.h"
#include "foundation/settings/app_profile.h"
#include "foundation/settings/ini_helpers.h"
#include "foundation/system/damaged_files.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/scoped_hook.h"
#include "tests/foundation/support/sample_markets.h"
#include "tests/support/port_hold.h"
#include "tests/support/stock_list_service.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"
#include "tests/uikit/support/modal_answerer.h"
#include "watch/custom/custom_set.h"
#include "watch/picker/sel_block_set.h"
#include "watch/wizard/block_wizard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <future>
#include <optional>
#include <utility>

namespace kav {
namespace {

using test::ModalAnswerer;

// Client settings and loopback service are both given this one value, so the requests of the tests
// are accepted.
constexpr char kKey[] = "0123456789abcdef0123456789abcdef";

TEST(CustomStockQuery, FieldsAsTheServiceReadsThem)
{
    // Markets go out as decimal numbers: 0x1101 is 4353 and 0x1201 is 4609.
    const std::vector<StockCode> two{{0x1101, "600000"}, {0x1201, "000001"}};
    // A market with its top bit set is widened as a signed 16-bit number: 0x8100 becomes
    // 0xFFFF8100, which is 4294934784. 0x5100 has that bit clear and stays 20736.
    const std::vector<StockCode> odd{{0x8100, "EUR"}, {0x5100, "DJI"}};
    // An empty list still writes the stockid and type fields with nothing in them; a null list
    // pointer, as for clear and sel, leaves both out.
    const std::vector<StockCode> none;
    const struct {
        const char* operation;
        QString user;
        const std::vector<StockCode>* stocks;
        QByteArray query;
    } cases[] = {
        {"add", "abc", &two,
         QByteArray("op=add&username=abc&stockid=600000,000001,&access=") + kKey + "&type=4353,4609,"},
        {"del", "abc", &odd,
         QByteArray("op=del&username=abc&stockid=EUR,DJI,&access=") + kKey + "&type=4294934784,20736,"},
        {"add", "a b", &none, QByteArray("op=add&username=a+b&stockid=&access=") + kKey + "&type="},
        {"clear", "张", nullptr, QByteArray("op=clear&username=%E5%BC%A0&access=") + kKey},
        {"sel", QString(30, QChar(u'张')), nullptr,
         "op=sel&username=" + QByteArray("%E5%BC%A0").repeated(30) + "&access=" + kKey},
    };
    // One of the cases is a name of 30 Chinese characters. It grows to 270 characters when
    // encoded, 9 for each, and must not be cut.
    for (const auto& [operation, user, stocks, query] : cases)
        EXPECT_EQ(CCustomSet::BuildQuery(operation, user, kKey, stocks), query) << operation;
    // The tab turns into a plus sign just as a space does, while hyphen, full stop and tilde are
    // written as percent codes.
    EXPECT_EQ(CCustomSet::UrlEncode("a-b.c\t~"), "a%2Db%2Ec+%7E");
}

TEST(CustomStockQuery, ListsAreTheSameOnlyWithTheSameMarkets)
{
    const StockCode pingan{0x1201, "000001"};
    // The same digits as pingan in the other market. A comparison by code text alone would take
    // the two for one stock.
    const StockCode twin{0x1101, "000001"};
    const StockCode index{0x1100, "1A0001"};
    const StockCode typed{0x1100, "1a0001"};
    // The service's list against the local one, and an edited list against the stored one: the same rule.
    for (const auto same : {&CCustomSet::IsSameStockList, &CCustomSet::IsSameCodeList}) {
        EXPECT_TRUE(same({}, {}));
        EXPECT_TRUE(same({pingan, twin}, {pingan, twin}));
        EXPECT_TRUE(same({index}, {typed})) << "a code's letters in either case";
        EXPECT_FALSE(same({pingan}, {twin}));
        // Order counts too: the same two stocks the other way round are a different list.
        EXPECT_FALSE(same({pingan, twin}, {twin, pingan}));
        EXPECT_FALSE(same({pingan}, {pingan, pingan}));
    }
}

/// One exchange of the client with a peer that answers `answer` as it stands; `request` gets what the client sent.
QString ExchangeWith(const QByteArray& answer, QByteArray* request = nullptr)
{
    // Port 0 lets the system pick a free port, and the client is then told which one it was.
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QString host = QString("127.0.0.1:%1").arg(server.serverPort());
    // The request blocks until it is answered, and the answer comes from this thread, so the
    // client runs on another one. The host string is copied into it.
    auto reply = std::async(std::launch::async, [host] {
        return CCustomSet::SendWebRequest(host, "stocklist.php?", "op=sel&username=abc&access=k");
    });
    QByteArray received;
    if (server.waitForNewConnection(10'000)) {
        QTcpSocket* peer = server.nextPendingConnection();
        // The empty line ends the request head. The query travels in the request line, so there is
        // nothing further to wait for.
        while (!received.contains("\r\n\r\n") && peer->waitForReadyRead(10'000))
            received += peer->readAll();
        peer->write(answer);
        peer->waitForBytesWritten(10'000);
        // Closing the connection marks the end of the body, since most of the answers used here
        // state no length.
        peer->disconnectFromHost();
        // The socket may already be closed at this point, and then there is no disconnection left
        // to wait for.
        if (peer->state() != QAbstractSocket::UnconnectedState)
            peer->waitForDisconnected(10'000);
    }
    if (request)
        *request = received;
    return reply.get();
}

TEST(CustomStockExchange, OnlyAStatus200GivesTheFirstLineOfItsBody)
{
    QByteArray request;
    EXPECT_EQ(ExchangeWith("HTTP/1.1 200 OK\r\n\r\n  600000&4353 \r\nsecond line\r\n", &request).trimmed(),
              "600000&4353");
    // The request is a POST, but its fields stand in the address and not in a body.
    EXPECT_TRUE(request.startsWith("POST /stocklist.php?op=sel&username=abc&access=k HTTP/1.1\r\n"))
        << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nUser-Agent: " + QCoreApplication::applicationName().toUtf8() + "\r\n"))
        << request.toStdString();
    const std::pair<QByteArray, QString> cases[] = {
        {"HTTP/1.1 404 Not Found\r\n\r\nEMPTY\r\n", ""},
        {"HTTP/1.1 408 Request Timeout\r\n\r\n0\r\n", ""},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nEMPTY\r\n0\r\n\r\n", "EMPTY"},
        {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nEMPTY", "EMPTY"},
        {"no answer of HTTP", ""},
    };
    for (const auto& [answer, line] : cases)
        EXPECT_EQ(ExchangeWith(answer).trimmed(), line) << answer.toStdString();
}

TEST(CustomStockExchange, AWebProxyOfTheSystemIsAskedForTheWholeAddress)
{
    // The proxy is the peer here; the service's own host is never reached.
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost, 0));
    // A null result means that the variable was not set, which differs from being set to nothing;
    // the restore step depends on that.
    const QByteArray before = qgetenv("http_proxy");
    const QByteArray noProxy = qgetenv("no_proxy");
    qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(proxy.serverPort()));
    // An exemption in this variable could lead the request past the proxy.
    qunsetenv("no_proxy");
    // Runs however the test is left, so later tests do not inherit the proxy setting.
    const auto restore = qScopeGuard([&] {
        before.isNull() ? qunsetenv("http_proxy") : qputenv("http_proxy", before);
        if (!noProxy.isNull())
            qputenv("no_proxy", noProxy);
    });
    auto reply = std::async(std::launch::async, [] {
        return CCustomSet::SendWebRequest("stocks.example:8080", "stocklist.php?", "op=sel&username=abc&access=k");
    });
    QByteArray received;
    if (proxy.waitForNewConnection(10'000)) {
        QTcpSocket* peer = proxy.nextPendingConnection();
        while (!received.contains("\r\n\r\n") && peer->waitForReadyRead(10'000))
            received += peer->readAll();
        peer->write("HTTP/1.1 200 OK\r\n\r\nEMPTY\r\n");
        peer->waitForBytesWritten(10'000);
        peer->disconnectFromHost();
    }
    EXPECT_EQ(reply.get().trimmed(), "EMPTY");
    // A proxy needs the full address in the request line, where a direct request has just the
    // path, and the Host line still names the service.
    EXPECT_TRUE(received.startsWith(
        "POST http://stocks.example:8080/stocklist.php?op=sel&username=abc&access=k HTTP/1.1\r\nHost: "
        "stocks.example:8080\r\n"))
        << received.toStdString();
}

/// The custom-stock service on the loopback interface, with the key of the tests.
class LoopbackService : public test::StockListService {
public:
    explicit LoopbackService(const QStringList& options = {}) : StockListService(kKey, options) {}
};

class CustomSync : public testing::Test {
protected:
    // Every test starts logged in as zhang, whose files lie under User/zhang, and with the
    // service's key in the settings. The host is left unset until a test chooses one.
    CustomSync()
    {
        LogIn("zhang");
        WriteProfileString("CustomStockSync", "Access", kKey);
    }

    static void LogIn(const QString& user)
    {
        // The name is turned into GBK and then encoded, the form in which the settings file keeps
        // it.
        WriteIniString("system", "username", EncodeProfileString(ToGbk(user)), ProgramPath("Setting/Kavfrom.ini"));
    }
    static void UseHost(quint16 port)
    {
        WriteProfileString("CustomStockSync", "Host", QString("127.0.0.1:%1").arg(port));
    }

    /// A program's list with the service of the settings, as a start brings it up.
    std::unique_ptr<CustomStockSync> Start()
    {
        auto sync = std::make_unique<CustomStockSync>();
        sync->SetService(MakeCustomStockService());
        sync->LoadAtLogin();
        // LoadAtLogin leaves the exchange running, so the wait makes sure that callers get a list
        // whose first request has ended.
        sync->WaitForService();
        return sync;
    }

    // Reads the block file itself, so a check on it covers what was saved and not what a sync
    // object holds in memory.
    static std::vector<StockCode> Stored() { return ReadBlockCodes(kSelfBlockName); }

    /// Takes the host of a service that is down: its port is free, and held so that no other program is handed it
    /// before the service comes back on it.
    quint16 UseServiceThatIsDown()
    {
        quint16 port = 0;
        {
            LoopbackService probe;
            port = probe.port; // free again once the probe has gone
        }
        // Stays held as a member after this helper returns, through the failed attempts and until
        // the test ends.
        m_heldPort.emplace(port);
        UseHost(port);
        return port;
    }

    /// A change of the list while the service is down; gives the notices of the start and of the failed send.
    QStringList ReplaceWhileTheServiceIsDown()
    {
        ModalAnswerer user;
        // Two boxes are expected, in this order: the start fails to fetch, then the changed list
        // fails to go out.
        user.Press(DialogResult::Ok).Press(DialogResult::Ok);
        const std::unique_ptr<CustomStockSync> sync = Start();
        // The outcome speaks of the local list, which did change; the failed upload shows up
        // later, after the wait.
        EXPECT_EQ(sync->Replace({SampleMarkets::kBeer}), CustomStockOutcome::Changed);
        sync->WaitForService();
        return user.Texts();
    }

    /// The service is back with nothing for the user: the local list goes up instead of being emptied.
    void ExpectTheListGoesUpWhenTheServiceIsBack(quint16 port)
    {
        LoopbackService service({"--port", QString::number(port)});
        ASSERT_EQ(service.port, port);
        const std::unique_ptr<CustomStockSync> sync = Start();
        EXPECT_EQ(sync->Stocks(), std::vector{SampleMarkets::kBeer});
        // There is no sel request: with an upload pending, the start sends its own list first. Had
        // it asked, the empty service would have answered with an empty list.
        EXPECT_EQ(service.Requests(), (QStringList{"clear zhang ", "add zhang 600132,"}));
        EXPECT_FALSE(CustomStockSync::IsUploadPending());
    }

    TempHome home;
    SampleMarkets markets;
    std::optional<PortHold> m_heldPort;
};

TEST_F(CustomSync, AnswersAreReadAsAddWritesThemAndAnythingElseIsNoList)
{
    using List = std::vector<StockCode>;
    // Items are split at upright bars, and an empty item is skipped. A market is cut to its low 16
    // bits: 4294934784 is 0xFFFF8100 and gives 0x8100, while 4294967296 is 2 to the power of 32
    // and gives 0. A reply with no item of the right form is no list, which is kept apart from an
    // empty one.
    const struct {
        QString answer;
        std::optional<List> stocks;
    } cases[] = {
        {"600000&4353||000001&4609", List{SampleMarkets::kPufa, SampleMarkets::kPingan}},
        {"EURUSD&4294934784|600000&4353|", List{SampleMarkets::kForex, SampleMarkets::kPufa}},
        {" empty ", List{}},
        {"000001&4353|000001&4609", List{SampleMarkets::kPingan}}, // the code table lacks 0x1101/000001
        // Market 0 without "&" or from the low 16 bits, which the code table takes for any market; codes cut at 6.
        {"000001|6000001&4353", List{SampleMarkets::kPingan, SampleMarkets::kPufa}},
        {"600000&4294967296|000001&4609", List{SampleMarkets::kPufa, SampleMarkets::kPingan}},
        {"000001", std::nullopt}, // no item of the list's form
        {"<html><body>502 Bad Gateway</body></html>", std::nullopt},
        {"0", std::nullopt},
    };
    for (const auto& [answer, stocks] : cases)
        EXPECT_EQ(ParseStockListReply(answer), stocks) << answer.toStdString();
}

TEST_F(CustomSync, NoHostOrAGuestNeverReachesTheNetwork)
{
    EXPECT_EQ(MakeCustomStockService(), nullptr) << "no host";
    // A host is set now, so the null service that follows is due to the login name alone.
    UseHost(1);
    LogIn("VuZuRuVa");
    EXPECT_EQ(MakeCustomStockService(), nullptr);
    // A service made directly for the guest returns "1" for a clear without using the network, and
    // the name matches in lower case too.
    EXPECT_EQ(CustomStockWebService({"127.0.0.1:1", kKey}, "vuzuruva").ClearStocks(), "1");

    ModalAnswerer user;
    CCustomSet dialog;
    // The answerer's steps follow the order of the windows: the dialog is shown and starts the
    // sync, then the message box over it is closed.
    user.Do<CCustomSet>([](CCustomSet& shown) { shown.OnSyncToServer(); });
    user.Press(DialogResult::Ok);
    dialog.DoModal();
    // Entry 0 belongs to the dialog itself, so the message is entry 1.
    EXPECT_EQ(user.Texts().value(1), "游客登录不支持同步功能，请使用帐户登录后再使用此功能！");
}

TEST_F(CustomSync, AChangedListClearsAndFillsTheServiceAndAnUnchangedOneSendsNothing)
{
    LoopbackService service;
    UseHost(service.port);
    const std::unique_ptr<CustomStockSync> sync = Start();
    // A start with nothing pending only asks for the list; nothing is cleared or added.
    EXPECT_EQ(service.Requests(), QStringList{"sel zhang "});

    const std::vector<StockCode> list{SampleMarkets::kPufa, SampleMarkets::kPingan};
    EXPECT_EQ(sync->Replace(list), CustomStockOutcome::Changed);
    sync->WaitForService();
    // mid(1) skips the sel of the start. The clear must come before the add, so that stocks taken
    // off the list do not stay on the service.
    EXPECT_EQ(service.Requests().mid(1), (QStringList{"clear zhang ", "add zhang 600000,000001,"}));
    EXPECT_EQ(Stored(), list);
    EXPECT_EQ(sync->Replace(list), CustomStockOutcome::Unchanged);
    sync->WaitForService();
    // Still sel, clear and add: the unchanged list caused no fourth request.
    EXPECT_EQ(service.Requests().size(), 3);

    // Another computer of the same user finds the list.
    home.Write("User/zhang/自选板块.blk", {});
    const std::unique_ptr<CustomStockSync> other = Start();
    EXPECT_EQ(other->Stocks(), list);
    EXPECT_FALSE(CustomStockSync::IsUploadPending());
}

TEST_F(CustomSync, AnErrorPageIsNoListAndLeavesTheLocalOne)
{
    // Stored before the start, so that a reply wrongly taken for an empty list would be seen to
    // wipe it.
    ASSERT_TRUE(BlockFileOp(kSelfBlockName, BlockOp::Replace, {{SampleMarkets::kMoutai}}));
    LoopbackService service({"--html"});
    UseHost(service.port);
    {
        ModalAnswerer user(DialogResult::Ok); // "请稍后手动同步自选股" after the attempts of a start
        const std::unique_ptr<CustomStockSync> sync = Start();
        EXPECT_EQ(sync->Stocks(), std::vector{SampleMarkets::kMoutai});
        EXPECT_EQ(user.Texts(), QStringList{"请稍后手动同步自选股"});
    }
    EXPECT_EQ(Stored(), std::vector{SampleMarkets::kMoutai});
}

TEST_F(CustomSync, AServiceThatIsDownLeavesTheLocalListAndGetsItAtTheNextStart)
{
    const quint16 port = UseServiceThatIsDown();
    EXPECT_EQ(ReplaceWhileTheServiceIsDown(), (QStringList{"请稍后手动同步自选股", "发送超时，请稍后重试"}));
    EXPECT_EQ(Stored(), std::vector{SampleMarkets::kBeer});
    // The sync object that failed is gone by now, so the pending mark does not depend on it.
    EXPECT_TRUE(CustomStockSync::IsUploadPending());
    ExpectTheListGoesUpWhenTheServiceIsBack(port);
}

TEST_F(CustomSync, AnUploadMarkThatCannotBeSavedIsNamedAndTheListStillGoesUpAtTheNextLogin)
{
    // A folder where the mark's file belongs: no save of the mark can replace it.
    ASSERT_TRUE(MakeFolder(GetOwnUserDir() + "自选板块.unsent"));
    QStringList told;
    const ScopedHook listener(SetDamagedFileListener, [&](const QString& text) { told << text; });
    const quint16 port = UseServiceThatIsDown();
    ReplaceWhileTheServiceIsDown();
    // The mark counts as set although its file could not be written, and that is what makes the
    // next start upload the list.
    EXPECT_TRUE(CustomStockSync::IsUploadPending());
    ProcessEvents();
    // The failed save is reported once and, as the log check shows, written to the log once, not
    // again for each attempt.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], "文件未能保存：User/zhang/自选板块.unsent（Is a directory）");
    EXPECT_EQ(home.ReadText("Setting/runlog.dat").count("自选板块.unsent"), 1);
    ExpectTheListGoesUpWhenTheServiceIsBack(port);
}

TEST_F(CustomSync, TheCustomStockSettingsSendAChangedListOnly)
{
    LoopbackService service;
    UseHost(service.port);
    const std::unique_ptr<CustomStockSync> sync = Start();
    // Stores a plain pointer for the whole program while this test keeps the ownership, so it has
    // to be cleared before sync is destroyed.
    SetCustomStocks(sync.get());
    CWekMainHost host;
    // Opens the settings, acts inside the modal loop and accepts in both cases; whether a stock
    // was added is the only difference between the two runs.
    const auto edit = [&](bool change) {
        CSelBlockSet dialog;
        ModalAnswerer user;
        user.Do<CSelBlockSet>([change](CSelBlockSet& shown) {
            if (change) {
                shown.Page()->Categories()->setCurrentIndex(shown.Page()->Categories()->findText("深证A股"));
                shown.Page()->Found()->setCurrentRow(0);
                shown.Page()->OnAdd();
            }
            shown.accept();
        });
        dialog.DoModal();
        // The upload begins when the dialog is accepted, so it has to end before the requests are
        // counted.
        sync->WaitForService();
    };
    edit(true);
    EXPECT_EQ(service.Requests().mid(1), (QStringList{"clear zhang ", "add zhang 000001,"}));
    edit(false);
    EXPECT_EQ(service.Requests().size(), 3) << "an unchanged list sends nothing";
    // Done before sync goes out of scope, so the program is not left with a pointer to a destroyed
    // object.
    SetCustomStocks(nullptr);
    EXPECT_EQ(Stored(), std::vector{SampleMarkets::kPingan});
}

} // namespace
} // namespace kav
