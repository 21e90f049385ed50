#pragma once

#include "reports/export.h"

#include "foundation/records/stock_record.h"
#include "grid/table/grid_table.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

KAV_REPORTS_BEGIN_EXPORTS
namespace kav {

/// The small grid of a panel beside a chart: a report grid with the side-table font, no grid lines, columns stretched
/// to the width, no header and no scroll bars. Its panel fills it and collects its requests.
class CGridRightBase : public CQXGridTable {
    Q_OBJECT

public:
    /// `columns` plain columns; a grid that takes registered columns in `SetupColumns` starts with none.
    explicit CGridRightBase(int columns, QWidget* parent = nullptr);

    /// Writes the row, appending it when it is not there yet; the index of the next row.
    int WriteRow(int row, const QStringList& texts);
    int LineHeight() const;

    /// Builds the columns of the grid anew (`InitGrid`) and leaves it with no data rows and no fixed rows or columns.
    void InitSideGrid();

    /// The panels fill their grids themselves.
    void RefreshAfterUpdate(const PageParam&) override {}
    void ShowCellMenu(const QPoint& globalPosition, GridCellId cell) override
    {
        CQXGridTable::ShowCellMenu(globalPosition, cell);
    }

    /// The stock of the page, which its panel holds.
    const StockRecord* GetFocusStock() const override;
    /// A row is drawn without its highlight.
    void DrawRowRange(int first, int last, bool highlight, Qt::KeyboardModifiers keys = {}) override;

protected:
    /// The report grid's column set; the side grids that show registered columns add theirs.
    void SetupColumns(const QString&) override {}
    /// Its requests go out with the right-hand view's: moving through the rows asks for nothing.
    void OnScrolled() override {}
    const Font* GetFontOverride() const override;
    /// No grid lines, and the columns stretched to the width on every resize.
    int GetGridLineFlags() const override { return GridFlag::NoLines | GridFlag::StretchColumns; }
    QString GetGridTitle() const override { return {}; }
    bool CanToggleColumnSet() const override { return false; }
    bool CanMoveColumn(int) const override { return false; }
    bool ShowVertScrollBar() const override { return false; }
    bool ShowHorzScrollBar() const override { return false; }
    /// Each line of a cell in the colour that its leading mark chooses, without the mark.
    void DrawCellContent(QPainter& painter, const GridItem& item) override;
    /// + and - go to the panel; any other key is offered to the panel before the grid takes it.
    void keyPressEvent(QKeyEvent* event) override;
    /// The panel hears of it first.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

/// How a grid of the right-hand column draws a cell: each line of its text in the colour that its leading mark
/// chooses ('+' rise, '-' fall, '?' the current volume's), without the mark; a row's highlight as a plain band.
void DrawSideGridCell(const CQXGridTable& grid, QPainter& painter, const GridItem& item);

/// A panel of the right-hand column that owns one small grid and fills it for the page's stock. The tab strip of
/// the column makes it for its tab.
class CDefRightBase : public QWidget, public GridKeyParent {
    Q_OBJECT

public:
    explicit CDefRightBase(QWidget* parent = nullptr);
    ~CDefRightBase() override;

    const StockRecord* GetStock() const { return m_stock ? &*m_stock : nullptr; }
    /// The panel's grid: a side grid, or the analysis grid of the big orders.
    CQXGridTable* GetGrid() const { return m_grid; }

    /// Makes the panel a shown child of the tab strip's window; `id` is the tab it stands for.
    bool CreateChild(QWidget* parent, int id);
    int GetTabId() const { return m_tabId; }

    /// Takes the page's stock and fills the grid for it.
    virtual void SetStock(const StockRecord& stock);
    /// The grid's keys: the arrows stay with the grid; the others go to the page in front (1), or stay with the grid
    /// without one (0).
    int OnParentMessage(QWidget& grid, int& key) override;
    /// For the tab commands 40040-40046 with a stock: SetStock.
    bool OnPanelCommand(int command, const StockRecord* stock);
    void DestroyGrid();

    /// Up and Down page the grid past its visible rows; + and - go to the right-hand view.
    virtual bool OnPanelKeyDown(int key);
    /// Hands a double click on to the right-hand view.
    virtual void OnPanelDblClk(Qt::KeyboardModifiers keys, QPoint point);

    /// Where keys of a side grid go that the grid does not take itself: the page view of the active frame.
    static void SetPageKeyTarget(std::function<QWidget*()> target);

protected:
    /// Sends the key to the page view of the active frame: 1, or 0 without one.
    static int SendKeyToPageView(int key);
    /// The panel's grid, made on first use.
    virtual CQXGridTable* CreateGrid() = 0;
    CQXGridTable* EnsureGrid();
    virtual void LayoutGrid(const QRect& client);
    /// The panel's own painting around its grid; nothing here.
    virtual void DrawPanel(QPainter&, const QRect&) {}
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<StockRecord> m_stock;
    QPointer<CQXGridTable> m_grid;
    int m_tabId = 0;
};

} // namespace kav
KAV_REPORTS_END_EXPORTS
