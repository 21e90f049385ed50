/*
 * Makes web pages from a module that is loaded on first need, and holds back where the engine
 * would end the process. A request for a page goes to the test maker if one is set, then through
 * the root check, then to `LoadModule`, which finds the export and keeps its function. The
 * outcomes stay in one static state shared by the functions here, so a replaced maker or root
 * query takes effect on the next request.
 */
#include "infoview/web/web_module.h"

#include "foundation/system/run_log.h"
#include "platform/module.h"
#include "platform/processes.h"

#include <QCoreApplication>

namespace kav {
namespace {

struct WebModule {
    bool tried = false;
    bool refusalLogged = false;
    CreateWebPageFunction* create = nullptr;
    std::function<WebPageFace*(QWidget*)> maker;
    RunningAsRootQuery runningAsRoot;
};

WebModule& State()
{
    static WebModule module;
    return module;
}

// One attempt per process: `tried` is set before the load, so after a failure later calls return
// the null `create` without loading or logging again.
CreateWebPageFunction* LoadModule()
{
    WebModule& module = State();
    if (module.tried)
        return module.create;
    module.tried = true;
    // Set before the engine loads, which asks for it; the shared context itself is the module's to make.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const Result<kav::Module> loaded = kav::Module::Load(kWebModuleName);
    if (!loaded) {
        WriteRunLog(QString("网页模块无法载入: %1").arg(loaded.Reason()));
        return nullptr;
    }
    module.create = loaded->Find<CreateWebPageFunction>(kCreateWebPageExport);
    if (!module.create)
        WriteRunLog("网页模块缺少 CreateWebPage");
    return module.create;
}

bool HasNoSandboxSwitch(const QStringList& switches)
{
    return switches.contains("--no-sandbox");
}

/// The engine takes its own switches from the command line only after "--webEngineArgs".
bool CommandLineHasNoSandbox()
{
    if (!QCoreApplication::instance())
        return false;
    const QStringList arguments = QCoreApplication::arguments();
    // With {"app", "--no-sandbox", "--webEngineArgs"} the marker is at 2 and the slice from 3 is
    // empty, so a switch before the marker does not count.
    const qsizetype marker = arguments.indexOf("--webEngineArgs");
    return marker >= 0 && HasNoSandboxSwitch(arguments.sliced(marker + 1));
}

} // namespace

bool WebEngineRefusesToStart()
{
    const RunningAsRootQuery& query = State().runningAsRoot;
    if (!(query ? query() : IsRunningAsRoot()))
        return false;
    // Being set is enough here: the value of the variable is not read.
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    const QStringList flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(' ', Qt::SkipEmptyParts);
    return !HasNoSandboxSwitch(flags) && !CommandLineHasNoSandbox();
}

RunningAsRootQuery SetRunningAsRootQuery(RunningAsRootQuery query)
{
    return std::exchange(State().runningAsRoot, std::move(query));
}

WebPageFace* CreateWebPageFace(QWidget* parent, QString* notice)
{
    WebModule& module = State();
    if (module.maker)
        return module.maker(parent);
    // Once a page has been made the engine runs; before that, nothing loads it where it would end the program.
    if (!module.create && WebEngineRefusesToStart()) {
        if (!std::exchange(module.refusalLogged, true))
            WriteRunLog("以 root 身份运行而网页组件的沙箱未关闭: 网页组件不载入");
        if (notice)
            *notice = kWebEngineAsRootText;
        return nullptr;
    }
    CreateWebPageFunction* create = LoadModule();
    if (!create && notice)
        *notice = kWebModuleMissingText;
    return create ? create(parent) : nullptr;
}

bool IsWebModuleLoaded()
{
    return State().create != nullptr;
}

void SetWebPageMaker(std::function<WebPageFace*(QWidget*)> maker)
{
    State().maker = std::move(maker);
}

} // namespace kav
