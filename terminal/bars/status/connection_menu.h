#pragma once

#include "bars/export.h"

#include "platform/gui/menu_model.h"

KAV_BARS_BEGIN_EXPORTS
namespace kav {

class CCommDataManager;

/// The menu of the status bar's connection button. Its entries act on the manager themselves.
MenuItems BuildConnectionMenu(CCommDataManager& manager, QWidget* owner);

/// Opens the window for servers, account and proxy, and connects anew when the user saved.
void RefreshCommOptions(CCommDataManager& manager, QWidget* owner);

} // namespace kav
KAV_BARS_END_EXPORTS
