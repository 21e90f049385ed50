#pragma once

#include <QString>

namespace kav {

/// Takes a received "curfinance.fin" or "exright.dat" into its table and saves that; data without a whole record
/// changes nothing. False for any other name.
bool ApplyReceivedSideFile(QByteArrayView data, const QString& fileName);

} // namespace kav
