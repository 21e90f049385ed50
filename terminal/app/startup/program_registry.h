#pragma once

#include "app/export.h"

#include <QString>

KAV_APP_BEGIN_EXPORTS
class QWidget;

// What the program leaves in the registry for other programs.
namespace kav {

inline constexpr char kProgramPathKey[] = R"(software\Tessaly\QXCorvel\FilePath)";
inline constexpr char kTradingKey[] = R"(Software\Vantrel\Pellar)";

/// The program's full file name under "FileFullPath"; then "Ormsby.ocx", when installed, registers itself through
/// its "DllRegisterServer". Failures are silent.
void RegisterProgramPath();

/// The main window for the broker's trading programs: "Handle" and "Name", and with a page text "Title", which is the
/// product's name followed by " - [" and the text and "]" unless the text is that name. True when the title was
/// written.
bool PublishMainWindowInfo(const QWidget& mainWindow, const QString& pageText);

} // namespace kav
KAV_APP_END_EXPORTS
