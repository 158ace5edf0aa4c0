#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "alarms/alarm_record.h"
#include "platform/message_box.h"

// What the alarm store benchmarks share: alarm files of a chosen size, a folder for them, a
// presenter that counts file errors instead of showing them, and a summary of each store
// operation's time against its plain-file baseline.
namespace bench {

// The record counts every benchmark runs: a few, many, and the most a file can hold.
inline const std::vector<std::int64_t> kRecordCounts = {100, 10000, 65535};

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes count records with pseudo-random dates, rules and messages of 0 to 999 bytes; the same
// count always gives the same bytes. The record at specialIndex, when given, is replaced by
// special. Returns the file's size.
std::uint64_t WriteAlarmFile(const std::filesystem::path& file, std::int64_t count,
                             const alarms::AlarmRecord* special = nullptr,
                             std::int64_t specialIndex = -1);

// Puts the file on the disk and reads it whole once, so that every benchmark starts with it in
// the page cache and nothing of it left to write.
void WarmUp(const std::filesystem::path& file);

// Counts message boxes so that a benchmark can stop when the store reports a file error.
class SilentPresenter : public platform::MessageBoxPresenter {
public:
    SilentPresenter() : scope_(this) {}
    int Present(const platform::MessageBoxRequest&) override {
        ++shown;
        return platform::kIdOk;
    }
    int shown = 0;

private:
    platform::ScopedMessageBoxPresenter scope_;
};

// A store benchmark and the plain-file baseline it is measured against.
struct RatioPair {
    std::string store;
    std::string baseline;
    double aim;  // the ratio of real times the store should stay within
};

using BenchmarkFunction = void (*)(benchmark::State&);

// Registers both for every record count, each store run right after its baseline of the same
// size, repeated so that the summary can take medians.
void RegisterPair(const RatioPair& pair, BenchmarkFunction store, BenchmarkFunction baseline);

// Runs the registered benchmarks, then prints per record count the median time of each store
// benchmark divided by that of its baseline.
int RunWithRatioSummary(int argc, char** argv, const std::vector<RatioPair>& pairs);

}  // namespace bench
