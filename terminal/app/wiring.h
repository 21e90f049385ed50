#pragma once

#include <QByteArray>

namespace kav {

class CMainFrame;

/// 0x0502 of the quote connection's init batch: where the current provider keeps the report information of the
/// Shanghai market. Empty while "infopath.ini" names no such path.
QByteArray BuildInitInfoPathRequest(quint8 requestId);

/// Gives the lower folders what they need of the higher ones: panel factories, view classes and hooks.
void WireFolders();
/// The hooks that the main window and its parts answer, for as long as they live: the channels of "Compile Data".
void WireMainFrame(CMainFrame& frame);
/// Takes them back before the main window goes.
void UnwireMainFrame();

} // namespace kav
