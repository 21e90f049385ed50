#pragma once

#include "foundation/export.h"

#include "foundation/markets/stock_code.h"

#include <QByteArray>

#include <vector>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

inline constexpr int kStockIndexRecordSize = 335;

/// The index of a stock's memos; empty when the code cannot be part of a path.
QString GetStockIndexFilePath(const StockCode& code);
/// The whole records of that file.
std::vector<QByteArray> LoadStockIndexFile(const StockCode& code);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
