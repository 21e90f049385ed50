#pragma once

#include "bars/export.h"

#include "bars/menu_bar.h"

#include "uikit/bars/command_tool_bar.h"

#include <QPointer>

KAV_BARS_BEGIN_EXPORTS
class QToolButton;

namespace kav {

enum class ToolBarId { Main = 30859, Drawing = 10162 };

/// The buttons of a bar in their order; 0 stands for a separator.
using ToolBarLayout = std::vector<CommandId>;

/// How the buttons show their labels; the numbers are the items of the customise dialog.
enum class ToolBarText { UnderIcons = 0, SelectiveRight = 1, None = 2 };

/// A bar of command buttons; a press posts the button's command to the page once. As in the menus, a button
/// whose command nobody handles is not shown. The buttons are made when the bar is first shown or asked about them.
class CFlatToolBar : public CCommandToolBarCtrl {
    Q_OBJECT

public:
    CFlatToolBar(ToolBarId id, CommandOrigin origin, QWidget* parent);

    /// Asks the handlers which buttons are shown, enabled and pressed.
    void UpdateCommands();
    bool HasButtons() const;
    /// The button's position, separators included; -1 when there is none for the command.
    int CommandToIndex(CommandId command) const;

    ToolBarId GetId() const { return m_id; }
    ToolBarLayout GetLayout() const;
    /// Puts the buttons of the layout on the bar, in its order; a command the bar has no button for is left out.
    void SetLayout(const ToolBarLayout& layout);
    /// Every button that the bar can hold, in the order of the default layout.
    std::vector<CommandId> GetButtonCommands() const;
    QIcon GetButtonIcon(CommandId command) const;
    /// The long and the short text of the button's command.
    QString GetButtonText(CommandId command) const;

    /// Label mode, remembered for every bar.
    void SetTextOption(ToolBarText option, bool redraw = true);
    ToolBarText GetTextOption() const { return m_textOption; }
    /// 0 small icons, 1 large.
    void SetIconOption(int option, bool redraw = true);

    /// Lets the user add, remove and move buttons; every change shows at once and is kept.
    void OnCustomize();
    /// Back to the layout that the bar had when the customisation began.
    void OnReset();
    /// The buttons that the bar has no room to show; its overflow button offers them in a menu.
    QList<QAction*> HiddenButtons() const;
    /// Writes and reads the layout as "Standard Tool Bar" of the bar's profile section.
    void SaveState() const;
    bool RestoreState();

    /// How wide the bar must be to show its shown buttons with their texts beside the icons.
    int TextsWidth() const;

    int SendCommand(int commandId) override;
    void setVisible(bool visible) override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeButtons() const;
    void PutButtons();
    /// The layout that the buttons will take when they are made.
    const ToolBarLayout& PendingLayout() const;
    QAction* AddButton(QAction* button);
    void ApplyTextOption();
    void OfferHiddenButtonsInAMenu();
    /// Texts beside the icons go before buttons would go behind the overflow, and come back when they fit.
    void FitTexts();

    ToolBarId m_id;
    CommandOrigin m_origin;
    std::map<CommandId, QAction*> m_buttons; ///< owned by the bar, on it or not
    ToolBarLayout m_defaultLayout;
    ToolBarLayout m_savedLayout; ///< at the start of the customisation
    ToolBarText m_textOption = ToolBarText::SelectiveRight;
    int m_iconOption = 0;
    QPointer<QToolButton> m_more;  ///< the overflow button of the bar's layout
    ToolBarLayout m_pendingLayout; ///< until the buttons are made
    bool m_made = false;           ///< whether the buttons are made
    bool m_updated = false;        ///< whether the handlers were asked about the buttons
    bool m_anyShown = false;       ///< of a bar without buttons, whether the handlers would show any
};

/// The customisable tool bar under the name that its customise dialog knows it by.
using CToolBarEx = CFlatToolBar;

} // namespace kav
KAV_BARS_END_EXPORTS
