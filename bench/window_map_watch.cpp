// Reports, as the X server tells it, when each top-level window of a client becomes viewable and
// when its title changes, for the alarm latency benchmark. It waits on the server's events rather
// than polling: the root window's substructure events announce each new top-level window and each
// map of a window manager's frame, and each new window's own structure and property events tell
// its maps and titles. Each line carries CLOCK_REALTIME in nanoseconds, read as the event arrived:
//   viewable <window> <pid> <ns>
//   title <window> <pid> <ns> <delay-us> <text>
// A title change also carries how long after the X server stamped it (on its millisecond monotonic
// clock, so up to a millisecond more) this program heard of it, or -1 for a title read on first
// sight of the window; that tells this program's own delay on a busy machine.
// It prints "ready" once it listens and runs until its standard input closes.
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

std::int64_t ClockNs(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

struct Arrival {
    std::int64_t realtimeNs = 0;
    std::int64_t monotonicNs = 0;
};

Arrival Now() {
    return {ClockNs(CLOCK_REALTIME), ClockNs(CLOCK_MONOTONIC)};
}

// The X server stamps events with the low 32 bits of its monotonic clock in milliseconds.
std::int64_t DelayUs(const Arrival& arrival, xcb_timestamp_t serverMs) {
    const std::int64_t nowUs = arrival.monotonicNs / 1000;
    const auto wholeMs =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(nowUs / 1000) - serverMs);
    return std::int64_t{wholeMs} * 1000 + nowUs % 1000;
}

xcb_atom_t Intern(xcb_connection_t* connection, const char* name) {
    auto reply = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct Client {
    xcb_window_t frame = XCB_WINDOW_NONE;
    bool viewable = false;
    std::string title;
};

class Watch {
public:
    Watch(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection),
          root_(root),
          pidAtom_(Intern(connection, "_NET_WM_PID")),
          nameAtom_(Intern(connection, "_NET_WM_NAME")),
          utf8Atom_(Intern(connection, "UTF8_STRING")) {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }

    void Handle(const xcb_generic_event_t* event, const Arrival& arrived) {
        switch (event->response_type & ~0x80) {
            case XCB_CREATE_NOTIFY: {
                auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
                if (created->parent == root_) {
                    Track(created->window, arrived);
                }
                return;
            }
            case XCB_REPARENT_NOTIFY: {
                auto* reparented = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
                if (auto client = clients_.find(reparented->window); client != clients_.end()) {
                    client->second.frame = reparented->parent;
                    CheckViewable(reparented->window, client->second, arrived);
                }
                return;
            }
            case XCB_MAP_NOTIFY:
                OnMapChange(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window,
                            arrived);
                return;
            case XCB_UNMAP_NOTIFY:
                OnMapChange(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window,
                            arrived);
                return;
            case XCB_PROPERTY_NOTIFY: {
                auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                auto client = clients_.find(changed->window);
                if (client != clients_.end() &&
                    (changed->atom == nameAtom_ || changed->atom == XCB_ATOM_WM_NAME)) {
                    CheckTitle(changed->window, client->second, arrived,
                               DelayUs(arrived, changed->time));
                }
                return;
            }
            case XCB_DESTROY_NOTIFY:
                clients_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
                return;
            default:
                return;
        }
    }

private:
    // The window may have been mapped or titled before this program heard of it, so its present
    // state is read once its own events are selected.
    void Track(xcb_window_t window, const Arrival& arrived) {
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        Client& client = clients_[window];
        CheckTitle(window, client, arrived);
        CheckViewable(window, client, arrived);
    }

    // A client is viewable only once it and its window manager's frame are both mapped, in
    // whichever order the window manager maps them.
    void OnMapChange(xcb_window_t window, const Arrival& arrived) {
        for (auto& [client, state] : clients_) {
            if (client == window || state.frame == window) {
                CheckViewable(client, state, arrived);
            }
        }
    }

    void CheckViewable(xcb_window_t window, Client& client, const Arrival& arrived) {
        auto attributes = Own(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        if (viewable && !client.viewable) {
            std::printf("viewable 0x%x %u %lld\n", window, Pid(window),
                        static_cast<long long>(arrived.realtimeNs));
            std::fflush(stdout);
        }
        client.viewable = viewable;
    }

    void CheckTitle(xcb_window_t window, Client& client, const Arrival& arrived,
                    std::int64_t delayUs = -1) {
        std::string title = Property(window, nameAtom_, utf8Atom_);
        if (title.empty()) {
            title = Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        }
        if (!title.empty() && title != client.title) {
            client.title = title;
            std::printf("title 0x%x %u %lld %lld %s\n", window, Pid(window),
                        static_cast<long long>(arrived.realtimeNs), static_cast<long long>(delayUs),
                        title.c_str());
            std::fflush(stdout);
        }
    }

    std::string Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        constexpr std::uint32_t kLongs = 256;
        auto reply = Own(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, type, 0, kLongs),
            nullptr));
        if (!reply) {
            return {};
        }
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    }

    std::uint32_t Pid(xcb_window_t window) {
        auto reply = Own(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != sizeof(std::uint32_t)) {
            return 0;
        }
        std::uint32_t pid = 0;
        std::memcpy(&pid, xcb_get_property_value(reply.get()), sizeof pid);
        return pid;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t pidAtom_;
    xcb_atom_t nameAtom_;
    xcb_atom_t utf8Atom_;
    std::unordered_map<xcb_window_t, Client> clients_;
};

}  // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "window_map_watch: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    Watch watch(connection, screens.data->root);
    std::printf("ready\n");
    std::fflush(stdout);

    pollfd waits[] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    while (!xcb_connection_has_error(connection)) {
        // Events already read from the socket are handled before waiting again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            watch.Handle(event, Now());
            std::free(event);
        }
        xcb_flush(connection);
        if (::poll(waits, 2, -1) < 0) {
            continue;
        }
        if (waits[1].revents != 0) {
            char rest[64];
            if (::read(STDIN_FILENO, rest, sizeof rest) <= 0) {
                break;
            }
        }
    }
    xcb_disconnect(connection);
    return 0;
}
