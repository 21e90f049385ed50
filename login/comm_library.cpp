/*
 * Looks up the exports of the Communicate module by name; a failed load returns a table of null
 * pointers, so IsBound() is false.
 */
#include "login/comm_library.h"

#include "platform/module.h"

namespace kav {

CommLibrary CommLibrary::Bind()
{
    const Result<Module> module = Module::Load("Communicate.dll");
    if (!module)
        return {};
    return {module->Find<Connect>("KESHConnect"), module->Find<Read>("KESHReadRecvData"),
            module->Find<Send>("WekSendData"), module->Find<IsConnected>("WekIsConnect"),
            module->Find<Disconnect>("WekDisconnect")};
}

} // namespace kav
