#include "tests/e2e/faked_clock.h"

#include <signal.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/alarm_bus.h"

namespace e2e {

namespace fs = std::filesystem;

std::time_t UtcAt(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return timegm(&parts);
}

// The real time to the second as clock_gettime reads it. time() reads the kernel's coarse clock,
// which can still show the last second for a few milliseconds after the clock under test (whose
// faked time() reads the precise one) has begun the next, so a broadcast sent on the second would
// seem to arrive a second early.
std::time_t RealNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

std::optional<std::string> WhyNoFakedClock() {
    if (!QDBusConnection::sessionBus().isConnected()) {
        return "no session bus; ctest runs this under dbus-run-session";
    }
    if (!fs::exists(TW_FAKETIME_LIBRARY)) {
        return "libfaketime is not installed";
    }
    return std::nullopt;
}

std::set<pid_t> ChildrenNamed(pid_t parent, const std::string& name) {
    std::set<pid_t> children;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        const std::size_t open = line.find('(');
        const std::size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        // A notice that has ended but is not yet reaped runs no more.
        if (ppid == parent && state != 'Z' && line.substr(open + 1, close - open - 1) == name) {
            children.insert(static_cast<pid_t>(std::stoi(line.substr(0, open))));
        }
    }
    return children;
}

FakedClock::FakedClock(fs::path program, fs::path home)
    : program_(std::move(program)), home_(std::move(home)), timeFile_(home_ / "faketime") {}

FakedClock::~FakedClock() {
    // A test that stopped early may not have listed every notice the clock started.
    if (clock_.state() == QProcess::Running) {
        Notices();
    }
    for (pid_t notice : notices_) {
        ::kill(notice, SIGKILL);
    }
    if (clock_.state() != QProcess::NotRunning) {
        clock_.kill();
        clock_.waitForFinished();
    }
}

bool FakedClock::Start(std::time_t at, const QString& timeZone) {
    SetTime(at);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TOCKWISE_HOME", QString::fromStdString(home_.string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TZ", timeZone);
    environment.insert("LD_PRELOAD", TW_FAKETIME_LIBRARY);
    environment.insert("FAKETIME_TIMESTAMP_FILE", QString::fromStdString(timeFile_.string()));
    environment.insert("FAKETIME_NO_CACHE", "1");
    // Qt's timers run on the real monotonic clock, so a time set back does not stop them.
    environment.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    // In a sanitizer build libfaketime is loaded before the sanitizer's runtime; it replaces
    // no function of the sanitizer's, so the order does no harm.
    const QString sanitizer = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS",
                       sanitizer + (sanitizer.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    clock_.setProcessEnvironment(environment);
    clock_.setProcessChannelMode(QProcess::ForwardedChannels);
    clock_.start(QString::fromStdString(program_.string()), {});
    return clock_.waitForStarted();
}

void FakedClock::SetTime(std::time_t at) {
    offset_ = at - RealNow();
    frozenAt_.reset();
    // libfaketime reads a bare number as a date: an offset needs its sign.
    std::ostringstream offset;
    offset << (offset_ < 0 ? "" : "+") << offset_;
    WriteTimeFile(offset.str());
}

void FakedClock::Freeze(std::time_t at) {
    frozenAt_ = at;
    // A date without "@" is a clock that stands still, read as UTC.
    std::tm parts{};
    gmtime_r(&at, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    WriteTimeFile(text);
}

void FakedClock::WriteTimeFile(const std::string& text) {
    const fs::path staged = home_ / "faketime.new";
    std::ofstream(staged) << text << "\n";
    fs::rename(staged, timeFile_);
}

void FakedClock::MoveTime(std::time_t seconds) {
    SetTime(Now() + seconds);
}

std::time_t FakedClock::Now() const {
    return frozenAt_ ? *frozenAt_ : RealNow() + offset_;
}

bool FakedClock::Stop() {
    Notices();
    clock_.terminate();
    return clock_.waitForFinished();
}

std::set<pid_t> FakedClock::Notices() {
    const std::set<pid_t> running = ChildrenNamed(Pid(), "tw_alarm");
    notices_.insert(running.begin(), running.end());
    return running;
}

BusWatch::BusWatch(const FakedClock& clock) : clock_(clock) {}

bool BusWatch::Subscribe() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() &&
           bus.connect(QString(), QString::fromLatin1(platform::AlarmBus::kPath),
                       QString::fromLatin1(platform::AlarmBus::kInterface),
                       QString::fromLatin1(platform::AlarmBus::kMember), this,
                       SLOT(OnSignal(QDBusMessage)));
}

void BusWatch::OnSignal(const QDBusMessage& message) {
    if (message.signature() != QLatin1String("qu")) {
        return;
    }
    const QList<QVariant> arguments = message.arguments();
    seen_.push_back({arguments.at(0).value<quint16>(), arguments.at(1).value<quint32>(),
                     message.service(), clock_.Now()});
}

int BusWatch::Count(std::uint16_t code) const {
    return static_cast<int>(std::count_if(seen_.begin(), seen_.end(),
                                          [code](const SeenMessage& m) { return m.code == code; }));
}

bool BusWatch::WaitForCount(std::uint16_t code, int count, int patienceMs) {
    return QTest::qWaitFor([&] { return Count(code) >= count; }, patienceMs);
}

bool BusWatch::WaitForOneAtOrAfter(std::uint16_t code, std::time_t moment, int patienceMs) {
    const std::size_t from = seen_.size();
    return QTest::qWaitFor(
        [&] {
            return std::any_of(
                seen_.begin() + static_cast<std::ptrdiff_t>(from), seen_.end(),
                [&](const SeenMessage& m) { return m.code == code && m.clockTime >= moment; });
        },
        patienceMs);
}

bool BusWatch::WaitForCountWhileComing(std::uint16_t code, int count, int patienceMs) {
    int seen = Count(code);
    while (seen < count) {
        if (!QTest::qWaitFor([&] { return Count(code) > seen; }, patienceMs)) {
            return false;
        }
        seen = Count(code);
    }
    return true;
}

std::vector<SeenMessage> BusWatch::Seen(std::uint16_t code) const {
    std::vector<SeenMessage> matching;
    std::copy_if(seen_.begin(), seen_.end(), std::back_inserter(matching),
                 [code](const SeenMessage& m) { return m.code == code; });
    return matching;
}

}  // namespace e2e
