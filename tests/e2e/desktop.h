#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>

#include <chrono>
#include <memory>

struct xcb_connection_t;

namespace kav {

/// A program that a test starts; it is killed when the object goes.
class Program : public QProcess {
public:
    /// It is also killed when the test process dies first, so that no server or screen outlives a killed test.
    Program();
    ~Program() override;
    /// The first line that it prints, or nothing after the time-out.
    QString FirstLine(std::chrono::milliseconds timeout = std::chrono::seconds(10));
};

/// An X server of its own on a display that no other is using, with the keyboard and mouse of xdotool.
class Desktop {
public:
    static constexpr QSize kScreen{1366, 768};

    /// Why the desktop cannot be had here, or nothing when it can.
    static QString Missing();

    /// Starts the server with a screen of that size.
    bool Start(QSize screen = kScreen);
    QProcessEnvironment Environment() const;

    /// The id of the first window whose title contains the text, or nothing.
    QString FindWindow(const QString& title) const;
    /// The ids of the shown windows whose title is exactly the text.
    QStringList FindWindowsNamed(const QString& title) const;
    /// The ids of the shown windows of the programs whose window class is the name.
    QStringList FindWindowsOfClass(const QString& name) const;
    QString WindowTitle(const QString& window) const;
    /// The id of the window that has the keyboard, or nothing.
    QString FocusedWindow() const;
    /// Where the window lies on the screen, frame excluded.
    QRect WindowGeometry(const QString& window) const;
    /// Runs xdotool with the arguments; false when it fails.
    bool Run(const QStringList& arguments) const;

    /// The whole screen as it is shown now.
    QImage Shot(const QString& name = {}) const;

    /// Takes the system tray's place for the rest of the desktop's life, so that programs see a tray; it shows
    /// nothing of the icons.
    bool HoldSystemTray();
    /// The text that a program has put on the clipboard, or nothing when none has or it does not answer.
    QString Clipboard() const;
    /// Asks the window to close, as its title bar's close button does; true once the server has sent the request on.
    [[nodiscard]] bool AskToClose(const QString& window) const;

private:
    Program m_server;
    QString m_display;
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> m_tray{nullptr, nullptr};
};

/// How many pixels of the area differ between the two pictures.
int ChangedPixels(const QImage& before, const QImage& after, const QRect& area);
/// How many pixels of the area differ from its most common colour, its background.
int DrawnPixels(const QImage& image, const QRect& area);

} // namespace kav
