/*
 * Runs a private Xvfb server for a test and works it from outside the tested program. Start
 * obtains the display number on which the other members build, through Environment for xdotool and
 * directly for xcb, so it has to succeed first. Window searches and the commands given to Run go
 * through short-lived xdotool processes; pictures, the tray, close requests and the clipboard go
 * over xcb connections. Only the server process and the tray's connection outlast a call. The two
 * pixel counters at the end work on pictures alone.
 */
#include "tests/e2e/desktop.h"

#include "tests/support/screenshot.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <csignal>
#include <memory>
#include <sys/prctl.h>

namespace kav {

Program::Program()
{
    // The modifier runs in the child between fork and exec, and the death signal survives the
    // exec. Linux ties it to the thread that started the program, so a program started from a
    // short-lived thread would die with that thread.
    setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

Program::~Program()
{
    if (state() != NotRunning) {
        kill();
        waitForFinished();
    }
}

QString Program::FirstLine(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Waits in slices of at most 100 ms, so that the loop looks at the program's state and the
    // time-out again even while nothing is printed.
    while (!canReadLine() && state() != NotRunning && std::chrono::steady_clock::now() < end)
        waitForReadyRead(100);
    // Asked again after the loop, because a program may print its line and exit at once; a line
    // without its line break counts as nothing.
    return canReadLine() ? QString::fromLocal8Bit(readLine()).trimmed() : QString();
}

QString Desktop::Missing()
{
    for (const char* program : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            return QString("%1 is not installed").arg(program);
    }
    return {};
}

bool Desktop::Start(QSize screen)
{
    // The server takes the first display number that has neither a socket nor a lock file, and tells it on the
    // descriptor that it is given; that choice cannot race with other tests. Without -noreset the server starts
    // afresh whenever its last client goes (an xdotool call, a killed terminal), and refuses a terminal that
    // connects at that moment.
    m_server.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0",
                            QString("%1x%2x24").arg(screen.width()).arg(screen.height()), "-nolisten", "tcp"});
    // Descriptor 1 is the server's standard output, which is what FirstLine reads.
    const QString number = m_server.FirstLine();
    bool isNumber = false;
    number.toUInt(&isNumber);
    // Empty text, from a time-out or a server that ended early, fails here too. A printed 5
    // becomes the display :5.
    if (!isNumber)
        return false;
    m_display = ':' + number;
    return true;
}

QProcessEnvironment Desktop::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", m_display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("WAYLAND_DISPLAY");
    // The test runner silences the platform's messages for itself; the programs it starts should say why they fail.
    environment.remove("QT_LOGGING_RULES");
    return environment;
}

namespace {

QString RunXdotool(const QProcessEnvironment& environment, const QStringList& arguments, bool* ok = nullptr)
{
    Program tool;
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    // A call that hangs is given up after five seconds and killed when tool goes; whatever it
    // printed until then is still returned.
    const bool finished = tool.waitForFinished(5000);
    if (ok)
        *ok = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

} // namespace

QString Desktop::FindWindow(const QString& title) const
{
    // xdotool reads the name as a regular expression, so the title is escaped to match literally,
    // anywhere in a window's title. The ids come one a line; without a match the first line is
    // empty.
    return RunXdotool(Environment(), {"search", "--onlyvisible", "--name", QRegularExpression::escape(title)})
        .section('\n', 0, 0);
}

QStringList Desktop::FindWindowsNamed(const QString& title) const
{
    // Anchored at both ends, so that Kavlo does not match a longer title that merely contains it.
    const QString pattern = '^' + QRegularExpression::escape(title) + '$';
    // Without SkipEmptyParts, empty output would split into a list with one empty id and look like
    // a match.
    return RunXdotool(Environment(), {"search", "--onlyvisible", "--name", pattern}).split('\n', Qt::SkipEmptyParts);
}

QStringList Desktop::FindWindowsOfClass(const QString& name) const
{
    const QString pattern = '^' + QRegularExpression::escape(name) + '$';
    return RunXdotool(Environment(), {"search", "--onlyvisible", "--class", pattern}).split('\n', Qt::SkipEmptyParts);
}

QString Desktop::WindowTitle(const QString& window) const
{
    return RunXdotool(Environment(), {"getwindowname", window});
}

QString Desktop::FocusedWindow() const
{
    return RunXdotool(Environment(), {"getwindowfocus"});
}

QRect Desktop::WindowGeometry(const QString& window) const
{
    // Lines such as "X=0", "WIDTH=1366".
    QMap<QString, int> values;
    for (const QString& line : RunXdotool(Environment(), {"getwindowgeometry", "--shell", window}).split('\n'))
        values.insert(line.section('=', 0, 0), line.section('=', 1).toInt());
    // A failed call leaves the map without these keys, and value gives 0 for them, so the result
    // is an empty rectangle at the origin.
    return {values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT")};
}

bool Desktop::Run(const QStringList& arguments) const
{
    bool ok = false;
    RunXdotool(Environment(), arguments, &ok);
    return ok;
}

QImage Desktop::Shot(const QString& name) const
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(qPrintable(m_display), nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
    const xcb_get_image_cookie_t cookie = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                                        screen->width_in_pixels, screen->height_in_pixels, ~0U);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> reply(
        xcb_get_image_reply(connection.get(), cookie, nullptr), &free);
    // At depth 24 a pixel takes 32 bits, blue first: the layout of QImage::Format_RGB32.
    if (!reply || reply->depth != 24 ||
        xcb_get_image_data_length(reply.get()) < 4 * screen->width_in_pixels * screen->height_in_pixels)
        return {};
    // The inner QImage only borrows the reply's memory, which is freed on return; copy makes a
    // picture that owns its pixels.
    QImage image =
        QImage(xcb_get_image_data(reply.get()), screen->width_in_pixels, screen->height_in_pixels, QImage::Format_RGB32)
            .copy();
    // The server leaves the unused byte zero, where QImage expects it full.
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    // Rows of four-byte pixels need no padding, so the picture is one run of width times height
    // pixels; 0x00ff0000 becomes 0xffff0000.
    for (qsizetype i = 0; i < qsizetype(image.width()) * image.height(); ++i)
        pixels[i] |= 0xff000000U;
    KeepScreenshot(image, name);
    return image;
}

namespace {

xcb_atom_t InternAtom(xcb_connection_t* connection, const QByteArray& name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr),
        &free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

} // namespace

bool Desktop::HoldSystemTray()
{
    // Kept in a member because the server takes the selection away when its owner's connection
    // closes; with a local connection the tray would be gone on return.
    m_tray = {xcb_connect(qPrintable(m_display), nullptr), &xcb_disconnect};
    xcb_connection_t* connection = m_tray.get();
    if (xcb_connection_has_error(connection))
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t owner = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t selection = InternAtom(connection, "_NET_SYSTEM_TRAY_S0");
    // Comes before the announcement, since programs that hear it look up the selection's owner.
    xcb_set_selection_owner(connection, owner, selection, XCB_CURRENT_TIME);
    // The announcement that a tray manager sends to the root window when it starts.
    xcb_client_message_event_t announcement{};
    announcement.response_type = XCB_CLIENT_MESSAGE;
    announcement.format = 32;
    announcement.window = screen->root;
    announcement.type = InternAtom(connection, "MANAGER");
    announcement.data.data32[0] = XCB_CURRENT_TIME;
    announcement.data.data32[1] = selection;
    announcement.data.data32[2] = owner;
    xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&announcement));
    // Waiting for this reply also sends the buffered requests above, and the server handles one
    // connection's requests in order, so the answer reflects them. Another owner, or none, gives
    // false.
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &free);
    return reply && reply->owner == owner;
}

bool Desktop::AskToClose(const QString& window) const
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(qPrintable(m_display), nullptr), &xcb_disconnect);
    bool isNumber = false;
    const xcb_window_t target = window.toUInt(&isNumber);
    if (xcb_connection_has_error(connection.get()) || !isNumber)
        return false;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = target;
    request.type = InternAtom(connection.get(), "WM_PROTOCOLS");
    // WM_PROTOCOLS only names the family of messages; the first data word says which one it is.
    // The event goes straight to the window, so no window manager is needed.
    request.data.data32[0] = InternAtom(connection.get(), "WM_DELETE_WINDOW");
    request.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so that the server has taken the request before the connection goes: a server that finds the
    // connection closed before it has read it drops the request with the connection, which on a loaded machine lost
    // most closes asked for just after a start.
    const xcb_void_cookie_t sent = xcb_send_event_checked(connection.get(), 0, target, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&request));
    // Waits for the server's verdict: a window that no longer exists gives an error and so false.
    // Success does not say that the program then closes.
    const std::unique_ptr<xcb_generic_error_t, decltype(&free)> error(xcb_request_check(connection.get(), sent), &free);
    return !error;
}

QString Desktop::Clipboard() const
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> holder(
        xcb_connect(qPrintable(m_display), nullptr), &xcb_disconnect);
    xcb_connection_t* connection = holder.get();
    if (xcb_connection_has_error(connection))
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t requestor = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, requestor, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    const xcb_atom_t text = InternAtom(connection, "UTF8_STRING");
    const xcb_atom_t property = InternAtom(connection, "KAV_E2E_CLIPBOARD");
    xcb_convert_selection(connection, requestor, InternAtom(connection, "CLIPBOARD"), text, property, XCB_CURRENT_TIME);
    // Polling does not send buffered requests; without the flush the owner might not hear of the
    // conversion before the deadline.
    xcb_flush(connection);
    // The owner answers with a notification once it has put the text into the property, or none when nobody owns it.
    bool answered = false;
    QDeadlineTimer deadline(std::chrono::seconds(5));
    while (!answered && !deadline.hasExpired()) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(xcb_poll_for_event(connection), &free);
        if (!event) {
            QThread::msleep(20);
            continue;
        }
        // An event that a client sends arrives with the top bit set: 159 & 0x7f gives 31,
        // XCB_SELECTION_NOTIFY. A refusal names no property, so it does not count as an answer and
        // the wait runs to its deadline.
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY)
            answered = reinterpret_cast<xcb_selection_notify_event_t*>(event.get())->property == property;
    }
    if (!answered)
        return {};
    // The 1 deletes the property once it is read to its end. The length counts four-byte units, so
    // 1 << 16 allows 262144 bytes.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 1, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
            nullptr),
        &free);
    if (!reply)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

int ChangedPixels(const QImage& before, const QImage& after, const QRect& area)
{
    // Pictures of different sizes count as changed throughout, and so does the empty picture of a
    // failed Shot beside a real one.
    if (before.size() != after.size())
        return area.width() * area.height();
    int changed = 0;
    const QRect inside = area & before.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    }
    return changed;
}

int DrawnPixels(const QImage& image, const QRect& area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    int most = 0;
    for (const int count : std::as_const(counts))
        most = std::max(most, count);
    // With 900 white, 60 red and 40 black pixels in an area of 100 x 10, the result is 100. An
    // area wholly off the picture gives 0.
    return inside.width() * inside.height() - most;
}

} // namespace kav
