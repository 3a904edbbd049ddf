#include "runner/ui/qt/display_choice.h"

#include "platform/file_descriptor.h"

#include <QCoreApplication>
#include <QDir>
#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <cstdlib>
#include <cstring>

namespace runner {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The X11 handshake itself, as Qt will do it: a server that is there but refuses this user
// counts as no display too.
bool X11DisplayOpens(const std::string& name) {
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const bool opens = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opens;
}

// A name without '/' lies in XDG_RUNTIME_DIR, as the Wayland client library reads it.
bool WaylandDisplayOpens(const std::string& name) {
    std::string path = name;
    if (path.front() != '/') {
        const std::string runtime = Environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        path = runtime + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    platform::FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.get() >= 0 &&
           ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Qt ends the process, too, when it is asked for a platform whose plugin is not installed.
bool QtHasWaylandPlatform() {
    for (const QString& folder : QCoreApplication::libraryPaths())
        if (!QDir(folder + "/platforms").entryList({"libqwayland*"}, QDir::Files).isEmpty()) return true;
    return false;
}

// A platform asked for by name ("xcb", "wayland;xcb", "offscreen") opens when one of its
// entries does; only xcb and wayland need a display, and Qt ends the process without one.
template <typename X11Opens, typename WaylandOpens>
bool NamedPlatformOpens(const std::string& requested, X11Opens x11Opens, WaylandOpens waylandOpens) {
    std::size_t start = 0;
    while (start <= requested.size()) {
        std::size_t end = requested.find(';', start);
        if (end == std::string::npos) end = requested.size();
        const std::string entry = requested.substr(start, end - start);
        const std::string name = entry.substr(0, entry.find(':'));
        if (name == "xcb") {
            if (x11Opens()) return true;
        } else if (name.rfind("wayland", 0) == 0) {
            if (waylandOpens()) return true;
        } else if (!name.empty()) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

DisplayChoice ChooseDisplay(bool hidden) {
    const std::string requested = Environment("QT_QPA_PLATFORM");
    const std::string x11 = Environment("DISPLAY");
    const std::string wayland = Environment("WAYLAND_DISPLAY");
    auto x11Opens = [&] { return !x11.empty() && X11DisplayOpens(x11); };
    auto waylandOpens = [&] { return !wayland.empty() && WaylandDisplayOpens(wayland) && QtHasWaylandPlatform(); };
    if (!requested.empty()) {
        if (NamedPlatformOpens(requested, x11Opens, waylandOpens)) return {requested, ""};
    } else {
        if (x11Opens()) return {"xcb", ""};
        if (waylandOpens()) return {"wayland", ""};
    }
    if (x11.empty() && wayland.empty())
        return {"", hidden ? "" : "halcrest: no display; running without a window"};
    std::string named = x11.empty() ? "" : "\"" + x11 + "\"";
    if (!wayland.empty()) named += (named.empty() ? "\"" : " or \"") + wayland + "\"";
    return {"", "halcrest: cannot open display " + named + "; running without a window"};
}

}  // namespace runner
