// Watches the X server for the first painted window of one process, for the idle benchmark's
// start-up figure. It connects before the program starts, reads the program's process id from
// standard input, then looks every two milliseconds for a viewable window carrying that
// _NET_WM_PID (or, when given, that WM_CLASS) whose pixels on the screen are no longer one plain
// colour. It prints the CLOCK_MONOTONIC time of that moment in nanoseconds and the window id, and
// can keep the pixels it judged by as a PPM picture, to check what it saw.
// With --window-manager it instead waits until the window manager shows a window of its own: a
// window manager that has announced itself may still drop the first windows mapped while it
// starts, which would leave a measured program unseen.
// Usage: first_paint_probe [--class NAME] [--timeout-ms N] [--dump FILE.ppm]
//        first_paint_probe --window-manager [--timeout-ms N]
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr long kPollNs = 2'000'000;
constexpr std::int64_t kRemapNs = 250'000'000;
constexpr int kDefaultTimeoutMs = 20'000;
constexpr int kSearchDepth = 4;
constexpr std::uint32_t kRgbMask = 0x00ffffff;
// A face has hands and marks; a window not yet painted shows one colour, or a few stray pixels.
constexpr double kPaintedShare = 0.01;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

std::int64_t MonotonicNs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

xcb_atom_t Intern(xcb_connection_t* connection, const char* name) {
    auto reply = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct Target {
    std::uint32_t pid = 0;
    std::string windowClass;
};

void WritePpm(const std::string& path, int width, int height, const std::uint8_t* pixels) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int i = 0; i < width * height; ++i) {
        const std::uint8_t rgb[] = {pixels[4 * i + 2], pixels[4 * i + 1], pixels[4 * i]};
        std::fwrite(rgb, 1, sizeof rgb, file);
    }
    std::fclose(file);
}

class Probe {
public:
    Probe(xcb_connection_t* connection, xcb_screen_t* screen)
        : connection_(connection), screen_(screen), pidAtom_(Intern(connection, "_NET_WM_PID")) {}

    // The windows of the target, searched a few levels below the root because the window
    // manager reparents each client into its frame.
    std::vector<xcb_window_t> FindWindows(const Target& target) {
        std::vector<xcb_window_t> found;
        std::vector<xcb_window_t> level{screen_->root};
        for (int depth = 0; depth < kSearchDepth && !level.empty(); ++depth) {
            std::vector<xcb_query_tree_cookie_t> trees;
            for (xcb_window_t window : level) {
                trees.push_back(xcb_query_tree(connection_, window));
            }
            std::vector<xcb_window_t> next;
            for (xcb_query_tree_cookie_t cookie : trees) {
                auto tree = Own(xcb_query_tree_reply(connection_, cookie, nullptr));
                if (!tree) {
                    continue;
                }
                xcb_window_t* children = xcb_query_tree_children(tree.get());
                next.insert(next.end(), children,
                            children + xcb_query_tree_children_length(tree.get()));
            }
            for (xcb_window_t window : next) {
                if (Belongs(window, target)) {
                    found.push_back(window);
                }
            }
            level = std::move(next);
        }
        return found;
    }

    // Whether the window's pixels on the screen show more than one plain colour. The share of
    // pixels that differ from the commonest colour is kept for the report of a timeout.
    bool Painted(xcb_window_t window, const std::string& dumpPath) {
        lastShare_ = -1;
        auto geometry = Own(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        auto origin = Own(xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, screen_->root, 0, 0),
            nullptr));
        if (!geometry || !origin) {
            return false;
        }
        int left = std::max<int>(0, origin->dst_x);
        int top = std::max<int>(0, origin->dst_y);
        int right = std::min<int>(screen_->width_in_pixels, origin->dst_x + geometry->width);
        int bottom = std::min<int>(screen_->height_in_pixels, origin->dst_y + geometry->height);
        if (right <= left || bottom <= top) {
            return false;
        }
        auto image = Own(
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root,
                                              left, top, right - left, bottom - top, ~0u),
                                nullptr));
        if (!image || image->depth < 24) {
            return false;
        }
        int length = xcb_get_image_data_length(image.get());
        const std::uint8_t* data = xcb_get_image_data(image.get());
        std::unordered_map<std::uint32_t, int> counts;
        int pixels = length / 4;
        int most = 0;
        for (int i = 0; i < pixels; ++i) {
            std::uint32_t pixel;
            std::memcpy(&pixel, data + 4 * i, sizeof pixel);
            most = std::max(most, ++counts[pixel & kRgbMask]);
        }
        lastShare_ = pixels > 0 ? double(pixels - most) / pixels : 0;
        bool painted = pixels > 0 && pixels - most >= kPaintedShare * pixels;
        if (painted && !dumpPath.empty()) {
            WritePpm(dumpPath, right - left, bottom - top, data);
        }
        return painted;
    }

    double LastShare() const { return lastShare_; }

    int MapState(xcb_window_t window) {
        auto attributes = Own(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        return attributes ? attributes->map_state : -1;
    }

private:
    bool Belongs(xcb_window_t window, const Target& target) {
        if (!target.windowClass.empty()) {
            auto reply = Own(
                xcb_get_property_reply(connection_,
                                       xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS,
                                                        XCB_ATOM_STRING, 0, 256),
                                       nullptr));
            if (!reply) {
                return false;
            }
            auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
            std::string classes(text, xcb_get_property_value_length(reply.get()));
            return classes.find(target.windowClass) != std::string::npos;
        }
        auto reply = Own(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != 4) {
            return false;
        }
        std::uint32_t pid;
        std::memcpy(&pid, xcb_get_property_value(reply.get()), sizeof pid);
        return pid == target.pid;
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
    xcb_atom_t pidAtom_;
    double lastShare_ = -1;
};

// Maps a small window of its own, again while nothing has taken it, and waits until the window
// manager has put it into a frame and shown it.
bool WaitForWindowManager(xcb_connection_t* connection, xcb_screen_t* screen, int timeoutMs) {
    xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 8, 8, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      &events);
    bool reparented = false;
    const std::int64_t deadline = MonotonicNs() + std::int64_t{timeoutMs} * 1'000'000;
    std::int64_t nextMap = 0;
    while (MonotonicNs() < deadline && !xcb_connection_has_error(connection)) {
        if (!reparented && MonotonicNs() >= nextMap) {
            xcb_map_window(connection, window);
            xcb_flush(connection);
            nextMap = MonotonicNs() + kRemapNs;
        }
        while (auto event = Own(xcb_poll_for_event(connection))) {
            int type = event->response_type & ~0x80;
            reparented = reparented || type == XCB_REPARENT_NOTIFY;
            if (reparented && type == XCB_MAP_NOTIFY) {
                xcb_destroy_window(connection, window);
                xcb_flush(connection);
                return true;
            }
        }
        timespec pause{0, kPollNs};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Target target;
    std::string dumpPath;
    int timeoutMs = kDefaultTimeoutMs;
    bool windowManager = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--window-manager") {
            windowManager = true;
            continue;
        }
        if (i + 1 == argc) {
            break;
        }
        if (option == "--class") {
            target.windowClass = argv[i + 1];
        } else if (option == "--timeout-ms") {
            timeoutMs = std::atoi(argv[i + 1]);
        } else if (option == "--dump") {
            dumpPath = argv[i + 1];
        }
        ++i;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "first_paint_probe: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    if (windowManager) {
        bool ready = WaitForWindowManager(connection, screens.data, timeoutMs);
        xcb_disconnect(connection);
        if (!ready) {
            std::fprintf(stderr,
                         "first_paint_probe: no window manager showed a window within %d ms\n",
                         timeoutMs);
        }
        return ready ? 0 : 1;
    }
    Probe probe(connection, screens.data);
    std::printf("ready\n");
    std::fflush(stdout);
    if (!(std::cin >> target.pid)) {
        return 2;
    }

    const std::int64_t deadline = MonotonicNs() + std::int64_t{timeoutMs} * 1'000'000;
    std::vector<xcb_window_t> windows;
    while (MonotonicNs() < deadline) {
        windows = probe.FindWindows(target);
        for (xcb_window_t window : windows) {
            if (probe.MapState(window) == XCB_MAP_STATE_VIEWABLE &&
                probe.Painted(window, dumpPath)) {
                std::printf("%lld 0x%x\n", static_cast<long long>(MonotonicNs()), window);
                xcb_disconnect(connection);
                return 0;
            }
        }
        timespec pause{0, kPollNs};
        ::nanosleep(&pause, nullptr);
    }
    std::fprintf(stderr,
                 "first_paint_probe: no painted window of process %u within %d ms; connection "
                 "error %d; %zu windows of it\n",
                 target.pid, timeoutMs, xcb_connection_has_error(connection), windows.size());
    for (xcb_window_t window : windows) {
        int mapState = probe.MapState(window);
        probe.Painted(window, "");
        std::fprintf(stderr,
                     "  window 0x%x: map state %d (2 is viewable); %.4f of its pixels on the "
                     "screen differ from the commonest colour\n",
                     window, mapState, probe.LastShare());
    }
    xcb_disconnect(connection);
    return 1;
}
