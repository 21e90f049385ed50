#pragma once

#include "formula/calc/calc_request.h"

#include <QStringList>

// The windows of other modules that the page in front talks to on behalf of the calculations: the formula library's
// block statistics and alarm judge, the alarm lists, the news ticker and the analysis grids. Each implements what it
// takes and registers itself with the program's "Compile Data" channel; the channel checks that it still lives before
// every call.

namespace kav {

/// A block of a block-statistics category, with its stocks.
struct StatBlock {
    QString name{};
    std::vector<StockCode> stocks{};
};

/// One category of the block statistics: "所有板块", or a group of the block definitions.
struct BlockStatEntry {
    QString name{};
    std::vector<StatBlock> blocks{};
    /// The stocks of the blocks, each once, that the calculation goes over.
    std::vector<StockRecord> rangeStocks{};
    /// For each stock done: its value, and the series of values that came before it.
    std::vector<double> values{};
    std::vector<std::vector<double>> series{};
    /// The formulas of the columns, chosen by the block-statistics window before it starts the calculation.
    QStringList columns{};
};

/// The block-statistics window of the formula library.
class BlockStatsWindow {
public:
    /// The categories have been listed anew ("Compile Data" 0 to the window).
    virtual void OnBlockStatsListed(const std::vector<BlockStatEntry>& /*entries*/) {}
    /// The entry has its blocks now (2).
    virtual void OnBlockStatsExpanded(int /*entry*/) {}
    /// The calculation of the entry has gone over all its stocks (1).
    virtual void OnBlockStatsDone(int /*entry*/) {}
    /// The user closed the progress window (3).
    virtual void OnBlockStatsAbandoned() {}

protected:
    ~BlockStatsWindow() = default;
};

/// The bits of an alarm judge's answer.
enum AlarmAnswer : int {
    kAlarmSound = 0x2,  ///< play "AlarmSound.wav" until the sound is stopped
    kAlarmPrompt = 0x4, ///< show the notice
    kAlarmKeep = 0x8,   ///< handed back to the monitor
};

/// The window of the formula library that judges each hit of the condition monitor.
class AlarmJudge {
public:
    /// "Compile Data" 0 with the notice: a combination of `AlarmAnswer` bits.
    virtual int JudgeAlarm(const ConditionAlarmHit& hit) = 0;
    /// "Compile Data" 5: the alarm settings are asked for again.
    virtual void ReopenAlarmSettings() {}
    virtual bool IsJudgeVisible() const { return false; }

protected:
    ~AlarmJudge() = default;
};

/// A window that asked for the block names ("Compile Data" 0, or 2 for the block-list window) or for the page's
/// stocks (0).
class BlockListReceiver {
public:
    virtual void OnBlockNames(const QStringList& /*names*/) {}
    virtual void OnStockList(const std::vector<const StockRecord*>& /*stocks*/) {}

protected:
    ~BlockListReceiver() = default;
};

/// A window whose stocks are watched whatever page is in front: the price-alarm and condition-alarm lists and the
/// news ticker ("Compile Data" 7 and 17 to them).
class WatchedStockSource {
public:
    virtual std::vector<StockCode> WatchedStocks() const = 0;

protected:
    ~WatchedStockSource() = default;
};

/// An analysis grid that runs a report calculation: asked by the command that starts it, it gives its request, or
/// nothing to stop.
class CalcRequestSource {
public:
    virtual std::optional<CalcRequest> OfferCalcRequest(int command, const CalcRequest& asked) = 0;

protected:
    ~CalcRequestSource() = default;
};

enum class AlarmListKind { MarketRadar = 0, ConditionAlarm = 1 };

/// The market radar's and the condition alarms' lists.
class AlarmListWindow {
public:
    /// All hits again ("Compile Data" 4 to the market radar, 14 to the condition list), or only the new ones (3, 13).
    virtual void RefreshAlarms(bool whole) = 0;
    /// The condition list refreshes only while it lists its hits.
    virtual bool IsListMode() const { return true; }
    /// The alarm settings say that the list shows itself.
    virtual bool ShowsItself() const { return false; }
    virtual void ShowList() = 0;

protected:
    ~AlarmListWindow() = default;
};

} // namespace kav
