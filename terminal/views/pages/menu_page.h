#pragma once

#include "views/export.h"

#include "views/page/cut_page.h"

#include <functional>
#include <vector>

KAV_VIEWS_BEGIN_EXPORTS
namespace kav {

class CDrawList;

/// One entry of the main menu. A popup's first entry is its level's header: "columns;rows;FLAGS;title".
struct MenuPageEntry {
    QString text;
    CommandId id = 0;
    std::vector<MenuPageEntry> entries; ///< a sub-menu when not empty
};

/// The main menu that the menu page walks.
const MenuPageEntry& GetMainMenuResource();

/// What the header of a menu level asks of its list.
struct MenuLevelHeader {
    int columns = 0;
    int rows = 0;
    std::uint32_t style = 0;
    QString title = "   ";
};
MenuLevelHeader ParseMenuHeader(const QString& header);
/// The part shown of an entry's text; the part after the last "?" goes to `command`.
QString SplitMenuText(const QString& text, QString* command = nullptr);

/// Lets the user pick a stock (mode 2048) or a market page (mode 4096) into `page`; false when cancelled.
using MenuPagePicker = std::function<bool(CViewCutPage& over, int mode, PageParam& page)>;
void SetMenuPagePicker(MenuPagePicker picker);
/// A page-opening command, "kind;parameter", run from the page `over` while a child frame is active: the pages open
/// from the active frame.
bool RunMenuPageCommand(CViewCutPage& over, const QString& command);

/// The full-screen main menu: one level of the menu at a time, as a list in the page, walked down with Enter and
/// back with Esc.
class CViewMenuPage : public CViewCutPage {
    Q_OBJECT

public:
    explicit CViewMenuPage(QWidget* parent = nullptr);
    ~CViewMenuPage() override;

    void OnInitialUpdate(PageFrame& frame) override;
    void OpenDefaultPage() override {}
    bool OpenStock(PageParam, const OpenOptions& = {}) override { return true; }
    QString GetViewTitle() const override { return "主菜单"; }
    void RelayoutAll() override;
    bool RouteKeyToFocusPage(const KeyEvent& key) override;
    bool ExecuteCommand(CommandId id) override;
    /// The print commands are off: the page has nothing to print.
    bool UpdateCommand(CommandState& state) override;
    /// "{" trades; "r", "s" and "u" go to the chart page's table.
    bool HandleChar(const KeyEvent& key);

    void ShowMenuLevel(int selected);
    bool RunSelectedEntry();
    bool GoBack() override;
    /// A page-opening command of an entry: "kind;parameter".
    bool RunMenuPageCommand(const QString& command);

    const QString& GetLevelTitle() const { return m_title; }
    CDrawList* GetList() const { return m_list.get(); }
    const std::vector<unsigned>& GetPath() const { return m_path; }

protected:
    void DrawBackground(CQXDC& dc) override;
    /// The page's own menu: back, the connections, the formula manager and the way out.
    void OnContextMenu(QPoint pos) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const MenuPageEntry& CurrentMenu() const;
    /// The technical-analysis page, opened when missing, with the command sent when it takes it.
    bool SendToTechPage(CommandId id);
    int TitleHeight() const;

    std::vector<unsigned> m_path;
    QString m_title;
    std::unique_ptr<CDrawList> m_list;
};

} // namespace kav
KAV_VIEWS_END_EXPORTS
