/*
 * Keeps extra minute lines in a map from item id to one value per slot, and builds and reads the
 * packets that fill them. TakeAnswer writes only to items the map already holds and only within
 * their size, so items have to be added and sized before an answer arrives. ResizeAll remembers
 * the size in m_count, which gives an item added later the same length as the others.
 */
#include "trend/data/item_map.h"

#include "comm/records/packet_body.h"

#include <algorithm>

namespace kav {
namespace {

// The position in the table is the item id, as GetLine indexes it directly: entry 26 is kIopv and
// entry 27 is kCostLine. A new line belongs at the end, together with a larger kItemCount.
constexpr std::pair<const char*, std::uint32_t> kLines[TrendDataItemMap::kItemCount] = {
    {"成交价", 0xFFFFFF},     {"成交量", 0xFFFF00},     {"ETF买1", 0xFF00FF},    {"ETF买2", 0x00EAEA},
    {"ETF买3", 0xAE00AE},     {"ETF买4", 0xFFFF00},     {"ETF买5", 0xFF0000},    {"ETF卖1", 0x808080},
    {"ETF卖2", 0x008080},     {"ETF卖3", 0x000080},     {"ETF卖4", 0x808000},    {"ETF卖5", 0x800000},
    {"股份买1", 0xFF0000},    {"股份买2", 0xC07B7B},    {"股份买3", 0x666666},   {"股份买4", 0x0000FF},
    {"股份买5", 0x5BADFF},    {"股份卖1", 0x71B33C},    {"股份卖2", 0x00FFFF},   {"股份卖3", 0x00FF00},
    {"股份卖4", 0x8B8368},    {"股份卖5", 0xFFFFFF},    {"ETF卖自动", 0x008000}, {"ETF买自动", 0x00FF00},
    {"股份买自动", 0x32CD32}, {"股份卖自动", 0x6C6C6C}, {"IOPV", 0xD0C800},      {"成本线1", 0x6A6A6A},
    {"成本线2", 0x6E6E6E},
};

template <typename Ids>
ByteWriter ItemRequestBody(const StockCode& stock, const Ids& ids)
{
    ByteWriter body;
    stock.Write(body);
    body.U16(static_cast<std::uint16_t>(ids.size()));
    for (const TrendDataItemMap::Id id : ids)
        body.U16(id);
    return body;
}

} // namespace

bool TrendDataItem::Resize(int count)
{
    if (count <= 0) {
        clear();
        // Clearing alone would keep the memory allocated.
        shrink_to_fit();
    } else if (std::ssize(*this) != count) {
        resize(static_cast<std::size_t>(count));
    }
    return !empty();
}

const ColorProperty* TrendDataItemMap::GetLine(Id id)
{
    // The rows are built on the first call and not changed afterwards, so the pointers handed out
    // stay valid.
    static const std::vector<ColorProperty> lines = [] {
        std::vector<ColorProperty> rows;
        for (const auto& [name, color] : kLines)
            rows.push_back({.id = ColorId{0},
                            .color = Color(color),
                            .penStyle = int(PenStyle::Solid),
                            .penWidth = 1,
                            .name = name});
        return rows;
    }();
    return id < kItemCount ? &lines[id] : nullptr;
}

void TrendDataItemMap::AddItems(std::initializer_list<Id> ids)
{
    for (const Id id : ids) {
        if (id < kItemCount)
            m_items.try_emplace(id, static_cast<std::size_t>(m_count));
    }
}

void TrendDataItemMap::ToggleItem(Id id)
{
    // Erasing nothing means that the item was absent, so it is added. Switching an item off drops
    // its values.
    if (m_items.erase(id) == 0)
        AddItems({id});
}

std::vector<TrendDataItemMap::Id> TrendDataItemMap::GetItemIds(std::size_t maxCount) const
{
    std::vector<Id> ids;
    for (const auto& [id, values] : m_items) {
        // Only collected ids count towards the limit; the price and the volume use up none of it.
        // Ids come out in ascending order.
        if (ids.size() == maxCount)
            break;
        if (id != kPrice && id != kVolume)
            ids.push_back(id);
    }
    return ids;
}

void TrendDataItemMap::ResizeAll(int count)
{
    m_count = std::max(count, 0);
    for (auto& [id, values] : m_items)
        values.Resize(m_count);
}

void TrendDataItemMap::ClearAll()
{
    for (auto& [id, values] : m_items)
        std::ranges::fill(values, 0);
}

QByteArray TrendDataItemMap::BuildItemRequest(RequestHead head) const
{
    constexpr int kFixedBodyBytes = StockCode::kSize + 2;
    head.type = RequestType::TrendItems;
    std::vector<Id> ids = GetItemIds();
    ids.insert(ids.begin(), {kVolume, kPrice});
    // The count already includes the two ids inserted above. Adding 1 after the division covers a
    // remainder, and a body that fits exactly gets one spare unit.
    const int units = (2 * static_cast<int>(ids.size()) + kFixedBodyBytes) / kBodyUnit + 1;
    return BuildRequest(head, ItemRequestBody(head.stock, ids), units);
}

bool TrendDataItemMap::TakeAnswer(QByteArrayView packet, int first)
{
    const auto type = static_cast<RequestType>(PacketTypeWord(packet));
    if (type != RequestType::TrendItems && type != RequestType::FundTrendItems)
        return false;
    ByteReader in = ByteReader(packet).At(kEchoedHeadSize);
    const int items = in.U16();
    const int minutes = in.U16();
    // The blocks are gathered first and written only after the reader has reported no shortfall,
    // so a truncated answer cannot leave some items new and others old.
    std::vector<std::pair<Id, ByteReader>> blocks;
    for (ByteReader block : in.Records(items, 4 + 4 * qsizetype(minutes))) {
        const Id id = block.U16();
        blocks.emplace_back(id, block.Skip(2));
    }
    if (!in.Ok())
        return false;
    for (auto& [id, values] : blocks) {
        const auto entry = m_items.find(id);
        if (entry == m_items.end())
            continue;
        // With `first` 10, 240 minutes and an item of 200 slots, slots 10 to 199 are filled and
        // the last 50 values are dropped.
        const int end = std::min(first + minutes, static_cast<int>(entry->second.size()));
        for (int slot = std::max(first, 0); slot < end; ++slot)
            entry->second[slot] = values.I32();
    }
    return true;
}

QByteArray TrendDataItemMap::BuildDefaultRequest(RequestHead head) const
{
    head.type = RequestType::FundTrendItems;
    return BuildRequest(head, ItemRequestBody(head.stock, m_defaultIds));
}

} // namespace kav
