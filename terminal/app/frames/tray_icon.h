#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

namespace kav {

/// Stands in the notification area for the main window while that is hidden.
class TrayIcon : public QSystemTrayIcon {
public:
    /// `window` gets the commands of the icon's menu.
    explicit TrayIcon(QWidget& window);

private:
    QMenu m_menu;
};

} // namespace kav
