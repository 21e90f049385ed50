#pragma once

#include "uikit/export.h"

#include "drawbase/settings/font_id.h"
#include "foundation/markets/stock_code.h"
#include "uikit/tabs/tab_item.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

KAV_UIKIT_BEGIN_EXPORTS

namespace kav {

class ArchiveReader;
class CQXListBoxIndex;
class ArchiveWriter;
class Canvas;
class Font;

/// How a main tab came to be chosen.
enum class TabNotice { Click = -1, DoubleClick = -2 };

/// The three groups of a strip.
enum class TabGroup { Left, Main, Right };

/// What `GetItem` and `SetItem` read or write of a main tab, by the bits of `mask`.
struct TabQuery {
    enum : std::uint32_t { Text = 0x1, Id = 0x2, Data = 0x8 };
    std::uint32_t mask = 0;
    QString text;
    int id = CoolTabItem::kNone;
    QVariant data;
};

/// The tab strip: a fixed left group (market tabs), the main tabs, and a fixed right group of
/// one-character buttons. It only reports clicks; its owner decides what a tab means.
/// Indexes are those of the main tabs, and all are range-checked.
class CWekCoolTab : public QWidget {
    Q_OBJECT

public:
    static constexpr int kNoTab = -1;
    /// Both numbers of TabRightClicked for a click beside every tab.
    static constexpr int kBesideTabs = -7;

    explicit CWekCoolTab(QWidget* parent = nullptr, std::uint32_t style = TabStyle::Bottom);
    ~CWekCoolTab() override;

    // Shape

    std::uint32_t GetTabStyle() const { return m_style; }
    void SetTabStyle(std::uint32_t style);
    /// The width of a character and the height of the strip with its companion; (-1, -1) in list mode.
    QSize CalcSize() const;
    /// Its height is the one to give the strip. Empty while no group has a tab.
    Rect GetBarRect() const;
    QSize sizeHint() const override;
    void SetFontItem(FontId font) { m_font = font; }
    /// Applies the font and scrolls back as far as the selected tab allows.
    void UpdateFont();
    void SetMargin(int margin);
    void SetExtraRight(int width);
    int GetRightGroupWidth() const;
    /// The stock whose code is shown under the first tab of the left group.
    void SetStock(const StockCode& stock);

    bool IsCompanionShown() const { return m_companion && m_companionShown; }
    /// Emits LayoutNeeded.
    void ShowCompanion(bool show);
    /// A second strip, or another window, that the strip owns and shows under its tabs while it is shown; hidden at
    /// first. A strip's height grows by the companion's.
    void SetCompanion(QWidget* companion);
    QWidget* GetCompanion() const { return m_companion; }

    // Tabs

    /// An index outside the tabs appends. With TabFlag::LeftGroup the tab goes to the left group, unless a
    /// fixed tab has this id and text already. Returns the tab's index in its group, 0 for such a duplicate.
    int InsertItem(std::uint32_t flags, int index, const QString& text, int id = CoolTabItem::kNone,
                   const QVariant& data = {}, std::uint16_t value = 0);
    int AddItem(const QString& text, const QVariant& data = {});
    /// The selection stays with its tab; deleting the selected tab leaves none selected. False in list mode.
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
    /// Null out of range and in list mode; valid until a tab is inserted or deleted.
    const CoolTabItem* GetItemRecord(int index) const;
    /// Fills the query by its mask; in list mode only the data is answered.
    bool GetItem(int index, TabQuery& query) const;
    /// Sets what the mask names; an empty text becomes "未知". False out of range and in list mode.
    bool SetItem(int index, const TabQuery& query);
    QString GetItemText(int index) const;
    QVariant GetItemData(int index) const;
    bool SetItemText(int index, const QString& text);
    bool SetItemData(int index, const QVariant& data);
    int FindItemByData(const QVariant& data) const;
    /// Ignores case.
    int FindItemByText(const QString& text) const;

    int GetCurSel() const;
    /// Notifies nobody. Returns the index, or kNoTab when it is selected already and `force` is not set.
    int SetCurSel(int index, bool force = false);
    /// Scrolls the tab into view; 1, or -1 out of range.
    int EnsureVisible(int index);
    int GetFirstShown() const { return m_first; }
    /// The main tab at a point of the strip, or kNoTab.
    int HitTest(QPoint point) const { return HitTestGroup(TabGroup::Main, point); }
    /// The tab of the group at the point, or kNoTab; of the main tabs only those from the first shown.
    int HitTestGroup(TabGroup group, QPoint point) const;
    /// Offers the tabs from `start` up to but not including `end` (-1: all) in a menu at the cursor and
    /// selects the chosen one. Returns its index plus 1, or 0 when the menu was dismissed.
    int TrackItemMenu(int start = -1, int end = -1);

    // Fixed tabs

    /// Adds the missing ones of a set of FixedTab bits, which may include TabFlag::SecondMarketList. When
    /// the "原" or "大" button is added with an object, the strip keeps it for as long as it lives, one per
    /// button key; an object that finds its key taken, or no such button, is deleted.
    void BuildMarketTabs(std::uint32_t set, std::unique_ptr<QObject> owned = nullptr);
    /// The object kept for the buttons whose ids share these low 16 bits; null when none.
    QObject* GetOwnedObject(int id) const;
    void DeleteLeftItems();
    bool HasFixedItem(int id) const;
    /// Renames the fixed tab with this id.
    bool SetItemTextByImage(int id, const QString& text);
    const std::vector<CoolTabItem>& GetLeftItems() const { return m_left; }
    const std::vector<CoolTabItem>& GetRightItems() const { return m_right; }

    /// The strip's commands 27870-27881. 27881 edits the tabs of the holder (TabSettingsCommand); the others do
    /// nothing.
    virtual void OnTabCommand(int id);

    // List mode: the main tabs are the rows of a list, and a double click chooses one.

    /// False when the list cannot be made.
    bool SetListMode(bool on);
    bool IsListMode() const { return m_list && (m_style & TabStyle::ListMode); }

    // Page files

    /// Writes the texts of all tabs but the selected one, whose page the owner stores itself. `pageOf`
    /// gives what writes the page behind a tab, or nothing when the tab has none.
    using PageWriter = std::function<void(ArchiveWriter&)>;
    void Serialize(ArchiveWriter& out, const std::function<PageWriter(const CoolTabItem&)>& pageOf = {}) const;
    /// Adds no tabs: `readPage` reads each stored page and adds its tab. False when the record is damaged.
    bool Deserialize(ArchiveReader& in, const std::function<bool(const QString& text)>& readPage = {});

signals:
    /// Any left press, before it is acted on.
    void Pressed();
    /// The user chose a main tab, which is selected by now.
    void TabChanged(int index, kav::TabNotice notice);
    /// A click on a fixed tab, after its menu has closed. Right clicks come from the left group only.
    void FixedTabClicked(int id, Qt::MouseButton button);
    /// The tab-settings command: a holder that keeps tabs edits them.
    void TabSettingsCommand();
    /// Every move of the mouse over a main tab.
    void TabHovered(int index);
    /// The clicked tab is selected by now; a click beside the tabs gives kBesideTabs for both.
    void TabRightClicked(int index, int previous);
    /// The height that the strip needs has changed.
    void LayoutNeeded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool IsValid(int index) const { return index >= 0 && index < GetItemCount(); }
    bool IsGrid() const { return m_style & (TabStyle::TwoRows | TabStyle::Gradient); }
    const Font& TabFont() const;
    int Rows() const;
    int Gap() const;
    int Slant() const;
    Rect InnerRect() const;

    void Layout();
    void LayoutMainTabs(int left);
    int PlaceTab(CoolTabItem& tab, const Rect& run, int textWidth) const;
    void DrawTabs(Canvas& dc) const;
    void FillList();

    void OnLeftPress(QPoint point);
    void OnRightPress(QPoint point);
    bool OfferHiddenTabs(QPoint point);
    void Choose(int index, TabNotice notice);
    void SetHot(int index);

    std::vector<CoolTabItem> m_left;
    std::vector<CoolTabItem> m_tabs;
    std::vector<CoolTabItem> m_right;
    std::uint32_t m_style;
    int m_selected = kNoTab;
    int m_hot = kNoTab;
    int m_first = 0;
    int m_margin = 6;
    int m_extraRight = 0;
    int m_mainRight = 0; ///< where the main tabs are cut off
    FontId m_font = FontId::Tab;
    StockCode m_stock;
    CQXListBoxIndex* m_list = nullptr;
    QPointer<QWidget> m_embedded;
    QPointer<QWidget> m_companion;
    bool m_companionShown = false;
    std::map<std::uint16_t, std::unique_ptr<QObject>> m_ownedObjects; ///< by the low 16 bits of a button id
};

/// A visible strip that `parent` owns.
CWekCoolTab* CreateCoolTab(QWidget* parent, std::uint32_t style);

} // namespace kav
KAV_UIKIT_END_EXPORTS
