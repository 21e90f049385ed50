#pragma once

#include "reports/export.h"

#include "comm/records/ticks.h"
#include "reports/detail/detail_grid.h"

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The order book at each trade of a chosen day. Every cell has four lines.
class CGridHisBuySellOrder : public CGridTableDetailBase {
    Q_OBJECT

public:
    explicit CGridHisBuySellOrder(QWidget* parent = nullptr);

    /// Names the date.
    QString GetName() const override;
    void SetPageParam(const PageParam& page) override;
    /// Asks for that day, unless it lies after the market's trading date.
    void ShowDate(QDate date);
    /// Asks again only when the stock or the day differs from the last request.
    void RequestPageData() override;

protected:
    std::vector<ColumnId> GetColumns() const override;
    RequestList BuildRequests(quint8 requestId) override;
    void OnRecords(const Answer& answer) override;
    void OnQuote(const RealTimeEntry& entry) override;
    int GetRecordCount() const override { return int(m_records.size()); }
    /// The days to show, fourth in the page's report menu; "后一日" only before the trading day.
    void AddKindMenuItems(MenuItems& menu, bool emptyGridMenu) override;
    QString FormatCell(int record, int above, ColumnId id) const override;
    double GetRecordSortKey(int record, ColumnId id) const override;

    void SizeAllColumns() override;
    void DrawFixedCell(QPainter& painter, const GridItem& item) override;
    void DrawCellContent(QPainter& painter, const GridItem& item) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int TradingDate() const;
    void ChooseDate();
    /// Cancels the sort, or else leaves the table.
    void Leave();

    std::vector<HisOrderRecord> m_records;
    int m_date = 0; ///< yyyymmdd
    struct AskedDay {
        StockCode code;
        int date = 0; ///< 0 for the trading date
    };
    std::optional<AskedDay> m_lastRequest;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
