#pragma once

#include "datastore/export.h"

#include <QByteArray>

#include <functional>

// Answers requests from local files as the quote server would. Main thread only.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

enum class LocalReadMode { InformationOnly = 0, Everything = 1 };

/// Zeroes the first 16 bytes of the answer and, with a request, puts the request's first 16 bytes there: type,
/// request id, connection kind, owner and stock. An answer shorter than 16 bytes is lengthened.
void CopyAnswerHead(QByteArray& answer, const QByteArrayView* request);

/// Whether a stored time says "never": any value that is not above 0.
constexpr bool IsTimeEmpty(qint64 time)
{
    return time <= 0;
}

/// Empty when the request cannot be answered.
QByteArray AnswerLocalRequest(QByteArrayView request, LocalReadMode mode = LocalReadMode::Everything);

/// Takes one request or a batch, and delivers each answer before the next is made. False for a batch that is shorter
/// than its length table says.
bool DispatchLocalRequest(QByteArrayView packet, LocalReadMode mode,
                          const std::function<void(const QByteArray&)>& deliver);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
