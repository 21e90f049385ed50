#pragma once

namespace kav {

/// Ends the copy of the terminal that runs on the same program folder, and returns once it is gone. The copy is asked
/// to exit, so that it saves its data; only one that does not answer is killed. False when there was none.
bool EndRunningCopy();

/// Asks the updater of this program folder to exit, if it runs.
void CloseRunningUpdater();

} // namespace kav
