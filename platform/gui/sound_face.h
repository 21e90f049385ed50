#pragma once

#include "platform/gui/export.h"

#include <QString>

KAV_PLATFORM_GUI_BEGIN_EXPORTS

// The face of the sound module. It is loaded by name with the first sound that the program plays, so that a start
// maps neither Qt's multimedia library nor the audio libraries below it.

namespace kav {

/// The module's exports: play a WAV file, once or over and over, and stop it.
using PlaySoundFileFunction = void(const QString& path, bool loop);
using StopSoundFunction = void();
inline constexpr char kSoundModuleName[] = "Sound";
inline constexpr char kPlaySoundFileExport[] = "PlaySoundFile";
inline constexpr char kStopSoundExport[] = "StopPlayingSound";

} // namespace kav
KAV_PLATFORM_GUI_END_EXPORTS
