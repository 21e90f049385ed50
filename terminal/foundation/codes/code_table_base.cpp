/*
 * Stores 32-bit values in a fixed array in which a key's hash is its only address. The SetAt
 * overloads reduce their key to a cell and end in Put, the Lookup overloads end in the one that
 * takes an index, and a key without a cell travels as -1, which both refuse. Create has to come
 * first, as an array without cells takes and finds nothing.
 */
#include "foundation/codes/code_table_base.h"

#include "foundation/markets/stock_code.h"
#include "foundation/records/stock_record.h"
#include "platform/gbk.h"

namespace kav {

bool CCodeTableBase::Create(int count)
{
    // Runs before the check, so a refused count still drops the old cells.
    RemoveAll();
    if (count < 1)
        return false;
    m_cells.assign(std::size_t(count), kEmpty);
    return true;
}

void CCodeTableBase::RemoveAll()
{
    m_cells.clear();
    m_cells.shrink_to_fit();
}

bool CCodeTableBase::Put(int cell, const std::int32_t* value)
{
    // A value equal to kEmpty is accepted but leaves the cell free.
    if (m_cells.empty() || !value || cell < 0 || cell >= Size() || m_cells[std::size_t(cell)] != kEmpty)
        return false;
    m_cells[std::size_t(cell)] = *value;
    return true;
}

int CCodeTableBase::TextCell(QByteArrayView text) const
{
    // Also keeps the modulo below from dividing by zero.
    if (m_cells.empty())
        return -1;
    std::uint32_t h = 0;
    for (char c : text)
        h = h * 33 + std::uint32_t(std::int32_t(static_cast<signed char>(c)));
    // "AB" gives 65 * 33 + 66 = 2211, which is cell 211 of 1000.
    return int(h % std::uint32_t(Size()));
}

int CCodeTableBase::CodeCell(const StockCode* code) const
{
    if (!code)
        return -1;
    std::uint32_t h = 0;
    for (char c : code->code)
        h = h * 33 + std::uint32_t(std::int32_t(static_cast<signed char>(c)));
    // The modulus does not follow the array's size, so codes are sure of a cell only from 999999
    // cells on.
    const std::uint32_t cell = h % 999999u;
    return cell < std::uint32_t(Size()) ? int(cell) : -1;
}

bool CCodeTableBase::SetAt(int index, const std::int32_t* value)
{
    return Put(index, value);
}

bool CCodeTableBase::SetAt(const QString& text, const std::int32_t* value)
{
    return SetAt(QByteArrayView(ToGbk(text)), value);
}

bool CCodeTableBase::SetAt(QByteArrayView text, const std::int32_t* value)
{
    return Put(TextCell(text), value);
}

bool CCodeTableBase::SetAt(const StockRecord* record, const std::int32_t* value)
{
    return record && SetAt(&record->stockCode, value);
}

bool CCodeTableBase::SetAt(const StockCode* code, const std::int32_t* value)
{
    return Put(CodeCell(code), value);
}

const std::int32_t* CCodeTableBase::Lookup(int index) const
{
    if (index < 0 || index >= Size() || m_cells[std::size_t(index)] == kEmpty)
        return nullptr;
    // Points into the array, so it is good only until Create or RemoveAll.
    return &m_cells[std::size_t(index)];
}

const std::int32_t* CCodeTableBase::Lookup(QByteArrayView text) const
{
    return Lookup(TextCell(text));
}

const std::int32_t* CCodeTableBase::Lookup(const QString& text) const
{
    const QByteArray local = ToGbk(text);
    return Lookup(QByteArrayView(local));
}

const std::int32_t* CCodeTableBase::Lookup(const StockCode* code) const
{
    return Lookup(CodeCell(code));
}

const std::int32_t* CCodeTableBase::Lookup(const StockRecord* record) const
{
    return record ? Lookup(&record->stockCode) : nullptr;
}

} // namespace kav
