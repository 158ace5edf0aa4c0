#include "platform/service_timer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/atomic_file.h"

extern char** environ;

namespace platform {

namespace {

// The reload and the restart as one detached job, each call limited, its output dropped.
constexpr char kHoldScript[] =
    "timeout 10 systemctl --user daemon-reload && timeout 10 systemctl --user restart \"$1\"";
constexpr char kRemoveScript[] =
    "timeout 10 systemctl --user stop \"$1\"; timeout 10 systemctl --user daemon-reload";

bool ManagerRuns(const std::filesystem::path& socket) {
    struct stat status {};
    return ::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool WriteUnit(const std::filesystem::path& file, const std::string& text) {
    AtomicFileWriter writer;
    return writer.Open(file) && writer.Write(text) && writer.Commit();
}

std::optional<std::string> FileText(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char chunk[1024];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
        text.append(chunk, got);
    }
    std::fclose(stream);
    return text;
}

// The timer is started with the session's timers from the next login on.
void LinkIntoTimersTarget(const ServiceTimerRequest& request) {
    const std::filesystem::path wants = request.unitFolder / "timers.target.wants";
    const std::filesystem::path link = wants / request.names.timer;
    std::error_code error;
    std::filesystem::create_directories(wants, error);
    if (!std::filesystem::is_symlink(link, error)) {
        std::filesystem::create_symlink(request.unitFolder / request.names.timer, link, error);
    }
}

void RemoveUnits(const ServiceTimerRequest& request) {
    std::error_code error;
    std::filesystem::remove(request.unitFolder / "timers.target.wants" / request.names.timer,
                            error);
    std::filesystem::remove(request.unitFolder / request.names.timer, error);
    std::filesystem::remove(request.unitFolder / request.names.service, error);
}

// Runs the script on the timer's name in a session of its own, not waited for: a clock reaps
// its children as they end, and a command line's are taken over when it exits.
void AskManager(const char* script, const std::string& timer) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char shell[] = "/bin/sh";
    char option[] = "-c";
    std::string scriptText = script;
    char name[] = "tockwise-timer";
    std::string timerName = timer;
    char* const argv[] = {shell, option, scriptText.data(), name, timerName.data(), nullptr};
    pid_t child = 0;
    posix_spawn(&child, shell, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

void SayCannotWake() {
    std::fputs(
        "tockwise: the service manager cannot wake this machine for an alarm; alarms ring "
        "while it is awake and when it starts again\n",
        stderr);
}

}  // namespace

bool MayWakeSystem() {
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME_ALARM, &now) != 0) {
        return false;
    }
    const int fd = ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

void HoldServiceTimer(const ServiceTimerRequest& request) {
    if (!ManagerRuns(request.managerSocket)) {
        return;
    }
    const std::filesystem::path timerFile = request.unitFolder / request.names.timer;
    if (!request.timer) {
        std::error_code error;
        if (std::filesystem::exists(timerFile, error)) {
            RemoveUnits(request);
            AskManager(kRemoveScript, request.names.timer);
        }
        return;
    }
    TimerUnitInputs inputs = *request.timer;
    const std::optional<std::string> held = FileText(timerFile);
    if (inputs.wakeSystem && !MayWakeSystem()) {
        inputs.wakeSystem = false;
        // Said once: the timer that holds it without waking says so for the writers after.
        if (!held || held->find("\nWakeSystem=false\n") == std::string::npos) {
            SayCannotWake();
        }
    }
    const std::optional<std::string> service = ServiceUnitText(inputs);
    const std::string timer = TimerUnitText(request.names, inputs);
    // Most changes leave the earliest alarm where it was: the manager holds it already.
    if (!service ||
        (held == timer && FileText(request.unitFolder / request.names.service) == *service)) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(request.unitFolder, error);
    if (!WriteUnit(request.unitFolder / request.names.service, *service) ||
        !WriteUnit(timerFile, timer)) {
        return;
    }
    LinkIntoTimersTarget(request);
    // A restart, not a start: a timer that runs already would keep its old elapse time.
    AskManager(kHoldScript, request.names.timer);
}

}  // namespace platform
