/*
 * Sorts and searches packed records in a caller's byte buffer by a single numeric or text key.
 * Both sort directions and the search first check the descriptor, then compare through
 * CompareTypedKey, so a search agrees with a sort of the same key type. Sorting rewrites the
 * buffer in place; searching expects the range to be in order already.
 */
#include "foundation/records/record_sort.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace kav {

namespace {

// Keys in packed records may be unaligned, hence the copies. A not-a-number is unequal to
// everything and yields -1 on either side.
template <typename Number>
int CompareNumbers(const void* a, const void* b)
{
    Number left, right;
    std::memcpy(&left, a, sizeof left);
    std::memcpy(&right, b, sizeof right);
    return left == right ? 0 : (left > right ? 1 : -1);
}

struct NumberKey {
    int size;
    int (*compare)(const void*, const void*);
};

template <typename Number>
constexpr NumberKey kKey{sizeof(Number), CompareNumbers<Number>};

const NumberKey* FindNumberKey(KeyType type)
{
    // Indexed by -1 - type, so the entries must follow KeyType's order: Int (-1) is at 0 and
    // Double (-8) at 7.
    static constexpr NumberKey kKeys[] = {kKey<std::int32_t>,  kKey<std::uint32_t>, kKey<std::int32_t>,
                                          kKey<std::uint32_t>, kKey<std::int16_t>,  kKey<std::uint16_t>,
                                          kKey<float>,         kKey<double>};
    return type <= KeyType::Int && type >= KeyType::Double ? &kKeys[-1 - static_cast<int>(type)] : nullptr;
}

bool IsUsable(const SortDescriptor& records)
{
    const NumberKey* number = FindNumberKey(records.keyType);
    const int keySize = number ? number->size : std::max(static_cast<int>(records.keyType), 0);
    // The key must fit inside the record: with 10-byte records a 4-byte key may start at 6 at the
    // latest. The size test comes first because it guards the division, which also drops a part
    // record at the end.
    return records.recordSize > 0 && records.keyOffset >= 0 && records.keyOffset <= records.recordSize - keySize &&
           records.first >= 0 && records.first <= records.last &&
           records.last < std::ssize(records.base) / records.recordSize;
}

char* RecordAt(const SortDescriptor& records, std::ptrdiff_t index)
{
    return records.base.data() + index * records.recordSize;
}

void Sort(const SortDescriptor& records, int direction)
{
    if (!IsUsable(records))
        return;
    const auto keyAt = [&](std::ptrdiff_t index) { return RecordAt(records, index) + records.keyOffset; };
    // The sort keeps the order of equal keys, so records already in order stay as they are: a list sorted again (the
    // quote report sorts its stocks by code on every page) costs one comparison a record.
    std::ptrdiff_t inOrder = records.first;
    while (inOrder < records.last &&
           direction * CompareTypedKey(keyAt(inOrder + 1), keyAt(inOrder), records.keyType) >= 0)
        ++inOrder;
    if (inOrder == records.last)
        return;
    // The pointers in `order` point into this copy, which stays untouched while the buffer is
    // overwritten.
    const std::vector<char> copy(RecordAt(records, records.first), RecordAt(records, records.last + 1));
    std::vector<const char*> order;
    for (std::size_t offset = 0; offset < copy.size(); offset += records.recordSize)
        order.push_back(copy.data() + offset);
    // Not-a-number and cut texts give no strict order; inserting by binary search stays in bounds with any.
    const auto before = [&](const char* a, const char* b) {
        return direction * CompareTypedKey(a + records.keyOffset, b + records.keyOffset, records.keyType) < 0;
    };
    // Each pointer goes behind those with an equal key, which keeps the sort stable in both
    // directions. Only pointers move here; the records are copied once, at the end.
    for (auto next = order.begin(); next != order.end(); ++next)
        std::rotate(std::upper_bound(order.begin(), next, *next, before), next, next + 1);
    char* target = RecordAt(records, records.first);
    for (const char* record : order)
        target = std::copy_n(record, records.recordSize, target);
}

} // namespace

int CompareTypedKey(const void* a, const void* b, KeyType type)
{
    if (const NumberKey* number = FindNumberKey(type))
        return number->compare(a, b);
    const auto* left = static_cast<const unsigned char*>(a);
    const auto* right = static_cast<const unsigned char*>(b);
    // The first byte is compared even when it is zero, so an empty text sorts before "6" instead
    // of equalling it. After that a zero on either side ends the comparison: "60" equals both
    // "600" and "601". Bytes are unsigned, which puts those above 0x7F after ASCII.
    for (int i = 0; i < static_cast<int>(type) && (i == 0 || (left[i] != 0 && right[i] != 0)); ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

void QuickSortRecords(const SortDescriptor& records)
{
    Sort(records, 1);
}

void QuickSortRecordsDesc(const SortDescriptor& records)
{
    Sort(records, -1);
}

// The flag `ascending` must match the order of the records. Among equal keys the first one hit is
// returned, not the lowest, and the index counts from the start of `base`, not from `first`.
std::optional<int> BinarySearchRecords(const SortDescriptor& records, const void* key, bool ascending)
{
    if (!key || !IsUsable(records))
        return std::nullopt;
    for (int low = records.first, high = records.last; low <= high;) {
        const int middle = std::midpoint(low, high);
        const int order = CompareTypedKey(RecordAt(records, middle) + records.keyOffset, key, records.keyType);
        if (order == 0)
            return middle;
        if ((order < 0) == ascending)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return std::nullopt;
}

} // namespace kav
