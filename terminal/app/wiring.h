#pragma once

namespace kav {

class CMainFrame;

/// Gives the lower folders what they need of the higher ones: panel factories, view classes and hooks.
void WireFolders();
/// The hooks that the main window and its parts answer, for as long as they live: the channels of "Compile Data".
void WireMainFrame(CMainFrame& frame);
/// Takes them back before the main window goes.
void UnwireMainFrame();

} // namespace kav
