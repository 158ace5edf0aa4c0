#pragma once

#include <filesystem>
#include <string>

// The programs' own files are regular files. Something else standing at their name (a FIFO, a
// device, a folder) is never read, written over or removed: opening a FIFO for reading would
// wait for a writer forever, and a folder reads as nothing.
namespace platform {

// Opens file for reading without waiting on it: a file descriptor, or -1 when it cannot be
// opened or is not a regular file (errno then ENOENT when nothing is there).
int OpenRegularFileForReading(const std::filesystem::path& file);

// What stands at the name when it is neither missing nor a regular file ("a FIFO", "a folder",
// "a device", "a socket"), else "". A symbolic link is followed.
std::string NotARegularFile(const std::filesystem::path& file);

}  // namespace platform
