#pragma once

#include "platform/gui/menu_model.h"

namespace kav {

class CCommDataManager;

/// The menu of the status bar's connection button. Its entries act on the manager themselves.
MenuItems BuildConnectionMenu(CCommDataManager& manager, QWidget* owner);

/// Opens the window for servers, account and proxy, and connects anew when the user saved.
void RefreshCommOptions(CCommDataManager& manager, QWidget* owner);

} // namespace kav
