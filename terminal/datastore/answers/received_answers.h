#pragma once

#include "datastore/export.h"

#include <QString>

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

struct StockRecord;

/// Keeps a server's answer so that the same request can be answered offline. Answers that are cut short or about an
/// unknown stock are skipped, and K-lines are left to `SaveKLineFile`. Main thread only.
/// The result is the path of the file when the answer carried a whole named one (0x0505), else empty.
QString SaveReceivedAnswer(QByteArrayView answer);
/// The stock an answer is about, the default stock standing in for a code the table lacks; none when the head
/// names no market. A missing answer is logged.
const StockRecord* GetAnswerStockRecord(QByteArrayView answer);
/// Keeps an answer of the intraday kinds (minute series and the latest trades) in the stock's intraday file;
/// false for another kind, an unknown stock or a file that cannot be had.
bool SaveIntradayAnswer(QByteArrayView answer);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
