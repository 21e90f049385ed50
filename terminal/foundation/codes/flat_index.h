#pragma once

#include "foundation/export.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

KAV_FOUNDATION_BEGIN_EXPORTS
namespace kav {

/// Positions by a 64-bit key, kept in one block of memory (open addressing, linear probing).
///
/// The indexes of the code table are rebuilt whole on each import; this keeps its memory across a
/// `Clear` and allocates nothing per entry, so an import of ten times the codes costs ten times as
/// much. Several entries may share a key: a look-up says which of them it accepts.
class FlatIndex {
public:
    /// Forgets every entry and keeps the memory. A slot holds an entry only when it was written since the last
    /// clear, so clearing writes none of them, but for once in four billion clears.
    void Clear()
    {
        if (m_size == 0)
            return;
        m_size = 0;
        if (++m_round == 0) {
            std::fill(m_slots.begin(), m_slots.end(), Slot{});
            m_round = 1;
        }
    }

    /// Makes room for `count` entries in all. Up to three slots in four hold an entry: a walk along them from a
    /// key's home slot is short still, and the index of a market's codes fills half the pages.
    void Reserve(std::size_t count)
    {
        if (count * 4 > m_slots.size() * 3)
            Rehash(std::bit_ceil(std::max<std::size_t>(count * 4 / 3 + 1, kFewestSlots)));
    }

    std::size_t Size() const { return m_size; }

    /// The value of the first entry, in the order they were added, with that key that `accept` takes; -1 when there is
    /// none.
    template <class Accept>
    std::int32_t Find(std::uint64_t key, Accept accept) const
    {
        if (m_slots.empty())
            return -1;
        for (std::size_t slot = Home(key);; slot = (slot + 1) & Mask()) {
            const Slot& here = m_slots[slot];
            if (!Holds(here))
                return -1;
            if (here.key == key && accept(here.value))
                return here.value;
        }
    }

    std::int32_t Find(std::uint64_t key) const
    {
        return Find(key, [](std::int32_t) { return true; });
    }

    /// Starts loading the slot of `key` into the cache. A loop over many keys calls it a few keys ahead, so that
    /// its look-ups do not wait on memory one after the other once the index outgrows the cache.
    void Prefetch(std::uint64_t key) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[Home(key)]);
    }

    /// Adds an entry, also when one with that key is there already; `value` is at least 0.
    void Insert(std::uint64_t key, std::int32_t value)
    {
        Reserve(m_size + 1);
        Place(key, value);
        ++m_size;
    }

    /// Adds an entry unless one with that key that `accept` takes is there already, in one walk along the slots:
    /// the same as `Find` and then `Insert`. Returns whether it added the entry.
    template <class Accept>
    bool InsertIfNone(std::uint64_t key, std::int32_t value, Accept accept)
    {
        Reserve(m_size + 1);
        for (std::size_t slot = Home(key);; slot = (slot + 1) & Mask()) {
            Slot& here = m_slots[slot];
            if (!Holds(here)) {
                here = {key, value, m_round};
                ++m_size;
                return true;
            }
            if (here.key == key && accept(here.value))
                return false;
        }
    }

    bool InsertIfNone(std::uint64_t key, std::int32_t value)
    {
        return InsertIfNone(key, value, [](std::int32_t) { return true; });
    }

private:
    static constexpr std::size_t kFewestSlots = 16;

    struct Slot {
        std::uint64_t key = 0;
        std::int32_t value = 0;
        std::uint32_t round = 0; ///< the clear after which the entry was written; a slot of another round is free
    };

    std::size_t Mask() const { return m_slots.size() - 1; }

    bool Holds(const Slot& slot) const { return slot.round == m_round; }

    /// Fibonacci hashing spreads codes that differ only in their last characters.
    std::size_t Home(std::uint64_t key) const
    {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> m_shift);
    }

    void Place(std::uint64_t key, std::int32_t value)
    {
        std::size_t slot = Home(key);
        while (Holds(m_slots[slot]))
            slot = (slot + 1) & Mask();
        m_slots[slot] = {key, value, m_round};
    }

    void Rehash(std::size_t size)
    {
        std::vector<Slot> old(size);
        old.swap(m_slots);
        m_shift = 64 - std::countr_zero(size);
        // The new slots are all of round 0: the entries, and those to come, are of this round or a later one.
        const std::uint32_t round = std::exchange(m_round, 1);
        const auto held = [round](const Slot& entry) { return entry.round == round; };
        // From a free slot on, each run of entries is met from its start, so the entries of one key keep their order
        // even where a run wraps round the end.
        const auto free = std::ranges::find_if_not(old, held);
        const std::size_t start = free == old.end() ? 0 : std::size_t(free - old.begin());
        for (std::size_t i = 0; i < old.size(); ++i) {
            const Slot& entry = old[(start + i) % old.size()];
            if (held(entry))
                Place(entry.key, entry.value);
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    int m_shift = 64;
    std::uint32_t m_round = 1;
};

} // namespace kav
KAV_FOUNDATION_END_EXPORTS
