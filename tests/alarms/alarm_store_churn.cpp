// alarm_store_churn <folder> <log> <seed> <first id> <ready fd>
//
// Appends, fires and removes alarms in the store in <folder> until it is killed, logging each
// operation to <log> before and after it (see churn_log.h). Writes one byte to <ready fd> once
// the log is open, before the first operation, as the clock starts with SelectNextAlarm.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "alarms/alarm_file.h"
#include "alarms/alarm_line.h"
#include "alarms/alarm_store.h"
#include "platform/message_box.h"
#include "tests/alarms/churn_log.h"
#include "tests/alarms/store_support.h"

namespace {

using namespace alarms;

// Below kFewest alarms the churn always appends, and above kMost it never appends.
constexpr std::uint16_t kFewest = 3;
constexpr std::uint16_t kMost = 30;
// Years are 2030 or 2031, and days 0 to 364 are always valid in either one.
constexpr std::uint16_t kFirstYear = 2030;
constexpr std::uint16_t kDaysInCommonYear = 365;

class SideLog {
public:
    // If the open fails, fd_ is left negative, which IsOpen reports and main turns into exit
    // status 3.
    explicit SideLog(const char* file)
        : fd_(::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)) {}
    bool IsOpen() const { return fd_ >= 0; }

    void Write(churn::Phase phase, churn::Operation operation, const std::string& payload = {}) {
        std::string line = churn::FormatLogLine({phase, operation, payload});
        // Each log line is written with one write call and then flushed with fdatasync before the
        // operation goes on, so the line outlasts a kill that follows. A short write or a failed
        // sync ends the process at once through _Exit with status 3.
        if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
            ::fdatasync(fd_) != 0) {
            std::_Exit(3);
        }
    }

private:
    int fd_;
};

// Puts every message box the store shows into the log instead.
class LoggingPresenter : public platform::MessageBoxPresenter {
public:
    // log_ is declared before scope_, so it is already bound when scope_ is built from this.
    explicit LoggingPresenter(SideLog& log) : log_(log), scope_(this) {}
    // Each message box is logged as an Error line carrying its text and answered with kIdOk right
    // away, so the churn never waits.
    int Present(const platform::MessageBoxRequest& request) override {
        log_.Write(churn::Phase::Error, churn::Operation::None, request.text);
        return platform::kIdOk;
    }

private:
    SideLog& log_;
    platform::ScopedMessageBoxPresenter scope_;
};

// A new alarm whose message starts with its id, so that no two alarms ever have the same
// content or list line, with a message of 0 to 999 bytes after that.
AlarmRecord NewAlarm(std::uint32_t id, std::mt19937& random) {
    AlarmRecord record;
    record.year = static_cast<std::uint16_t>(kFirstYear + random() % 2);
    record.dayOfYear = static_cast<std::uint16_t>(random() % kDaysInCommonYear);
    record.hour = static_cast<std::uint16_t>(random() % 24);
    record.minute = static_cast<std::uint16_t>(random() % 60);
    // Only Daily or Once, each chosen about half the time.
    record.frequency = random() % 2 ? Daily : Once;
    record.colour = kDefaultAlarmColour;
    std::string message = "#" + std::to_string(id) + " ";
    // The "#id " prefix plus 0 to kMaxTextLength m's can run past the limit. SetMessage then cuts
    // only trailing m's, which keeps the short id prefix and so keeps every message distinct.
    message.resize(message.size() + random() % (kMaxTextLength + 1), 'm');
    SetMessage(record, message);
    return record;
}

void Select(AlarmStore& store, SideLog& log) {
    log.Write(churn::Phase::Begin, churn::Operation::Select);
    // The value LockStore returns is a temporary that lasts to the end of this statement, so the
    // lock covers only this call.
    SelectNextAlarm(alarms::LockStore(store.Paths), store);
    log.Write(churn::Phase::Done, churn::Operation::Select, std::to_string(store.NumAlarms));
}

void Append(AlarmStore& store, SideLog& log, const AlarmRecord& record) {
    log.Write(churn::Phase::Begin, churn::Operation::Append, churn::RecordToHex(record));
    AppendAlarm(alarms::LockStore(store.Paths), store, record);
    log.Write(churn::Phase::Done, churn::Operation::Append, std::to_string(store.NumAlarms));
}

void Fire(AlarmStore& store, SideLog& log) {
    log.Write(churn::Phase::Begin, churn::Operation::Select);
    // A fire is logged as a select of its own and then, only if an alarm was picked, as a fire of
    // CurrentAlarm. The two calls take the lock one after the other, not together.
    bool pending = SelectNextAlarm(alarms::LockStore(store.Paths), store).selected;
    log.Write(churn::Phase::Done, churn::Operation::Select, std::to_string(store.NumAlarms));
    if (!pending) {
        return;
    }
    log.Write(churn::Phase::Begin, churn::Operation::Fire, churn::RecordToHex(store.CurrentAlarm));
    UpdateAlarmFile(alarms::LockStore(store.Paths), store);
    log.Write(churn::Phase::Done, churn::Operation::Fire, std::to_string(store.NumAlarms));
}

void Remove(AlarmStore& store, SideLog& log, std::mt19937& random) {
    // The records are read straight from the alarm file, not taken from the store. When the file
    // is empty, nothing is removed and nothing is logged.
    std::vector<AlarmRecord> records = testsupport::ReadAll(store.Paths.alarms);
    if (records.empty()) {
        return;
    }
    const AlarmRecord& chosen = records[random() % records.size()];
    log.Write(churn::Phase::Begin, churn::Operation::Remove, churn::RecordToHex(chosen));
    // The alarm is removed by its formatted list line. The id prefix keeps that line unique, so
    // exactly one record matches it.
    RemoveListedAlarm(alarms::LockStore(store.Paths), store, FormatAlarmLine(chosen));
    log.Write(churn::Phase::Done, churn::Operation::Remove, std::to_string(store.NumAlarms));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <folder> <log> <seed> <first id> <ready fd>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    SideLog log(argv[2]);
    if (!log.IsOpen()) {
        return 3;
    }
    // The seed and the first id are parsed in base 10, and strtoul gives 0 for text it cannot
    // read.
    std::mt19937 random(static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)));
    std::uint32_t id = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
    LoggingPresenter presenter(log);
    AlarmStore store;
    store.Paths = {folder / "tockwise.dat", folder / "tockwise.old", folder / "tockwise.ini"};

    const int ready = std::atoi(argv[5]);
    // The ready byte goes out after the log is open and before the store is loaded, so the parent
    // starts its kill timer just before the first operation.
    if (::write(ready, "r", 1) != 1) {
        return 3;
    }
    ::close(ready);

    LoadAlarmCount(store);
    Select(store, log);
    // id grows on every pass, even when nothing is appended, so ids may skip but never repeat. The
    // loop has no exit, so the process runs until it is killed.
    for (;; ++id) {
        unsigned roll = random() % 100;
        // Between kFewest and kMost alarms, a roll of 0 to 39 appends, 40 to 84 fires and 85 to 99
        // removes. Above kMost, rolls under 40 fire too; for example 31 alarms with a roll of 10
        // gives a fire.
        if (store.NumAlarms < kFewest || (store.NumAlarms <= kMost && roll < 40)) {
            Append(store, log, NewAlarm(id, random));
        } else if (roll < 85) {
            Fire(store, log);
        } else {
            Remove(store, log, random);
        }
    }
}
