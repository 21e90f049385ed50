#pragma once

#include "views/export.h"

#include "uikit/tabs/cool_tab.h"
#include "views/page/cut_page.h"

#include <QPointer>

#include <vector>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

/// A page that holds several page views as tabs and shows one of them, with its tab strip above or below them.
/// Tabs that share a title are numbered; numeric-keypad + and - step through them.
class CQXTabManagerView : public CViewCutPage {
    Q_OBJECT

public:
    /// The flags of UpdateTabStrip.
    enum StripFlag : int { ToggleSide = 8, ShowOrHide = 16 };
    /// The message that the view sends itself when its last tab is closed.
    static constexpr int kLastTabClosed = 1044;

    explicit CQXTabManagerView(QWidget* parent = nullptr);
    ~CQXTabManagerView() override;

    CViewCutPage* GetActiveView() const { return m_activeView; }
    CViewCutPage* GetInnerView() const override { return m_activeView; }
    int GetActiveIndex() const { return m_activeIndex; }
    int GetTabCount() const { return static_cast<int>(m_tabViews.size()); }
    CViewCutPage* GetTabView(int index) const;
    QString GetTabText(int index) const;

    /// A view of the class, a hidden child of this view, set up in the view's frame; null when it cannot be made.
    CViewCutPage* CreateTabView(const QString& className);
    /// The same, appended to the tabs' views without a tab.
    CViewCutPage* AddTabView(const QString& className);
    /// The same with a tab of that title at `index` (-1 appends), selected with `select`.
    CViewCutPage* CreateTabViewTitled(const QString& className, const QString& title, int index, bool select);
    /// A view made elsewhere becomes this view's last tab, selected; false without a view.
    bool AdoptTabView(CViewCutPage* view, const QString& title);
    /// Adds the tab of a view of the list; tabs of the same title are numbered "%s:%i".
    void AddPageTab(const QString& title, CViewCutPage* view, int position, bool select);
    bool RenameTab(const QString& title, const CViewCutPage* view);

    bool SetActiveTab(int index);
    bool SetActiveTabByView(const CViewCutPage* view);
    /// Forgets the tab and destroys its view; false outside the tabs.
    bool RemoveTab(int index);
    /// Closes the selected tab and selects the one before it. With one tab left the view is left empty, the
    /// strip hidden and kLastTabClosed sent; the answer is then false.
    bool CloseActiveTab();
    /// Every tab goes over to `other`, which then selects the tab that was selected here.
    bool MoveTabsTo(CQXTabManagerView& other);

    /// ToggleSide moves the strip to the other edge; ShowOrHide shows it from two tabs on. False without a strip.
    bool UpdateTabStrip(int flags);
    /// Makes the strip when there is none; false when it cannot be made.
    bool EnsureTabStrip();
    bool IsStripOnTop() const { return TestViewStyle(ViewStyle::TabStripOnTop); }
    CWekCoolTab* Strip() const { return m_strip; }

    /// The selected tab after a click on it (or a close request, with `closeRequest`).
    bool OnTabSelected(int index, bool closeRequest);
    /// The pointer over a tab whose text is cut short with "...": a web page's whole address as a data tip titled
    /// "提示". False for any other tab.
    bool OnTabTip(int index);
    /// The strip's menu in a split page: 返回, 标签顶部显示, 关闭当前页面 and 插入内容. True when it was shown.
    bool OnTabMenu(int index, QPoint globalPos);

    bool RouteKeyToFocusPage(const KeyEvent& key) override;
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    void Serialize(ArchiveWriter& out) override;
    bool Deserialize(ArchiveReader& in) override;
    void RelayoutAll() override;

signals:
    /// The tab that the keys or a click selected; after any other key, the tab in front.
    void TabSelected(int index);
    /// The last tab was closed (kLastTabClosed).
    void LastTabClosed();

protected:
    /// The area of the tab views and the strip: the page rectangle, less what a derived view puts above them.
    virtual Rect CalcPageRect() const { return GetPageRect(); }
    /// The entries that a split page adds to the strip's menu as "插入内容".
    virtual MenuItems InsertContentMenu() { return {}; }
    /// The tab views' own area: that of CalcPageRect less the strip.
    QRect ContentRect() const;
    /// Writes or reads the style word and the strip's record after what the derived view wrote.
    void SerializeTabs(ArchiveWriter& out) const;
    bool DeserializeTabs(ArchiveReader& in);
    /// A tab view of the class, for the tabs that a page file gives the strip.
    CViewCutPage* MakeInnerView(const QString& className) override;
    /// A derived view drops its record of the view before its tab goes.
    virtual void OnTabViewRemoved(CViewCutPage*) {}
    void ActivateTabView(CViewCutPage* view);

private:
    int IndexOfView(const CViewCutPage* view) const;
    /// The view of the strip's tab, when it is one of the list.
    CViewCutPage* ViewOfTab(int index) const;
    int TabIndexOfView(const CViewCutPage* view) const;
    void SendSize();

    QPointer<CViewCutPage> m_lastCreated;
    QPointer<CViewCutPage> m_activeView;
    std::vector<QPointer<CViewCutPage>> m_tabViews;
    int m_activeIndex = -1;
    int m_activateNewTabs = 1;
    QPointer<CWekCoolTab> m_strip;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
