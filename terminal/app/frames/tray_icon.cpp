#include "app/frames/tray_icon.h"

#include "foundation/commands/command_id.h"
#include "platform/gui/commands.h"

#include <QPainter>

namespace kav {
namespace {

constexpr QColor kIconRed(230, 30, 30);

/// The icon with a red dot in its upper right corner.
QIcon MarkedIcon(const QIcon& plain)
{
    constexpr int kSize = 32;
    QPixmap picture = plain.pixmap(kSize, kSize);
    if (picture.isNull()) {
        picture = QPixmap(kSize, kSize);
        picture.fill(Qt::transparent);
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(kIconRed);
    painter.drawEllipse(QRect(kSize / 2, 1, kSize / 2 - 2, kSize / 2 - 2));
    return QIcon(picture);
}

} // namespace

TrayIcon::TrayIcon(QWidget& window)
    : QSystemTrayIcon(window.windowIcon()), m_plain(window.windowIcon()), m_marked(MarkedIcon(m_plain))
{
    setToolTip("Kavlo软件");
    FillMenu(
        m_menu,
        {{"显示主窗口", Command::ShowMainWindow}, Separator(), {"帮助", Command::HelpAbout}, {"退出", Command::Exit}},
        &window);
    setContextMenu(&m_menu);
    connect(this, &QSystemTrayIcon::activated, &window, [&window](ActivationReason reason) {
        if (reason == Trigger || reason == DoubleClick)
            PostCommand(&window, Command::ShowMainWindow);
    });
}

void TrayIcon::SetAlert(bool alert)
{
    m_alert = alert;
    setIcon(alert ? m_marked : m_plain);
}

} // namespace kav
