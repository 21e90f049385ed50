#pragma once

#include "uikit/export.h"

#include "platform/gui/rect.h"

#include <QString>
#include <QVariant>

#include <cstdint>

KAV_UIKIT_BEGIN_EXPORTS
namespace kav {

/// The bits of a tab strip's style word.
namespace TabStyle {
enum : std::uint32_t {
    HiddenLeft = 0x1,  ///< a mark left of the first shown tab lists the tabs before it
    HiddenRight = 0x2, ///< a mark at the right edge lists the last tabs
    Gradient = 0x400,
    ListMode = 0x1000,
    EqualWidth = 0x2000,
    TwoRows = 0x4000,
    Dark = 0x8000,
    Top = 0x20000, ///< the placement bits are for the owner; the strip only carries them
    Bottom = 0x80000,
    PlacementMask = 0xF0000,
};
} // namespace TabStyle

namespace TabFlag {
enum : std::uint32_t {
    NotifyWhenSelected = 0x2000, ///< a click notifies even when the tab is selected already
    SecondMarketList = 0x100000, ///< the "沪深" tab offers a second list of markets
    LeftGroup = 0x10000000,      ///< for InsertItem: the tab goes to the end of the left group
};
} // namespace TabFlag

/// The ids of the fixed tabs. They are also the bits of the set that BuildMarketTabs takes.
namespace FixedTab {
enum : int {
    Domestic = 0x1, ///< 沪深
    HongKong = 0x2, ///< 港股
    OwnerFutures = 0x4,
    Futures = 0x8,       ///< 期货
    Forex = 0x10,        ///< 外汇
    SystemBlocks = 0x20, ///< 板块
    UserBlocks = 0x40,   ///< 自定
    Ranking = 0x80,      ///< 排名
    TabSet = 0x100,      ///< inserted by the owner, with a TabSetMenu as its data
    OneMarket = 0x200,   ///< inserted by the owner, with a market type as its data
    PopUp = 0x1000,      ///< ^
    Close = 0x2000,      ///< 关
    Operate = 0x4000,    ///< 操
    Maximize = 0x200000, ///< 大
    Restore = 0x400000,  ///< 原
};
} // namespace FixedTab

class CWekCoolTab;

/// One tab of a CWekCoolTab.
struct CoolTabItem {
    static constexpr int kNone = -1;

    std::uint32_t flags = 0; ///< TabFlag bits, and any of the owner's
    Rect rect = {};          ///< where the tab lies; empty while it is scrolled out
    QString text = {};
    int id = kNone;
    QVariant data = {}; ///< the owner's: a number, or a pointer made by TabData
    int symbol = kNone; ///< any other value makes a narrow tab of one character
    std::uint16_t value = 0;

    /// The pointer that was given to TabData, as the same type.
    template <typename T>
    T* DataAs() const
    {
        return static_cast<T*>(data.value<void*>());
    }

    /// What a click on this fixed tab does: opens its menu at the cursor, then tells `parent`'s holder by
    /// FixedTabClicked. A tab-set tab only offers its pages and tells nobody. Returns 1, or for a tab-set tab
    /// 1 when a page was chosen and 0 when none was.
    int RunAction(CWekCoolTab& parent, Qt::MouseButton button) const;
};

/// A pointer as the data of a tab; the strip never owns what it points to.
inline QVariant TabData(const void* pointer)
{
    return QVariant::fromValue(const_cast<void*>(pointer));
}

} // namespace kav
KAV_UIKIT_END_EXPORTS
