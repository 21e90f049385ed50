#pragma once

#include "column/export.h"

#include "chart/objects/qx_draw_obj.h"
#include "drawbase/settings/font_id.h"

#include <span>

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// A caption of a bar of the right column, and where painting puts it.
struct CaptionOnBar {
    QString caption;
    Rect* rect;
};
/// Paints the captions from the bar's left, the current one raised in `currentFont` and the others on bands, stores
/// each caption's rectangle and fills the rest of the bar with the bands.
void DrawCaptionBar(CQXDC& dc, const Rect& bar, std::span<const CaptionOnBar> captions, int current,
                    FontId currentFont);

/// The header of one section of the right information unit: a caption bar with one caption per page, and below
/// it the panel of the current page. The panels belong to the header's owner.
class CDrawRSectionTabs : public CQXDrawObj {
public:
    struct SectionTabItem {
        int pageId = -1;
        QString caption;
        CQXDrawObj* panel = nullptr;
        Rect rect; ///< the caption's, once painted
    };

    explicit CDrawRSectionTabs(CQXView* view);

    /// The index of the new item.
    int AddItem(int pageId, const QString& caption, CQXDrawObj* panel);
    /// Shows that page and has its owner ask for its data; the index before, or -1 for no such item.
    int SelectItem(int index);
    int GetItemId(int index) const;
    QString GetItemCaption(int index) const;
    int GetCurrentIndex() const { return m_current; }
    CQXDrawObj* GetCurrentPanel() const { return m_panel; }
    const std::vector<SectionTabItem>& GetItems() const { return m_items; }
    int CaptionBarHeight() const;

    using CQXDrawObj::MakeDataRequest;
    /// Only for the current page; with `pageId` above 0, only when it is that page.
    void MakeDataRequest(RequestCycle& cycle, int pageId);
    void MakePushRequest(RequestCycle& cycle) override;
    /// The current page's, while it is shown.
    int HitTestHandle(QPoint pos, CQXView* view, HitMode mode) override;
    /// Hands the record to every page.
    bool OnStockChanged(const StockRecord& stock) override;
    /// Gives every page the record, without asking for its data.
    bool ChangeStock(const StockRecord& stock) override;
    bool MoveRect(const Rect& rect, CQXView* view) override;
    void Draw(CQXDC& dc, CQXView* view) override;
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool HitTestMouseMove(const MouseEvent& event) override;
    bool IntersectsRect(const Rect& rect) const override { return IsVisible() && m_rect.Intersects(rect); }

private:
    int m_current = 0;
    CQXDrawObj* m_panel = nullptr;
    Rect m_content;
    std::vector<SectionTabItem> m_items;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
