#include "comm/connection/comm_connection.h"

#include "platform/module.h"

namespace kav {
namespace {

/// The binder: all exports, or none.
struct CCommunicateDll {
    WekCommInitFunction* commInit;
    WekConnectFunction* connect;
    WekIsConnectFunction* isConnect;
    WekGetConnectStatusFunction* getConnectStatus;
    WekDisconnectFunction* disconnect;
    WekSendDataFunction* sendData;
    WekSendFileFunction* sendFile;
    Module module;
    WekSrvTestFunction* srvTest;
    // Neither is needed to connect.
    WekGetLastErrorFunction* getLastError;
    CommSetControlColorFunction* setControlColor;
};

std::optional<CCommunicateDll> Bind()
{
    const Result<Module> module = Module::Load("Communicate.dll");
    if (!module)
        return std::nullopt;
    const CCommunicateDll dll{module->Find<WekCommInitFunction>("WekCommInit"),
                              module->Find<WekConnectFunction>("WekConnect"),
                              module->Find<WekIsConnectFunction>("WekIsConnect"),
                              module->Find<WekGetConnectStatusFunction>("WekGetConnectStatus"),
                              module->Find<WekDisconnectFunction>("WekDisconnect"),
                              module->Find<WekSendDataFunction>("WekSendData"),
                              module->Find<WekSendFileFunction>("WekSendFile"),
                              *module,
                              module->Find<WekSrvTestFunction>("WekSrvTest"),
                              module->Find<WekGetLastErrorFunction>("WekGetLastError"),
                              module->Find<CommSetControlColorFunction>("SetControlColor")};
    const bool complete = dll.commInit && dll.connect && dll.isConnect && dll.getConnectStatus && dll.disconnect &&
                          dll.sendData && dll.sendFile && dll.srvTest && module->Find<void>("WekSetCommOptions");
    return complete ? std::optional(dll) : std::nullopt;
}

const std::optional<CCommunicateDll>& Library()
{
    static const std::optional<CCommunicateDll> library = Bind();
    return library;
}

} // namespace

bool CCommConnection::Init(const QString& iniPath)
{
    m_initialised = Library() && Library()->commInit(iniPath, &options);
    return m_initialised;
}

CCommConnection::CCommConnection(CommListener listener)
    : m_listener([this, listener = std::move(listener)](const CommEvent& event) {
          CommEvent stamped = event;
          stamped.handle = m_handle;
          listener(stamped);
      })
{}

bool CCommConnection::Connect()
{
    Disconnect();
    const bool started =
        m_initialised && options.IsConfigured() && Library()->connect(&options, &m_listener, &m_handle);
    if (m_handle)
        m_lastHandle = m_handle;
    return started;
}

bool CCommConnection::Disconnect()
{
    return m_handle && Library()->disconnect(std::exchange(m_handle, 0));
}

bool CCommConnection::IsConnected() const
{
    return m_handle && Library()->isConnect(m_handle);
}

bool CCommConnection::IsTrying() const
{
    const ConnectStatus status = m_handle ? Library()->getConnectStatus(m_handle) : ConnectStatus::Down;
    return status == ConnectStatus::Connecting || status == ConnectStatus::LoggingIn;
}

bool CCommConnection::Send(QByteArrayView packet)
{
    return m_handle && Library()->sendData(m_handle, packet.data(), packet.size());
}

bool CCommConnection::SendKeepAlive()
{
    return m_handle && Library()->sendData(m_handle, nullptr, -1);
}

bool CCommConnection::SendFile(int value)
{
    return m_handle && Library()->sendFile(std::exchange(m_handle, 0), value);
}

QString CCommConnection::GetLastError() const
{
    QString reason;
    if (m_lastHandle && Library() && Library()->getLastError)
        Library()->getLastError(m_lastHandle, &reason);
    return reason;
}

void* FindCommExportAddress(const char* exportName)
{
    return Library() ? Library()->module.Find<void>(exportName) : nullptr;
}

bool TestCommLibrary()
{
    return Library() && Library()->srvTest(0, 0, 0);
}

} // namespace kav
