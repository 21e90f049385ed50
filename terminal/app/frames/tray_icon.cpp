#include "app/frames/tray_icon.h"

#include "app/commands.h"
#include "platform/gui/commands.h"

namespace kav {

TrayIcon::TrayIcon(QWidget& window) : QSystemTrayIcon(window.windowIcon())
{
    setToolTip("Kavlo软件");
    FillMenu(m_menu,
             {{"显示主窗口", AppCommand::ShowMainWindow},
              Separator(),
              {"帮助", BarCommand::About},
              {"退出", BarCommand::Exit}},
             &window);
    setContextMenu(&m_menu);
    connect(this, &QSystemTrayIcon::activated, &window, [&window](ActivationReason reason) {
        if (reason == Trigger || reason == DoubleClick)
            PostCommand(&window, AppCommand::ShowMainWindow);
    });
}

} // namespace kav
