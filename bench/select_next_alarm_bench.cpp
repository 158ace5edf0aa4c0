// Compares SelectNextAlarm, which scans the whole alarm file for its earliest record, with one
// plain sequential read of the same file through a 64 KiB buffer that looks at every byte. Both
// run on the same warm file; the summary prints the scan's time over the read's.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "alarms/alarm_store.h"
#include "bench/bench_support.h"

namespace {

constexpr std::size_t kPlainReadBuffer = 1 << 16;

// Looks at every byte as cheaply as the machine allows: eight at a time.
std::uint64_t TouchBytes(const unsigned char* bytes, std::size_t size) {
    std::uint64_t mix = 0;
    std::size_t i = 0;
    for (; i + sizeof mix <= size; i += sizeof mix) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        mix ^= word;
    }
    for (; i < size; ++i) {
        mix ^= bytes[i];
    }
    return mix;
}

void PlainRead(benchmark::State& state) {
    bench::TempFolder folder;
    const auto file = folder / "tockwise.dat";
    const std::uint64_t size = bench::WriteAlarmFile(file, state.range(0));
    bench::WarmUp(file);
    auto buffer = std::make_unique<unsigned char[]>(kPlainReadBuffer);
    for (auto _ : state) {
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        std::uint64_t mix = 0;
        std::uint64_t total = 0;
        ssize_t got;
        while ((got = ::read(fd, buffer.get(), kPlainReadBuffer)) > 0) {
            mix ^= TouchBytes(buffer.get(), static_cast<std::size_t>(got));
            total += static_cast<std::uint64_t>(got);
        }
        ::close(fd);
        benchmark::DoNotOptimize(mix);
        if (total != size) {
            state.SkipWithError("the plain read did not read the whole file");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void SelectNextAlarm(benchmark::State& state) {
    bench::TempFolder folder;
    bench::SilentPresenter presenter;
    alarms::AlarmStore store;
    store.Paths = {folder / "tockwise.dat", folder / "tockwise.old", folder / "tockwise.ini"};
    const std::uint64_t size = bench::WriteAlarmFile(store.Paths.alarms, state.range(0));
    bench::WarmUp(store.Paths.alarms);
    // The count already matches the file, so no iteration writes the settings file.
    store.NumAlarms = static_cast<std::uint16_t>(state.range(0));
    for (auto _ : state) {
        if (!alarms::SelectNextAlarm(alarms::LockStore(store.Paths), store).selected) {
            state.SkipWithError("SelectNextAlarm found no alarm");
            break;
        }
    }
    if (presenter.shown > 0 || store.NumAlarms != state.range(0)) {
        state.SkipWithError("the store reported a file error or miscounted the file");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

}  // namespace

int main(int argc, char** argv) {
    const bench::RatioPair pair{"SelectNextAlarm", "PlainRead", 1.5};
    bench::RegisterPair(pair, SelectNextAlarm, PlainRead);
    return bench::RunWithRatioSummary(argc, argv, {pair});
}
