#pragma once

#include "dialogs/export.h"

KAV_DIALOGS_BEGIN_EXPORTS
class QWidget;

namespace kav {

class CommandMap;

/// "委托下单", the external-program menu, "外部程序设置(&E)..." and "定义画面...". `owner` owns the dialogs they open.
void AddExternProgramCommands(CommandMap& commands, QWidget& owner);

} // namespace kav
KAV_DIALOGS_END_EXPORTS
