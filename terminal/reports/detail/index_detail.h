/*
 * Tabulates an index's day, with one class serving both the one-minute and the five-minute page;
 * the page's kind sets the step by which answers and quotes are thinned.
 */
#pragma once

#include "reports/export.h"

#include "comm/records/ticks.h"
#include "reports/detail/detail_grid.h"

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// An index minute by minute (F1), or every fifth minute (F2).
class CGridMajorIndexDetail : public CGridTableDetailBase {
    Q_OBJECT

public:
    explicit CGridMajorIndexDetail(QWidget* parent = nullptr);

    QString GetName() const override { return Step() == 1 ? "[大盘-一分钟成交明细]" : "[大盘-五分钟成交明细]"; }

protected:
    std::vector<ColumnId> GetColumns() const override;
    RequestList BuildRequests(quint8 requestId) override;
    void OnRecords(const Answer& answer) override;
    void OnQuote(const RealTimeEntry& entry) override;
    int GetRecordCount() const override { return int(m_rows.size()); }
    QString FormatCell(int record, int above, ColumnId id) const override;
    double GetRecordSortKey(int record, ColumnId id) const override;

private:
    // The minute is stored with the totals because thinning breaks the link between a row's place
    // and its time.
    struct Row : IndexMinute {
        int minute = 0;
    };

    int Step() const { return GetPageParam().kind == PageKind::IndexFiveMinuteDetail ? 5 : 1; }
    void Append(int minute, const IndexMinute& totals);

    // Kept in time order, since a row's own amount and volume are differences from its neighbour.
    std::vector<Row> m_rows;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
