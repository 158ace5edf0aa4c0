#include <gtest/gtest.h>

#include "platform/display_choice.h"

namespace {

using platform::ChooseDisplay;

TEST(DisplayChoice, X11WhereverItIsThereAndTheUsersChoiceWins) {
    struct Case {
        const char* name;
        platform::DisplayEnvironment environment;
        std::optional<std::string> qtPlatform;
        bool onWayland;
    };
    const Case cases[] = {
        {"X11 alone", {"", ":0", ""}, "xcb", false},
        {"Wayland with XWayland takes X11", {"", ":1", "wayland-0"}, "xcb", false},
        {"Wayland alone is named Wayland", {"", "", "wayland-0"}, "wayland", true},
        {"neither leaves the toolkit to say so", {"", "", ""}, std::nullopt, false},
        {"the user's wayland wins over XWayland",
         {"wayland", ":1", "wayland-0"},
         std::nullopt,
         true},
        {"a list that tries Wayland first", {"wayland;xcb", ":1", "wayland-0"}, std::nullopt, true},
        {"the user's xcb is kept", {"xcb", ":0", ""}, std::nullopt, false},
        {"offscreen is kept, even on Wayland", {"offscreen", "", "wayland-0"}, std::nullopt, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const platform::DisplayChoice choice = ChooseDisplay(row.environment);
        EXPECT_EQ(choice.qtPlatform, row.qtPlatform);
        EXPECT_EQ(choice.onWayland, row.onWayland);
    }
}

}  // namespace
