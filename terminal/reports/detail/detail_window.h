#pragma once

#include "reports/export.h"

#include "reports/table_window.h"

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

bool IsDetailPage(const PageParam& page);

/// Shows one of the detail tables of a stock, without tabs. Every page gets a new grid.
class CTableBaseWndDetail : public CTableBaseWnd {
    Q_OBJECT

public:
    explicit CTableBaseWndDetail(QWidget* parent = nullptr);

    /// Gives the page the kind of detail table that suits its stock and the key, F1 or F2 if any. False for a page
    /// that has none.
    static bool ResolveDetailKind(PageParam& page, Qt::Key key = Qt::Key_unknown);

    bool Suits(const PageParam& page) const override { return IsDetailPage(page); }
    void ShowPage(const PageParam& page) override;
    /// Shows the page first when asked; then the values go to the grid. False for no page or without a grid.
    bool SetDetailPage(const PageParam* page, int a, int b, int c, bool show) override;
    /// The grid's rows become that one stock, when there is one and it is to be set.
    void SetGridStock(const StockRecord* record, bool set);
    /// The stock and the name of the table.
    QString GetTitle() const override;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
