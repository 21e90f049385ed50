#include "infoview/web/web_module.h"

#include "foundation/system/run_log.h"
#include "platform/module.h"

#include <QCoreApplication>

namespace kav {
namespace {

struct WebModule {
    bool tried = false;
    CreateWebPageFunction* create = nullptr;
    std::function<WebPageFace*(QWidget*)> maker;
};

WebModule& State()
{
    static WebModule module;
    return module;
}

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

} // namespace

WebPageFace* CreateWebPageFace(QWidget* parent)
{
    if (State().maker)
        return State().maker(parent);
    CreateWebPageFunction* create = LoadModule();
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
