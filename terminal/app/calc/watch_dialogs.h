#pragma once

#include "formula/calc/channel_windows.h"

#include <functional>

class QWidget;

// The dialogs of the block and alarm windows that the formula library asks for. The module of those windows fills
// them in; until it does, the requests do nothing.
namespace kav {

struct WatchDialogs {
    /// The block manager, modal, in a mode of its own (0x40 from the formula library, 0xF300F3 over the result grid).
    std::function<void(QWidget* parent, int mode)> runBlockManager;
    /// The choice of a range, modal.
    std::function<void(QWidget* parent)> runBlockRange;
    /// The list of that kind, made when it is missing; it stays the module's.
    std::function<AlarmListWindow*(AlarmListKind kind)> alarmList;
    /// The alarm settings of the list of that kind, modal, under the title given.
    std::function<void(QWidget* parent, AlarmListKind kind, const QString& title)> runAlarmSettings;
    /// Has the condition alarms judged again: all of them, or only the new ones.
    std::function<void(bool whole)> judgeConditionAlarms;
};

/// The modes of the block manager.
inline constexpr int kBlockManagerFromFormulas = 0x40;
inline constexpr int kBlockManagerOverResults = 0xF300F3;

} // namespace kav
