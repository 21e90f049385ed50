#pragma once

class QWidget;

namespace kav {

class CommandMap;

/// "委托下单", the external-program menu and "外部程序设置(&E)...". `owner` owns the dialogs they open.
void AddExternProgramCommands(CommandMap& commands, QWidget& owner);

} // namespace kav
