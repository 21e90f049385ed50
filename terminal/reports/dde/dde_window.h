#pragma once

#include "reports/export.h"

#include "reports/table_window.h"

KAV_REPORTS_BEGIN_EXPORTS
class QToolButton;

namespace kav {

/// The commands of the two buttons over a DDE table.
namespace dde_command {
inline constexpr int kToggleChart = 42538;
inline constexpr int kToggleDays = 42539;
} // namespace dde_command

/// The table window of the reports that bring grids of their own: the A/H comparison, the DDE tables, the block
/// indices and the stocks of a block. It keeps its grid for the pages of that family only.
class COwnGridTableWnd : public CTableBaseWnd {
    Q_OBJECT

public:
    /// Null for a page that has no grid of its own.
    static COwnGridTableWnd* Create(const PageParam& page, QWidget* parent);
    /// The family of reports that share a grid class; 0 for pages of none.
    static int GridFamily(const PageParam& page);
    /// A new grid of the page's family; null for a page of none.
    static CQXGridTable* MakeGrid(const PageParam& page);

    bool Suits(const PageParam& page) const override { return GridFamily(page) == m_family; }
    void ShowPage(const PageParam& page) override;

protected:
    COwnGridTableWnd(QWidget* parent, CQXGridTable* grid, int family);

private:
    int m_family;
    bool m_ownSet = false; ///< the block indexes show a tab set of their own
};

/// The DDE tables, with a strip of two buttons over the grid: one shows or hides the chart below the table, one
/// switches between today's table and that of several days.
class CDdeTableWnd : public COwnGridTableWnd {
    Q_OBJECT

public:
    static constexpr int kStripHeight = 23;

    CDdeTableWnd(QWidget* parent, CQXGridTable* grid);

    void ShowPage(const PageParam& page) override;
    void RecalcLayout() override;
    /// 42539: the other of the two tables, at the stock of the focused row.
    void ToggleDays();
    /// 42538: asks the page to show or hide its chart.
    void ToggleChart();
    bool IsChartShown() const { return m_chartShown; }
    /// The page closed or opened the chart itself.
    void SetChartShown(bool shown);

signals:
    void ChartToggled(bool shown);
    /// The chart, newly shown, is to show that stock.
    void StockFocused(const kav::StockRecord& stock);

private:
    void UpdateButtons();

    QWidget* m_strip;
    QToolButton* m_chart;
    QToolButton* m_days;
    QWidget* m_rule; ///< the line at the strip's foot
    bool m_chartShown = false;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
