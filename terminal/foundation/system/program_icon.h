#pragma once

#include "foundation/export.h"

#include <QString>

// The main icon of a program file in PE format.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

enum class IconResult : int {
    Replaced = 1,
    MissingPath = 0,
    ProgramNotWritable = -1,
    IconNotReadable = -2,
    NoResourceSection = -3,
    NoGroupIcons = -4,
    OutOfMemory = -5,
    NoIconImages = -6,
    NoMainIcon = -7,
    ImageCountDiffers = -8,
    ImageTooLarge = -9,
};

/// Writes the main icon of `programPath` as an .ico file, creating missing folders.
bool ExportProgramIcon(const QString& iconPath, const QString& programPath);
/// Writes a picture in PNG form, 256 pixels square at most, as an .ico file: for the terminal's own icon.
bool ExportIconImage(const QString& iconPath, QByteArrayView png, int side);
/// Puts the images of an .ico file in place of the main icon's; the file changes only on success.
IconResult ReplaceProgramIcon(const QString& programPath, const QString& iconPath);
/// ReplaceProgramIcon under the name that the icon dialog knows it by.
inline IconResult ReplaceExeIcon(const QString& programPath, const QString& iconPath)
{
    return ReplaceProgramIcon(programPath, iconPath);
}

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
