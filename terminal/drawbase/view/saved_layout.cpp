/*
 * Converts what pages save about their panels to and from records of fixed size. A layout block
 * holds a short header and an area of indicator lists; Read and Write must agree on field order
 * and sizes, and BuildIndicatorLists turns the lists into the set that panels use. Tab names are
 * stored as lines of text in a padded area of their own, and a small helper compares the link keys
 * of views.
 */
#include "drawbase/view/saved_layout.h"

#include "formula/records/text_helpers.h"
#include "platform/bytes.h"
#include "platform/gbk.h"

namespace kav {
namespace {

constexpr int kNameSize = 32;
constexpr int kPanelBytesSize = 128;
constexpr int kCountSize = 4;
constexpr int kItemSize = 4 + kNameSize;

} // namespace

TechLayoutBlock TechLayoutBlock::Read(ByteReader& in)
{
    // The fields are read in stored order because braces evaluate their items from left to right;
    // a call in parentheses would not promise that.
    TechLayoutBlock block{in.U8(), in.I32(), in.Text(kNameSize), in.I32(), in.Bytes(kPanelBytesSize).toByteArray()};
    const int count = in.I32();
    // The lists get a reader of their own, so `in` moves past the whole area whatever the lists
    // hold. A negative count reads none.
    ByteReader area(in.Bytes(kListAreaSize));
    while (std::ssize(block.lists) < count) {
        List list;
        // The leading number says how many 36-byte items follow.
        for (ByteReader item : area.Records(area.I32(), kItemSize))
            list.push_back({item.I32(), item.Text(kNameSize)});
        if (!area.Ok() || list.empty())
            break;
        block.lists.push_back(std::move(list));
    }
    return block;
}

void TechLayoutBlock::Write(ByteWriter& out) const
{
    ByteWriter area;
    int count = 0;
    qsizetype used = 0;
    for (const List& list : lists) {
        // Read stops at an empty list, so writing one would hide those behind it.
        if (list.empty())
            continue;
        // The size is checked before anything is written, so no list is cut. Five items take 4 + 5
        // × 36 = 184 bytes; eleven such lists fill 2024 of 2048, and the twelfth, at 2208, ends
        // the loop.
        used += kCountSize + kItemSize * std::ssize(list);
        if (used > kListAreaSize)
            break;
        area.I32(static_cast<std::int32_t>(list.size()));
        for (const Item& item : list)
            area.I32(item.flag).FullText(item.name, kNameSize);
        // Counts only the lists written, which can be fewer than `lists` holds.
        ++count;
    }
    out.U8(kind).I32(period).FullText(name, kNameSize).I32(value);
    // The last argument of leftJustified also cuts longer bytes, so exactly 128 are stored.
    out.Bytes(panelBytes.leftJustified(kPanelBytesSize, '\0', true)).I32(count).Bytes(area.PadTo(kListAreaSize).Take());
}

void TechLayoutBlock::SetName(const QString& text)
{
    name = CutToGbkLength(text, kNameSize);
}

QString TechLayoutItemName(const TechLayoutBlock::Item& item)
{
    return CutToGbkLength(item.name, kNameSize);
}

IndicatorSet TechLayoutBlock::BuildIndicatorLists() const
{
    IndicatorSet set;
    for (const List& list : lists) {
        if (list.empty())
            continue;
        // The first item names the entry and the rest become its indicators: a list of three gives
        // two.
        IndicatorSetEntry& entry = set.emplace_back(IndicatorSetEntry{TechLayoutItemName(list.front()), true});
        for (std::size_t i = 1; i < list.size(); ++i)
            entry.indicators << TechLayoutItemName(list[i]);
    }
    return set;
}

// Keys are compared position by position: 5, 7 and 7, 5 share none. Zeros are skipped, so two
// empty positions do not match.
bool FinanceKeyIndex(const LinkKeys& keys, const LinkKeys* other)
{
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != 0 && (!other || (*other)[i] == keys[i]))
            return true;
    }
    return false;
}

QByteArray JoinTabNames(const QStringList& names)
{
    QByteArray area;
    for (const QString& name : names) {
        const QByteArray line = ToGbk(name) + "\r\n";
        // Using `>=` leaves at least one zero byte behind the text. The first name that does not
        // fit ends the list, even if a later one is shorter.
        if (area.size() + line.size() >= kTabNamesSize)
            break;
        area += line;
    }
    return area.leftJustified(kTabNamesSize, '\0');
}

QStringList SplitTabNames(QByteArrayView area)
{
    return SplitText(ByteReader(area).Text(area.size()), "\r\n");
}

} // namespace kav
