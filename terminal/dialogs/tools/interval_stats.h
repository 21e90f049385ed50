#pragma once

#include "dialogs/export.h"

#include "comm/records/ticks.h"
#include "foundation/markets/stock_code.h"
#include "foundation/records/kline_record.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

// The figures of the interval statistics, worked out without a window.

KAV_DIALOGS_BEGIN_EXPORTS
namespace kav {

/// What a chart's selected interval says: dates for K-lines, hhmm clocks for a day's ticks.
struct IntervalSelection {
    std::uint32_t beginDate = 0;
    std::uint32_t endDate = 0;
    int beginClock = 0;
    int endClock = 0;
};

enum class VolumeKind {
    Amount, ///< thousands of yuan
    Volume, ///< lots
};

/// A volume or an amount for the eye ("1.23万"), and the number that it shows, in units of 1.
struct VolumeText {
    QString text;
    double shown = 0;
};
/// `value` counts units of `scale` (1 or 1000).
VolumeText FormatVolumeText(double value, int scale, VolumeKind kind);

/// The clock minute (hh x 60 + mm) of a domestic tick's minute index.
int TickMinuteToClock(int index);
/// Minutes of a tick window between two hhmm clocks, the midday break left out; the whole day for a begin of 0.
int CountIntervalMinutes(int beginClock, int endClock, int dayMinutes);
/// A date of a bar as yyyymmdd: minute keys lose their time.
int DateKeyToYyyymmdd(std::uint32_t date);

/// How a stock's prices are shown.
struct PriceStyle {
    int unit = 1000;
    int decimals = 2;

    static PriceStyle Of(const StockCode& code);
    QString Format(double price) const;
    /// The change from `from` to `to`, and in per cent of `base`.
    QString Change(double from, double to, double base) const;
};

struct KLineStatistics {
    static constexpr int kTextCount = 10;

    int first = 0; ///< of the bars counted
    int end = 0;   ///< one past the last
    std::array<QString, kTextCount> texts{};
    QString countText;
};

/// The figures of the bars from `begin` to `end` (both 0: all of them). `capital` is the share capital in lots of
/// 100, none when the stock has no finance record. None without bars, or when the end comes before the begin.
std::optional<KLineStatistics> ComputeKLineStatistics(std::span<const KLineRecord> bars, std::uint32_t begin,
                                                      std::uint32_t end, const StockCode& code,
                                                      std::optional<double> capital);

/// One big trade of the tick mode.
struct BigOrderRecord {
    QString direction; ///< "主买" or "主卖"
    std::int32_t price = 0;
    std::int64_t volume = 0; ///< lots
    int priceUnit = 1000;
    QString date;
    QString time;
};

struct TickStatistics {
    static constexpr int kTextCount = 18;
    static constexpr int kSliceCount = 5;

    int count = 0;
    std::array<QString, kTextCount> texts{};
    std::array<int, kSliceCount> percents{};
    std::vector<BigOrderRecord> bigOrders;
};

/// The day of ticks that the statistics look at.
struct TickDay {
    QDate date;
    int openClock = 930;   ///< hhmm of the first trading minute
    int closeClock = 1500; ///< hhmm of the last
    int dayMinutes = 240;
};

/// The statistics of the ticks between two hhmm clocks (a begin of 0: all of them), big orders at `threshold` lots or
/// more. None when no tick is counted.
std::optional<TickStatistics> ComputeTickStatistics(std::span<const TickRecord> ticks, int beginClock, int endClock,
                                                    const StockCode& code, int threshold, const TickDay& day);

/// The 36-byte request for a stock's ticks of today.
QByteArray BuildIntervalTickRequest(std::uint32_t owner, std::uint8_t requestId, const StockCode& code);
/// The ticks of an answer of 0x0601, 0x0602 or 0x0607. None when the answer changes nothing: another type, no
/// records, or fewer bytes than its count promises.
std::optional<std::vector<TickRecord>> ParseIntervalTicks(QByteArrayView packet);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
