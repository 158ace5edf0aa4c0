/*
 * Runs the built clock and notice programs as child processes and checks the exit status and text
 * they give for options that must be answered before any toolkit starts, and the autostart desktop
 * entry the clock writes. RunProgram strips the display variables, so a run that reaches the
 * toolkit fails instead of answering. Each DesktopExecArgument case is also written through
 * AutostartEntryText and passed to desktop-file-validate. ClockAutostartTest copies the program
 * into a folder whose name has a blank and runs install and remove with HOME and XDG_CONFIG_HOME
 * set for each case.
 */
#include <gtest/gtest.h>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "clock/autostart.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ProgramRun;

// Runs a program as a user's shell would, but with no display and no toolkit platform, so that
// anything that reaches the toolkit fails.
ProgramRun RunProgram(
    const fs::path& program, const QStringList& arguments,
    const std::vector<std::pair<QString, std::optional<QString>>>& environment = {}) {
    // Starts from the test's own environment so PATH and the rest are kept, then removes the three
    // variables that would let the toolkit find a display or a platform.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
    }
    // Applied after the removal, so a caller's pair wins: a value sets the variable and nullopt
    // removes it, which lets a caller unset a variable such as TOCKWISE_HOME that the test's own
    // environment may carry.
    for (const auto& [name, value] : environment) {
        if (value) {
            env.insert(name, *value);
        } else {
            env.remove(name);
        }
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(program.string()), arguments);
    return testsupport::FinishRun(process);
}

// Builds the two-line text every usage error is expected to print, e.g. ("tockwise", "unknown
// option '--bogus'") gives "tockwise: unknown option '--bogus'\nTry 'tockwise --help' for more
// information.\n".
std::string UsageError(const std::string& program, const std::string& error) {
    return program + ": " + error + "\nTry '" + program + " --help' for more information.\n";
}

TEST(ProgramCommandLine, AnswersBeforeTheToolkitStarts) {
    const std::string clockVersion = std::string("tockwise ") + TOCKWISE_VERSION + "\n";
    const std::string noticeVersion = std::string("tw_alarm ") + TOCKWISE_VERSION + "\n";
    struct Case {
        const char* name;
        const char* program;
        QStringList arguments;
        int status;
        std::string out;  // all of stdout, or for a help text its first line
        std::string err;  // all of stderr
    };
    // Usage errors exit with 2 and print nothing on stdout. Toolkit options are skipped together
    // with their values: in {"-title", "--help", "--version"} the "--help" is the value of -title,
    // so only --version is left and the version is printed. After "--", "--help" is an argument
    // and is refused as one. The first program option decides, and anything after it other than
    // toolkit options is refused.
    const Case cases[] = {
        {"--help", TOCKWISE_PROGRAM, {"--help"}, 0, "Usage: tockwise [OPTION]...\n", ""},
        {"-h", TOCKWISE_PROGRAM, {"-h"}, 0, "Usage: tockwise [OPTION]...\n", ""},
        {"--version", TOCKWISE_PROGRAM, {"--version"}, 0, clockVersion, ""},
        {"the notice's --help",
         TW_ALARM_PROGRAM,
         {"--help"},
         0,
         "Usage: tw_alarm [OPTION]...\n",
         ""},
        {"the notice's --version", TW_ALARM_PROGRAM, {"--version"}, 0, noticeVersion, ""},
        {"an unknown option",
         TOCKWISE_PROGRAM,
         {"--bogus"},
         2,
         "",
         UsageError("tockwise", "unknown option '--bogus'")},
        {"the notice has no autostart",
         TW_ALARM_PROGRAM,
         {"--install-autostart"},
         2,
         "",
         UsageError("tw_alarm", "unknown option '--install-autostart'")},
        {"an argument that is no option",
         TOCKWISE_PROGRAM,
         {"now"},
         2,
         "",
         UsageError("tockwise", "unexpected argument 'now'")},
        {"a toolkit option and its value are passed over",
         TOCKWISE_PROGRAM,
         {"-title", "--help", "--version"},
         0,
         clockVersion,
         ""},
        {"toolkit options with two dashes, attached values and flags",
         TOCKWISE_PROGRAM,
         {"--platform", "offscreen", "-style=fusion", "-reverse", "--version"},
         0,
         clockVersion,
         ""},
        {"a toolkit option without its value",
         TW_ALARM_PROGRAM,
         {"-display"},
         2,
         "",
         UsageError("tw_alarm", "option '-display' needs a value")},
        {"two options at once are refused",
         TOCKWISE_PROGRAM,
         {"--version", "--help"},
         2,
         "",
         UsageError("tockwise", "give '--version' alone, without '--help'")},
        {"an alarm command after an option is refused",
         TOCKWISE_PROGRAM,
         {"--version", "--list"},
         2,
         "",
         UsageError("tockwise", "give '--version' alone, without '--list'")},
        {"anything after an option is refused",
         TW_ALARM_PROGRAM,
         {"--help", "--bogus"},
         2,
         "",
         UsageError("tw_alarm", "give '--help' alone, without '--bogus'")},
        {"toolkit options may follow an option",
         TOCKWISE_PROGRAM,
         {"--version", "-display", ":9"},
         0,
         clockVersion,
         ""},
        {"the first option decides: error",
         TOCKWISE_PROGRAM,
         {"--bogus", "--version"},
         2,
         "",
         UsageError("tockwise", "unknown option '--bogus'")},
        {"nothing is an option after --",
         TOCKWISE_PROGRAM,
         {"--", "--help"},
         2,
         "",
         UsageError("tockwise", "unexpected argument '--help'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunProgram(c.program, c.arguments);
        EXPECT_EQ(run.status, c.status);
        // A help text is compared only up to its expected first line, so the rest of the help can
        // change without touching these cases; any other stdout must match whole.
        if (c.out.starts_with("Usage: ")) {
            EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
        } else {
            EXPECT_EQ(run.out, c.out);
        }
        EXPECT_EQ(run.err, c.err);
    }
}

TEST(ProgramCommandLine, HelpNamesTheProgramsOwnOptions) {
    const ProgramRun clock = RunProgram(TOCKWISE_PROGRAM, {"--help"});
    for (const char* option : {"--help", "--version", "--install-autostart", "--remove-autostart",
                               "--add", "--list", "--delete"}) {
        SCOPED_TRACE(option);
        // The blanks around the option make it match only as a whole word, so "--add" is not found
        // inside a longer option name.
        const std::string line = std::string(" ") + option + " ";
        EXPECT_NE(clock.out.find(line), std::string::npos) << clock.out;
    }
    const ProgramRun notice = RunProgram(TW_ALARM_PROGRAM, {"--help"});
    EXPECT_NE(notice.out.find(" --version "), std::string::npos) << notice.out;
    // The notice's help must not mention autostart at all, in line with its refusal of
    // --install-autostart above.
    EXPECT_EQ(notice.out.find("autostart"), std::string::npos) << notice.out;
}

// Validates a desktop entry with the freedesktop.org validator; its complaints, or "" when it
// has none.
std::string DesktopEntryComplaints(const fs::path& entry) {
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A missing validator gives a complaint rather than "", so every check that expects no
    // complaints fails and says how to get the tool instead of passing unchecked.
    if (validator.isEmpty()) {
        return "desktop-file-validate is missing: scripts/install-deps installs it";
    }
    QProcess process;
    // Merged channels put the validator's warnings and errors in one text; a zero exit still
    // returns any warnings, so "" means the validator printed nothing at all.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(validator, {QString::fromStdString(entry.string())});
    process.waitForFinished();
    const std::string output = process.readAll().toStdString();
    return process.exitCode() == 0 ? output
                                   : "status " + std::to_string(process.exitCode()) + ": " + output;
}

TEST(DesktopExecArgument, QuotesAndEscapesReservedCharacters) {
    struct Case {
        const char* name;
        std::string argument;
        std::string exec;
    };
    // The expected texts are C++ literals: in the quote-and-dollar case, "\\\\" is two
    // backslashes, so /x/a"b$c/tockwise becomes a quoted string with two backslashes before the
    // quote and before the dollar.
    const Case cases[] = {
        {"a plain path stays bare", "/usr/bin/tockwise", "/usr/bin/tockwise"},
        {"a blank is quoted", "/home/ann/my apps/tockwise", "\"/home/ann/my apps/tockwise\""},
        {"a percent sign is doubled, not a field code", "/opt/100%/tockwise",
         "/opt/100%%/tockwise"},
        {"quote and dollar take a backslash, then the string escape doubles it",
         "/x/a\"b$c/tockwise", "\"/x/a\\\\\"b\\\\$c/tockwise\""},
        {"a backslash becomes four", "/x/back\\slash/tockwise",
         "\"/x/back\\\\\\\\slash/tockwise\""},
        {"a line break is a string escape inside quotes", "/x/two\nlines/tockwise",
         "\"/x/two\\nlines/tockwise\""},
    };
    testsupport::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clockapp::DesktopExecArgument(c.argument), c.exec);
        const fs::path entry = folder / "entry.desktop";
        testsupport::WriteFileBytes(entry, clockapp::AutostartEntryText(c.argument));
        // Each argument is also written into a whole entry and validated, so the quoting must
        // satisfy the validator as well as match the expected text.
        EXPECT_EQ(DesktopEntryComplaints(entry), "");
    }
}

class ClockAutostartTest : public ::testing::Test {
protected:
    // Copies the built program under "my apps", so the Exec line of any entry it installs needs
    // the quoting checked above.
    void SetUp() override {
        fs::create_directories(home_);
        fs::create_directories(program_.parent_path());
        fs::copy_file(TOCKWISE_PROGRAM, program_);
    }

    // HOME points at the test's folder and TOCKWISE_HOME is always removed; XDG_CONFIG_HOME is set
    // only when given and removed otherwise.
    ProgramRun Clock(const QString& option, std::optional<QString> xdgConfigHome = std::nullopt) {
        return RunProgram(program_, {option},
                          {{"HOME", QString::fromStdString(home_.string())},
                           {"XDG_CONFIG_HOME", xdgConfigHome},
                           {"TOCKWISE_HOME", std::nullopt}});
    }

    testsupport::TempFolder folder_;
    const fs::path home_ = folder_ / "home";
    // A folder name with a blank, as a user's own folders often have.
    const fs::path program_ = folder_ / "my apps" / "tockwise";
    const fs::path homeEntry_ = home_ / ".config/autostart/org.tockwise.Clock.desktop";
};

TEST_F(ClockAutostartTest, InstallWritesAValidEntryForThisProgramAndRemoveTakesItAway) {
    const ProgramRun install = Clock("--install-autostart");
    EXPECT_EQ(install.status, 0) << install.err;
    EXPECT_NE(install.out.find(homeEntry_.string()), std::string::npos) << install.out;
    ASSERT_TRUE(fs::is_regular_file(homeEntry_));
    const std::string entry = testsupport::ReadFileBytes(homeEntry_);
    // The Exec line names the copy's own path, quoted because its folder has a blank.
    EXPECT_NE(entry.find("\nExec=\"" + program_.string() + "\"\n"), std::string::npos) << entry;
    EXPECT_EQ(DesktopEntryComplaints(homeEntry_), "");

    // Twice is the same as once: the entry is written whole again.
    EXPECT_EQ(Clock("--install-autostart").status, 0);
    // The second install must leave the very same bytes, not a second or changed entry.
    EXPECT_EQ(testsupport::ReadFileBytes(homeEntry_), entry);

    const ProgramRun remove = Clock("--remove-autostart");
    EXPECT_EQ(remove.status, 0) << remove.err;
    EXPECT_NE(remove.out.find("no longer starts"), std::string::npos) << remove.out;
    EXPECT_FALSE(fs::exists(homeEntry_));

    // Removing an entry that is not there still succeeds and says so.
    const ProgramRun again = Clock("--remove-autostart");
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("was not set"), std::string::npos) << again.out;
}

TEST_F(ClockAutostartTest, TheEntryGoesToTheSessionsConfigFolder) {
    const fs::path xdg = folder_ / "xdg config";
    struct Case {
        const char* name;
        std::optional<QString> xdgConfigHome;
        fs::path entry;
    };
    // An unset, empty or relative XDG_CONFIG_HOME all fall back to HOME's .config; only an
    // absolute one is used as the config folder.
    const Case cases[] = {
        {"XDG_CONFIG_HOME unset: HOME's .config", std::nullopt, homeEntry_},
        {"XDG_CONFIG_HOME empty: HOME's .config", QString(), homeEntry_},
        {"XDG_CONFIG_HOME relative: HOME's .config", QStringLiteral("relative/config"), homeEntry_},
        {"XDG_CONFIG_HOME absolute: there", QString::fromStdString(xdg.string()),
         xdg / "autostart/org.tockwise.Clock.desktop"},
    };
    // Each case installs and then removes, so the next case starts with no entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun install = Clock("--install-autostart", c.xdgConfigHome);
        EXPECT_EQ(install.status, 0) << install.err;
        EXPECT_TRUE(fs::is_regular_file(c.entry));
        const ProgramRun remove = Clock("--remove-autostart", c.xdgConfigHome);
        EXPECT_EQ(remove.status, 0) << remove.err;
        EXPECT_FALSE(fs::exists(c.entry));
    }
}

TEST_F(ClockAutostartTest, AFolderThatCannotBeMadeIsTold) {
    // A file where the config folder should be: no folder can be made beneath it, even by root.
    const fs::path blocked = folder_ / "blocked";
    testsupport::WriteFileBytes(blocked, "not a folder");
    const QString config = QString::fromStdString(blocked.string());

    // A write failure exits with 1, not the usage status 2, prints nothing on stdout and names the
    // whole entry path on stderr.
    const ProgramRun install = Clock("--install-autostart", config);
    EXPECT_EQ(install.status, 1);
    EXPECT_EQ(install.out, "");
    EXPECT_EQ(install.err, "tockwise: cannot write " +
                               (blocked / "autostart/org.tockwise.Clock.desktop").string() + "\n");

    // Only the start of the removal error is checked, since the text after it is not fixed here.
    const ProgramRun remove = Clock("--remove-autostart", config);
    EXPECT_EQ(remove.status, 1);
    EXPECT_NE(remove.err.find("tockwise: cannot remove "), std::string::npos) << remove.err;
}

}  // namespace
