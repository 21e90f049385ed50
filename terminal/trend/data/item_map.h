#pragma once

#include "trend/export.h"

#include "comm/request_head.h"
#include "drawbase/settings/color_items.h"
#include "trend/data/trend_slots.h"

#include <map>

KAV_TREND_BEGIN_EXPORTS
namespace kav {

/// The minute values of one item of a map.
struct TrendDataItem : TrendValues {
    using TrendValues::TrendValues;
    /// Room for `count` values: none for a count of 0 or less, the values kept when the count is unchanged.
    /// True when the item has values afterwards.
    bool Resize(int count);
};

/// The extra minute lines of a fund, such as its order-book prices and its IOPV, by item id.
class TrendDataItemMap {
public:
    using Id = std::uint16_t;
    using DefaultIds = std::array<Id, 4>;

    static constexpr Id kPrice = 0;
    static constexpr Id kVolume = 1;
    static constexpr Id kIopv = 26;
    static constexpr Id kCostLine = 27;
    static constexpr Id kRecentCostLine = 28;
    static constexpr Id kItemCount = 29;
    static constexpr Id kNoItem = 0xFFFF;

    /// The name and pen of an item; null for an unknown id.
    static const ColorProperty* GetLine(Id id);

    /// Unknown ids and those already there are skipped.
    void AddItems(std::initializer_list<Id> ids);
    void ToggleItem(Id id);
    void RemoveAllItems() { m_items.clear(); }
    bool Contains(Id id) const { return m_items.contains(id); }
    const std::map<Id, TrendDataItem>& Items() const { return m_items; }
    /// Without the price and the volume, which every request carries anyway; at most `maxCount`.
    std::vector<Id> GetItemIds(std::size_t maxCount = kItemCount) const;

    void SetDefaultIds(const DefaultIds& ids) { m_defaultIds = ids; }
    const DefaultIds& GetDefaultIds() const { return m_defaultIds; }

    void ResizeAll(int count);
    void ClearAll();

    /// 0x0306, for the items of the map.
    QByteArray BuildItemRequest(RequestHead head) const;
    /// 0x0308, for the default ids.
    QByteArray BuildDefaultRequest(RequestHead head) const;

    /// Fills the items that the map holds from an answer to either request, the first minute at slot `first`.
    /// Items that it does not hold, and minutes beyond its slots, are passed over. False for an answer that
    /// is cut short or of another type; the map is then left as it was. The answer is
    ///
    ///     0   16  the head of the request
    ///     16   2  item count k
    ///     18   2  minute count n
    ///     20      k blocks: 2 the item id, 2 zero, n x 4 the values from the open, in the stock's price unit
    bool TakeAnswer(QByteArrayView packet, int first);

private:
    std::map<Id, TrendDataItem> m_items;
    DefaultIds m_defaultIds{};
    int m_count = 0;
};

} // namespace kav
KAV_TREND_END_EXPORTS
