// Compares UpdateAlarmFile, which rewrites the whole alarm file to move one Daily record on by a
// day (new file, fsync, hard-link backup, rename), with a plain copy of the same file to a new
// file followed by the same fsync, rename and folder sync. Both run on the same warm file; the
// summary prints the rewrite's time over the copy's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
#include "bench/bench_support.h"
#include "platform/atomic_file.h"

namespace {

constexpr std::size_t kCopyBuffer = 1 << 16;

bool WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool CopyAndReplace(const std::filesystem::path& from, const std::filesystem::path& temporary,
                    const std::filesystem::path& to, char* buffer) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = in >= 0 && out >= 0;
    ssize_t got;
    while (ok && (got = ::read(in, buffer, kCopyBuffer)) > 0) {
        ok = WriteAll(out, buffer, static_cast<std::size_t>(got));
    }
    ok = ok && ::fsync(out) == 0;
    ::close(in);
    ::close(out);
    return ok && ::rename(temporary.c_str(), to.c_str()) == 0 &&
           platform::SyncFolder(to.parent_path());
}

void PlainCopy(benchmark::State& state) {
    bench::TempFolder folder;
    const auto file = folder / "tockwise.dat";
    const std::uint64_t size = bench::WriteAlarmFile(file, state.range(0));
    bench::WarmUp(file);
    auto buffer = std::make_unique<char[]>(kCopyBuffer);
    for (auto _ : state) {
        if (!CopyAndReplace(file, folder / "copy.dat.tmp", folder / "copy.dat", buffer.get())) {
            state.SkipWithError("the plain copy failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

ino_t InodeOf(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

void UpdateAlarmFile(benchmark::State& state) {
    bench::TempFolder folder;
    bench::SilentPresenter presenter;
    alarms::AlarmStore store;
    store.Paths = {folder / "tockwise.dat", folder / "tockwise.old", folder / "tockwise.ini"};
    // The fired alarm is the earliest record, a Daily one halfway down the file: every
    // iteration reads and writes the whole file and the file keeps its size.
    alarms::AlarmRecord fired;
    fired.year = 2000;
    fired.frequency = alarms::Daily;
    fired.colour = alarms::kDefaultAlarmColour;
    alarms::SetMessage(fired, std::string(500, 'd'));
    const std::uint64_t size =
        bench::WriteAlarmFile(store.Paths.alarms, state.range(0), &fired, state.range(0) / 2);
    bench::WarmUp(store.Paths.alarms);
    store.NumAlarms = static_cast<std::uint16_t>(state.range(0));
    store.CurrentAlarm = fired;
    for (auto _ : state) {
        const ino_t before = InodeOf(store.Paths.alarms);
        if (!alarms::UpdateAlarmFile(alarms::LockStore(store.Paths), store).remaining) {
            state.SkipWithError("UpdateAlarmFile left no alarm");
            break;
        }
        state.PauseTiming();
        if (InodeOf(store.Paths.alarms) == before) {
            state.SkipWithError("UpdateAlarmFile did not rewrite the file");
            break;
        }
        alarms::AdvanceAlarm(store.CurrentAlarm, alarms::Daily);
        state.ResumeTiming();
    }
    if (presenter.shown > 0 || std::filesystem::file_size(store.Paths.alarms) != size) {
        state.SkipWithError("the store reported a file error or changed the file's size");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

}  // namespace

int main(int argc, char** argv) {
    const bench::RatioPair pair{"UpdateAlarmFile", "PlainCopy", 2.0};
    bench::RegisterPair(pair, UpdateAlarmFile, PlainCopy);
    return bench::RunWithRatioSummary(argc, argv, {pair});
}
