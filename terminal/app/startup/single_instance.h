#pragma once

#include "app/export.h"

#include <QtGlobal>

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// Ends a copy of this program and returns once it is gone. With 0 it is the other copy that works on this program
/// folder: the one that answers on the folder's channel, else a process of the same program file whose environment
/// gives it the same folder. The copy is asked to exit, so that it saves its data; only one that does not go within a
/// few seconds is killed. False when there was none, or it could not be ended.
bool TerminateProgramProcess(qint64 processId = 0);

/// Asks the updater of this program folder to exit, if it runs.
void CloseRunningUpdater();

} // namespace kav
KAV_APP_END_EXPORTS
