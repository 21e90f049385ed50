/*
 * Binds the entry points of the communication module once and builds a single server link on top
 * of them. Calls go from the connection through its binder to the module, and a missing export
 * gives a fixed fallback value instead of a crash. Events come back through a wrapper that stamps
 * them with the link's handle, by which their receiver can tell whose they are. Letting a link go
 * zeroes the current handle, while a second copy is kept so that the reason for a failure can
 * still be asked for.
 */
#include "comm/connection/comm_connection.h"

#include "platform/module.h"

#include <QObject>

namespace kav {
namespace {

/// The module and its entry points, bound once for the run; each is null when the module lacks it.
struct CommExports {
    std::optional<Module> module;
    WekCommInitFunction* commInit = nullptr;
    WekConnectFunction* connect = nullptr;
    WekIsConnectFunction* isConnect = nullptr;
    WekDisconnectFunction* disconnect = nullptr;
    WekSendDataFunction* sendData = nullptr;
    WekSendFileFunction* sendFile = nullptr;
    WekGetLastErrorFunction* getLastError = nullptr;
    WekSetCommOptionsFunction* setCommOptions = nullptr;
    CommSetControlColorFunction* setControlColor = nullptr;
    WekGetConnectStatusFunction* getConnectStatus = nullptr;
    WekSrvTestFunction* srvTest = nullptr;
};

CommExports Bind()
{
    Result<Module> module = Module::Load("Communicate.dll");
    if (!module)
        return {};
    // The fields are filled by position, so this list must keep the order of the members of
    // CommExports.
    return {*module,
            module->Find<WekCommInitFunction>("WekCommInit"),
            module->Find<WekConnectFunction>("WekConnect"),
            module->Find<WekIsConnectFunction>("WekIsConnect"),
            module->Find<WekDisconnectFunction>("WekDisconnect"),
            module->Find<WekSendDataFunction>("WekSendData"),
            module->Find<WekSendFileFunction>("WekSendFile"),
            module->Find<WekGetLastErrorFunction>("WekGetLastError"),
            module->Find<WekSetCommOptionsFunction>("WekSetCommOptions"),
            module->Find<CommSetControlColorFunction>("SetControlColor"),
            module->Find<WekGetConnectStatusFunction>("WekGetConnectStatus"),
            module->Find<WekSrvTestFunction>("WekSrvTest")};
}

const CommExports& Exports()
{
    // Bound on the first call of any export; a load that fails is not tried again during the run.
    static const CommExports exports = Bind();
    return exports;
}

/// The export's answer, or `missing` when there is no such export.
template <typename R, typename... Params, typename... Args>
R Call(R (*function)(Params...), std::type_identity_t<R> missing, Args&&... args)
{
    // The fallback takes no part in deducing R, which comes from the function alone, so a plain
    // false or -1 fits without a cast.
    return function ? function(std::forward<Args>(args)...) : missing;
}

} // namespace

bool CCommunicateDll::CommInit(const QString& iniPath, const CommOptions* options) const
{
    return Call(Exports().commInit, false, iniPath, options);
}

bool CCommunicateDll::Connect(const CommOptions* options, const CommListener* listener, CommHandle* handle) const
{
    return Call(Exports().connect, false, options, listener, handle);
}

bool CCommunicateDll::IsConnect(CommHandle handle) const
{
    return Call(Exports().isConnect, false, handle);
}

bool CCommunicateDll::Disconnect(CommHandle handle) const
{
    return Call(Exports().disconnect, false, handle);
}

bool CCommunicateDll::SendData(CommHandle handle, const char* data, qsizetype length) const
{
    return Call(Exports().sendData, false, handle, data, length);
}

bool CCommunicateDll::SendFile(CommHandle handle, int value) const
{
    return Call(Exports().sendFile, false, handle, value);
}

bool CCommunicateDll::GetLastError(CommHandle handle, QString* reason) const
{
    return Call(Exports().getLastError, false, handle, reason);
}

bool CCommunicateDll::SetCommOptions(int code, const CommOptions* options, QObject* window, quintptr value,
                                     const CommOptions* sameOptions) const
{
    return Call(Exports().setCommOptions, false, code, options, window, value, sameOptions);
}

bool CCommunicateDll::SetControlColor(int item, quint32 colour) const
{
    return Call(Exports().setControlColor, false, item, colour);
}

int CCommunicateDll::GetConnectStatus(CommHandle handle, int query) const
{
    return Call(Exports().getConnectStatus, -1, handle, query);
}

// The wrapper holds this and reads the handle when an event arrives, not when it is built. That,
// and the address of the handle in the options, is why the object must stay where it is and cannot
// be copied or moved.
CCommConnection::CCommConnection(CommListener listener)
    : m_listener([this, listener = std::move(listener)](const CommEvent& event) {
          // The event is const and belongs to the module, so the handle goes into a copy.
          CommEvent stamped = event;
          stamped.handle = m_handle;
          listener(stamped);
      }),
      m_binder(std::make_unique<CCommunicateDll>())
{
    options.flags = CommOptions::kConnectionFlag;
    options.owner = &m_handle;
}

CCommConnection::~CCommConnection()
{
    SetLoginData({}, m_loginValue);
    // Done in the body, while the listener and the binder still exist; members are destroyed only
    // afterwards.
    Disconnect();
}

bool CCommConnection::Init(const QString& iniPath)
{
    return m_binder && m_binder->CommInit(iniPath, &options);
}

bool CCommConnection::Connect()
{
    if (!m_binder)
        return false;
    // A link that is still held would stay in the module with nothing to name it.
    Disconnect();
    // Never bytes of an earlier copy.
    options.loginData = m_loginData;
    // The options are public and may have been overwritten as a whole, so the owner is set again
    // before each attempt.
    options.owner = &m_handle;
    const bool started = m_binder->Connect(&options, &m_listener, &m_handle);
    // An attempt that yields no handle leaves the earlier one in place, and GetLastError goes on
    // asking about that link.
    if (m_handle)
        m_lastHandle = m_handle;
    return started;
}

bool CCommConnection::Disconnect()
{
    if (!m_binder)
        return false;
    // The handle is zeroed before the module is called, so code that runs during the call already
    // finds the connection closed.
    return m_binder->Disconnect(std::exchange(m_handle, 0));
}

bool CCommConnection::IsConnected() const
{
    return m_binder && m_binder->IsConnect(m_handle);
}

int CCommConnection::GetStatus(int query) const
{
    return m_binder ? m_binder->GetConnectStatus(m_handle, query) : -1;
}

bool CCommConnection::IsTrying() const
{
    // Without the module the status is -1, which matches neither state and so counts as not
    // trying.
    const int status = GetStatus(0);
    return status == int(ConnectStatus::Connecting) || status == int(ConnectStatus::LoggingIn);
}

bool CCommConnection::Send(QByteArrayView packet)
{
    // Without a handle the packet is refused here and the module is not asked.
    return m_binder && m_handle && m_binder->SendData(m_handle, packet.data(), packet.size());
}

bool CCommConnection::SendKeepAlive()
{
    // CommThreadData::OnTick takes false from here as the sign that the link no longer holds.
    return m_binder && m_handle && m_binder->SendData(m_handle, nullptr, -1);
}

bool CCommConnection::SendFile(int value)
{
    // The module has let the link go: its handle names nothing any more.
    return m_binder && m_binder->SendFile(std::exchange(m_handle, 0), value);
}

QString CCommConnection::GetLastError() const
{
    QString reason;
    // The current handle is no use here: it is already 0 once Disconnect or SendFile has run.
    if (m_binder && m_lastHandle)
        m_binder->GetLastError(m_lastHandle, &reason);
    return reason;
}

bool CCommConnection::SetOptions(quintptr value, QObject* window)
{
    // The export takes the window before the value, the reverse of this method's own order.
    return m_binder &&
           m_binder->SetCommOptions(CCommunicateDll::kOptionsTakeOptions, &options, window, value, &options);
}

void CCommConnection::SetLoginData(QByteArrayView data, qint32 value)
{
    // A deep copy, so the caller's buffer may go away right after the call.
    m_loginData = data.isEmpty() ? QByteArray() : data.toByteArray();
    m_loginValue = value;
}

bool TestCommLibrary()
{
    return Call(Exports().srvTest, false, 0, 0, 0);
}

} // namespace kav
