/*
 * Writes a layout block to bytes, damages its counts and reads it again, then checks name lengths,
 * key matching and joined tab names.
 */
#include "drawbase/view/saved_layout.h"
#include "platform/bytes.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(SavedLayoutTest, ADamagedCountKeepsTheListsBeforeIt)
{
    constexpr int kListCountOffset = 169;
    // Skips the list count, the first list's own count and its three entries of 36 bytes: 169 + 4
    // + 4 + 108 = 285.
    constexpr int kSecondListOffset = kListCountOffset + 4 + 4 + 3 * 36;
    const QString longName(32, 'N');
    ByteWriter out;
    TechLayoutBlock{.name = longName,
                    .lists = {{{0, "KLINE"}, {0, "MA"}, {0, "BOLL"}}, {{0, "VOL"}}, TechLayoutBlock::List(60)}}
        .Write(out);
    QByteArray stored = out.Take();
    ASSERT_EQ(stored.size(), kListCountOffset + 4 + TechLayoutBlock::kListAreaSize);

    const auto read = [&] {
        ByteReader in(stored);
        return TechLayoutBlock::Read(in);
    };
    EXPECT_EQ(read().name, longName);
    ASSERT_EQ(read().lists.size(), 2u);
    const IndicatorSet entries = read().BuildIndicatorLists();
    ASSERT_EQ(entries.size(), 2u);
    // The first item of a list is not among its indicators, so the list holding only VOL gives
    // none.
    EXPECT_EQ(entries[0].indicators.join(' '), "MA BOLL");
    EXPECT_TRUE(entries[1].indicators.isEmpty());
    TechLayoutBlock named;
    named.SetName(longName + "X");
    EXPECT_EQ(named.GetName(), longName) << "32 bytes are kept";
    // The two Chinese characters take two bytes each, so 4 + 28 fills the 32 bytes.
    EXPECT_EQ(TechLayoutItemName({0, "均线" + longName}), "均线" + QString(28, 'N'));
    named.GetLists().push_back({{0, "VOL"}});
    named.ClearLists();
    EXPECT_TRUE(named.lists.empty());
    stored[kListCountOffset + 3] = 0x7F;
    EXPECT_EQ(read().lists.size(), 2u);
    // The second list now claims more entries than are stored, so reading ends after the first.
    stored[kSecondListOffset + 3] = 0x7F;
    EXPECT_EQ(read().lists.size(), 1u);
}

TEST(SavedLayoutTest, KeysMatchByPositionAndTabNamesComeBack)
{
    const LinkKeys keys{0, 5};
    const LinkKeys same{0, 5, 7};
    // Key 5 is present but at position 0 instead of 1.
    const LinkKeys shifted{5};
    EXPECT_TRUE(FinanceKeyIndex(keys, &same));
    EXPECT_FALSE(FinanceKeyIndex(keys, &shifted));
    EXPECT_FALSE(FinanceKeyIndex({}));

    // The third name does not fit and is left out.
    const QByteArray area = JoinTabNames({"上证A股", "B", QString(kTabNamesSize, 'x')});
    EXPECT_EQ(area.size(), kTabNamesSize);
    EXPECT_EQ(SplitTabNames(area).join('|'), "上证A股|B");
}

} // namespace
} // namespace kav
