#include "platform/gui/desktop.h"

#include "platform/files.h"
#include "platform/gui/sound_face.h"
#include "platform/http.h"
#include "platform/module.h"
#include "platform/paths.h"

#include <QDesktopServices>

namespace kav {

bool OpenUrl(const QString& address)
{
    const QUrl url(address.trimmed());
    return IsWebUrl(url) && QDesktopServices::openUrl(url);
}

namespace {

/// The sound module's two functions, once it was loaded; both null when it cannot be.
struct SoundModule {
    PlaySoundFileFunction* play = nullptr;
    StopSoundFunction* stop = nullptr;
};

/// Loads the module the first time a sound is played, and only then.
const SoundModule& LoadedSoundModule()
{
    static const SoundModule module = [] {
        const Result<Module> loaded = Module::Load(kSoundModuleName);
        if (!loaded) {
            qWarning("No sound can be played: %s", qPrintable(loaded.Reason()));
            return SoundModule{};
        }
        SoundModule found{loaded->Find<PlaySoundFileFunction>(kPlaySoundFileExport),
                          loaded->Find<StopSoundFunction>(kStopSoundExport)};
        return found.play && found.stop ? found : SoundModule{};
    }();
    return module;
}

bool g_soundModuleAsked = false;

} // namespace

bool PlaySound(const QString& path, bool loop)
{
    if (!FileExists(path))
        return false;
    g_soundModuleAsked = true;
    const SoundModule& module = LoadedSoundModule();
    if (!module.play)
        return false;
    module.play(ResolvePath(path), loop);
    return true;
}

void StopSound()
{
    // Nothing plays before the module was loaded for a sound.
    if (g_soundModuleAsked) {
        if (const SoundModule& module = LoadedSoundModule(); module.stop)
            module.stop();
    }
}

} // namespace kav
