#include "libs/communicate/link.h"
#include "libs/communicate/settings_dialog.h"
#include "platform/module.h"

#include <QHash>

using namespace kav;

namespace {

QHash<CommHandle, Link*> g_links;
CommHandle g_lastHandle = 0;

} // namespace

KAV_EXPORT bool WekConnect(const CommOptions* options, const CommListener* listener, CommHandle* handle)
{
    auto* link = new Link(*options, *listener);
    *handle = ++g_lastHandle;
    g_links.insert(*handle, link);
    link->Start();
    return true;
}

KAV_EXPORT ConnectStatus WekGetConnectStatus(CommHandle handle)
{
    const Link* link = g_links.value(handle);
    return link ? link->Status() : ConnectStatus::Down;
}

KAV_EXPORT bool WekIsConnect(CommHandle handle)
{
    return WekGetConnectStatus(handle) == ConnectStatus::Up;
}

KAV_EXPORT bool WekDisconnect(CommHandle handle)
{
    Link* link = g_links.take(handle);
    if (!link)
        return false;
    link->Abandon();
    link->deleteLater();
    return true;
}

KAV_EXPORT bool WekSendData(CommHandle handle, const char* data, qsizetype length)
{
    Link* link = g_links.value(handle);
    return link && (length < 0 ? link->SendKeepAlive() : link->Send({data, length}));
}

KAV_EXPORT bool WekSetCommOptions(QWidget* owner)
{
    return CommSettingsDialog(owner).exec() == QDialog::Accepted;
}
