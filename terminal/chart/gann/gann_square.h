#pragma once

#include "chart/export.h"

#include "chart/gann/gann_base.h"

#include <array>
#include <optional>
#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// One number of the square with its price level.
struct GannSquareCell {
    int number = 0;
    QString valueText; ///< "%.3f" of the price, at most 22 characters
    float degrees = 0;
    float percent = 0;
    Rect rect; ///< without the origin offset
};

/// The Gann square "[江恩正方]": the numbers 1 to N x N on an N x N grid, column by column or as a
/// counter-clockwise spiral from the centre, each with the price start price +/- (number - 1) x factor.
class CDrawGannSquare : public CDrawGannBase {
public:
    static constexpr int kMaxGrid = 25;
    static constexpr int kMenuId = 26091;

    CDrawGannSquare();

    bool EditParameters() override;
    bool GetDataTipTexts(DataTipTexts& texts, int index, QPoint pos) override;
    int GetMenuId() const override { return kMenuId; }
    std::optional<int> GetContextMenuId(QPoint) const override { return kMenuId; }
    void Draw(CQXDC& dc, CQXView* view) override;
    bool CellOperation(int flag, QPoint point) override { return SelectCellAt(flag, point); }
    bool SelectCellAt(int flag, QPoint point);
    QString GetTitle() const override;
    bool Recompute() override;

    /// Column and row of the grid under the point; none outside the grid.
    std::optional<QPoint> PointToCell(QPoint point) const;
    std::optional<QPoint> FindNumber(int number) const;
    std::optional<Rect> CellRect(int column, int row) const;
    std::optional<Rect> NumberRect(int number) const;
    const GannSquareCell* CellAtPoint(QPoint point) const;
    QString GetCellText(const GannSquareCell& cell) const;

    int GetGridCount() const { return m_columns; }
    int GetNumberAt(int column, int row) const { return m_grid[std::size_t(column)][std::size_t(row)]; }
    const std::vector<GannSquareCell>& GetCells() const { return m_cells; }
    int GetSelected() const { return m_selected; }
    /// Program-wide: the cells show numbers, not prices.
    static bool ShowsNumbers() { return s_showNumbers != 0; }
    static bool ValuesFit() { return s_valuesFit == 1; }

private:
    bool NextCell(int& column, int& row) const;
    void NumberCells();
    std::optional<GannSquareCell> MakeCell(int number) const;
    void DrawCells(CQXDC& dc);
    void DrawCell(CQXDC& dc, const GannSquareCell& cell, Color frame, Color fill) const;

    int m_columns = 9;
    int m_rows = 9;
    int m_algorithm = 0;   ///< 0 resistance, 1 support
    int m_arrangement = 0; ///< 1 normal, 0 spiral
    std::array<std::array<int, kMaxGrid>, kMaxGrid> m_grid{};
    std::vector<GannSquareCell> m_cells;
    int m_selected = -1;

    static int s_showNumbers;
    static int s_valuesFit;
};

} // namespace kav
KAV_CHART_END_EXPORTS
