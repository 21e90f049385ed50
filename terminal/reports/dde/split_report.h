#pragma once

#include "reports/export.h"

#include "comm/records/dde.h"
#include "reports/quote_report.h"

#include <QTimer>

#include <functional>

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// Passes the focused row's stock on 80 ms after the last move, with whether the grid turned its page.
class FocusFollower {
public:
    static constexpr std::chrono::milliseconds kDelay{80};

    explicit FocusFollower(std::function<void(bool paging)> pass);

    /// Whether the key turns the grid's page, judged before the grid handles it; nothing for a key that does not
    /// move the focus.
    static std::optional<bool> PagingOfKey(const CQXGridCtrl& grid, int key);
    /// Restarts the wait; only the last move of a burst is passed on.
    void Note(bool paging);
    bool IsPending() const { return m_timer.isActive(); }

private:
    QTimer m_timer;
    bool m_paging = false;
};

/// The text of a DDE figure as its columns show it: "+12.50", "-12.50", "0.00", behind the mark of its colour.
QString FormatDdeFigure(double value);
/// The turnover as the DDE report figures it from the day's volume and the circulating capital: the volume over a
/// ten-thousandth of a capital above 10000, else over the capital itself; 0 without a capital.
double DdeTurnoverValue(double volume, double capital);

/// The report of the DDE pages (当日DDE决策, 多日DDE决策): besides the quotes of its rows, one DDE record of each
/// Shanghai and Shenzhen stock, which also brings its price and volume; the server sorts by any shown column, and
/// pushes the records as they change.
class CGridTableSplitReport : public CGridTableReport {
    Q_OBJECT

public:
    explicit CGridTableSplitReport(QWidget* parent = nullptr);
    ~CGridTableSplitReport() override;

    RequestList BuildPageRequest(quint8 requestId) override;
    void OnCommData(const Answer& answer) override;
    /// Domestic rows are pushed by their DDE records; only the others are subscribed to quotes.
    std::vector<StockCode> CollectVisibleStocks() const override;

    /// The DDE cells, the change, the price, the turnover and the volume ratio of the row.
    void WriteDdeRow(int row, const StockRecord& stock, const DdeRecord& record, int flags);

    /// Hands the focused row's stock to the page; false when the focus is on no stock.
    bool PassFocusStock(bool paging) override;

signals:
    /// The focus moved to the row of that stock, by a key, a click or scrolling; `paging` when the grid turned its
    /// page meanwhile.
    void FocusStockPassed(const kav::StockRecord& stock, bool paging);
    /// A sorted page was filled: the stock of the focused row, for a chart that follows the report.
    void SortedPageFilled(const kav::StockRecord& stock);

protected:
    bool CanSortColumn(int column) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void OnVScroll(ScrollCode code, int position) override;
    void FillDdeRows(const std::vector<DdeRecord>& records, int flags);
    /// Pushed records: their cells flash, and the grid is redrawn two seconds after the first.
    void ApplyDdePush(const std::vector<DdeRecord>& records);
    virtual void FillSortedDdePage(const std::vector<DdeRecord>& records);
    void FillEmptyCells();
    /// Only rows outside Shanghai and Shenzhen take pushed quotes.
    void UpdateRowsRealTime(const std::vector<RealTimeEntry>& entries) override;

private:
    /// Every stock of the rows shown, in order.
    std::vector<StockCode> RowStocks() const;
    std::optional<SortedPageRequest> DescribeDdePage() const;

    QTimer m_pushRedraw;
    FocusFollower m_follower;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
