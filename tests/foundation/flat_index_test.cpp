#include "foundation/codes/flat_index.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace kav {
namespace {

TEST(FlatIndex, EntriesOfOneKeyAreFoundInTheOrderTheyCameThroughEveryGrowth)
{
    // Three entries for each key, added round by round, so that the index grows between the entries of one key and
    // clusters run past the end of its slots.
    constexpr int kKeys = 600;
    FlatIndex index;
    std::map<std::uint64_t, std::vector<std::int32_t>> added;
    std::int32_t value = 0;
    for (int round = 0; round < 3; ++round) {
        for (std::uint64_t key = 1; key <= kKeys; ++key) {
            index.Insert(key * 977, value);
            added[key * 977].push_back(value++);
        }
    }
    ASSERT_EQ(index.Size(), std::size_t(3 * kKeys));
    for (const auto& [key, values] : added) {
        EXPECT_EQ(index.Find(key), values[0]) << key;
        EXPECT_EQ(index.Find(key, [&](std::int32_t found) { return found != values[0]; }), values[1]) << key;
    }
    EXPECT_EQ(index.Find(0), -1);

    // Cleared, it keeps nothing of what it held.
    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find(977), -1);
    index.Insert(977, 5);
    EXPECT_EQ(index.Find(977), 5);
}

TEST(FlatIndex, AnEntryIsAddedOnlyWhereNoneThatIsAcceptedHasItsKey)
{
    FlatIndex index;
    for (int round = 0; round < 3; ++round) {
        // Enough entries for the index to grow while they come, and each key offered twice.
        for (std::int32_t value = 0; value < 2'000; ++value)
            EXPECT_EQ(index.InsertIfNone(std::uint64_t(value / 2) * 31, value), value % 2 == 0) << value;
        EXPECT_EQ(index.Size(), 1'000u);
        EXPECT_EQ(index.Find(31 * 7), 14);
        // An entry that the look-up refuses does not count: one more of its key comes after it.
        EXPECT_TRUE(index.InsertIfNone(31 * 7, 5'000, [](std::int32_t value) { return value != 14; }));
        EXPECT_EQ(index.Find(31 * 7, [](std::int32_t value) { return value != 14; }), 5'000);
        EXPECT_EQ(index.Find(31 * 1'000), -1);
        // Cleared, its slots are free again for the next round.
        index.Clear();
        EXPECT_EQ(index.Find(31 * 7), -1);
    }
}

} // namespace
} // namespace kav
