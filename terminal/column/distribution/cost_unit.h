#pragma once

#include "column/export.h"

#include "chart/objects/cut_base.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The panel of the column's cost-distribution tab: one cost figure over the whole panel, which the page's host
/// hands to the K-line chart.
class CCutRCostUnit : public CCutBase {
public:
    CCutRCostUnit(const StockRecord& stock, CQXView* view);
    ~CCutRCostUnit() override;

    /// Makes the cost figure, a child of the unit in its view. The id plays no further part.
    CQXDrawObj* CreateFigure(int id);
    /// Links the figure to the page's host; the figure for an id other than 0, the unit for 0.
    CQXBase* GetTabFigure(int id);

    /// The unit is not stored.
    void Serialize(ArchiveWriter&) const override {}
    void Deserialize(ArchiveReader&) override {}
    /// The figure takes the whole rectangle.
    bool SetLayoutRect(const Rect& rect, CQXView* view) override;
    /// The unit only holds the figure: the mouse is to find that, and a click that the column hands down goes on to
    /// it, which takes the clicks on its buttons.
    bool IntersectsRect(const Rect&) const override { return false; }
    bool OnLButtonUp(const MouseEvent& event, CQXView* view) override;
    bool OnKeyDown(const KeyEvent&) override { return false; }

private:
    CQXDrawObj* Figure() const;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
