#pragma once

#include "reports/export.h"

#include "foundation/records/stock_record.h"
#include "grid/control/grid_ctrl.h"

#include <QPointer>
#include <QWidget>

#include <optional>

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The small grid of a panel beside a chart: the side-table font, no grid lines, columns stretched to the width,
/// no header and no scroll bars.
class CGridRightBase : public CQXGridCtrl {
    Q_OBJECT

public:
    explicit CGridRightBase(int columns, QWidget* parent = nullptr);

    /// Writes the row, appending it when it is not there yet; the index of the next row.
    int WriteRow(int row, const QStringList& texts);
    int LineHeight() const;

protected:
    const Font* GetFontOverride() const override;
    QString GetGridTitle() const override { return {}; }
    bool CanToggleColumnSet() const override { return false; }
    bool CanMoveColumn(int) const override { return false; }
    bool ShowVertScrollBar() const override { return false; }
    bool ShowHorzScrollBar() const override { return false; }
    /// Each line of a cell in the colour that its leading mark chooses, without the mark.
    void DrawCellContent(QPainter& painter, const GridItem& item) override;
    /// The columns share the width; of two, the first, of headings, has a little more.
    void resizeEvent(QResizeEvent* event) override;
};

/// A panel of the right-hand column that owns one small grid and fills it for the page's stock. The tab strip of
/// the column makes it for its tab.
class CDefRightBase : public QWidget, public GridKeyParent {
    Q_OBJECT

public:
    explicit CDefRightBase(QWidget* parent = nullptr);
    ~CDefRightBase() override;

    const StockRecord* GetStock() const { return m_stock ? &*m_stock : nullptr; }
    CGridRightBase* GetGrid() const { return m_grid; }

    /// Takes the page's stock and fills the grid for it.
    virtual void SetStock(const StockRecord& stock);
    /// The grid's keys: the arrows stay with the grid; the others go to the page in front (1), or stay with the grid
    /// without one (0).
    int OnParentMessage(QWidget& grid, int& key) override;
    /// For the tab commands 40040-40046 with a stock: SetStock.
    bool OnPanelCommand(int command, const StockRecord* stock);
    void DestroyGrid();

protected:
    /// The panel's grid, made on first use.
    virtual CGridRightBase* CreateGrid() = 0;
    CGridRightBase* EnsureGrid();
    virtual void LayoutGrid(const QRect& client);
    /// Up and Down page the grid past its visible rows; every other key, + and - among them, goes on to the view.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<StockRecord> m_stock;
    QPointer<CGridRightBase> m_grid;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
