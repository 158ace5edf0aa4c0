#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "alarms/alarm_file.h"
#include "alarms/alarm_store.h"
#include "platform/private_profile.h"
#include "tests/alarms/churn_log.h"
#include "tests/alarms/store_support.h"
#include "tests/support/recorders.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

using namespace alarms;
namespace fs = std::filesystem;
using churn::Operation;

constexpr int kKills = 500;
constexpr int kMaxKillDelayMicros = 30000;
constexpr std::uint32_t kSeed = 1995;
constexpr std::uint32_t kIdsPerRun = 1000000;
constexpr int kReadyTimeoutMillis = 10000;
const std::string kFileNames[] = {"tockwise.dat", "tockwise.old", "tockwise.ini"};
const std::string kStagedBackupName = "tockwise.old.new";
// The lock every writer holds beside the alarm file; it holds nothing.
const std::string kLockName = "tockwise.lock";

AlarmStorePaths PathsIn(const fs::path& folder) {
    return {folder / kFileNames[0], folder / kFileNames[1], folder / kFileNames[2]};
}

std::uint16_t DaysInYear(std::uint16_t year) {
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 366 : 365;
}

AlarmRecord NextDay(AlarmRecord record) {
    if (++record.dayOfYear >= DaysInYear(record.year)) {
        record.dayOfYear = 0;
        ++record.year;
    }
    return record;
}

bool SameRecords(const std::vector<AlarmRecord>& a, const std::vector<AlarmRecord>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameContent);
}

const AlarmRecord* Earliest(const std::vector<AlarmRecord>& records) {
    const AlarmRecord* earliest = nullptr;
    for (const AlarmRecord& record : records) {
        if (!earliest || IsEarlier(record, *earliest)) {
            earliest = &record;
        }
    }
    return earliest;
}

// "#17 Daily 2030/045 10:05": the id the message starts with, the rule and the date.
std::string Describe(const AlarmRecord& record) {
    std::string_view message = MessageBytes(record);
    char when[40];
    std::snprintf(when, sizeof when, " %s %u/%03u %02u:%02u",
                  record.frequency == Once ? "Once" : "Daily", record.year, record.dayOfYear,
                  record.hour, record.minute);
    return std::string(message.substr(0, message.find(' '))) + when;
}

std::string Describe(const std::vector<AlarmRecord>& records) {
    std::string text = "[";
    for (const AlarmRecord& record : records) {
        text += (text.size() > 1 ? ", " : "") + Describe(record);
    }
    return text + "]";
}

// What the alarm file must hold, replayed from the churn's log: the records every finished
// operation leaves, and the one operation a kill left open, which may or may not have happened.
class ExpectedAlarms {
public:
    struct Outcomes {
        int happened = 0;
        int notHappened = 0;
    };

    explicit ExpectedAlarms(std::vector<std::string>& problems) : problems_(problems) {}

    void Replay(const std::vector<churn::LogLine>& lines) {
        for (const churn::LogLine& line : lines) {
            switch (line.phase) {
                case churn::Phase::Error:
                    problems_.push_back("the store showed a message box: " + line.payload);
                    break;
                case churn::Phase::Begin:
                    Begin(line);
                    break;
                case churn::Phase::Done:
                    Finish(line);
                    break;
            }
        }
    }

    // Takes what a fresh store loaded after a kill: the open operation is settled as having
    // happened or not, and from here on it has to stay that way.
    void Settle(const std::vector<AlarmRecord>& loaded) {
        Operation kind = open_ ? open_->operation : Operation::None;
        if (SameRecords(loaded, records_)) {
            ++killsInside[kind].notHappened;
        } else if (open_ && SameRecords(loaded, Apply(*open_, records_))) {
            ++killsInside[kind].happened;
            records_ = loaded;
        } else {
            problems_.push_back(
                "after the kill the alarm file holds " + Describe(loaded) +
                "\nbut the finished operations leave " + Describe(records_) +
                "\nand the open operation is " + static_cast<char>(kind) +
                (open_ && kind != Operation::Select ? " of " + Describe(open_->record) : ""));
            records_ = loaded;
        }
        open_.reset();
    }

    std::map<Operation, Outcomes> killsInside;  // Operation::None: between operations
    std::map<Operation, int> finished;

private:
    struct OpenOperation {
        Operation operation = Operation::None;
        AlarmRecord record;
    };

    void Begin(const churn::LogLine& line) {
        if (open_) {
            problems_.push_back("an operation began while another one was open");
        }
        OpenOperation operation{line.operation, {}};
        if (line.operation != Operation::Select) {
            std::optional<AlarmRecord> record = churn::RecordFromHex(line.payload);
            if (!record) {
                problems_.push_back("unreadable record in the log: " + line.payload);
                return;
            }
            operation.record = *record;
        }
        const AlarmRecord* earliest = Earliest(records_);
        if (line.operation == Operation::Fire &&
            (!earliest || !SameContent(*earliest, operation.record))) {
            problems_.push_back("SelectNextAlarm chose " + Describe(operation.record) + " among " +
                                Describe(records_));
        }
        if (line.operation == Operation::Remove && Find(records_, operation.record) < 0) {
            problems_.push_back("the churn read " + Describe(operation.record) +
                                " from the file, which should not hold it: " + Describe(records_));
        }
        open_ = operation;
    }

    void Finish(const churn::LogLine& line) {
        if (!open_ || open_->operation != line.operation) {
            problems_.push_back("an operation finished that had not begun");
            return;
        }
        records_ = Apply(*open_, records_);
        ++finished[line.operation];
        if (line.payload != std::to_string(records_.size())) {
            problems_.push_back("NumAlarms is " + line.payload + " after " +
                                static_cast<char>(line.operation) + ", leaving " +
                                Describe(records_));
        }
        open_.reset();
    }

    static int Find(const std::vector<AlarmRecord>& records, const AlarmRecord& record) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (SameContent(records[i], record)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    static std::vector<AlarmRecord> Apply(const OpenOperation& operation,
                                          std::vector<AlarmRecord> records) {
        int at = Find(records, operation.record);
        switch (operation.operation) {
            case Operation::Append:
                records.push_back(operation.record);
                break;
            case Operation::Fire:
                if (at >= 0 && operation.record.frequency == Daily) {
                    records[at] = NextDay(records[at]);
                } else if (at >= 0) {
                    records.erase(records.begin() + at);
                }
                break;
            case Operation::Remove:
                if (at >= 0) {
                    records.erase(records.begin() + at);
                }
                break;
            default:
                break;
        }
        return records;
    }

    std::vector<std::string>& problems_;
    std::vector<AlarmRecord> records_;
    std::optional<OpenOperation> open_;
};

// Files beside the store's own: the temporary files of writes that a kill cut off. The staged
// backup has one fixed name and is not counted, nor is the lock file.
std::vector<std::string> StrayFiles(const fs::path& folder) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (std::find(std::begin(kFileNames), std::end(kFileNames), name) == std::end(kFileNames) &&
            name != kStagedBackupName && name != kLockName) {
            found.push_back(name);
        }
    }
    return found;
}

bool HoldsDamagedCopy(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".damaged") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Loads a copy of the killed churn's files as the clock does when it starts, notes what such a
// start must not do, and returns the records of the alarm file. The churn itself goes on with
// the files as the kill left them, so that its own starts are killed at times too.
std::vector<AlarmRecord> LoadCopy(const fs::path& folder, const fs::path& copy,
                                  std::vector<std::string>& problems) {
    fs::remove_all(copy);
    fs::create_directory(copy);
    for (const std::string& name : kFileNames) {
        if (fs::exists(folder / name)) {
            fs::copy_file(folder / name, copy / name);
        }
    }
    AlarmStore store;
    store.Paths = PathsIn(copy);
    LoadAlarmCount(store);
    const AlarmSelection selection = SelectNextAlarm(alarms::LockStore(store.Paths), store);
    const bool pending = selection.selected;

    std::vector<AlarmRecord> records = testsupport::ReadAll(store.Paths.alarms);
    if (selection.damaged) {
        problems.push_back("starting on the files met a damaged file and reports the file error");
    }
    unsigned iniCount = platform::GetPrivateProfileInt("Alarms", "NumAlarms", -1, store.Paths.ini);
    if (store.NumAlarms != records.size() || iniCount != records.size()) {
        problems.push_back("a start counts " + std::to_string(store.NumAlarms) +
                           " alarms and writes " + std::to_string(iniCount) + " for a file of " +
                           std::to_string(records.size()));
    }
    if (pending != !records.empty() ||
        (pending && !SameContent(store.CurrentAlarm, *Earliest(records)))) {
        problems.push_back("a start selected " + (pending ? Describe(store.CurrentAlarm) : "none") +
                           " among " + Describe(records));
    }
    ReadStatus backupEnd = ReadStatus::End;
    testsupport::ReadAll(store.Paths.backup, &backupEnd);
    if (backupEnd != ReadStatus::End) {
        problems.push_back("the backup is damaged");
    }
    return records;
}

// Starts the churn and waits until it is about to make its first operation.
pid_t StartChurn(const fs::path& folder, const fs::path& log, std::uint32_t seed,
                 std::uint32_t firstId) {
    int ready[2];
    if (::pipe(ready) != 0) {
        return -1;
    }
    ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args = {
        TW_CHURN_PROGRAM,     folder.string(),         log.string(),
        std::to_string(seed), std::to_string(firstId), std::to_string(ready[1])};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, TW_CHURN_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    ::close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    char byte = 0;
    if (pid > 0 &&
        (::poll(&wait, 1, kReadyTimeoutMillis) != 1 || ::read(ready[0], &byte, 1) != 1)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ::close(ready[0]);
    return pid;
}

struct ChurnResult {
    std::vector<std::string> problems;  // the kill after which the first one was seen ends the run
    int kills = 0;
    std::map<Operation, ExpectedAlarms::Outcomes> killsInside;
    std::map<Operation, int> finished;
    std::vector<std::string> mostStrays;  // at the kill that left the most behind
    int mostStraysKill = -1;
};

// Starts the churn on one folder again and again, kills it at a random moment each time and
// checks the files it leaves.
ChurnResult ChurnAndKill() {
    ChurnResult result;
    testsupport::TempFolder root;
    const fs::path folder = root / "home";
    fs::create_directory(folder);
    std::mt19937 random(kSeed);
    ExpectedAlarms expected(result.problems);

    for (int round = 0; round < kKills && result.problems.empty(); ++round) {
        const fs::path log = root / ("churn" + std::to_string(round) + ".log");
        pid_t pid = StartChurn(folder, log, random(), round * kIdsPerRun + 1);
        if (pid <= 0) {
            result.problems.push_back("the churn did not start");
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % kMaxKillDelayMicros));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ++result.kills;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            result.problems.push_back("the churn ended by itself, status " +
                                      std::to_string(status));
        }

        expected.Replay(churn::ReadLog(log));
        if (HoldsDamagedCopy(folder)) {
            result.problems.push_back("a copy of a damaged alarm file appeared");
        }
        std::vector<std::string> strays = StrayFiles(folder);
        if (strays.size() > result.mostStrays.size()) {
            result.mostStrays = strays;
            result.mostStraysKill = round;
        }
        expected.Settle(LoadCopy(folder, root / "check", result.problems));
        if (!result.problems.empty()) {
            result.problems.insert(result.problems.begin(),
                                   "after kill " + std::to_string(round) + ":");
        }
    }
    result.killsInside = expected.killsInside;
    result.finished = expected.finished;
    return result;
}

class AlarmStoreCrashTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { result_ = new ChurnResult(ChurnAndKill()); }
    static void TearDownTestSuite() {
        delete result_;
        result_ = nullptr;
    }

    static ChurnResult* result_;
};

ChurnResult* AlarmStoreCrashTest::result_ = nullptr;

TEST_F(AlarmStoreCrashTest, KilledAtAnyMomentTheStoreLosesNoAlarmAndLeavesWholeFiles) {
    ChurnResult& result = *result_;
    std::ostringstream problems;
    for (const std::string& problem : result.problems) {
        problems << problem << "\n";
    }
    EXPECT_TRUE(result.problems.empty()) << problems.str();
    EXPECT_EQ(result.kills, kKills);

    // The kills have to land inside every kind of change, on both sides of its commit, or
    // the run proved little.
    for (Operation change : {Operation::Append, Operation::Fire, Operation::Remove}) {
        SCOPED_TRACE(std::string("operation ") + static_cast<char>(change));
        EXPECT_GT(result.finished[change], 0);
        EXPECT_GT(result.killsInside[change].happened, 0);
        EXPECT_GT(result.killsInside[change].notHappened, 0);
    }
    std::printf("%d kills; finished %d appends, %d fires, %d removals;", result.kills,
                result.finished[Operation::Append], result.finished[Operation::Fire],
                result.finished[Operation::Remove]);
    for (const auto& [kind, outcomes] : result.killsInside) {
        std::printf(" killed inside %c: %d happened, %d not;", static_cast<char>(kind),
                    outcomes.happened, outcomes.notHappened);
    }
    std::printf("\n");
}

// A kill may leave the temporary file the killed write was making, but the files of earlier
// kills must be gone by then: otherwise every crash leaves one more file in the folder.
TEST_F(AlarmStoreCrashTest, KillsLeaveNoMoreThanTheOneTemporaryFileBeingWritten) {
    const std::vector<std::string>& strays = result_->mostStrays;
    std::map<std::string, int> byFile;
    for (const std::string& name : strays) {
        ++byFile[name.substr(0, name.rfind('.'))];
    }
    EXPECT_LE(strays.size(), 1u) << "after kill " << result_->mostStraysKill << " of "
                                 << result_->kills << " the folder holds " << strays.size()
                                 << " files besides the store's own, by the name they start with: "
                                 << ::testing::PrintToString(byFile);
}

// The one moment random kills rarely hit: the last alarm is gone from the file, whose backup
// still holds it, and the count of zero has not reached the settings file. An operation cut
// off there must not make the next start restore the alarm from the backup. A settings file
// that cannot be written stands in for the kill.
TEST(AlarmStoreCountTest, AnAlarmRemovedBeforeTheCountWasWrittenDoesNotComeBack) {
    struct Case {
        const char* name;
        bool fireLastAlarm;  // otherwise the alarm file is already empty and a start empties it
    };
    const Case cases[] = {
        {"the last alarm fires", true},
        {"a start finds the file that a killed fire emptied", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        AlarmStore store;
        store.Paths = PathsIn(folder.Path());
        AlarmRecord alarm;
        alarm.year = 2030;
        alarm.frequency = Once;
        SetMessage(alarm, "fired once");
        ASSERT_TRUE(AppendAlarm(alarms::LockStore(store.Paths), store, alarm).written);
        ASSERT_TRUE(SelectNextAlarm(alarms::LockStore(store.Paths), store).selected);
        if (!c.fireLastAlarm) {
            // What a kill after the fire's rewrite and before its count leaves.
            fs::copy_file(store.Paths.alarms, store.Paths.backup,
                          fs::copy_options::overwrite_existing);
            testsupport::WriteFileBytes(store.Paths.alarms, "");
        }
        {
            testsupport::FileSizeLimit limit(1);
            if (c.fireLastAlarm) {
                const AlarmFileUpdate update =
                    UpdateAlarmFile(alarms::LockStore(store.Paths), store);
                EXPECT_FALSE(update.remaining);
                EXPECT_FALSE(update.FileError()) << "the alarm file itself was written";
            } else {
                const AlarmSelection selection =
                    SelectNextAlarm(alarms::LockStore(store.Paths), store);
                EXPECT_FALSE(selection.selected);
                EXPECT_FALSE(selection.damaged);
            }
        }
        AlarmStore restarted;
        restarted.Paths = store.Paths;
        LoadAlarmCount(restarted);
        const AlarmSelection selection =
            SelectNextAlarm(alarms::LockStore(restarted.Paths), restarted);
        EXPECT_FALSE(selection.selected) << "came back: " << MessageBytes(restarted.CurrentAlarm);
        EXPECT_FALSE(selection.damaged);
        EXPECT_EQ(restarted.NumAlarms, 0);
        EXPECT_FALSE(fs::exists(store.Paths.alarms));
    }
}

}  // namespace
