#pragma once

#include "column/export.h"

#include "column/table/side_table.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The top row of the right-hand column: the stock's code and name.
class CDrawRTitleTable : public CDrawRTable {
public:
    CDrawRTitleTable();

    /// Lays out the one row and its column; its creators call it once, with their view.
    bool BuildRows(CQXView* view);
    /// The row's caption becomes the first stock's code and its cell the name; both are empty without records.
    void SetStocks(const StockRecord* list, int count, CQXView* view) override;
    using CDrawRTable::SetStocks;
    void Draw(CQXDC& dc, CQXView* view) override;
    /// It shows nothing that needs asking for.
    void MakeDataRequest(RequestCycle&) override {}
    void OnData(const CommEvent& event, CQXView* view) override { OnQuoteData(event, view); }
    /// Keeps the stock's marks from the quotes that its neighbours asked for, and repaints for the answers of its
    /// stock that fit the mode.
    void OnQuoteData(const CommEvent& event, CQXView* view);

    /// The four mark characters of the stock, the first in the lowest byte; "." marks an empty
    /// position and 0 means that no quote has brought them yet. They outlive a change of stock.
    std::uint32_t GetStockMarks() const { return m_stockMarks; }

    /// A click with the column's current tab: on the cost-distribution tab four boxes at the right end of the row
    /// hand the page host codes for the stock marks; a click on the name explains the marks.
    bool OnLButtonDown(int tab, QPoint pos, CQXView* view);
    using CDrawRTable::OnLButtonDown;
    /// The lines of the marks tip, one for each position that holds a mark.
    static QString GetMarksTipText(std::uint32_t marks);

    int GetTitleHeight() const;

private:
    bool m_built = false; ///< the rows are laid out
    std::uint32_t m_stockMarks = 0;
    Rect m_marksArea; ///< where the name was drawn last
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
