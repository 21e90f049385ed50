#pragma once

#include "drawbase/export.h"

#include "drawbase/objects/input_events.h"

#include <optional>

KAV_DRAWBASE_BEGIN_EXPORTS
namespace kav {

/// What a hot key can do. Templates store the numbers; 9 to 15 are valid there but have no name.
enum class HotKeyAction : int {
    TradeDetails = 0,   ///< 成交明细
    PriceTable = 1,     ///< 分价表
    ShanghaiLead = 2,   ///< 上证领先
    ShenzhenLead = 3,   ///< 深证领先
    ToggleKLine = 4,    ///< 日线/分时走势切换
    SelfBlock = 5,      ///< 自选板块
    PreviousPeriod = 6, ///< 日线周期-操作
    NextPeriod = 7,     ///< 日线周期+操作
    CompanyInfo = 8,    ///< 个股资料
    Last = 15,
};

class ArchiveReader;
class ArchiveWriter;
class CQXHotKeyTarget;

/// A bound action, as the key and text maps hold it.
struct HotKeyItem {
    HotKeyAction action = {};

    /// The target's answer for the action; none without a target or for a number outside 0 to 15.
    std::optional<bool> Dispatch(CQXHotKeyTarget* target, const KeyEvent& event) const;
    /// The action's number.
    void Serialize(ArchiveWriter& out) const;
    void Serialize(ArchiveReader& in);
};

/// Whatever carries out the actions that the user has bound to keys.
class CQXHotKeyTarget {
public:
    /// Runs the action bound to the key and tells whether it acted; none when the key is no hot key.
    std::optional<bool> OnHotKey(const KeyEvent& event);

protected:
    ~CQXHotKeyTarget() = default;

    virtual bool OnHotKeyAction(HotKeyAction, const KeyEvent&) { return false; }

private:
    friend struct HotKeyItem;
};

} // namespace kav
KAV_DRAWBASE_END_EXPORTS
