#include "app/startup/program_registry.h"

#include "platform/ini.h"
#include "platform/module.h"

#include <QCoreApplication>
#include <QWidget>

namespace kav {
namespace {

constexpr char kProductName[] = "Kavlo";
/// The control library that the program registers at each start; what it registers is its own affair.
constexpr char kControlLibrary[] = "Ormsby.ocx";

} // namespace

void RegisterProgramPath()
{
    Registry().Set(kProgramPathKey, "FileFullPath", QCoreApplication::applicationFilePath());
    // A missing library, or one without the export, is passed over without a word.
    if (!Module::IsInstalled(kControlLibrary))
        return;
    if (const Result<Module> library = Module::Load(kControlLibrary))
        if (auto* registerServer = library->Find<long()>("DllRegisterServer"))
            registerServer();
}

bool PublishMainWindowInfo(const QWidget& mainWindow, const QString& pageText)
{
    const IniFile registry = Registry();
    const bool written =
        registry
            .Edit([&](IniDocument& key) {
                key.Set(kTradingKey, "Handle", QString::number(mainWindow.effectiveWinId()));
                key.Set(kTradingKey, "Name", QCoreApplication::applicationFilePath());
                if (pageText.isEmpty())
                    return;
                const QString product = kProductName;
                key.Set(kTradingKey, "Title", pageText == product ? product : product + " - [" + pageText + "]");
            })
            .Ok();
    return written && !pageText.isEmpty();
}

} // namespace kav
