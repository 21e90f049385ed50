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
    /// The unit only holds the figure: the mouse is to find that, and the column hands its clicks to the figure, which
    /// takes the clicks on its buttons; the unit itself takes none.
    bool IntersectsRect(const Rect&) const override { return false; }
    bool OnLButtonUp(const MouseEvent&, CQXView*) override { return false; }
    bool OnKeyDown(const KeyEvent&) override { return false; }
    /// A change of the colour scheme: the cost colours are worked out anew and the unit repaints; the figure is not
    /// told, as it reads the new colours when it paints.
    void NotifyUpdate(CQXView* view, const UpdateHint& hint = {}) override;

    /// The cost figure, or none before CreateFigure.
    CQXDrawObj* Figure() const;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
