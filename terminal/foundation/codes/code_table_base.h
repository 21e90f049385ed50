#pragma once

#include "foundation/export.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

struct StockCode;
struct StockRecord;

/// A fixed array of 32-bit cells keyed by a position, a text or a stock code. A key's hash names its cell; the first
/// key that reaches an empty cell keeps it, and there is no chain behind it, so a later key with the same hash finds
/// the earlier one's value.
class CCodeTableBase {
public:
    static constexpr std::int32_t kEmpty = -1;

    virtual ~CCodeTableBase() = default;

    /// Forgets every cell, then makes `count` empty ones; false for a count below 1.
    bool Create(int count);
    void RemoveAll();
    int Size() const { return int(m_cells.size()); }

    /// Each puts `*value` into the key's cell: only with a value, a cell inside the array, and a cell still empty.
    bool SetAt(int index, const std::int32_t* value);
    bool SetAt(const QString& text, const std::int32_t* value);
    bool SetAt(QByteArrayView text, const std::int32_t* value);
    bool SetAt(const StockRecord* record, const std::int32_t* value);
    bool SetAt(const StockCode* code, const std::int32_t* value);

    /// The key's cell; null outside the array or for an empty cell.
    const std::int32_t* Lookup(int index) const;
    const std::int32_t* Lookup(QByteArrayView text) const;
    const std::int32_t* Lookup(const QString& text) const;
    const std::int32_t* Lookup(const StockCode* code) const;
    const std::int32_t* Lookup(const StockRecord* record) const;

    /// h = h * 33 + c over the text's bytes, each a signed 8-bit value, taken unsigned modulo the cell count.
    int TextCell(QByteArrayView text) const;
    /// The six code characters weighted by powers of 33, unsigned modulo 999999; -1 when that is not a cell.
    int CodeCell(const StockCode* code) const;

private:
    bool Put(int cell, const std::int32_t* value);

    std::vector<std::int32_t> m_cells;
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
