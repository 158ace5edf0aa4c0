#include "bench/bench_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace bench {

namespace {

constexpr std::size_t kWarmUpChunk = 1 << 16;
constexpr std::uint16_t kFirstYear = 2030;
constexpr std::uint16_t kYears = 10;
constexpr std::uint16_t kDaysInCommonYear = 365;
constexpr std::uint16_t kHours = 24;
constexpr std::uint16_t kMinutes = 60;
constexpr std::uint16_t kRules[] = {alarms::Once,    alarms::Daily,    alarms::Weekly,
                                    alarms::Monthly, alarms::Annually, 10};

alarms::AlarmRecord RandomRecord(std::mt19937& random) {
    alarms::AlarmRecord record;
    record.year = static_cast<std::uint16_t>(kFirstYear + random() % kYears);
    record.dayOfYear = static_cast<std::uint16_t>(random() % kDaysInCommonYear);
    record.hour = static_cast<std::uint16_t>(random() % kHours);
    record.minute = static_cast<std::uint16_t>(random() % kMinutes);
    record.frequency = kRules[random() % std::size(kRules)];
    record.colour = alarms::kDefaultAlarmColour;
    std::string message(random() % (alarms::kMaxTextLength + 1), ' ');
    for (char& c : message) {
        c = static_cast<char>('a' + random() % 26);
    }
    alarms::SetMessage(record, message);
    return record;
}

}  // namespace

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tockwise-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::uint64_t WriteAlarmFile(const std::filesystem::path& file, std::int64_t count,
                             const alarms::AlarmRecord* special, std::int64_t specialIndex) {
    std::mt19937 random(static_cast<std::uint32_t>(count));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::uint64_t size = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        alarms::AlarmRecord record = RandomRecord(random);
        if (special && i == specialIndex) {
            record = *special;
        }
        alarms::FixedPartBytes fixed = alarms::EncodeFixedPart(record);
        std::string_view message = alarms::MessageBytes(record);
        out.write(reinterpret_cast<const char*>(fixed.data()), fixed.size());
        out.write(message.data(), static_cast<std::streamsize>(message.size()));
        size += fixed.size() + message.size();
    }
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return size;
}

void WarmUp(const std::filesystem::path& file) {
    std::vector<char> buffer(kWarmUpChunk);
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    // The new file's dirty pages would otherwise be written out by the first sync a benchmark
    // makes, and charged to it.
    ::fsync(fd);
    ::close(fd);
}

namespace {

constexpr double kMicrosPerSecond = 1e6;
// Disk syncs make single runs of the rewrite noisy; the summary takes the median of these.
constexpr int kRepetitions = 5;

struct Times {
    double real = 0;
    double cpu = 0;
};

// Prints as the console reporter does and keeps each benchmark's median real and CPU time per
// iteration, in microseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    RecordingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate ||
                run.aggregate_name != "median") {
                continue;
            }
            double toMicros = kMicrosPerSecond / benchmark::GetTimeUnitMultiplier(run.time_unit);
            times[run.run_name.function_name + "/" + run.run_name.args] = {
                run.GetAdjustedRealTime() * toMicros, run.GetAdjustedCPUTime() * toMicros};
        }
    }

    std::map<std::string, Times> times;
};

}  // namespace

void RegisterPair(const RatioPair& pair, BenchmarkFunction store, BenchmarkFunction baseline) {
    for (std::int64_t count : kRecordCounts) {
        for (auto [name, function] : {std::pair{&pair.baseline, baseline}, {&pair.store, store}}) {
            benchmark::RegisterBenchmark(name->c_str(), function)
                ->Arg(count)
                ->Unit(benchmark::kMicrosecond)
                ->UseRealTime()
                ->Repetitions(kRepetitions)
                ->ReportAggregatesOnly(true);
        }
    }
}

int RunWithRatioSummary(int argc, char** argv, const std::vector<RatioPair>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nMedian time per run in microseconds; the aim is on the real-time ratio.\n");
    std::printf("%-30s %7s %11s %11s %7s %11s %11s %7s %6s\n", "store / baseline", "records",
                "store", "baseline", "ratio", "store cpu", "base cpu", "ratio", "aim");
    for (const RatioPair& pair : pairs) {
        for (std::int64_t count : kRecordCounts) {
            std::string suffix = "/" + std::to_string(count);
            auto store = reporter.times.find(pair.store + suffix);
            auto baseline = reporter.times.find(pair.baseline + suffix);
            if (store == reporter.times.end() || baseline == reporter.times.end()) {
                continue;
            }
            const Times& a = store->second;
            const Times& b = baseline->second;
            double ratio = a.real / b.real;
            std::printf("%-30s %7lld %11.1f %11.1f %7.2f %11.1f %11.1f %7.2f %6s\n",
                        (pair.store + " / " + pair.baseline).c_str(), static_cast<long long>(count),
                        a.real, b.real, ratio, a.cpu, b.cpu, a.cpu / b.cpu,
                        ratio <= pair.aim ? "met" : "MISSED");
        }
    }
    return 0;
}

}  // namespace bench
