#include "platform/process_window.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace kav {

namespace {

constexpr std::uint32_t kIconicState = 3;         // of WM_STATE
constexpr std::uint32_t kMostTitleWords = 256;    // 1024 bytes of a title
constexpr std::uint32_t kMostClientWords = 65536; // windows that a window manager lists
constexpr std::uint32_t kFromApplication = 1;     // source of an _NET_ACTIVE_WINDOW request

template <typename Reply>
using ReplyOf = std::unique_ptr<Reply, decltype(&std::free)>;

class Desktop {
public:
    Desktop() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Desktop() { xcb_disconnect(m_connection); }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool Ok() const { return m_root != 0; }

    xcb_atom_t Atom(const char* name) const
    {
        const ReplyOf<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                  nullptr),
            std::free);
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    /// The property's 32-bit values, or its bytes for 8-bit properties.
    QByteArray Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type = XCB_ATOM_ANY,
                        std::uint32_t mostWords = kMostTitleWords) const
    {
        const ReplyOf<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, property, type, 0, mostWords), nullptr),
            std::free);
        if (!reply || reply->type == XCB_ATOM_NONE)
            return {};
        const int length = xcb_get_property_value_length(reply.get());
        return {static_cast<const char*>(xcb_get_property_value(reply.get())), length};
    }

    std::uint32_t Word(xcb_window_t window, xcb_atom_t property, std::uint32_t fallback = 0) const
    {
        const QByteArray value = Property(window, property);
        std::uint32_t word = fallback;
        if (value.size() >= 4)
            std::memcpy(&word, value.constData(), sizeof word);
        return word;
    }

    std::vector<DesktopWindow> Windows() const
    {
        // With a window manager, the clients that it lists; without one, the children of the root.
        std::vector<xcb_window_t> ids;
        const QByteArray clients = Property(m_root, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, kMostClientWords);
        if (!clients.isEmpty()) {
            ids.resize(clients.size() / sizeof(xcb_window_t));
            std::memcpy(ids.data(), clients.constData(), ids.size() * sizeof(xcb_window_t));
        } else if (const ReplyOf<xcb_query_tree_reply_t> tree(
                       xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr), std::free);
                   tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            ids.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
        const xcb_atom_t pid = Atom("_NET_WM_PID");
        const xcb_atom_t netName = Atom("_NET_WM_NAME");
        const xcb_atom_t state = Atom("WM_STATE");
        std::vector<DesktopWindow> windows;
        for (const xcb_window_t id : ids) {
            DesktopWindow window{.id = id, .processId = Word(id, pid)};
            window.topLevel = Word(id, XCB_ATOM_WM_TRANSIENT_FOR) == 0;
            QByteArray title = Property(id, netName);
            window.title =
                title.isEmpty() ? QString::fromLatin1(Property(id, XCB_ATOM_WM_NAME)) : QString::fromUtf8(title);
            window.minimised = Word(id, state) == kIconicState;
            const ReplyOf<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, id), nullptr),
                std::free);
            window.visible = window.minimised || (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE);
            windows.push_back(window);
        }
        return windows;
    }

    void Activate(const DesktopWindow& window) const
    {
        if (window.minimised)
            xcb_map_window(m_connection, window.id);
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_connection, window.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        // A window manager gives the focus itself when asked; without one we give it.
        xcb_client_message_event_t request{
            .response_type = XCB_CLIENT_MESSAGE, .format = 32, .window = window.id, .type = Atom("_NET_ACTIVE_WINDOW")};
        request.data.data32[0] = kFromApplication;
        request.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        if (!window.minimised)
            xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, window.id, XCB_CURRENT_TIME);
        // A round trip, so that the server has acted before the connection closes.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

} // namespace

const DesktopWindow* ChooseProcessWindow(const std::vector<DesktopWindow>& windows, qint64 processId)
{
    const auto it = std::ranges::find_if(windows, [&](const DesktopWindow& window) {
        return window.processId == processId && window.topLevel && !window.title.isEmpty() && window.visible;
    });
    return it == windows.end() ? nullptr : &*it;
}

bool ActivateDesktopWindow(qint64 processId)
{
    if (processId <= 0)
        return false;
    const Desktop desktop;
    if (!desktop.Ok())
        return false;
    const std::vector<DesktopWindow> windows = desktop.Windows();
    const DesktopWindow* chosen = ChooseProcessWindow(windows, processId);
    if (chosen)
        desktop.Activate(*chosen);
    return chosen != nullptr;
}

} // namespace kav
