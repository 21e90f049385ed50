#pragma once

#include "tools/market/export.h"

#include "platform/result.h"
#include "tools/market/instruments.h"

KAV_MARKET_BEGIN_EXPORTS
namespace kav {

/// Reads "codes.csv" (exchange, code, kind, name) and, where they exist, each share's "<code>-day.csv" (date, open,
/// high, low, close, shares, yuan) and "<code>-exrights.csv" (date, bonus shares and cash for ten shares). Every file
/// starts with a header line. A failure names the file and the line.
Result<std::vector<Instrument>> ImportCsvFolder(const QString& folder);

} // namespace kav
KAV_MARKET_END_EXPORTS
