#include "platform/service_timer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <iterator>
#include <system_error>

#include "platform/atomic_file.h"

extern char** environ;

namespace platform {

namespace {

// The manager follows the unit files as they are on disk when the job runs, not as they were when
// it was asked for: of two jobs of quick writes, in whatever order they take the lock, the last
// leaves the manager as the last write left the files. A restart, not a start: a timer that runs
// already would keep its old elapse time. Each call is limited; the output dropped.
// $1 the timer's name, $2 its file, $3 the lock.
constexpr char kFollowScript[] =
    "exec 9>>\"$3\" && flock 9 || exit 1\n"
    "if [ -e \"$2\" ]; then\n"
    "  timeout 10 systemctl --user daemon-reload && timeout 10 systemctl --user restart \"$1\"\n"
    "else\n"
    "  timeout 10 systemctl --user stop \"$1\"; timeout 10 systemctl --user daemon-reload\n"
    "fi\n";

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

// Runs the follow script in a session of its own, not waited for: a clock reaps its children as
// they end, and a command line's are taken over when it exits.
void AskManagerToFollow(const ServiceTimerRequest& request) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string arguments[] = {
        "/bin/sh",
        "-c",
        kFollowScript,
        "tockwise-timer",
        request.names.timer,
        (request.unitFolder / request.names.timer).string(),
        (request.managerSocket.parent_path().parent_path() / (request.names.timer + ".lock"))
            .string()};
    char* argv[std::size(arguments) + 1] = {};
    for (std::size_t i = 0; i < std::size(arguments); ++i) {
        argv[i] = arguments[i].data();
    }
    pid_t child = 0;
    posix_spawn(&child, argv[0], &actions, &attributes, argv, environ);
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
            AskManagerToFollow(request);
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
    AskManagerToFollow(request);
}

}  // namespace platform
