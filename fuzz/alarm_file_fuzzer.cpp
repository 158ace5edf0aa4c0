// The input is an alarm file. It is read record by record, read again behind a run of records
// that ends the reader's first buffer inside it, selected from as the clock does at start, and
// rewritten as firing an alarm rewrites it; then the same bytes serve as the backup of a lost
// alarm file.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "alarms/alarm_file.h"
#include "alarms/alarm_record.h"
#include "alarms/alarm_store.h"
#include "alarms/calendar.h"
#include "fuzz/fuzz_support.h"
#include "platform/private_profile.h"

namespace {

namespace fs = std::filesystem;
using alarms::AlarmRecord;
using alarms::ReadStatus;
using fuzzsupport::Exists;
using fuzzsupport::ReadFileBytes;
using fuzzsupport::WriteFileBytes;

// The reader's buffer holds one read of this many bytes and one record more.
constexpr std::size_t kReadChunk = 1 << 16;
constexpr std::size_t kFirstBufferEnd = kReadChunk + alarms::kRecordSize;
constexpr std::size_t kLargestRecord = alarms::kRecordFixedSize + alarms::kMaxTextLength;
constexpr std::size_t kFillerRecords = 64;

struct Layout {
    std::vector<std::string_view> records;  // each record's bytes, whole
    std::size_t wholeEnd = 0;               // where the whole records end
    bool damaged = false;
};

// The file as its layout describes it: a 16-byte fixed part, then as many message bytes as the
// little-endian length in front says, at most 999, one record after another to the end.
Layout LayOut(std::string_view file) {
    Layout layout;
    std::size_t at = 0;
    while (at < file.size()) {
        if (file.size() - at < alarms::kRecordFixedSize) {
            layout.damaged = true;
            break;
        }
        const std::size_t length =
            static_cast<unsigned char>(file[at]) | (static_cast<unsigned char>(file[at + 1]) << 8);
        const std::size_t size = alarms::kRecordFixedSize + length;
        if (length > alarms::kMaxTextLength || file.size() - at < size) {
            layout.damaged = true;
            break;
        }
        layout.records.push_back(file.substr(at, size));
        at += size;
    }
    layout.wholeEnd = at;
    return layout;
}

AlarmRecord RecordOf(std::string_view bytes) {
    AlarmRecord record;
    alarms::DecodeFixedPart(reinterpret_cast<const unsigned char*>(bytes.data()), record);
    alarms::SetMessage(record, bytes.substr(alarms::kRecordFixedSize));
    return record;
}

std::string FillerRecord(std::size_t size) {
    AlarmRecord record;
    record.year = 1995;
    record.frequency = alarms::Once;
    record.textLength = static_cast<std::uint16_t>(size - alarms::kRecordFixedSize);
    const alarms::FixedPartBytes fixed = alarms::EncodeFixedPart(record);
    return std::string(fixed.begin(), fixed.end()) + std::string(record.textLength, 'x');
}

// Whole records in front of the input, so many bytes that the reader's first buffer ends at
// an offset into the input that differs from input to input.
std::string Filler(std::string_view input) {
    const std::size_t shift =
        (input.size() * 31 + (input.empty() ? 0 : static_cast<unsigned char>(input[0]))) %
        (alarms::kRecordSize + 1);
    const std::size_t total = kFirstBufferEnd - shift;
    std::string filler;
    for (std::size_t i = 0; i < kFillerRecords; ++i) {
        filler += FillerRecord(kLargestRecord);
    }
    const std::size_t rest = total - filler.size();
    filler += FillerRecord(rest / 2);
    filler += FillerRecord(rest - rest / 2);
    return filler;
}

// The reader gives the layout's records with their offsets and bytes, then the end or the
// damage where the whole records stop.
void CheckReader(const fs::path& file, const Layout& layout) {
    alarms::AlarmFileReader reader;
    FUZZ_CHECK(reader.Open(file));
    std::size_t offset = 0;
    for (std::string_view expected : layout.records) {
        FUZZ_CHECK(reader.Next() == ReadStatus::Record);
        FUZZ_CHECK(reader.RecordOffset() == offset);
        FUZZ_CHECK(reader.RawBytes() == expected);
        FUZZ_CHECK(reader.Message() == expected.substr(alarms::kRecordFixedSize));
        FUZZ_CHECK(reader.Fixed().textLength == expected.size() - alarms::kRecordFixedSize);
        offset += expected.size();
    }
    const ReadStatus last = reader.Next();
    FUZZ_CHECK(last == (layout.damaged ? ReadStatus::Damaged : ReadStatus::End));
    FUZZ_CHECK(reader.RecordOffset() == layout.wholeEnd);
}

void CheckReadAlarmRecord(const fs::path& file, const Layout& layout) {
    alarms::AlarmFileReader reader;
    FUZZ_CHECK(reader.Open(file));
    AlarmRecord record;
    for (std::string_view expected : layout.records) {
        FUZZ_CHECK(alarms::ReadAlarmRecord(reader, record) == ReadStatus::Record);
        FUZZ_CHECK(alarms::SameContent(record, RecordOf(expected)));
        FUZZ_CHECK(record.text[record.textLength] == '\0');
    }
}

struct Files {
    fs::path alarms;
    fs::path backup;
    fs::path ini;
    fs::path damaged;
};

Files FreshFiles() {
    const fs::path& folder = fuzzsupport::WorkFolder();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        fs::remove(entry.path(), error);
    }
    return {folder / "tockwise.dat", folder / "tockwise.old", folder / "tockwise.ini",
            folder / "tockwise.dat.damaged"};
}

alarms::AlarmStore StoreOn(const Files& files) {
    alarms::AlarmStore store;
    store.Paths = {files.alarms, files.backup, files.ini};
    alarms::LoadAlarmCount(store);
    return store;
}

unsigned StoredCount(const Files& files) {
    return platform::GetPrivateProfileInt("Alarms", "NumAlarms", -1, files.ini);
}

std::size_t EarliestIndex(const std::vector<AlarmRecord>& records) {
    std::size_t earliest = 0;
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (alarms::IsEarlier(records[i], records[earliest])) {
            earliest = i;
        }
    }
    return earliest;
}

std::vector<AlarmRecord> ReadWhole(const fs::path& file) {
    std::vector<AlarmRecord> records;
    alarms::AlarmFileReader reader;
    AlarmRecord record;
    FUZZ_CHECK(reader.Open(file));
    ReadStatus status;
    while ((status = alarms::ReadAlarmRecord(reader, record)) == ReadStatus::Record) {
        records.push_back(record);
    }
    FUZZ_CHECK(status == ReadStatus::End);
    return records;
}

bool WrappedPastLastYear(const AlarmRecord& before, const AlarmRecord& after) {
    return after.year < before.year;
}

// Firing the selected alarm removes it or moves it past the moment it fired; every other
// record stays as it was, in its place.
void CheckFiring(alarms::AlarmStore& store, const Files& files,
                 const std::vector<AlarmRecord>& records, std::size_t firedIndex) {
    const AlarmRecord fired = store.CurrentAlarm;
    const alarms::AlarmTime firedAt = alarms::TimeOf(fired);
    fuzzsupport::MessageBoxCounter boxes;
    const alarms::AlarmFileUpdate update =
        alarms::UpdateAlarmFile(alarms::LockStore(store.Paths), store, fired, firedAt);
    FUZZ_CHECK(update.written);
    FUZZ_CHECK(!update.damaged);
    FUZZ_CHECK(boxes.shown == 0);

    const bool removes = fired.frequency == alarms::Once || fired.frequency == 0;
    const std::size_t remaining = records.size() - (removes ? 1 : 0);
    FUZZ_CHECK(update.remaining == (remaining > 0));
    FUZZ_CHECK(store.NumAlarms == std::min<std::size_t>(remaining, 0xFFFF));
    FUZZ_CHECK(StoredCount(files) == store.NumAlarms);
    if (remaining == 0) {
        FUZZ_CHECK(!Exists(files.alarms));
        return;
    }
    const std::vector<AlarmRecord> after = ReadWhole(files.alarms);
    FUZZ_CHECK(after.size() == remaining);
    for (std::size_t i = 0, j = 0; i < records.size(); ++i) {
        if (i != firedIndex) {
            FUZZ_CHECK(alarms::SameContent(after[j++], records[i]));
            continue;
        }
        if (removes) {
            continue;
        }
        const AlarmRecord& moved = after[j++];
        FUZZ_CHECK(alarms::MessageBytes(moved) == alarms::MessageBytes(fired));
        FUZZ_CHECK(moved.frequency == fired.frequency && moved.colour == fired.colour);
        FUZZ_CHECK(moved.hour == fired.hour && moved.minute == fired.minute);
        FUZZ_CHECK(moved.dayOfYear < alarms::YearLength(moved.year));
        FUZZ_CHECK(alarms::TimeOf(moved) > firedAt || WrappedPastLastYear(fired, moved));
    }
}

// The clock's start: the earliest alarm is selected, the count mirrored, a damaged tail cut off
// after a copy of the whole file is kept.
void CheckSelection(std::string_view input, const Layout& layout) {
    const Files files = FreshFiles();
    WriteFileBytes(files.alarms, input);
    alarms::AlarmStore store = StoreOn(files);
    std::vector<AlarmRecord> records;
    for (std::string_view bytes : layout.records) {
        records.push_back(RecordOf(bytes));
    }

    fuzzsupport::MessageBoxCounter boxes;
    const bool selected = alarms::SelectNextAlarm(alarms::LockStore(store.Paths), store).selected;
    FUZZ_CHECK(selected == !records.empty());
    FUZZ_CHECK(store.NumAlarms == std::min<std::size_t>(records.size(), 0xFFFF));
    FUZZ_CHECK(StoredCount(files) == store.NumAlarms);
    FUZZ_CHECK(boxes.shown == (layout.damaged ? 1 : 0));
    if (layout.damaged) {
        FUZZ_CHECK(Exists(files.damaged) && ReadFileBytes(files.damaged) == input);
        FUZZ_CHECK(ReadFileBytes(files.backup) == input);
    } else {
        FUZZ_CHECK(!Exists(files.damaged));
    }
    if (records.empty()) {
        FUZZ_CHECK(!Exists(files.alarms));
        return;
    }
    FUZZ_CHECK(ReadFileBytes(files.alarms) == input.substr(0, layout.wholeEnd));

    const std::size_t earliest = EarliestIndex(records);
    FUZZ_CHECK(alarms::SameContent(store.CurrentAlarm, records[earliest]));
    FUZZ_CHECK(store.CurrentAlarm.text[store.CurrentAlarm.textLength] == '\0');
    CheckFiring(store, files, records, earliest);
}

// A lost alarm file comes back from the backup's whole records while the count says there were
// alarms.
void CheckRestore(std::string_view input, const Layout& layout) {
    const Files files = FreshFiles();
    WriteFileBytes(files.backup, input);
    FUZZ_CHECK(platform::WritePrivateProfileString("Alarms", "NumAlarms", "1", files.ini));
    alarms::AlarmStore store = StoreOn(files);

    fuzzsupport::MessageBoxCounter boxes;
    const bool selected = alarms::SelectNextAlarm(alarms::LockStore(store.Paths), store).selected;
    FUZZ_CHECK(selected == !layout.records.empty());
    FUZZ_CHECK(boxes.shown == 0);
    FUZZ_CHECK(store.NumAlarms == std::min<std::size_t>(layout.records.size(), 0xFFFF));
    if (layout.records.empty()) {
        FUZZ_CHECK(!Exists(files.alarms));
    } else {
        FUZZ_CHECK(ReadFileBytes(files.alarms) == input.substr(0, layout.wholeEnd));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzsupport::Bytes(data, size);
    const Layout layout = LayOut(input);

    const fs::path plain = fuzzsupport::WorkFolder() / "plain.dat";
    WriteFileBytes(plain, input);
    CheckReader(plain, layout);
    CheckReadAlarmRecord(plain, layout);

    const std::string behindBytes = Filler(input) + std::string(input);
    const Layout behindLayout = LayOut(behindBytes);
    FUZZ_CHECK(behindLayout.records.size() == kFillerRecords + 2 + layout.records.size());
    const fs::path behind = fuzzsupport::WorkFolder() / "behind.dat";
    WriteFileBytes(behind, behindBytes);
    CheckReader(behind, behindLayout);

    CheckSelection(input, layout);
    CheckRestore(input, layout);
    return 0;
}
