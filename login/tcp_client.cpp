#include "login/tcp_client.h"

#include "login/login_protocol.h"
#include "login/login_settings.h"
#include "platform/gbk.h"

#include <cerrno>

namespace kav {
namespace {

constexpr int kReadSize = 10240;
/// Reserved by the module; given as the service has always been called.
constexpr int kStreamOptions = -32752;
constexpr char kStreamLog[] = "Setting\\login.log";

const QString kNotBound = "errorno=-99\r\nerrormessage=通信动态库加载失败或获取函数指针失败.\r\n";
const QString kNotConnected = "errorno=-100\r\nerrormessage=未成功与服务器建立TCP连接.\r\n";
const QString kReadFailed = "errorno=-101\r\nerrormessage=接收失败,错误号: %1\r\n";
const QString kIncomplete = "errorno=-102\r\nerrormessage=接收数据不完整或不符合最小长度.\r\n";
const QString kStreamError = "errorno=-103\r\nerrormessage=%1.\r\n";

} // namespace

CKavTcpClient::CKavTcpClient(LoginTransportOwner& owner, std::optional<CommLibrary> library) : m_owner(owner)
{
    if (library)
        m_library = *library;
    else
        BindLibrary();
}

bool CKavTcpClient::BindLibrary()
{
    if (m_library.IsBound())
        return true;
    const CommLibrary bound = CommLibrary::Bind();
    const auto keep = [](auto*& entry, auto* found) {
        if (!entry)
            entry = found;
    };
    keep(m_library.connect, bound.connect);
    keep(m_library.read, bound.read);
    keep(m_library.send, bound.send);
    keep(m_library.isConnected, bound.isConnected);
    keep(m_library.disconnect, bound.disconnect);
    return m_library.IsBound();
}

CKavTcpClient::~CKavTcpClient()
{
    Disconnect();
}

bool CKavTcpClient::IsConnected() const
{
    return m_library.IsBound() && m_handle && m_library.isConnected(m_handle);
}

void CKavTcpClient::Disconnect()
{
    if (m_library.IsBound() && m_handle)
        m_library.disconnect(std::exchange(m_handle, 0));
}

bool CKavTcpClient::Connect(const QString& server, quint16 port, bool systemProxy,
                            const std::optional<LoginProxy>& proxy)
{
    if (!m_library.IsBound()) {
        m_owner.RouteError(kNotBound, true);
        return false;
    }
    Disconnect();
    m_received.clear();
    m_awaitsAnswer = true;
    const LoginProxy words = systemProxy ? LoginProxy() : proxy.value_or(LoginProxy());
    m_handle = m_library.connect(ToGbk(server).constData(), port, kStreamOptions, this, systemProxy ? 1 : 0,
                                 words.user.constData(), words.password.constData(), words.host.constData(), words.port,
                                 words.type, kStreamLog, int(sizeof kStreamLog));
    return IsConnected();
}

bool CKavTcpClient::SendText(const QString& text)
{
    if (!m_library.IsBound()) {
        m_owner.RouteError(kNotBound, true);
        return false;
    }
    if (!IsConnected()) {
        m_owner.RouteError(kNotConnected, true);
        return false;
    }
    // Only the suffix is formatted: a '%' of the request stays as it is.
    const QString numbered = text + QString("\r\nReqno=%1\r\nZLib=0\r\n").arg(++m_requestCount);
    const QByteArray frame = BuildLoginFrame(LoginStreamCipher(ToGbk(numbered), LoginCipherKey()));
    const bool sent = m_library.send(m_handle, frame.constData(), frame.size());
    m_awaitsAnswer |= sent;
    return sent;
}

void CKavTcpClient::OnRawStreamEvent(CommLibraryHandle handle, RawStreamEvent event)
{
    if (handle != m_handle)
        return; // of a connection that has been dropped
    OnCommData(event);
}

void CKavTcpClient::OnCommData(RawStreamEvent event)
{
    switch (event) {
    case RawStreamEvent::Connected: SendText(m_owner.BuildPendingRequest()); break;
    case RawStreamEvent::DataReady: ReadAnswers(); break;
    case RawStreamEvent::ErrorReady: ReadError(); break;
    }
}

void CKavTcpClient::ReadAnswers()
{
    if (!m_library.IsBound())
        return m_owner.RouteError(kNotBound, true);
    if (!IsConnected())
        return m_owner.RouteError(kNotConnected, true);
    const qsizetype held = m_received.size();
    m_received.resize(held + kReadSize);
    const int count = m_library.read(m_handle, m_received.data() + held, kReadSize);
    m_received.resize(held + std::max(count, 0));
    if (count <= 0)
        return m_owner.RouteError(kReadFailed.arg(errno), false);

    // Every whole frame now; an answer may lead to a new connection, which empties the buffer.
    for (;;) {
        LoginFrame frame = TakeLoginFrame(m_received);
        if (frame.kind == LoginFrame::TooLong)
            m_owner.RouteError(kIncomplete, false);
        if (frame.kind != LoginFrame::Whole)
            break;
        m_awaitsAnswer = false;
        m_owner.RouteAnswer(FromGbk(frame.payload));
    }
}

void CKavTcpClient::ReadError()
{
    QByteArray text(kReadSize, '\0');
    const int count = m_library.read(m_handle, text.data(), kReadSize);
    // An error without a text changes nothing.
    if (count <= 0)
        return;
    // The connection has ended; the next request makes a new one.
    Disconnect();
    if (std::exchange(m_awaitsAnswer, false))
        m_owner.RouteError(kStreamError.arg(FromGbk(text.left(count))), true);
}

} // namespace kav
