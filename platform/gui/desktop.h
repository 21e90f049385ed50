#pragma once

#include "platform/gui/export.h"

#include <QString>

KAV_PLATFORM_GUI_BEGIN_EXPORTS
namespace kav {

/// Opens an http or https address in the user's browser, and refuses anything else.
bool OpenUrl(const QString& address);

/// Starts playing a WAV file, once or over and over until StopSound. False if there is no such file, or the sound
/// module that plays it (loaded with the first sound) cannot be loaded.
bool PlaySound(const QString& path, bool loop = false);
void StopSound();

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
