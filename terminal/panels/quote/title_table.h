#pragma once

#include "panels/table/side_table.h"

namespace kav {

/// The top row of the right-hand column: the stock's code and name.
class CDrawRTitleTable : public CDrawRTable {
public:
    CDrawRTitleTable();

    void SetStocks(const StockRecord& stock) override;
    void Draw(CQXDC& dc, CQXView* view) override;
    /// It shows nothing that needs asking for.
    void MakeDataRequest(RequestCycle&) override {}

    int GetTitleHeight() const;
    /// Where a click counts as one on the title.
    bool IsOverTitle(QPoint pos) const;
};

} // namespace kav
