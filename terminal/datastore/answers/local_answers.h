#pragma once

#include "datastore/export.h"

#include <QByteArray>

#include <functional>

// Answers requests from local files as the quote server would. Main thread only.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

enum class LocalReadMode { InformationOnly = 0, Everything = 1 };

/// Empty when the request cannot be answered.
QByteArray AnswerLocalRequest(QByteArrayView request, LocalReadMode mode = LocalReadMode::Everything);

/// Takes one request or a batch, and delivers each answer before the next is made. False for a batch that is shorter
/// than its length table says.
bool DispatchLocalRequest(QByteArrayView packet, LocalReadMode mode,
                          const std::function<void(const QByteArray&)>& deliver);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
