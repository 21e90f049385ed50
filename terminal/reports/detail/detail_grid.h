#pragma once

#include "reports/export.h"

#include "grid/table/grid_table.h"

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The base of the tables that show the inside of one stock's day, in pages of blocks side by side. A table keeps its
/// records in their natural order; sorting only changes the order in which they are shown.
class CGridTableDetailBase : public CQXGridTable {
    Q_OBJECT

public:
    explicit CGridTableDetailBase(QWidget* parent, int blockCount);

    /// What the table is called.
    virtual QString GetName() const = 0;

    void RefreshAfterUpdate(const PageParam& page) override;
    const StockRecord* GetFocusStock() const override { return m_stock ? &*m_stock : nullptr; }
    /// Several records list the stocks as the report grids do; the first one becomes the stock held.
    int SetRowItemsFromRecords(std::span<const StockRecord> records) override;
    using CQXGridTable::SetRowItemsFromRecords;
    std::vector<StockCode> CollectVisibleStocks() const override;
    void RequestPageData() override;
    RequestList BuildPageRequest(quint8 requestId) final;
    void OnCommData(const Answer& answer) final;

    void OnClickCell(GridCellId cell, std::optional<bool> direction = {}) override;
    /// Esc: cancels the sort; without one the frame goes back to the page it came from.
    bool CancelSort() override;
    bool CanSortColumn(int) const override { return true; }
    QString GetGridTitle() const override { return {}; }
    /// A double click does not open the stock here; Enter and F5 still do.
    bool CanOpenByDoubleClick() const override { return false; }
    bool ShowLastPageAfterInit() const override { return true; }

signals:
    void TitleChanged();

protected:
    static constexpr int kNoRecord = -1;

    // What a table supplies. None of these is called without a stock.
    virtual std::vector<ColumnId> GetColumns() const = 0;
    virtual RequestList BuildRequests(quint8 requestId) = 0;
    /// A current answer to this grid about its stock.
    virtual void OnRecords(const Answer& answer) = 0;
    virtual void OnQuote(const RealTimeEntry&) {}
    virtual void OnPushedTicks(const Answer&) {}
    virtual int GetRecordCount() const = 0;
    /// `above` is the record in the row above, if the block has one.
    virtual QString FormatCell(int record, int above, ColumnId id) const = 0;
    virtual double GetRecordSortKey(int record, ColumnId id) const = 0;

    const StockRecord& Stock() const { return *m_stock; }
    MarketType Market() const { return m_stock->stockCode.marketType; }
    /// Coloured against the previous close.
    QString PriceText(qint64 price) const;
    /// Coloured by its sign.
    QString ChangeText(qint64 change) const;
    /// "09:31"; empty outside the trading day.
    QString MinuteText(int minuteIndex) const;
    /// The request for today's trades; Hong Kong trades have to be subscribed to as well.
    RequestList BuildTickRequests(quint8 requestId) const;

    /// After the records were replaced: shows the page of that record; without one, the last page (or the first, for a
    /// table that does not open on its last page).
    void ReloadGrid(int record);
    void ReloadGrid() override { ReloadGrid(kNoRecord); }
    /// After records were changed or added. New rows go to the end, and the last page follows them.
    void UpdateRows();
    /// The record at a position of the list as it is shown, counted from 0.
    int RecordAt(int position) const;

    void SetupColumns(const QString& columnSet) override;
    void SetRowRange(PageRange page) override;
    void OnScrolled() override {}
    bool CanToggleColumnSet() const override { return false; }
    int GetGridLineSettingId() const override;

    /// Writes grid row `row` from the record at `dataIndex` less the fixed rows. False when there is no such record.
    virtual bool FillDetailRow(int row, int dataIndex);
    /// Orders the records by the column of the id and draws the current page again.
    virtual void SortByColumnId(ColumnId id);

    /// Orders the records by the sort column.
    void SortRecords();
    void SortRecords(ColumnId id);

private:
    std::optional<StockRecord> m_stock;
    int m_blockCount; ///< the column blocks the grid shows where its frame lets it
    int m_priceUnit = 1;
    int m_decimals = 2;
    std::vector<int> m_order; ///< the records as last sorted; later ones follow as they came
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
