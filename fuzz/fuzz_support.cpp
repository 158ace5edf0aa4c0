#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fuzzsupport {

namespace fs = std::filesystem;

namespace {

// Files written millions of times go to memory, not to the disk, where one exists.
fs::path TemporaryRoot() {
    std::error_code error;
    if (fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    return fs::temp_directory_path();
}

void RemoveWorkFolder() {
    std::error_code error;
    fs::remove_all(WorkFolder(), error);
}

}  // namespace

void Fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
    std::abort();
}

const fs::path& WorkFolder() {
    // Never destroyed, so that the removal at exit still finds its name.
    static const fs::path* folder = [] {
        std::string pattern = (TemporaryRoot() / "tockwise-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        auto* made = new fs::path(pattern);
        std::atexit(RemoveWorkFolder);
        return made;
    }();
    return *folder;
}

void WriteFileBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        std::abort();
    }
}

std::string ReadFileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(file, error);
}

int MessageBoxCounter::Present(const platform::MessageBoxRequest&) {
    ++shown;
    return platform::kIdOk;
}

}  // namespace fuzzsupport
