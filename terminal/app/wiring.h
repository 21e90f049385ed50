#pragma once

#include <QByteArray>

namespace kav {

/// 0x0502 of the quote connection's init batch: where the current provider keeps the report information of the
/// Shanghai market. Empty while "infopath.ini" names no such path.
QByteArray BuildInitInfoPathRequest(quint8 requestId);

/// Gives the lower folders what they need of the higher ones: panel factories, view classes and hooks.
void WireFolders();

} // namespace kav
