/*
 * Sends the custom-stock requests to the web service over a plain socket, and offers the dialog
 * that starts an upload or a restore. A request goes from Send, which has the query built, through
 * SendWebRequest to ReadAnswer and comes back as one line of text, where an empty string stands
 * for failure. These calls block and belong on the sync's worker; the dialog only hands over the
 * job and does not wait for the reply. Host, access text and user are fixed when the service
 * object is made.
 */
#include "watch/custom/custom_set.h"

#include "drawbase/settings/public_data.h"
#include "foundation/blocks/user_folder.h"
#include "foundation/settings/app_profile.h"
#include "grid/control/grid_ctrl.h"
#include "grid/table/grid_table.h"
#include "reports/table_window.h"
#include "uikit/dialogs/message_box.h"
#include "uikit/support/control_id.h"
#include "views/page/cut_page.h"
#include "views/page_frame.h"

#include <QCoreApplication>
#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace kav {
namespace {

constexpr char kSection[] = "CustomStockSync";
// clang-format off
constexpr char kExplanation[] = "        您的同步自定义设置包括：自选股的设置。您可以在这里将你的设置同步到服务器。然后您如果在其他电脑上用同一Kavlo账户登录时，可以取回这些设置。";
// clang-format on
constexpr char kPath[] = "stocklist.php?";
// Applies to each wait by itself: connecting, writing and every wait for more data start it anew,
// so one request can take longer.
constexpr int kTimeoutMs = 20000;
constexpr int kPauseAfterFailureMs = 2000;
constexpr int kMaxAnswerBytes = 1 << 20;
constexpr int kDefaultPort = 80;

bool IsGuest(const QString& user)
{
    return user.compare(kGuestAccount, Qt::CaseInsensitive) == 0;
}

QByteArray CodeBytes(const StockCode& stock)
{
    // The code ends at its first NUL; one that fills the whole array has none and is taken in
    // full.
    const auto end = std::ranges::find(stock.code, '\0');
    return QByteArray(stock.code.data(), end - stock.code.begin());
}

/// The market type as the service stores it: a signed 16-bit word widened and written unsigned.
QByteArray MarketText(MarketType type)
{
    // The sign is carried upwards: 0x8100 is -32512 as a 16-bit word and goes out as 4294934784,
    // while 0x1101 stays 4353. ParseStockListReply takes the low 16 bits to undo this.
    return QByteArray::number(std::uint32_t(std::int32_t(std::int16_t(type))));
}

void PauseAfterFailure()
{
    QThread::msleep(kPauseAfterFailureMs);
}

/// The body's first line of an answer with status 200; nothing otherwise.
std::optional<QByteArray> ReadAnswer(QTcpSocket& socket)
{
    QByteArray received;
    qsizetype headEnd = -1;
    const auto lineDone = [&] { return headEnd >= 0 && received.indexOf('\n', headEnd + 4) >= 0; };
    while (!lineDone() && received.size() < kMaxAnswerBytes) {
        if (!socket.waitForReadyRead(kTimeoutMs)) {
            // Only a timeout on a connection that is still open gives up here. Any other end of
            // the wait counts as a close, and the bytes received so far are judged below.
            if (socket.state() != QAbstractSocket::UnconnectedState &&
                socket.error() == QAbstractSocket::SocketTimeoutError)
                return std::nullopt;
            received += socket.readAll();
            break; // the peer closed: what came is all
        }
        received += socket.readAll();
        if (headEnd < 0)
            headEnd = received.indexOf("\r\n\r\n");
    }
    // The last bytes before a close are added after the loop's own search, so the end of the head
    // is looked for once more.
    if (headEnd < 0)
        headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    const QList<QByteArray> status = received.left(received.indexOf("\r\n")).split(' ');
    if (status.size() < 2 || !status[0].startsWith("HTTP/") || status[1] != "200")
        return std::nullopt;
    QByteArray body = received.mid(headEnd + 4);
    if (received.left(headEnd).toLower().contains("transfer-encoding: chunked")) {
        const qsizetype sizeEnd = body.indexOf("\r\n");
        bool ok = false;
        const qsizetype size = sizeEnd < 0 ? 0 : body.left(sizeEnd).trimmed().toLongLong(&ok, 16);
        body = ok ? body.mid(sizeEnd + 2, size) : QByteArray();
    }
    const qsizetype lineEnd = body.indexOf('\n');
    // A body without a line feed counts as one line; a carriage return before the line feed stays
    // and is trimmed by Send.
    return lineEnd < 0 ? body : body.left(lineEnd);
}

} // namespace

CustomStockServiceSettings CustomStockServiceSettings::Read()
{
    return {GetProfileString(kSection, "Host").trimmed(), GetProfileString(kSection, "Access").trimmed()};
}

CustomStockWebService::CustomStockWebService(CustomStockServiceSettings settings, QString user)
    : m_settings(std::move(settings)), m_user(std::move(user))
{}

QString CustomStockWebService::Send(const QString& operation, const std::vector<StockCode>* stocks)
{
    // Nothing is sent for the guest. "1" is neither empty nor "0", so CheckReply takes it for a
    // success.
    if (IsGuest(m_user))
        return "1";
    const QByteArray query = CCustomSet::BuildQuery(operation, m_user, m_settings.access, stocks);
    return CCustomSet::SendWebRequest(m_settings.host, kPath, query).trimmed();
}

QString CustomStockWebService::UploadStocks(const std::vector<StockCode>& stocks)
{
    return Send("add", &stocks);
}

QString CustomStockWebService::DeleteStocks(const std::vector<StockCode>& stocks)
{
    return Send("del", &stocks);
}

QString CustomStockWebService::ClearStocks()
{
    return Send("clear", nullptr);
}

QString CustomStockWebService::DownloadStocks()
{
    return Send("sel", nullptr);
}

std::shared_ptr<CustomStockService> MakeCustomStockService()
{
    const QString user = CCustomSet::GetSyncUserName();
    CustomStockServiceSettings settings = CustomStockServiceSettings::Read();
    // Without a service the sync still keeps the local list and merely skips its requests.
    if (user.isEmpty() || IsGuest(user) || settings.host.isEmpty())
        return nullptr;
    return std::make_shared<CustomStockWebService>(std::move(settings), user);
}

CCustomSet::CCustomSet(QWidget* parent) : CWekBaseDialog(kTemplateId, parent)
{
    setWindowTitle("同步自定义设置");
    auto* text = new QLabel(kExplanation, this);
    text->setWordWrap(true);
    auto* sync = SetControlId(new QPushButton("同步到服务器", this), kSyncButtonId);
    sync->setDefault(true);
    auto* restore = SetControlId(new QPushButton("从服务器返回", this), kRestoreButtonId);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sync);
    buttons->addWidget(restore);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    setMinimumWidth(380);
    connect(sync, &QPushButton::clicked, this, &CCustomSet::OnSyncToServer);
    connect(restore, &QPushButton::clicked, this, &CCustomSet::OnRestoreFromServer);
}

bool CCustomSet::MaySync()
{
    // Runs before the guest check, so it happens for the guest too and not only when a sync
    // follows.
    CWekBaseDialog::OnOK();
    if (IsGuest(CPublicData::GetLoginUserName())) {
        ShowMessageBox(this, "游客登录不支持同步功能，请使用帐户登录后再使用此功能！", "同步提示",
                       {.icon = MessageIcon::Warning});
        return false;
    }
    // Both callers use GetCustomStocks() without a check of their own and rely on this one.
    return GetCustomStocks() != nullptr;
}

void CCustomSet::OnSyncToServer()
{
    if (!MaySync())
        return;
    // Returns once the download for the comparison is queued. The question to the user and the
    // upload come with later replies, so the marks refreshed next are those of the present list.
    GetCustomStocks()->Upload();
    RefreshCustomStockMarks();
}

void CCustomSet::OnRestoreFromServer()
{
    if (!MaySync())
        return;
    GetCustomStocks()->Download();
    RefreshCustomStockMarks();
}

void CCustomSet::RefreshCustomStockMarks()
{
    // The name set is renewed before the repaint, so that the grid is drawn from the new one. Each
    // step down to the grid may give null, and then nothing is repainted.
    RefreshSelfBlockNameSet();
    auto* frame = dynamic_cast<PageFrame*>(GetMainHost());
    const CViewCutPage* page = frame ? frame->GetCurrentCutPage() : nullptr;
    const CTableBaseWnd* table = page ? page->GetTableBaseWnd() : nullptr;
    if (CQXGridTable* grid = table ? table->GetActiveGrid() : nullptr)
        grid->InvalidateGrid();
}

QByteArray CCustomSet::UrlEncode(const QByteArray& text)
{
    QByteArray encoded;
    for (const char c : text) {
        // Unsigned, because a negative char would fall outside the ranges below and be printed
        // with a minus sign: the byte 0xE8 must give "%E8".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
            encoded += c;
        else if (byte == ' ' || (byte >= '\t' && byte <= '\r'))
            encoded += '+';
        else
            encoded += '%' + QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
    }
    return encoded;
}

QByteArray CCustomSet::BuildQuery(const QString& operation, const QString& user, const QString& access,
                                  const std::vector<StockCode>* stocks)
{
    // The whole name: a cut one could name another account.
    QByteArray query = "op=" + operation.toLatin1() + "&username=" + UrlEncode(user.toUtf8());
    if (!stocks)
        return query + "&access=" + UrlEncode(access.toUtf8());
    QByteArray codes;
    QByteArray types;
    // The two lists run in step, the nth type belonging to the nth code, and every item ends in a
    // comma: 0x1101 "000001" alone gives "stockid=000001," and "type=4353,".
    for (const StockCode& stock : *stocks) {
        codes += UrlEncode(CodeBytes(stock)) + ',';
        types += MarketText(stock.marketType) + ',';
    }
    return query + "&stockid=" + codes + "&access=" + UrlEncode(access.toUtf8()) + "&type=" + types;
}

QString CCustomSet::SendWebRequest(const QString& host, const QByteArray& path, const QByteArray& query)
{
    // The scheme is put in front so that "host:8080" is read as a host and a port.
    const QUrl address = QUrl::fromUserInput("http://" + host);
    if (host.isEmpty() || !address.isValid() || address.host().isEmpty())
        return {};
    const QByteArray hostHeader = address.port(kDefaultPort) == kDefaultPort
                                      ? address.host().toUtf8()
                                      : address.host().toUtf8() + ':' + QByteArray::number(address.port());
    // The system's proxy settings: a web proxy is given the whole address, any other kind carries the connection.
    QUrl target = address;
    // This address serves only the proxy lookup; the request line is put together from path and
    // query further down.
    target.setPath('/' + QString::fromLatin1(path));
    const QNetworkProxy proxy =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(target)).value(0, QNetworkProxy::NoProxy);
    const bool viaWebProxy = proxy.type() == QNetworkProxy::HttpProxy && !proxy.hostName().isEmpty();
    QTcpSocket socket;
    // Only a SOCKS5 proxy is left to the socket. A web proxy is connected to directly as the peer,
    // so the socket itself must use none.
    socket.setProxy(viaWebProxy || proxy.type() != QNetworkProxy::Socks5Proxy ? QNetworkProxy::NoProxy : proxy);
    if (viaWebProxy)
        socket.connectToHost(proxy.hostName(), proxy.port());
    else
        socket.connectToHost(address.host(), quint16(address.port(kDefaultPort)));
    if (!socket.waitForConnected(kTimeoutMs)) {
        // The login download tries again as soon as a reply fails, so this pause keeps its
        // attempts apart when the service cannot be reached.
        PauseAfterFailure();
        return {};
    }
    const QByteArray object = (viaWebProxy ? "http://" + hostHeader : QByteArray()) + '/' + path + query;
    // All parameters travel in the address, hence the length of 0. "Connection: close" asks the
    // peer to end the connection after its answer, which ReadAnswer accepts as the end of the
    // data.
    const QByteArray request = "POST " + object + " HTTP/1.1\r\nHost: " + hostHeader +
                               "\r\nUser-Agent: " + QCoreApplication::applicationName().toUtf8() +
                               "\r\nAccept: */* \r\nCache-Control: no-cache\r\nPragma: no-cache\r\n"
                               "Content-Length: 0\r\nConnection: close\r\n\r\n";
    socket.write(request);
    if (!socket.waitForBytesWritten(kTimeoutMs)) {
        PauseAfterFailure();
        return {};
    }
    const std::optional<QByteArray> line = ReadAnswer(socket);
    socket.abort();
    // A failed answer and an empty first line look alike to the caller: the sync treats both as no
    // answer.
    return line ? QString::fromUtf8(*line) : QString();
}

QString CCustomSet::GetSyncUserName()
{
    return CPublicData::GetLoginUserName();
}

bool CCustomSet::IsSameStockList(const std::vector<StockCode>& a, const std::vector<StockCode>& b)
{
    // Order counts: the same stocks in another order are a different list. Two empty lists are the
    // same.
    return std::ranges::equal(a, b, IsSameStockCode);
}

bool CCustomSet::IsSameCodeList(const std::vector<StockCode>& edited, const std::vector<StockCode>& stored)
{
    // Replace relies on this to skip saving and sending, so a list that was merely reordered is
    // still stored and uploaded.
    return IsSameStockList(edited, stored);
}

} // namespace kav
