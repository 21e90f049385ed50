/*
 * Checks how the main window of another process is found and given the focus. The rule of choice
 * is tested on a plain list of windows; the whole path is tested on a private X server, where
 * windows are created with made-up process ids and the server is then asked which one has the
 * focus. DISPLAY is shared by the whole process, so it points at that server only while the
 * XServer object lives. Without an Xvfb to start, the second test is skipped.
 */
#include "platform/process_window.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstring>

namespace kav {
namespace {

TEST(ProcessWindow, OnlyAShownTitledTopLevelWindowOfTheProcessIsChosen)
{
    // Windows 2, 3 and 4 each miss one condition: top level, titled, shown. Window 5 is chosen
    // although it is minimised, and before 6 because it comes first. The entries that do not name
    // topLevel rely on its default being true.
    const std::vector<DesktopWindow> windows = {
        {.id = 1, .processId = 7, .title = "甲", .visible = true},
        {.id = 2, .processId = 8, .topLevel = false, .title = "乙", .visible = true},
        {.id = 3, .processId = 8, .title = "", .visible = true},
        {.id = 4, .processId = 8, .title = "丙", .visible = false},
        {.id = 5, .processId = 8, .title = "丁", .visible = true, .minimised = true},
        {.id = 6, .processId = 8, .title = "戊", .visible = true},
    };
    EXPECT_EQ(ChooseProcessWindow(windows, 8)->id, 5u);
    EXPECT_EQ(ChooseProcessWindow(windows, 7)->id, 1u);
    EXPECT_EQ(ChooseProcessWindow(windows, 9), nullptr);
}

/// A bare X server without a window manager, for the life of the object.
class XServer {
public:
    // May return early and leave the connection null, so callers must check Connection() before
    // anything else. Whether DISPLAY was set is kept apart from its value, since an unset variable
    // and an empty one both read as empty.
    XServer() : m_hadDisplay(qEnvironmentVariableIsSet("DISPLAY")), m_previous(qgetenv("DISPLAY"))
    {
        const QString program = QStandardPaths::findExecutable("Xvfb");
        if (program.isEmpty())
            return;
        // The server picks a free display and names it on its output.
        m_server.start(program, {"-displayfd", "1", "-noreset", "-nolisten", "tcp"});
        if (!m_server.waitForReadyRead(20'000))
            return;
        m_display = ":" + QString::fromLatin1(m_server.readLine()).trimmed();
        // The server may not accept clients at once, so this tries for about 3 seconds, 100 times
        // 30 ms. xcb_connect returns an object even when it fails, which has to be released as
        // well.
        for (int i = 0; i < 100 && !m_connection; ++i) {
            QThread::msleep(30);
            xcb_connection_t* connection = xcb_connect(qPrintable(m_display), nullptr);
            if (xcb_connection_has_error(connection) == 0)
                m_connection = connection;
            else
                xcb_disconnect(connection);
        }
        // ActivateDesktopWindow takes only a process id, so the environment is what leads it here.
        qputenv("DISPLAY", m_display.toLatin1());
    }
    ~XServer()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        if (m_hadDisplay)
            qputenv("DISPLAY", m_previous);
        else
            qunsetenv("DISPLAY");
        // Does nothing if the server was never started, so the constructor's early returns need no
        // case of their own.
        m_server.kill();
        m_server.waitForFinished();
    }

    xcb_connection_t* Connection() const { return m_connection; }

    // Creates and maps a window that claims to belong to the given process; the id need not be
    // that of a running one. A transientFor other than 0 marks it as a dialog of that window.
    // Needs a working connection.
    xcb_window_t Window(std::uint32_t processId, const char* title, xcb_window_t transientFor = 0)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const char pid[] = "_NET_WM_PID";
        const auto* atom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::strlen(pid), pid), nullptr);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32, 1,
                            &processId);
        std::free(const_cast<xcb_intern_atom_reply_t*>(atom));
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::strlen(title), title);
        if (transientFor)
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                                32, 1, &transientFor);
        xcb_map_window(m_connection, window);
        Sync();
        return window;
    }

    xcb_window_t Focus() const
    {
        auto* reply = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : 0;
        std::free(reply);
        return focus;
    }

private:
    // The server handles a connection's requests in order, so once this reply is here the window
    // requests before it have been carried out, and another client will see their effect.
    void Sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    bool m_hadDisplay;
    QByteArray m_previous;
    QProcess m_server;
    QString m_display;
    xcb_connection_t* m_connection = nullptr;
};

TEST(ProcessWindow, TheMainWindowOfAProcessGetsTheFocus)
{
    XServer server;
    if (!server.Connection())
        GTEST_SKIP() << "no X server to test with";
    constexpr std::uint32_t kProcess = 4242;
    // Of the four windows only the last qualifies: this one belongs to another process, the next
    // has no title, and the third is transient for another window.
    const xcb_window_t other = server.Window(kProcess + 1, "other");
    server.Window(kProcess, "");
    server.Window(kProcess, "dialog", other);
    const xcb_window_t main = server.Window(kProcess, "main");
    EXPECT_TRUE(ActivateDesktopWindow(kProcess));
    EXPECT_EQ(server.Focus(), main);
    EXPECT_FALSE(ActivateDesktopWindow(kProcess + 2));
}

} // namespace
} // namespace kav
