#pragma once

#include "app/export.h"

#include <QByteArray>

KAV_APP_BEGIN_EXPORTS
namespace kav {

class AnswerDispatcher;
class CMainFrame;
class LocalStoreLink;

/// 0x0502 of the quote connection's init batch: where the current provider keeps the report information of the
/// Shanghai market, with the path that "infopath.ini" names for it, if any.
QByteArray BuildInitInfoPathRequest(quint8 requestId);

/// Gives the lower folders what they need of the higher ones: panel factories, view classes and hooks. Every hook of
/// a lower folder is set in this file, so that it shows how the folders join.
void WireFolders();
/// The hooks that the dispatcher and the local store answer: the store on the road of requests, the delay of Hong
/// Kong quotes.
void WireConnections(AnswerDispatcher& dispatcher, LocalStoreLink& store);
/// Takes them back before the dispatcher and the store go.
void UnwireConnections();
/// The hooks that the main window and its parts answer: the page in front, the index stocks and the notices of the
/// status bar, and the channels of "Compile Data".
void WireMainFrame(CMainFrame& frame, LocalStoreLink& store);
/// Takes them back before the main window goes.
void UnwireMainFrame();

} // namespace kav
KAV_APP_END_EXPORTS
