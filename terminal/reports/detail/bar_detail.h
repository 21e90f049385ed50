#pragma once

#include "reports/export.h"

#include "comm/records/kline.h"
#include "reports/detail/detail_grid.h"

#include <map>

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The bars of a K-line page as a table (F1). Paging to the start fetches older bars.
class CGridTechDetail : public CGridTableDetailBase {
    Q_OBJECT

public:
    explicit CGridTechDetail(QWidget* parent = nullptr);

    QString GetName() const override { return "[F1日线成交明细]"; }
    void SetPageParam(const PageParam& page) override;
    /// Never wraps round.
    void OnPageKey(Qt::Key key) override;
    /// A reload that keeps a remembered row stays with it.
    bool ShowLastPageAfterInit() const override { return m_firstRow == kNoRecord; }

protected:
    std::vector<ColumnId> GetColumns() const override;
    RequestList BuildRequests(quint8 requestId) override;
    void OnRecords(const Answer& answer) override;
    int GetRecordCount() const override { return int(m_shown.size()); }
    QString FormatCell(int record, int above, ColumnId id) const override;
    double GetRecordSortKey(int record, ColumnId id) const override;
    void OnScrolled() override;

private:
    void RefreshPeriod();
    /// Over the bar and the four before it; the first four bars stand for themselves.
    template <typename Field>
    qint64 AverageOf(int record, Field KLineRecord::* field) const;

    /// The period of the page; what it means is read again before each request.
    Period m_period = Period::Day;
    KLineRequestBlock m_block;
    std::map<quint32, KLineRecord> m_received; ///< by date, as they came
    std::vector<KLineRecord> m_shown;          ///< merged to the period
    bool m_needMore = true;                    ///< the next page key asks for more bars, until bars come
    int m_firstRow = kNoRecord;                ///< the first bar of the page shown before a reload
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
