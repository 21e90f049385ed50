#pragma once

#include "reports/export.h"

#include "comm/records/ticks.h"
#include "reports/detail/detail_grid.h"

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The trades of the grid's stock in a push.
std::vector<TickRecord> FindPushedTicks(const CQXGridTable& grid, const Answer& answer);
/// The minute index of the market's close.
int GetClosingMinute(MarketType market);

/// Every trade of the day (F1).
class CGridTrendDetail : public CGridTableDetailBase {
    Q_OBJECT

public:
    explicit CGridTrendDetail(QWidget* parent = nullptr) : CGridTableDetailBase(parent, 2) {}

    QString GetName() const override { return "[F1分笔成交明细]"; }

protected:
    std::vector<ColumnId> GetColumns() const override;
    void SetupColumns(const QString& columnSet) override;
    RequestList BuildRequests(quint8 requestId) override { return BuildTickRequests(requestId); }
    void OnRecords(const Answer& answer) override;
    void OnQuote(const RealTimeEntry& entry) override;
    void OnPushedTicks(const Answer& answer) override;
    int GetRecordCount() const override { return int(m_ticks.size()); }
    QString FormatCell(int record, int above, ColumnId id) const override;
    double GetRecordSortKey(int record, ColumnId id) const override;
    bool FillDetailRow(int row, int dataIndex) override;
    void SetRowRange(PageRange page) override;
    /// Frees every trade.
    virtual void ClearRecords();

private:
    void Append(TickRecord tick);
    void AppendCumulative(std::span<const TickRecord> ticks);
    QString TimeText(int record) const;
    QString VolumeText(int record) const;

    std::vector<TickRecord> m_ticks; ///< oldest first, each with its own volume
    quint32 m_dayVolume = 0;
    qint16 m_lastShownMinute = -1; ///< of the row written last
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
