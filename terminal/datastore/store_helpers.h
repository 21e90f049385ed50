#pragma once

#include "datastore/export.h"

#include "foundation/finance/ex_rights.h"
#include "foundation/finance/finance_data.h"

#include <QByteArray>

// Small helpers of the local store that charts, grids and the history files reach it by.

KAV_DATASTORE_BEGIN_EXPORTS
namespace kav {

class CCodeTableBase;

/// The code table's finance record of the stock; `flag` is not consulted.
std::optional<FinanceRecord> GetFinanceRecord2(const StockCode& code, int flag = 0);
/// The stock's finance record from the local finance data, by its code; `flag` is not consulted.
std::optional<FinanceRecord> FindStockByCodeText2(const StockCode& code, int flag = -1);
/// Fills `out` with the stock's ex-rights events and returns their number.
int CopyExRights2(const StockCode& code, ExRightsList& out);

/// The store's one code-table index, there from the first call until the program ends.
CCodeTableBase& GetStoreCodeTable();

/// A day's directory entry of a history file: class word, date at 4, offset at 8, record count at 12, room at 14, and
/// the 124-byte day head from 16; the date inside the day head (16) repeats the entry's and its value at 136 is the
/// day's last one.
inline constexpr int kDayHeadSize = 140;

/// Makes `head` a cleared entry of `kDayHeadSize` bytes.
void InitDayHead(QByteArray& head);
/// An offset above 0, a record count, and room for that count.
bool IsDayHeadValid(QByteArrayView head);
/// A valid head whose day head carries the entry's own date and a value above 0 at 136.
bool IsDayEntryValid(QByteArrayView entry);

} // namespace kav
KAV_DATASTORE_END_EXPORTS
