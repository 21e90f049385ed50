#pragma once

#include "datastore/export.h"

#include <QString>

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

/// Takes a received "curfinance.fin" or "exright.dat" into its table and saves that; data without a whole record
/// changes nothing. False for any other name.
bool ApplyReceivedSideFile(QByteArrayView data, const QString& fileName);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
