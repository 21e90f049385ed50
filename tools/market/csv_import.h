#pragma once

#include "platform/result.h"
#include "tools/market/instruments.h"

namespace kav {

/// Reads "codes.csv" (exchange, code, kind, name) and, where they exist, each share's "<code>-day.csv" (date, open,
/// high, low, close, shares, yuan) and "<code>-exrights.csv" (date, bonus shares and cash for ten shares). Every file
/// starts with a header line. A failure names the file and the line.
Result<std::vector<Instrument>> ImportCsvFolder(const QString& folder);

} // namespace kav
