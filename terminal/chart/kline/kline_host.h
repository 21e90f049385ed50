#pragma once

#include "chart/export.h"

#include "chart/objects/zoom_command.h"
#include "foundation/records/kline_record.h"
#include "foundation/time/periods.h"
#include "platform/gui/rect.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

struct KLineDataSet;

enum class KLineMode : std::uint8_t {
    Normal = 0,
    Finance = 1, ///< shows the series of financial formulas; nothing is requested
    Reduced = 2, ///< as Normal, without the table of the values at the cursor
};

/// By how much the two ends of the main chart's value range are drawn in.
struct StretchFactors {
    float bottom = 1;
    float top = 1;
};

/// A label of the time axis, and the record that it stands at.
struct TimeLabel {
    int index = 0;
    QString text = {};
};

/// What a K-line figure asks of the panel that owns its data.
class KLineHost {
public:
    virtual Period GetPeriod() const = 0;
    virtual MultiPeriodUnit GetMultiPeriodUnit() const = 0;
    virtual KLineMode GetMode() const = 0;
    virtual StretchFactors GetStretch() const = 0;
    virtual bool IsInverseRate() const = 0;
    /// The first label at or after the record.
    virtual std::optional<TimeLabel> GetTimeLabel(int index) const = 0;
    virtual Rect GetPeriodBoxRect() const = 0;
    /// The titles of the user's memos of a day of the main stock.
    virtual QStringList GetMemoTitles(std::uint32_t /*date*/) const { return {}; }
    /// Opens the after-close information of the record's day, where an information browser is set.
    virtual bool OpenInfoItem(int /*index*/) { return false; }

    /// A continuous zoom for all figures; ZoomKind::EnterPan empties the zoom history.
    virtual void OnZoomCommand(const ZoomCommand& command) = 0;
    /// Fits all figures to a marked range (ZoomKind::FitBars or SetStep). The zoom before it can be gone back to.
    virtual void OnZoomToFit(const ZoomCommand& command) = 0;
    /// The figure is deleted once the running handlers have returned.
    virtual bool DeleteFigure(std::int32_t id) = 0;
    /// Merges bars into the set's raw records as an answer's are merged, and shows the set again.
    virtual void MergeKLineRecords(KLineDataSet& set, std::vector<KLineRecord> bars, bool fromLocalStore) = 0;

    bool IsDailyPeriod() const { return GetPeriod() == Period::Day; }

protected:
    ~KLineHost() = default;
};

} // namespace kav
KAV_CHART_END_EXPORTS
