#pragma once

#include "formula/export.h"

#include <algorithm>
#include <memory>
#include <vector>

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// A list of owned items whose array is made only when something asks for it, so that a holder that never gets an
/// item costs one empty pointer.
template <typename T>
class LazyPtrArray {
public:
    /// Makes the empty array on first use.
    std::vector<std::unique_ptr<T>>& GetArray()
    {
        if (!m_array)
            m_array = std::make_unique<std::vector<std::unique_ptr<T>>>();
        return *m_array;
    }

    /// A null item is not taken.
    void Add(std::unique_ptr<T> item)
    {
        if (item)
            GetArray().push_back(std::move(item));
    }

    /// Before the item at `index`; an index past either end puts it at that end.
    void InsertAt(int index, std::unique_ptr<T> item)
    {
        if (!item)
            return;
        std::vector<std::unique_ptr<T>>& array = GetArray();
        array.insert(array.begin() + std::clamp(index, 0, int(array.size())), std::move(item));
    }

    /// Null without an array or for an index outside 0..count-1.
    T* GetAt(int index) const
    {
        return m_array && index >= 0 && index < int(m_array->size()) ? (*m_array)[size_t(index)].get() : nullptr;
    }

    int GetCount() const { return m_array ? int(m_array->size()) : 0; }

private:
    std::unique_ptr<std::vector<std::unique_ptr<T>>> m_array;
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
