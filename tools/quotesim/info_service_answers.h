#pragma once

#include "tools/quotesim/export.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The sample server's information service: reservations, grades and the user record, answered as tables behind the
// frame and check word.

KAV_QUOTESIM_BEGIN_EXPORTS
namespace kav {

/// The answer to a 0x0C0A request of one of these functions; empty for another function or a damaged request.
QByteArray AnswerInfoServiceFunction(QByteArrayView packet);
/// A notice of the service (function -30000) to the owner, its text where the terminal reads it.
QByteArray BuildInfoNotice(quint32 owner, const QString& text);

} // namespace kav
KAV_QUOTESIM_END_EXPORTS
