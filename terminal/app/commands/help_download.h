#pragma once

#include "app/export.h"

#include <QtGlobal>

#include <chrono>

KAV_APP_BEGIN_EXPORTS
class QWidget;

namespace kav {

class CProgressDlg;

/// How long the help download waits for the file before it says that the server sent nothing (a minute); gives back
/// the wait before.
std::chrono::milliseconds SetHelpFileWait(std::chrono::milliseconds wait);

/// The help file comes into the settings folder, where it is opened and `dialog` closed; a server that sends nothing
/// within the wait is reported over `owner`, so that the window does not stand at the start for ever.
void WaitForHelpFile(QWidget& owner, CProgressDlg& dialog);

/// Shows the help file of the settings folder, or offers to fetch it from the server.
void ShowHelpTopics(QWidget& owner);

} // namespace kav
KAV_APP_END_EXPORTS
