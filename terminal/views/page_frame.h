#pragma once

#include "views/export.h"

#include "drawbase/view/main_host.h"
#include "uikit/tips/page_box.h"
#include "views/view_id.h"

#include <QPointer>

#include <optional>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CViewCutPage;
class CViewRight;
struct CPageEntry;
struct DragDataInfo;

/// What a page view needs of the child frame that holds it, and through it of the other pages.
///
/// The frame creates its view with CreatePageView, parents it and calls OnInitialUpdate with itself.
/// Keys and commands that a view leaves unused travel up the widget tree to the frame.
class PageFrame : public CWekMainHost {
public:
    virtual int GetFrameViewId() const = 0;
    virtual const CPageEntry& GetPageEntry() const = 0;
    /// The page's main view.
    virtual CViewCutPage* GetCurrentCutPage() const = 0;
    virtual bool IsActiveFrame() const = 0;
    /// Brings the page to the front and gives its view the focus. It requests no data.
    virtual void ActivateFrame() = 0;

    /// The frame of the built-in page with that id, which is not activated. A missing one is made when
    /// `open` is set and this program has such a page.
    virtual PageFrame* GetViewById(int viewId, bool open) = 0;
    /// Opens and activates the user's page of that name; null when there is none.
    virtual PageFrame* OpenUserPage(const QString& /*name*/) { return nullptr; }

    /// What the main window's caption is to say about the page.
    virtual void SetPageTitle(const QString&) {}
    /// The view in the frame's right-hand column. The chart page keeps it on its stock and hands it
    /// answers and requests; the frame only shows it.
    virtual CViewRight* GetRightView() const { return nullptr; }
    virtual void ShowRightColumn(bool) {}

    /// The page that a number typed into the keyboard wizard names, such as 61 or 81.
    virtual std::optional<PageParam> GetQuickPage(int /*number*/) const { return std::nullopt; }
    /// Carries out a page description whose kind is read as a command number (see CQXChildFrame). `record`, when
    /// given, may hand the page its stock. Non-zero when done. A frame of its own kind opens the description in its
    /// page.
    virtual int ExecutePageCommand(PageParam* command, int layoutValue = 0, int layoutArgument = 0,
                                   DragDataInfo* record = nullptr);
    /// The view id that a quick code names (QuickCodeToViewId); -1 where it names none.
    virtual int QuickCodeToViewId(const QString& /*text*/, int /*kind*/) const { return -1; }

    /// The stock menu that the page entry names ("菜单ID"), shown at the cursor for the page in front; false when the
    /// entry names none or the frame shows nothing, and the page then shows its own.
    virtual bool BuildStockContextMenu(int /*unused*/) { return false; }
    /// Whether the main window's trading bar is shown, whose pages offer "买入" and "卖出" in their column's menu.
    virtual bool IsTradingBarShown() const { return false; }

    /// The floating data box that the frame's pages share, made on first use over the frame's window (over its main
    /// page where the frame is no window); null without either.
    CCutPageBox* GetCutPageBox();
    /// The box if it has been made; a made box shows at once, so a look must not make one.
    CCutPageBox* PeekCutPageBox() const { return m_cutPageBox; }
    /// Makes the page the frame's active view again: it gets the keys.
    void SetActiveView(CViewCutPage* page);

private:
    QPointer<CCutPageBox> m_cutPageBox; ///< a child of the frame's window, else of its main page
};

/// Makes a click on the data box hand the keys back to the page in front.
void BindDataBox(CCutPageBox* box);

/// The page view that is current in the frame (none: in the active frame), or null.
inline CViewCutPage* GetActiveCutPage(const PageFrame* frame = nullptr)
{
    if (!frame)
        frame = dynamic_cast<const PageFrame*>(GetMainHost(nullptr));
    return frame ? frame->GetCurrentCutPage() : nullptr;
}

} // namespace kav
KAV_VIEWS_END_EXPORTS
