#pragma once

#include "foundation/export.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Sorting and searching arrays of packed records, as files hold them, by one field.
// For records in memory, use the standard algorithms.

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// A positive value is a text of that many bytes (TextKey).
enum class KeyType : std::int16_t {
    None = 0,
    Int = -1,
    UInt = -2,
    Int32 = -3,
    UInt32 = -4,
    Int16 = -5,
    UInt16 = -6,
    Float = -7,
    Double = -8,
};

constexpr KeyType TextKey(std::int16_t bytes)
{
    return static_cast<KeyType>(bytes);
}

/// A range that does not lie inside `base` is treated as empty.
struct SortDescriptor {
    std::span<char> base{};
    int recordSize = 0;
    int keyOffset = 0;
    KeyType keyType = KeyType::None;
    int first = 0;
    int last = -1; ///< inclusive
};

/// -1, 0 or 1. A text that ends inside the other equals it when it is its beginning.
int CompareTypedKey(const void* a, const void* b, KeyType type);
void QuickSortRecords(const SortDescriptor& records);
void QuickSortRecordsDesc(const SortDescriptor& records);
/// The index of a record with an equal key.
std::optional<int> BinarySearchRecords(const SortDescriptor& records, const void* key, bool ascending = true);

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
