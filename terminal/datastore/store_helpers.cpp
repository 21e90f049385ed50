/*
 * Forwards finance and ex-rights lookups, owns the store's code table, and checks the
 * little-endian directory entries of day history files.
 */
#include "datastore/store_helpers.h"

#include "foundation/codes/code_table_base.h"

#include <QtEndian>

namespace kav {

namespace {

template <typename T>
T At(QByteArrayView bytes, qsizetype offset)
{
    // Does not check the range, so callers compare the size first.
    return qFromLittleEndian<T>(bytes.data() + offset);
}

} // namespace

std::optional<FinanceRecord> GetFinanceRecord2(const StockCode& code, int)
{
    return GetFinanceRecord(code);
}

std::optional<FinanceRecord> FindStockByCodeText2(const StockCode& code, int flag)
{
    return GetFinanceRecord2(code, flag);
}

int CopyExRights2(const StockCode& code, ExRightsList& out)
{
    return CopyExRights(code, out);
}

CCodeTableBase& GetStoreCodeTable()
{
    static CCodeTableBase table;
    return table;
}

void InitDayHead(QByteArray& head)
{
    head.fill('\0', kDayHeadSize);
}

bool IsDayHeadValid(QByteArrayView head)
{
    // The fields read below end at byte 16.
    if (head.size() < 16)
        return false;
    const quint16 count = At<quint16>(head, 12);
    return At<qint32>(head, 8) > 0 && count != 0 && At<quint16>(head, 14) >= count;
}

bool IsDayEntryValid(QByteArrayView entry)
{
    // The size test comes first because the value at 136 takes up the last four of the 140 bytes.
    return entry.size() >= kDayHeadSize && IsDayHeadValid(entry) && At<qint32>(entry, 16) == At<qint32>(entry, 4) &&
           At<qint32>(entry, 136) > 0;
}

} // namespace kav
