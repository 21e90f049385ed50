#pragma once

#include "chart/export.h"

#include <QStringList>

#include <cstdint>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct KLineDataSet;

/// The bits of the attached table's kind, which tell it its rows.
namespace DataWindowKind {
enum : std::uint32_t {
    Bars = 0x4,
    NetValue = 0x10,
    BondInterest = 0x20,
    Forex = 0x40,
    OpenInterest = 0x100,
    HongKong = 0x200,
    NoAmount = 0x1000,
};
} // namespace DataWindowKind

struct DataWindowValues {
    std::uint32_t kind = DataWindowKind::Bars;
    QStringList texts = {}; ///< each behind the sign that colours it
};

/// What the table beside the chart shows of the bar under the crosshair. `cursorValue` is the scale's value there.
DataWindowValues BuildDataWindow(const KLineDataSet& set, int index, int volumeUnit, const QString& cursorValue);

inline constexpr char kNetValueIndicator[] = "净值";
/// A fund whose net asset value is drawn over its bars.
bool IsNetValueStock(std::uint16_t marketType);

} // namespace kav
KAV_CHART_END_EXPORTS
