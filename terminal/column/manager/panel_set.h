#pragma once

#include "column/export.h"

#include "chart/objects/cut_base.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// What the right-hand column shows for one kind of page: panels stacked one above the other.
class CRightPanelSet : public CCutBase {
public:
    CRightPanelSet(const StockRecord& stock, CQXView* view);

    /// Also registers the figures of the charts among the panels.
    bool SetViewDeep(CQXView* view, bool registerSelf) override;
    /// Takes the set and all within it off the view's lists.
    void Detach();
    /// Sends the set's requests under the current id, so that the chart's answers stay valid.
    void RequestData() override;
    void NotifyUpdate(CQXView* view, const UpdateHint& hint = {}) override;
    /// The set only holds the panels; the mouse is to find those.
    bool IntersectsRect(const Rect&) const override { return false; }

protected:
    bool IsAttached() const;
    /// Adds a panel, on the view's lists if the set is.
    template <typename Panel>
    Panel* AddPanel(std::unique_ptr<Panel> panel)
    {
        Panel* added = AddFigure(std::move(panel));
        if (IsAttached())
            added->SetViewDeep(View(), true);
        return added;
    }
    /// A hidden chart leaves the view's lists, because it shows and hides its own figures as its stock changes.
    void ShowPanel(CQXDrawObj& panel, bool show);
    /// Whether the panels need to take this record.
    bool IsOtherStock(const StockRecord& stock) const;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
