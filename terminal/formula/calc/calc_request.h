#pragma once

#include "formula/export.h"

#include "formula/calc/result_table.h"
#include "formula/conditions/calc_items.h"
#include "formula/records/named_value.h"
#include "foundation/records/stock_record.h"

#include <map>

// What a report or dialog asks of the calculation threads, and what comes back.

KAV_FORMULA_BEGIN_EXPORTS
namespace kav {

/// The bits of `CalcRequest::flags`.
enum CalcFlag : quint16 {
    kCalcLocalReadOption = 0x0020, ///< handed to the local read of the default family and the technical sort
    kCalcKeepHits = 0x0040,        ///< default family: keep the hit dates of passing stocks (`GetStockHits`)
    kCalcEndOnOrAfter = 0x0080,    ///< technical sort: the last bar is the first dated on or after the end date
    kCalcSingle = 0x0100,          ///< the condition is `CalcRequest::condition`
    kCalcGroups = 0x0200,          ///< default family: the conditions are `CalcRequest::groups`
    kCalcTechSort = 0x0400,        ///< technical sort; in screening, value mode
    kCalcDates = 0x1000,           ///< test every bar and record each hit; else only the last bar
    kCalcBlockReport = 0x2000,
    kCalcStatistics = 0x4000,
    kCalcScreening = 0x8000,
};

enum class CalcFamily { Default, Screening, BlockReport, Statistics, TechSort };

/// Screening is tested first, then the block report, the statistics and the technical sort.
CalcFamily CalcFamilyOf(quint16 flags);

/// What the block report knows of a member's trading now, for its column functions: prices in the stock's price
/// unit, the volume in shares and the amount in yuan.
struct BlockNowRecord {
    qint32 open = 0;
    qint32 latest = 0;
    qint32 prevClose = 0;
    double volume = 0;
    double amount = 0;
};

/// The value types under which a block member's quote reaches the column functions (`QuoteValue`): the ids of the
/// report columns that show them.
namespace block_quote {
inline constexpr int kOpen = 10048;
inline constexpr int kLatest = 10049;
inline constexpr int kVolume = 10051;
inline constexpr int kPrevClose = 10059;
inline constexpr int kAmount = 10067;
} // namespace block_quote

/// The columns of a report: functions evaluated at the last bar, and formula lines (technical sort).
struct CalcColumns {
    std::vector<FormulaCalcItem> items{};
    std::vector<CalcColumnItem> definitions{};
};

/// One calculation. The threads work on their own copy of it.
struct CalcRequest {
    quint16 flags = 0;
    /// The markets and blocks chosen; the default family refuses a request without one.
    std::optional<std::vector<NamedValue>> range{};
    std::optional<CalcColumnItem> condition{};
    std::optional<CalcItemGroup> groups{};
    /// yyyymmdd. In single-condition mode also the maximum lag in days.
    int endDate = 0;
    /// yyyymmdd where the hits may begin (default family) or the range begins (technical sort); a number of bars in
    /// screening and the monitor. Its low 16 bits are the minimum lag of groups that have none of their own.
    int startDate = 0;
    std::optional<CalcColumns> columnItems{};
    /// Block report: the blocks, and the stocks, by market and code, that their members are looked up in.
    std::optional<std::vector<NamedIdList>> blocks{};
    std::optional<std::map<StockCode, StockRecord>> stockMap{};
    /// Block report: the members' quotes now.
    std::optional<std::map<StockCode, BlockNowRecord>> nowData{};
};

/// The numbers of the calls to a report window, as other modules know them.
enum class CalcMessage : int {
    Progress = 4,
    Finished = 5,
    Statistics = 15,
    MonitorHit = 27, ///< also with nothing when the monitor ends
    Columns = 30,
};

/// What a stock or block that is done gives its row.
struct CalcStockResult {
    double value = kFormulaNoData; ///< no-data where only a pass is reported
    std::vector<CalcResultTable> tables{};
    std::optional<StockRecord> stock{}; ///< of a block, its index stock when there is one
};

/// Message 4: one stock or block done.
struct CalcProgress {
    int passed = 0;                     ///< so far, in screening and the default family
    std::optional<StockRecord> stock{}; ///< the current one, default family
    int total = 0;
    int index = 0;
    std::optional<CalcStockResult> result{}; ///< only for a stock that passed, or that has a row
};

/// Message 30: columns to add to the report, before the first row that has them.
struct ColumnRegistration {
    int lastId = 0;
    int firstId = 0;
    std::vector<ResultColumn> columns{};
};

/// Message 15: the values of one stock; after the last, `index` is the stock count plus 2.
struct ConditionStats {
    int index = 0;
    std::vector<double> values{}; ///< one for each condition, then the circulating shares
    std::optional<StockRecord> stock{};
    int count = 0;
};

/// Message 27: a stock that met a monitor plan.
struct ConditionAlarmHit {
    int time = 0; ///< month × 1000000 + day × 10000 + hhmm
    StockCode stock{};
    QString name{}; ///< the plan's single condition, described
    QString text{};
    std::vector<double> values{};
    int planIndex = -1;
    quint16 flag = 1;
};

/// What a window implements to hear from the calculation threads. The calls come on the main thread, in order, and
/// only while the window lives.
class CalcReport {
public:
    virtual void OnCalcProgress(const CalcProgress& /*progress*/) {}
    /// With the request's flags; also after a stop or an error.
    virtual void OnCalcFinished(quint16 /*flags*/) {}
    /// When the run ended on an error: what it reported is not the whole result. Comes before `OnCalcFinished` or
    /// `OnMonitorEnded`; the condition statistics, which send no end, send this alone. `reason` is fit for the user.
    virtual void OnCalcFailed(quint16 /*flags*/, const QString& /*reason*/) {}
    virtual void OnConditionStats(const ConditionStats& /*stats*/) {}
    virtual void OnCalcColumns(const ColumnRegistration& /*columns*/) {}
    /// False switches the hit's plan off.
    virtual bool OnConditionAlarm(const ConditionAlarmHit& /*hit*/) { return true; }
    virtual void OnMonitorEnded() {}

protected:
    ~CalcReport() = default;
};

/// One plan of the condition monitor.
struct MonitorPlan {
    /// The conditions: `condition` or `groups`, with `endDate` and `startDate` (a number of bars).
    CalcRequest definition{};
    std::vector<StockRecord> stocks{};
    bool active = true;
    int interval = 0; ///< seconds from the start of one cycle to the next; the first plan's counts
};

} // namespace kav
KAV_FORMULA_END_EXPORTS
