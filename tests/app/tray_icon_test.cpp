/*
 * Checks that the tray icon takes on a red mark while an alert is set and returns to the window's
 * plain icon afterwards.
 */
#include "app/frames/tray_icon.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(TrayIcon, AWaitingAdvertMarksTheIconUntilItHasBeenSeen)
{
    QWidget window;
    QPixmap plain(32, 32);
    plain.fill(QColor(0, 0, 200));
    window.setWindowIcon(QIcon(plain));
    TrayIcon tray(window);
    // Fetches the icon anew at each call and samples a point in its upper right quarter, where the
    // mark is drawn.
    const auto corner = [&] { return tray.icon().pixmap(32, 32).toImage().pixelColor(24, 8); };
    EXPECT_EQ(corner(), QColor(0, 0, 200));
    tray.SetAlert(true);
    EXPECT_TRUE(tray.IsAlert());
    EXPECT_GT(corner().red(), 200);
    tray.SetAlert(false);
    EXPECT_EQ(corner(), QColor(0, 0, 200));
}

} // namespace
} // namespace kav
