#pragma once

#include <sys/types.h>

#include <QObject>
#include <QProcess>
#include <QString>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QDBusMessage;

// The real clock under libfaketime for end-to-end tests: started in a home folder of the test's
// own, with its time (and that of the notices it starts) read from a file that the test rewrites
// while the clock runs, and the AlarmMsg bus watched with each broadcast's sender.
namespace e2e {

std::time_t UtcAt(int year, int month, int day, int hour, int minute, int second);

// Why the faked clock cannot run here (no session bus, no libfaketime), or nothing when it can.
std::optional<std::string> WhyNoFakedClock();
// The real time (UTC), read from the same precise clock as the faked time of the programs.
std::time_t RealNow();

// The processes whose parent is parent and whose program is name, from /proc.
std::set<pid_t> ChildrenNamed(pid_t parent, const std::string& name);

class FakedClock {
public:
    FakedClock(std::filesystem::path program, std::filesystem::path home);
    ~FakedClock();
    FakedClock(const FakedClock&) = delete;
    FakedClock& operator=(const FakedClock&) = delete;

    // Starts the clock at that moment (UTC) in the time zone given, as the TZ variable names it.
    bool Start(std::time_t at, const QString& timeZone);
    // Puts the clock and its notices at that moment (UTC), from now on; the time runs on from
    // there.
    void SetTime(std::time_t at);
    // Stops the clock's and its notices' time at that moment (UTC) until the next SetTime or
    // MoveTime: no minute passes however long the test takes, so a minute tick that comes can only
    // come from a change the test made.
    void Freeze(std::time_t at);
    void MoveTime(std::time_t seconds);
    // The moment the clock reads now (UTC).
    std::time_t Now() const;

    // Ends the clock as the desktop ends a program; the notices it started run on.
    bool Stop();

    // The notices this clock started that are running now.
    std::set<pid_t> Notices();
    bool Running() const { return clock_.state() == QProcess::Running; }
    pid_t Pid() const { return static_cast<pid_t>(clock_.processId()); }

private:
    std::filesystem::path program_;
    std::filesystem::path home_;
    std::filesystem::path timeFile_;
    void WriteTimeFile(const std::string& text);

    // The faked time minus the real time, in seconds, while the time runs.
    std::time_t offset_ = 0;
    std::optional<std::time_t> frozenAt_;
    QProcess clock_;
    // Every notice ever seen running, so that none outlives the test.
    std::set<pid_t> notices_;
};

// One AlarmMsg broadcast as the test saw it.
struct SeenMessage {
    std::uint16_t code = 0;
    std::uint32_t lParam = 0;
    // The unique bus name of the program that sent it.
    QString sender;
    // What the clock read when the broadcast arrived (UTC).
    std::time_t clockTime = 0;
};

class BusWatch : public QObject {
    Q_OBJECT

public:
    explicit BusWatch(const FakedClock& clock);

    bool Subscribe();
    int Count(std::uint16_t code) const;
    // Waits until count broadcasts with code have been seen; false when they did not come.
    bool WaitForCount(std::uint16_t code, int count, int patienceMs);
    // Waits until count broadcasts with code have been seen, for as long as each next one comes
    // within patienceMs of the one before: a busy machine slows a long run down without failing
    // it, and a run that has stopped fails after patienceMs. False when they did not come.
    bool WaitForCountWhileComing(std::uint16_t code, int count, int patienceMs);
    // Waits until a broadcast with code arrives, from now on, at or after that moment of the
    // clock's time: the clock has then taken that moment, whatever else it did on its way there.
    bool WaitForOneAtOrAfter(std::uint16_t code, std::time_t moment, int patienceMs);
    std::vector<SeenMessage> Seen(std::uint16_t code) const;

private slots:
    void OnSignal(const QDBusMessage& message);

private:
    const FakedClock& clock_;
    std::vector<SeenMessage> seen_;
};

}  // namespace e2e
