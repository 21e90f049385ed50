#include "comm/connection/comm_connection.h"

#include "platform/module.h"

namespace kav {
namespace {

/// The binder: all exports, or none.
struct CCommunicateDll {
    WekConnectFunction* connect;
    WekIsConnectFunction* isConnect;
    WekGetConnectStatusFunction* getConnectStatus;
    WekDisconnectFunction* disconnect;
    WekSendDataFunction* sendData;
    WekSetCommOptionsFunction* setCommOptions;
};

std::optional<CCommunicateDll> Bind()
{
    const Result<Module> module = Module::Load("Communicate.dll");
    if (!module)
        return std::nullopt;
    const CCommunicateDll dll{module->Find<WekConnectFunction>("WekConnect"),
                              module->Find<WekIsConnectFunction>("WekIsConnect"),
                              module->Find<WekGetConnectStatusFunction>("WekGetConnectStatus"),
                              module->Find<WekDisconnectFunction>("WekDisconnect"),
                              module->Find<WekSendDataFunction>("WekSendData"),
                              module->Find<WekSetCommOptionsFunction>("WekSetCommOptions")};
    const bool complete =
        dll.connect && dll.isConnect && dll.getConnectStatus && dll.disconnect && dll.sendData && dll.setCommOptions;
    return complete ? std::optional(dll) : std::nullopt;
}

const std::optional<CCommunicateDll>& Library()
{
    static const std::optional<CCommunicateDll> library = Bind();
    return library;
}

} // namespace

bool CCommConnection::Connect()
{
    Disconnect();
    return options.IsConfigured() && Library() && Library()->connect(&options, &m_listener, &m_handle);
}

void CCommConnection::Disconnect()
{
    if (m_handle)
        Library()->disconnect(std::exchange(m_handle, 0));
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

bool EditCommSettings(QWidget* owner)
{
    return Library() && Library()->setCommOptions(owner);
}

} // namespace kav
