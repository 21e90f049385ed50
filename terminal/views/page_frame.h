#pragma once

#include "views/export.h"

#include "drawbase/view/main_host.h"
#include "uikit/tips/page_box.h"
#include "views/view_id.h"

#include <QPointer>

#include <optional>
#include <vector>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CQXBaseView;
class CViewCutPage;
class CViewRight;
struct CPageEntry;
struct DragDataInfo;
struct StockRecord;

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
    /// A frame that holds several pages.
    virtual bool IsMultiPageFrame() const { return false; }
    /// The page group of the frame's page entry ("页面类型" 1 to 20 for the program's own pages).
    virtual int GetPageGroup() const { return 0; }
    /// Asks for everything that the frame's pages show.
    virtual void RefreshMultiPageData() { RequestPageData(); }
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

    /// Registers a page view as the frame's main page view, when the frame has none yet; it then heads the page-view
    /// list (every cut page calls this from its initial update, so the first one wins). With `handOver` set the old
    /// main page view gives the place up first.
    void SetMainPageView(CQXBaseView* view, int handOver);
    /// Appends a page view to the page-view list, unless it is there already.
    void AddPageView(CQXBaseView* view);
    CQXBaseView* GetMainPageView() const;
    /// The registered page views in the order of registration; views that have gone are left out.
    std::vector<CQXBaseView*> GetRegisteredPageViews() const;
    /// Brings the partner of the view (null: of the active page view) into step with it; 1 when the view is a cut page,
    /// else 0. The value is not used.
    int SyncPartnerPage(CQXBaseView* view, int value);

private:
    QPointer<CCutPageBox> m_cutPageBox;         ///< a child of the frame's window, else of its main page
    QPointer<QObject> m_mainPageView;           ///< a CQXBaseView
    std::vector<QPointer<QObject>> m_pageViews; ///< CQXBaseViews
};

/// Whether the frame lays out several pages of its own: the multi-chart page, the chart page, or a frame of several
/// pages whose page group is one of the program's own (1 to 20). Grids of such a frame may page in column blocks.
bool IsMultiLayoutFrame(const PageFrame* frame);

/// Makes a click on the data box hand the keys back to the page in front.
void BindDataBox(CCutPageBox* box);

/// The page view that the page commands of the frame go to (none given: of the active frame), or null.
CQXBaseView* GetActivePageView(const PageFrame* frame = nullptr);
/// That view, when it is a cut page; every page view of a frame is one here.
CViewCutPage* GetActiveCutPage(const PageFrame* frame = nullptr);
/// A newer record of a watched stock: every page view of the active page that shows that stock hands it to each of
/// its parts. 0 without an active page view, else 1.
int NotifyDocumentViewsOfStock(const StockRecord& stock);

} // namespace kav
KAV_VIEWS_END_EXPORTS
