#pragma once

#include "bars/menu_bar.h"

#include "uikit/bars/command_tool_bar.h"

namespace kav {

enum class ToolBarId { Main = 30859, Drawing = 10162 };

/// A bar of command buttons; a click posts the button's command to the page once. As in the menus, a button
/// whose command nobody handles is not shown.
class CFlatToolBar : public CCommandToolBarCtrl {
    Q_OBJECT

public:
    CFlatToolBar(ToolBarId id, CommandOrigin origin, QWidget* parent);

    /// Asks the handlers which buttons are shown, enabled and pressed.
    void UpdateCommands();
    bool HasButtons() const;
    /// The button's position, separators included; -1 when there is none for the command.
    int CommandToIndex(CommandId command) const;

private:
    CommandOrigin m_origin;
};

} // namespace kav
