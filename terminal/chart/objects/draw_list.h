#pragma once

#include "chart/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "drawbase/settings/color_id.h"
#include "drawbase/settings/font_id.h"

#include <QStringList>

#include <vector>

KAV_CHART_BEGIN_EXPORTS
namespace kav {

/// The styles of a CDrawList, with the letters by which a menu page asks for them.
namespace ListStyle {
enum : std::uint32_t {
    CurrentIcon = 0x100,  ///< "CUR": an icon marks the current item, instead of a frame
    Checkered = 0x200,    ///< "INV": the text colours alternate
    FitWidth = 0x400,     ///< "CDF": cells are as wide as the widest text
    MultiSelect = 0x800,  ///< "MUL"
    ColumnMajor = 0x1000, ///< "COL": items run down the columns
    Centered = 0x2000,    ///< "CEN"
    VCentered = 0x4000,   ///< "VCE"
    CompactRows = 0x8000, ///< "RHF"
};
} // namespace ListStyle

/// Short texts in a grid of cells, with a current item that follows the arrow keys and the mouse.
class CDrawList : public CQXDrawObj {
public:
    /// A count of 0 or less follows from the other count and the number of texts.
    CDrawList(const Rect& rect, int columns, int rows, FontId font, ColorId textColor, std::uint32_t style);

    /// Appends the texts and lays the list out; returns how many it has now.
    int SetItems(const QStringList& items, CQXView* view);
    void SetSize(QSize size, CQXView* view) override;

    /// -1 without a current item, and in multi-selection.
    int GetCurrentIndex() const;
    /// Makes the item current, and in multi-selection toggles its mark. -1 for an index without an item.
    int SelectItem(int index, CQXView* view);
    void ClearMarks(CQXView* view);
    /// In multi-selection the item's place among the marked ones; outside it the index of the current item. -1 for
    /// any other.
    int IsMarked(int index) const;

    /// x is the column and y the row. One past the last item has a cell too; any other index gives (-1, -1).
    QPoint CellOfItem(int index) const;
    Rect GetCellRect(QPoint cell) const;
    Rect GetTextRect(int index) const;

    void Draw(CQXDC& dc, CQXView* view) override;
    bool OnKeyboard(const KeyEvent& event, CQXView* view) override;
    /// The item under the point, counted from 1, becomes current; a press selects it.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    /// The list has no handles to drag; its current item follows the mouse.
    void MoveHandleTo(int, QPoint pos, CQXView* view) override { HitTestHandle(pos, view, HitMode::Hover); }
    std::optional<QCursor> GetHandleCursor(int) const override { return std::nullopt; }

private:
    int Count() const { return static_cast<int>(m_texts.size()); }
    int Columns() const;
    int Rows() const;
    int ItemOfCell(QPoint cell) const;
    int IconWidth() const;
    Font GetFont() const;
    void Arrange(QSize size);
    void MoveCurrent(QPoint cell, CQXView* view);
    QPoint Neighbour(QPoint step) const;
    void DrawItem(CQXDC& dc, int index) const;

    QStringList m_texts;
    std::vector<int> m_marked;
    int m_columns;
    int m_rows;
    FontId m_font;
    ColorId m_textColor;
    QSize m_cellSize;
    int m_widestText = 0;
    QPoint m_textOffset;
    QPoint m_current{-1, 0};
};

} // namespace kav
KAV_CHART_END_EXPORTS
