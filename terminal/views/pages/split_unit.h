#pragma once

#include "foundation/commands/command_id.h"
#include "views/export.h"

#include "views/pages/tab_manager.h"

#include <QPointer>

#include <map>
#include <memory>
#include <vector>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CNestedSplitterWnd;

/// What the "插入内容" menu of a split page offers: a view class and the page that it opens.
struct SplitContentItem {
    CommandId id = 0;
    QString title;
    QString viewClass; ///< empty for a popup entry that only holds a sub-menu
    PageParam page{};
};

/// One entry of the content menu: a command, or a popup with its entries.
struct SplitMenuEntry {
    QString text;
    CommandId id = 0;
    std::vector<SplitMenuEntry> entries; ///< a popup when not empty
    bool columnBreak = false;            ///< the entry starts a new column of its menu
};

/// The process-wide table of the split page's content and its menus, built once.
class SplitContentTable {
public:
    /// A menu column holds this many entries before the next begins.
    static constexpr int kEntriesPerColumn = 15;

    static const SplitContentTable& Get();

    /// Null for an id without an item.
    const SplitContentItem* Find(CommandId id) const;
    const std::map<CommandId, SplitContentItem>& Items() const { return m_items; }
    /// The entries of "插入内容", in menu order.
    const std::vector<SplitMenuEntry>& ContentMenu() const { return m_menu; }
    /// Appends at the end of the menu; every kEntriesPerColumn entries a new column begins.
    static void Append(std::vector<SplitMenuEntry>& menu, SplitMenuEntry entry);

private:
    SplitContentTable();
    CommandId NextId();
    const SplitContentItem& Add(SplitContentItem item, std::vector<SplitMenuEntry>* menu);

    std::map<CommandId, SplitContentItem> m_items;
    std::vector<SplitMenuEntry> m_menu;
    CommandId m_nextId = Command::FirstGeneratedId;
};

/// Builds the content table and its menus; nothing when they are built.
void BuildSplitContentMenu();
const SplitContentItem* GetSplitContentItem(CommandId id);
/// A content view of a unit tells the unit's linked units of its new stock.
void NotifySplitUnitStock(CViewCutPage& content);
class CQXSplitViewBase;
/// The content entries, each putting its content into the unit.
MenuItems BuildInsertContentMenu(CQXSplitViewBase& unit);
/// Insert, delete, zoom, the locks and the link settings of the unit.
MenuItems BuildUnitOperations(CQXSplitViewBase& unit);
/// "__CutPage__": return, the unit operations and "插入内容".
MenuItems BuildSplitPageMenu(CQXSplitViewBase& unit);
/// A content view's own menu gains "窗口操作" and "插入内容" of its unit.
/// 0 when the settings forbid splitting pages (nothing added), else 1.
int AppendSplitPageMenus(CViewCutPage& content, MenuItems& menu);

/// The bits of a unit's style word.
namespace UnitStyle {
enum : std::uint32_t {
    ContentView = 0x2,
    TitleOnTop = 0x20,
    TitleShown = 0x40,
    UnitTitle = 0x100,
    Highlighted = 0x200,
    Marked = 0x400,
    Locked = 0x800,
    WidthLocked = 0x2000,
    HeightLocked = 0x4000,
    Default = TitleOnTop,
};
} // namespace UnitStyle

/// One analysis unit of a split page: until the user picks content from its menu it shows a hint, then it holds
/// the content views as tabs and shows one. Inserting a unit cuts this one in two; the units of a page follow one
/// another's stock unless they are locked or linked otherwise.
class CQXSplitViewBase : public CQXTabManagerView {
    Q_OBJECT

public:
    static constexpr char kHint[] = "请用鼠标右键选择分析单元！";
    static constexpr int kUnitTitleHeight = 21;

    explicit CQXSplitViewBase(QWidget* parent = nullptr);
    ~CQXSplitViewBase() override;

    void OnInitialUpdate(PageFrame& frame) override;
    void OpenDefaultPage() override {}

    bool TestUnitStyle(std::uint32_t bits) const { return (m_unitStyle & bits) != 0; }
    void SetUnitStyle(std::uint32_t bits, bool on);

    /// The view of the active tab; null while the unit is empty.
    CViewCutPage* GetInnerView() const override;
    int GetContentCount() const { return GetTabCount(); }
    CommandId GetContentId() const;
    QString GetUnitTitle() const;

    /// Runs a command of the unit menu or of the content table; false when it is none of them.
    bool OnUnitCommand(CommandId id);
    /// Puts the item's content in the unit: in place of what it shows, or as a new tab with `addTab`.
    bool InsertContent(CommandId id, bool addTab);
    void CloseContent();
    /// Cuts the unit in two; the new, empty unit goes on the given side and takes the focus.
    bool InsertUnit(CommandId side);
    /// Takes the unit out of its cut: the other half takes the whole place. False for the page's last unit.
    bool DeleteUnit();
    /// The unit takes the whole page, or gives the other units their places back. False for the page's only unit.
    bool ToggleZoom();
    bool IsZoomed() const { return m_zoomed; }
    /// How many cuts hold the unit.
    int CutDepth() const;
    /// A unit that is not cut keeps its width, or its height, while the page is resized.
    bool IsWidthLocked() const { return TestUnitStyle(UnitStyle::WidthLocked) && !IsCut(); }
    bool IsHeightLocked() const { return TestUnitStyle(UnitStyle::HeightLocked) && !IsCut(); }
    /// Tells the cuts around the unit which of their halves hold a locked unit: those do not grow or shrink.
    void ApplySplitterLocks();
    /// The nested splitter of which the unit is a pane; null for the page's only unit.
    CNestedSplitterWnd* GetParentSplitter() const;
    /// Makes the unit the current pane of its splitter, the frame's current view and the owner of the focus, with
    /// requests held meanwhile. False outside a splitter, or when it is the current pane already.
    bool ActivatePane();
    /// Asks which units follow this unit's stock and keeps the answer with the page.
    bool EditLinks();

    /// The unit numbers that take this unit's stock: the page's key of the number, else all unlocked units.
    std::vector<quint16> GetLinkedUnits() const;
    /// Every unit of the frame, cut ones left out.
    std::vector<CQXSplitViewBase*> FrameUnits() const;
    /// The nearest unit that holds `view`, or null.
    static CQXSplitViewBase* FindUnitOf(const QWidget* view);
    /// Gives the stock to the linked units (LinkChange::Stock, Follow), or has them ask for their data again
    /// (LinkChange::Refresh); the number of linked units.
    int ChangeLinkedStock(const StockRecord& stock, int change = 34);

    bool ExecuteCommand(CommandId id) override;
    bool UpdateCommand(CommandState& state) override;
    bool OpenStock(PageParam page, const OpenOptions& options = {}) override;
    bool SetPageStock(const StockRecord& stock, quint32 flags = kStockRequestData) override;
    const StockRecord* GetCurrentStock() const override;
    void RequestData() override;
    void MakeDataRequest(RequestCycle& cycle) override;
    void OnCommData(const CommEvent& event) override;
    bool RouteKeyToFocusPage(const KeyEvent& key) override;
    /// A typed stock or page goes to the content of the unit that the user turned to.
    int OnCompileDragData(DragKind kind, const DragDataInfo& data) override;
    QString GetViewTitle() const override;
    void RelayoutAll() override;

    void Serialize(ArchiveWriter& out) override;
    bool Deserialize(ArchiveReader& in) override;

protected:
    void DrawBackground(CQXDC& dc) override;
    void OnContextMenu(QPoint pos) override;
    Rect CalcPageRect() const override;
    MenuItems InsertContentMenu() override;

private:
    CViewCutPage* MakeContent(const SplitContentItem& item, const QString& className);
    void ShowContent(int index);
    void RefreshFrame();
    /// Tells the unit's splitter that the unit's width (`width`) or height is locked or free.
    void NotifyLock(bool locked, bool width);

    /// Removes every content view.
    void ClearContents();

    std::uint32_t m_unitStyle = UnitStyle::Default;
    bool m_zoomed = false;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
