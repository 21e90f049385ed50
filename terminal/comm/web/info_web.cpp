/*
 * Asks the information web server for what a request packet names, through the download library.
 * RequestInfoByWeb gets the server address, builds an item for each usable name found in the
 * packet and submits the list. The items share one address, which carries the whole encoded
 * packet, and differ in the name they are kept under. The first use of the downloader loads the
 * library and registers the site.
 */
#include "comm/web/info_web.h"

#include "comm/connection/server_sites.h"
#include "comm/request_type.h"
#include "foundation/settings/data_paths.h"
#include "platform/bytes.h"
#include "platform/nibble_text.h"
#include "platform/paths.h"

#include <QCoreApplication>

namespace kav {
namespace {

constexpr char kLoopback[] = "127.0.0.1";

// Where the things that a packet asks for are named.
constexpr qsizetype kKeyOffset = 16;
constexpr qsizetype kKeySize = 16;
/// A 0x0Bxx packet carries the record that it is about from offset 16; the key lies at offset 5 of that record.
constexpr qsizetype kRecordKeyOffset = kKeyOffset + 5;
// Count and stocks lie at 20 and 22 here, not at 16 and 20 as in a packet with a RequestHead.
constexpr qsizetype kStockCountOffset = 20;
constexpr qsizetype kStocksOffset = 22;
constexpr qsizetype kStockOffset = 16;

/// The 16 bytes of a key as text: at offset 16 of the packet, or at offset 5 of the record that the packet names.
QString KeyTextFromRecord(QByteArrayView packet, qsizetype offset)
{
    ByteReader in(packet);
    const QString key = in.Seek(offset).Text(kKeySize);
    // A packet too short for the key gives an empty name, which BuildInfoWebItems leaves out.
    return in.Ok() ? key : QString();
}

/// The 6-character code of a stock key.
QString StockCodeText(ByteReader in)
{
    const StockCode code = StockCode::Read(in);
    // The code need not end in a zero byte, so its length is bounded by the array.
    return in.Ok() ? QString::fromLatin1(code.code.data(), qstrnlen(code.code.data(), code.code.size())) : QString();
}

QStringList ItemNames(QByteArrayView packet)
{
    ByteReader in(packet);
    const quint16 type = in.U16();
    if (!in.Ok())
        return {};
    // Tested before the low digit, since 0x0902 also ends in 2; the mask ignores the top digit.
    const quint16 family = type & 0x0F00;
    if (family == 0x0900 || family == 0x0A00)
        return {KeyTextFromRecord(packet, kKeyOffset)};
    if (family == 0x0B00)
        return {KeyTextFromRecord(packet, kRecordKeyOffset)};
    if ((type & 0x000F) == 9)
        return {kFormulaItemName};
    if ((type & 0x000F) != 2)
        return {};
    QStringList names;
    // Type 0x0102 names a list of stocks and 0x0202 a single one; 0x0402 reaches neither branch
    // and gives no names.
    if ((type & 0xFF00) == 0x0100) {
        ByteReader stocks(packet);
        const quint16 count = stocks.Seek(kStockCountOffset).U16();
        for (ByteReader stock : stocks.Seek(kStocksOffset).RecordsUpTo(count, StockCode::kSize))
            names << StockCodeText(stock);
    } else if ((type & 0xFF00) == 0x0200) {
        names << StockCodeText(ByteReader(packet).Seek(kStockOffset));
    }
    return names;
}

} // namespace

CDownloadDll& GetInfoDownloader()
{
    CDownloadDll& binder = GetDownloadDll();
    // A static initialiser runs once, so loading and registration are not repeated here, whatever
    // their result.
    static const bool registered = [&binder] {
        binder.LoadDll();
        const DownloadRequest request{.text = QCoreApplication::applicationName(),
                                      .siteName = kInfoSiteName,
                                      .siteGroup = kInfoSiteGroup,
                                      .operation = DownloadLibraryOperation::RegisterSite};
        return binder.OperatorA(&request) != 0;
    }();
    Q_UNUSED(registered);
    return binder;
}

QString GetInfoServerUrl(const QString& command, const QString& path)
{
    // Called for its effect: the site is registered before its address is read.
    GetInfoDownloader();
    if (!QCoreApplication::instance())
        return QString("http://%1/%2GetInfo&").arg(kLoopback, kInfoPath);
    const std::optional<HttpServerEntry> site = ReadHttpServer(kInfoSiteName, 0);
    if (!site)
        return QString("http://%1/%2Info&").arg(kLoopback, kInfoPath);
    const QString base = "http://" + site->address + "/";
    // The site's own folder wins over the argument. No slash is added, so folder "x/" and command
    // "Get" end the address in "x/Get&".
    const QString folder = site->virtualPath.isEmpty() ? path : site->virtualPath;
    if (folder.isEmpty())
        return base;
    return command.isEmpty() ? base + folder : base + folder + command + "&";
}

QString EncodeRequestText(QByteArrayView packet)
{
    // With the four 0xFE bytes in front, a 28-byte packet becomes 32 bytes before encoding.
    return QString::fromLatin1(EncodeNibbleText(QByteArray("\xFE\xFE\xFE\xFE").append(packet)));
}

std::vector<DownloadFileItem> BuildInfoWebItems(QByteArrayView packet, const QString& url)
{
    std::vector<DownloadFileItem> items;
    if (packet.isEmpty())
        return items;
    const QString address = url + EncodeRequestText(packet);
    for (const QString& name : ItemNames(packet)) {
        if (!name.isEmpty())
            items.push_back({name, address});
    }
    return items;
}

bool SubmitInfoRequest(std::vector<DownloadFileItem> items, const QString& url)
{
    const QString temporary = GetDataPath(DataPathKind::DownloadDataTemp);
    const DownloadRequest request{.text = url,
                                  .targetFolder = temporary,
                                  .listFlag = 1,
                                  .siteName = kInfoSiteName,
                                  .listFlag2 = 1,
                                  .programFolder = ProgramFolder(),
                                  .secondFolder = temporary,
                                  .operation = DownloadLibraryOperation::FetchList,
                                  .items = std::move(items)};
    // False when the library is missing or answered 0.
    return GetInfoDownloader().OperatorA(&request) != 0;
}

void RequestInfoByWeb(QByteArrayView packet)
{
    if (packet.isEmpty())
        return;
    // The address serves twice: as the text of the request and as the start of the items' address.
    const QString url = GetInfoServerUrl(kInfoCommand, kInfoPath);
    SubmitInfoRequest(BuildInfoWebItems(packet, url), url);
}

} // namespace kav
