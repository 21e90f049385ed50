/*
 * Packs the on and off state of panel commands into two bytes, with one table that both reading
 * and writing go through, so an id missing from it reads as off and cannot be set.
 */
#include "chart/kline/right_tab_flags.h"

#include "drawbase/view/qx_view.h"
#include "foundation/commands/command_id.h"

#include <optional>

namespace kav {
namespace {

struct FlagBit {
    int id;
    std::uint8_t byte;
    std::uint8_t bit;
};

constexpr FlagBit kBits[] = {
    {40001, 0, 0}, {40002, 0, 1}, {Command::HistoryTrend, 0, 2},
    {40030, 0, 3}, {40031, 0, 3}, {40004, 0, 4},
    {40041, 0, 5}, {40005, 0, 6}, {40006, 0, 7},
    {40007, 1, 0}, {40008, 1, 1}, {40043, 1, 2},
    {40045, 1, 3}, {40042, 1, 4},
};

std::optional<FlagBit> BitOf(int id)
{
    for (const FlagBit& entry : kBits) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

} // namespace

// Gives 1 for a maximised view and -1 for a set bit, so test against zero, not for 1.
int RightTabFlags::IsEnabled(int id, const CQXView* view) const
{
    if (view && view->TestViewStyle(ViewStyle::RightTabsMaximised))
        return 1;
    const std::optional<FlagBit> entry = BitOf(id);
    return entry && (m_bytes[entry->byte] >> entry->bit & 1) ? -1 : 0;
}

void RightTabFlags::SetEnabled(int id, int on)
{
    if (const std::optional<FlagBit> entry = BitOf(id)) {
        // Id 40041 has bit 5 of byte 0, a mask of 0x20. Both 1 and -1 switch it on; 2 switches it
        // off.
        const auto mask = static_cast<std::uint8_t>(1U << entry->bit);
        m_bytes[entry->byte] = (on & 1) != 0 ? m_bytes[entry->byte] | mask : m_bytes[entry->byte] & ~mask;
    }
}

} // namespace kav
