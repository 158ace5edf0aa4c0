#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace platform {

// Writes a file beside its target and moves it into place only when every byte is on the disk,
// so a crash, a kill or a full disk leaves either the old file or the new one, never a mix.
// Without Commit() the new file is dropped again.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the target's folder when it is missing. The new file gets the old one's mode,
    // or 0600 for a new file.
    bool Open(const std::filesystem::path& target);
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Flushes, syncs, renames over the target and syncs the folder. False leaves the target as
    // it was.
    bool Commit();
    void Abort();

private:
    bool Flush();

    static constexpr std::size_t kBufferSize = 1 << 16;

    std::filesystem::path target_;
    std::filesystem::path staging_;  // "<target>.tmp", the name the new file has before the move
    bool unnamed_ = false;           // the new file has no name yet
    int fd_ = -1;
    bool failed_ = false;
    std::size_t used_ = 0;
    char* buffer_ = nullptr;
};

// Syncs a folder so that a rename inside it survives a crash.
bool SyncFolder(const std::filesystem::path& folder);

}  // namespace platform
