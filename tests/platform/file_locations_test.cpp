#include <gtest/gtest.h>

#include "platform/file_locations.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::FileLocations;
using platform::LocationInputs;

LocationInputs Installed() {
    LocationInputs inputs;
    inputs.programPath = "/usr/bin/tockwise";
    inputs.home = "/home/ann";
    return inputs;
}

TEST(ResolveFileLocations, FollowsTheEnvironmentAndTheProgramFolder) {
    struct Case {
        const char* name;
        LocationInputs inputs;
        FileLocations expected;
    };
    auto with = [](auto change) {
        LocationInputs inputs = Installed();
        change(inputs);
        return inputs;
    };
    const Case cases[] = {
        {"XDG folders when set",
         with([](LocationInputs& in) {
             in.xdgConfigHome = "/xdg/config";
             in.xdgDataHome = "/xdg/data";
             in.installedHelp = "/usr/share/tockwise/tockwise.html";
         }),
         {"/xdg/config/tockwise/tockwise.ini", "/xdg/data/tockwise/tockwise.dat",
          "/xdg/data/tockwise/tockwise.old", "/usr/share/tockwise/tockwise.html"}},
        {"unset XDG folders fall back to HOME",
         Installed(),
         {"/home/ann/.config/tockwise/tockwise.ini", "/home/ann/.local/share/tockwise/tockwise.dat",
          "/home/ann/.local/share/tockwise/tockwise.old", "/usr/bin/tockwise.html"}},
        {"empty and relative XDG folders fall back to HOME",
         with([](LocationInputs& in) {
             in.xdgConfigHome = "";
             in.xdgDataHome = "relative/data";
         }),
         {"/home/ann/.config/tockwise/tockwise.ini", "/home/ann/.local/share/tockwise/tockwise.dat",
          "/home/ann/.local/share/tockwise/tockwise.old", "/usr/bin/tockwise.html"}},
        {"TOCKWISE_HOME wins over portable mode and XDG",
         with([](LocationInputs& in) {
             in.tockwiseHome = "/tmp/tw";
             in.portableIniBesideProgram = true;
             in.xdgConfigHome = "/xdg/config";
             in.xdgDataHome = "/xdg/data";
         }),
         {"/tmp/tw/tockwise.ini", "/tmp/tw/tockwise.dat", "/tmp/tw/tockwise.old",
          "/usr/bin/tockwise.html"}},
        {"an empty TOCKWISE_HOME counts as unset",
         with([](LocationInputs& in) { in.tockwiseHome = ""; }),
         {"/home/ann/.config/tockwise/tockwise.ini", "/home/ann/.local/share/tockwise/tockwise.dat",
          "/home/ann/.local/share/tockwise/tockwise.old", "/usr/bin/tockwise.html"}},
        {"portable mode keeps everything beside the program",
         with([](LocationInputs& in) {
             in.programPath = "/media/stick/tockwise/tockwise";
             in.portableIniBesideProgram = true;
             in.xdgConfigHome = "/xdg/config";
         }),
         {"/media/stick/tockwise/tockwise.ini", "/media/stick/tockwise/tockwise.dat",
          "/media/stick/tockwise/tockwise.old", "/media/stick/tockwise/tockwise.html"}},
        {"help beside the program in a build tree",
         with([](LocationInputs& in) { in.programPath = "/src/tockwise/build/bin/tockwise"; }),
         {"/home/ann/.config/tockwise/tockwise.ini", "/home/ann/.local/share/tockwise/tockwise.dat",
          "/home/ann/.local/share/tockwise/tockwise.old", "/src/tockwise/build/bin/tockwise.html"}},
        {"no home at all keeps the files beside the program",
         with([](LocationInputs& in) { in.home.reset(); }),
         {"/usr/bin/tockwise.ini", "/usr/bin/tockwise.dat", "/usr/bin/tockwise.old",
          "/usr/bin/tockwise.html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileLocations got = platform::ResolveFileLocations(c.inputs);
        EXPECT_EQ(got.ini, c.expected.ini);
        EXPECT_EQ(got.alarms, c.expected.alarms);
        EXPECT_EQ(got.backup, c.expected.backup);
        EXPECT_EQ(got.help, c.expected.help);
    }
}

TEST(SiblingFileName, MapsTheExtensionsOfTheRunningProgram) {
    testsupport::TempFolder home;
    testsupport::ScopedEnv tockwiseHome("TOCKWISE_HOME", home.Path().string());

    EXPECT_EQ(platform::SiblingFileName("INI"), home / "tockwise.ini");
    EXPECT_EQ(platform::SiblingFileName("dat"), home / "tockwise.dat");
    EXPECT_EQ(platform::SiblingFileName("Old"), home / "tockwise.old");
    EXPECT_EQ(platform::SiblingFileName("HLP").filename(), "tockwise.html");
    EXPECT_EQ(platform::SiblingFileName("WAV"), std::filesystem::path());
    EXPECT_EQ(platform::SiblingFileName("INI2"), std::filesystem::path());
}

}  // namespace
