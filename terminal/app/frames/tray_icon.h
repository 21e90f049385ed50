#pragma once

#include "app/export.h"

#include <QMenu>
#include <QSystemTrayIcon>

KAV_APP_BEGIN_EXPORTS
namespace kav {

/// Stands in the notification area for the main window while that is hidden.
class TrayIcon : public QSystemTrayIcon {
public:
    /// `window` gets the commands of the icon's menu.
    explicit TrayIcon(QWidget& window);

    /// The icon with a mark that something waits to be seen, or the plain one.
    void SetAlert(bool alert);
    bool IsAlert() const { return m_alert; }

private:
    QMenu m_menu;
    QIcon m_plain;
    QIcon m_marked;
    bool m_alert = false;
};

} // namespace kav
KAV_APP_END_EXPORTS
