#include "app/startup/program_registry.h"

#include "platform/ini.h"

#include <QCoreApplication>
#include <QWidget>

namespace kav {
namespace {

constexpr char kProductName[] = "Kavlo";

} // namespace

void RegisterProgramPath()
{
    Registry().Set(kProgramPathKey, "FileFullPath", QCoreApplication::applicationFilePath());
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
