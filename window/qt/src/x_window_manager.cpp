/*
 * Talks to an X window manager over Qt's own xcb connection, to learn decoration widths and to set
 * a task-bar state on a window. Both entry points first ask for that connection and give up with
 * an empty result or false when there is none, so no X request is sent on another platform. Atoms
 * are then looked up by name on each call, with nothing cached between calls. The request for
 * widths waits for an answer; the task-bar state is written without waiting for one.
 */
#include "x_window_manager.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace velmora::presenter {
namespace {

// The offscreen platform may answer for X too, without a connection.
xcb_connection_t* ConnectionOf(QWindow* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || window == nullptr || QGuiApplication::platformName() != "xcb") {
        return nullptr;
    }
    return x11->connection();
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    // The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE comes back only
    // when the request itself fails.
    auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

xcb_window_t RootOf(xcb_connection_t* connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The 32-bit values of a property (at most `count`); empty if it is not set.
std::vector<uint32_t> Property(xcb_connection_t* connection, xcb_window_t window,
                               xcb_atom_t property, xcb_atom_t type, uint32_t count) {
    // The count is in 32-bit units, as the protocol measures it, while the value length below is
    // in bytes, hence the division by 4: four widths are 16 bytes.
    auto cookie = xcb_get_property(connection, 0, window, property, type, 0, count);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<uint32_t> values;
    if (reply != nullptr && reply->format == 32) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

bool Supports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t feature) {
    for (uint32_t atom :
         Property(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024)) {
        if (atom == feature) return true;
    }
    return false;
}

}  // namespace

std::optional<QMargins> RequestFrameExtents(QWindow* window) {
    xcb_connection_t* connection = ConnectionOf(window);
    if (connection == nullptr) return std::nullopt;
    xcb_window_t root = RootOf(connection);
    xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (root == XCB_WINDOW_NONE || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE ||
        !Supports(connection, root, request)) {
        return std::nullopt;
    }
    // winId() creates the native window if there is none yet, so the request has an id to name
    // before anything is mapped.
    auto id = static_cast<xcb_window_t>(window->winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The message goes to the root window, where the manager listens through the substructure
    // masks, and names the window it is about in its own field.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    // The manager answers by setting the property; it does so at once, so a
    // short wait is enough (and a manager that never does costs only that).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<uint32_t> widths = Property(connection, id, extents, XCB_ATOM_CARDINAL, 4);
        // The property's order differs from that of QMargins, which takes left, top, right,
        // bottom: widths 1, 2, 30, 4 become QMargins(1, 30, 2, 4). Fewer than four values mean no
        // answer yet.
        if (widths.size() == 4) {
            // Left, right, top, bottom.
            return QMargins(static_cast<int>(widths[0]), static_cast<int>(widths[2]),
                            static_cast<int>(widths[1]), static_cast<int>(widths[3]));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

bool KeepOutOfTaskBar(QWindow* window) {
    // Qt's window flags have no task-bar hint on X; the window manager reads
    // _NET_WM_STATE, which Qt keeps when it maps the window.
    xcb_connection_t* connection = ConnectionOf(window);
    if (connection == nullptr) return false;
    xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
    xcb_atom_t skip = Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return false;
    // Appending keeps the states already on the window, but each call adds the atom again, so one
    // call per native window is enough.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND,
                        static_cast<xcb_window_t>(window->winId()), state, XCB_ATOM_ATOM, 32, 1,
                        &skip);
    xcb_flush(connection);
    return true;
}

}  // namespace velmora::presenter
