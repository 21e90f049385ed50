#pragma once

#include "bars/export.h"

#include "platform/command_id.h"
#include "platform/gui/menu_model.h"

#include <functional>

KAV_BARS_BEGIN_EXPORTS
namespace kav {

class CCommDataManager;

/// The menu of the status bar's connection button. Each entry carries its command number and runs it at once:
/// a kind's own number, 4096 + 16 × place + kind for a server of a kind's list, 100, 110 and 200.
MenuItems BuildConnectionMenu(CCommDataManager& manager, QWidget* owner);
/// What a number of the menu does: a kind connects or disconnects, a server becomes its kind's and is connected
/// to, 100 disconnects all, 110 opens the settings and 200 connects all anew. False for any other number.
bool RunConnectionCommand(CCommDataManager& manager, QWidget* owner, CommandId command);

/// Opens the window for servers, account and proxy, and connects anew when the user saved.
void RefreshCommOptions(CCommDataManager& manager, QWidget* owner);
/// What `RefreshCommOptions` does in the program, whose start page comes anew with the new settings; without it
/// every kind connects anew. Set once at start-up; gives the one set before.
std::function<void(QWidget* owner)> SetCommSettingsReconnection(std::function<void(QWidget* owner)> reconnect);

} // namespace kav
KAV_BARS_END_EXPORTS
