#pragma once

#include "watch/export.h"

#include "foundation/markets/stock_code.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

KAV_WATCH_BEGIN_EXPORTS
class QWidget;

namespace kav {

/// The stocks of an import file that the code table knows, in file order: one "market code" a line (the market type
/// in decimal, the first six characters of the code), lines ended by CR LF or LF alike. Shorter lines are passed over.
std::vector<StockCode> ParseBlockImport(QByteArrayView text);

/// Reads the file into the block, or into the custom stocks for "自选板块". False, after "导入板块失败, 请重试!", when
/// the file cannot be read; an empty file writes nothing.
bool ImportBlockFromText(QWidget* owner, const QString& block, const QString& fileName);

} // namespace kav
KAV_WATCH_END_EXPORTS
