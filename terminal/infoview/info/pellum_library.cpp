/*
 * Loads the container library at run time and keeps its entry points, with the window it last
 * gave, in one binding for the whole process. Bind() has to come first: until it has found
 * "DLLPellum", GetContainerWindow() gives 0.
 */
#include "infoview/info/pellum_library.h"

#include "foundation/system/run_log.h"
#include "platform/module.h"

#include <exception>

namespace kav {
namespace {

using ContainerFunction = PellumWindow(int);
using LoginFunction = int(const char*, const char*);
using LoginExFunction = int(const char*, const char*, int);
using KillFunction = void();

struct PellumBinding {
    bool loaded = false;
    ContainerFunction* container = nullptr;
    LoginFunction* login = nullptr;
    LoginExFunction* loginEx = nullptr;
    KillFunction* kill = nullptr;
    PellumWindow window = 0;
};

PellumBinding& Binding()
{
    static PellumBinding binding;
    return binding;
}

} // namespace

bool PellumLibrary::Bind(const QString& libraryName)
{
    PellumBinding& binding = Binding();
    // A failed load leaves this false, so the next call tries again; after a successful one the
    // library name passed in no longer matters.
    if (binding.loaded)
        return true;
    const Result<Module> module = Module::Load(libraryName);
    if (!module) {
        WriteRunLog("业务容器无法载入: " + module.Reason());
        return false;
    }
    binding.loaded = true;
    binding.container = module->Find<ContainerFunction>("DLLPellum");
    binding.login = module->Find<LoginFunction>("Login");
    binding.loginEx = module->Find<LoginExFunction>("LoginEx");
    binding.kill = module->Find<KillFunction>("KillPellum");
    // "LoginEx" and "KillPellum" may be missing without failing the call.
    return binding.container && binding.login;
}

PellumWindow PellumLibrary::GetContainerWindow(int argument)
{
    PellumBinding& binding = Binding();
    if (!binding.container)
        return 0;
    try {
        binding.window = binding.container(argument);
    } catch (...) {
        // The container gives no window then; the log says why.
        WriteRunLog("业务容器出错: " + DescribeCurrentException());
        // A call that throws assigns nothing, so the handle of an earlier call would otherwise
        // remain.
        binding.window = 0;
    }
    return binding.window;
}

PellumWindow PellumLibrary::ContainerWindow()
{
    return Binding().window;
}

} // namespace kav
