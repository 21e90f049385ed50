/*
 * Covers the way of an information request over the web: the site settings give the base address,
 * the packet is coded into the query, and one download item is made for each thing it asks for.
 * The download library then fetches the items into a folder and reports to a notice. TinyWebServer
 * runs in the same process on a free local port, so the waits must let the event loop turn.
 * TempHome keeps settings and downloaded files away from the user's own.
 */
#include "comm/web/info_web.h"
#include "foundation/markets/stock_code.h"
#include "foundation/settings/data_paths.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace kav {
namespace {

/// Answers every GET with the same page and notes the addresses asked for.
class TinyWebServer {
public:
    // The handlers capture this, so the object must stay where it was built.
    explicit TinyWebServer(QByteArray page) : m_page(std::move(page))
    {
        // Without a port given the system picks a free one, which Address() then reads.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                mostOpen = std::max(mostOpen, ++m_open);
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    --m_open;
                    socket->deleteLater();
                });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // The second word of the request line "GET /path HTTP/1.1" is the address
                    // asked for.
                    paths << QString::fromLatin1(request.split(' ').value(1));
                    socket->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(m_page.size()) +
                                  "\r\n\r\n" + m_page);
                    // Closes once the written answer has gone out, and the disconnect handler
                    // above then counts the connection down.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString Address() const { return QString("127.0.0.1:%1").arg(m_server.serverPort()); }

    QStringList paths;
    /// The most connections that were open at one time.
    int mostOpen = 0;

private:
    // Stands before m_server on purpose: members go in reverse order, and the sockets that
    // m_server owns may still run the disconnect handler while they are closed.
    int m_open = 0;
    QTcpServer m_server;
    QByteArray m_page;
};

void WriteInfoSite(const TempHome& home, const QString& address, const QString& virtualPath)
{
    home.WriteText("Setting/Communication.ini", QString("[资讯站点]\nSocket/Http/Https_Address0=%1\n"
                                                        "Socket/Http/Https_HttpVirtualPath0=%2\n")
                                                    .arg(address, virtualPath));
}

// Puts the stock count at offset 20 and the stocks from 22 on, where the item builder looks for
// them in a list request.
QByteArray StockPacket(quint16 type, std::initializer_list<const char*> codes)
{
    ByteWriter out;
    out.U16(type).Zeros(18).U16(quint16(codes.size()));
    for (const char* code : codes)
        StockCode(0x1101, code).Write(out);
    return out.Take();
}

TEST(InfoWeb, TheSiteGivesTheAddressAndItsPathReplacesTheGivenOne)
{
    TempHome home;
    EXPECT_EQ(GetInfoServerUrl(kInfoCommand, kInfoPath), "http://127.0.0.1/info/Info.dll?Info&")
        << "without the site: this machine";

    WriteInfoSite(home, "info.example", "news/");
    // The virtual path takes the place of the whole given path, "?" included, and the command
    // follows it directly.
    EXPECT_EQ(GetInfoServerUrl(kInfoCommand, kInfoPath), "http://info.example/news/WekInfoCommand&");
    EXPECT_EQ(GetInfoServerUrl({}, kInfoPath), "http://info.example/news/");
    WriteInfoSite(home, "info.example", "");
    EXPECT_EQ(GetInfoServerUrl(kInfoCommand, kInfoPath), "http://info.example/info/Info.dll?WekInfoCommand&");
    // With neither path the command is dropped too.
    EXPECT_EQ(GetInfoServerUrl(kInfoCommand, {}), "http://info.example/");
}

TEST(InfoWeb, APacketBecomesOneItemForEachThingItAsksFor)
{
    const QString url = "http://h/info/Info.dll?WekInfoCommand&";
    const QByteArray stocks = StockPacket(0x0102, {"600000", "000001", "600036"});
    const std::vector<DownloadFileItem> items = BuildInfoWebItems(stocks, url);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name, "600000");
    EXPECT_EQ(items[2].name, "600036");
    for (const DownloadFileItem& item : items)
        EXPECT_EQ(item.url, url + EncodeRequestText(stocks)) << "each item carries the whole packet";
    // Each byte becomes two letters counted from A, the remainder by 16 first: 0x7F = 7 * 16 + 15
    // gives P and H. The prefix bytes fit a signed byte: 0xFE is -2, so the remainder -2 lands two
    // before A, at "?", and the quotient 0 gives A.
    EXPECT_EQ(EncodeRequestText({"\x00\x01\x10\x7F", 4}), "?A?A?A?AAABAABPH") << "behind the prefix 0xFEFEFEFE";
    EXPECT_EQ(EncodeRequestText({}), "?A?A?A?A");
    // Two characters for each byte, the four of the prefix counted in.
    EXPECT_EQ(EncodeRequestText(stocks).size(), 2 * (4 + stocks.size()));

    // The count still says three, but the last stock has lost bytes.
    const QByteArray truncated = stocks.chopped(3);
    EXPECT_EQ(BuildInfoWebItems(truncated, url).size(), 2u) << "only the stocks that are all there";

    const auto keyed = [](quint16 type, qsizetype keyAt) {
        // Two bytes of type and keyAt - 2 zeros bring the 16-byte key to offset keyAt, which
        // differs between the two types below.
        return ByteWriter().U16(type).Zeros(keyAt - 2).FullText(u"KEY0123456789ABC", 16).Take();
    };
    EXPECT_EQ(BuildInfoWebItems(keyed(0x0A05, 16), url),
              (std::vector<DownloadFileItem>{{"KEY0123456789ABC", url + EncodeRequestText(keyed(0x0A05, 16))}}));
    EXPECT_EQ(BuildInfoWebItems(keyed(0x0B01, 21), url).at(0).name, "KEY0123456789ABC");
    EXPECT_EQ(BuildInfoWebItems(ByteWriter().U16(0x0309).Zeros(18).Take(), url).at(0).name, "下载公式");
    // A single stock stands at offset 16. Cutting 22 bytes off a list packet leaves just the coded
    // stock.
    const QByteArray single = ByteWriter().U16(0x0202).Zeros(14).Bytes(StockPacket(0, {"000002"}).sliced(22)).Take();
    EXPECT_EQ(BuildInfoWebItems(single, url).at(0).name, "000002");
    // A type that is not fetched over the web gives no items, and so does an empty packet.
    EXPECT_TRUE(BuildInfoWebItems(ByteWriter().U16(0x0305).Zeros(18).Take(), url).empty());
    EXPECT_TRUE(BuildInfoWebItems({}, url).empty());
}

TEST(InfoWeb, TheDownloadLibraryFetchesEachItemIntoTheTemporaryFolder)
{
    TempHome home;
    TinyWebServer server("page");
    WriteInfoSite(home, server.Address(), "");
    ASSERT_TRUE(GetInfoDownloader().LoadDll()) << "the module Download is built with the tests";

    const QByteArray packet = StockPacket(0x0102, {"600000", "000001"});
    RequestInfoByWeb(packet);
    const QString first = GetDataPath(DataPathKind::DownloadDataTemp) + "600000";
    const QString second = GetDataPath(DataPathKind::DownloadDataTemp) + "000001";
    // The fetch runs in the background, so the files are waited for and not expected at once.
    ASSERT_TRUE(WaitFor([&] { return FileExists(first) && FileExists(second); }));
    EXPECT_EQ(ReadFile(first).ValueOr({}), "page");
    ASSERT_EQ(server.paths.size(), 2);
    // Both items ask for the same address; the stock name decides only the file the answer is
    // saved in.
    EXPECT_EQ(server.paths[0], "/info/Info.dll?WekInfoCommand&" + EncodeRequestText(packet));

    // A name that is no bare file name and an address of another scheme are not fetched.
    DownloadRequest request{.targetFolder = home.Path("t"),
                            .siteName = kInfoSiteName,
                            .operation = DownloadLibraryOperation::FetchList,
                            .items = {{"../x", "http://" + server.Address() + "/"}, {"y", "file:///etc/passwd"}}};
    // The result is the number of items taken. The first is refused for its name, which would
    // climb out of the target folder, the second for its scheme.
    EXPECT_EQ(GetInfoDownloader().OperatorA(&request), 0);
    request.siteName = "another site";
    request.items = {{"z", "http://" + server.Address() + "/"}};
    EXPECT_EQ(GetInfoDownloader().OperatorA(&request), 0) << "a site that was never registered";

    // The notice hears of each item while its window lives.
    QObject window;
    // Filled by the notice while WaitFor turns the event loop. The request refers to it and to the
    // window, so both stay until the result has come.
    std::vector<DownloadResult> results;
    request.siteName = kInfoSiteName;
    request.noticeWindow = &window;
    request.notice = [&](const DownloadResult& result) { results.push_back(result); };
    EXPECT_EQ(GetInfoDownloader().OperatorA(&request), 1);
    ASSERT_TRUE(WaitFor([&] { return !results.empty(); }));
    EXPECT_EQ(results[0].path, home.Path("t/z"));
    EXPECT_TRUE(results[0].error.isEmpty());
}

TEST(InfoWeb, AListOfManyItemsIsFetchedWhole)
{
    // A list may name every stock of a market; the library takes them all and fetches them a few at a time.
    TempHome home;
    TinyWebServer server("page");
    ASSERT_TRUE(GetInfoDownloader().LoadDll());
    DownloadRequest request{
        .targetFolder = home.Path("many"), .siteName = kInfoSiteName, .operation = DownloadLibraryOperation::FetchList};
    // Far above the limit of four checked at the end, so that items have to queue.
    constexpr int kItems = 60;
    for (int item = 0; item < kItems; ++item)
        request.items.push_back({QString::number(600000 + item), "http://" + server.Address() + "/"});
    QObject window;
    int saved = 0;
    request.noticeWindow = &window;
    // Counts successes only; a failed item would let the wait below run out and print how far it
    // got.
    request.notice = [&](const DownloadResult& result) { saved += result.error.isEmpty() ? 1 : 0; };
    EXPECT_EQ(GetInfoDownloader().OperatorA(&request), kItems);
    ASSERT_TRUE(WaitFor([&] { return saved == kItems; }, std::chrono::seconds(20))) << saved;
    // 600059 is the last of the 60 names, 600000 + 59.
    EXPECT_EQ(ReadFile(home.Path("many/600059")).ValueOr({}), "page");
    EXPECT_EQ(server.paths.size(), kItems);
    EXPECT_LE(server.mostOpen, 4) << "a few transfers at a time";
}

} // namespace
} // namespace kav
