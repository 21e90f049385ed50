#pragma once

#include "column/export.h"

#include "column/manager/window_panel.h"

KAV_COLUMN_BEGIN_EXPORTS
namespace kav {

/// The strip above the window of the tab "互动": the captions "我的首页" and "高手排名", the current one raised. A
/// click on a caption has the window show that page; the window lies below the strip's bar.
class CDrawRPageTabs : public CDrawRWindowPanel {
public:
    struct PageTabItem {
        QString caption;
        Rect rect; ///< the caption's, once painted
    };

    /// Starts on "高手排名", as the window's first page.
    CDrawRPageTabs(RightTab tab, CQXView* view);

    int AddItem(const QString& caption);
    QString GetItemCaption(int index) const;
    int GetCurrentIndex() const { return m_current; }
    const std::vector<PageTabItem>& GetItems() const { return m_items; }
    /// Makes the item current and tells the view, which has the window show its page; nothing for an index beyond
    /// the items.
    void SelectIndex(int index);
    /// The window shows the page of that item.
    void ShowWindowPage(int index) const;
    int BarHeight() const;

    void Draw(CQXDC& dc, CQXView* view) override;
    bool OnLButtonDown(const MouseEvent& event, CQXView* view) override;
    bool HitTestMouseMove(const MouseEvent& event) override;

protected:
    Rect WindowRect() const override;

private:
    int m_current = 0;
    std::vector<PageTabItem> m_items;
};

} // namespace kav
KAV_COLUMN_END_EXPORTS
