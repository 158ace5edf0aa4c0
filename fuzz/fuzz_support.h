#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/message_box.h"

// What every fuzz target shares: a failed invariant stops the run as a crash that libFuzzer
// keeps, a work folder on a memory file system, and whole-file reads and writes.
namespace fuzzsupport {

[[noreturn]] void Fail(const char* condition, const char* file, int line);

// The input as the bytes it is, for comparisons and for building files.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// One folder for the whole run, emptied for each input by the target that uses it.
const std::filesystem::path& WorkFolder();

void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);
// The file's bytes; a missing file reads as empty, so callers test its existence first.
std::string ReadFileBytes(const std::filesystem::path& file);
bool Exists(const std::filesystem::path& file);

// Counts message boxes instead of showing them, for its own lifetime.
class MessageBoxCounter : public platform::MessageBoxPresenter {
public:
    MessageBoxCounter() : scope_(this) {}
    int Present(const platform::MessageBoxRequest& request) override;

    int shown = 0;

private:
    platform::ScopedMessageBoxPresenter scope_;
};

}  // namespace fuzzsupport

#define FUZZ_CHECK(condition)                                    \
    do {                                                         \
        if (!(condition)) {                                      \
            ::fuzzsupport::Fail(#condition, __FILE__, __LINE__); \
        }                                                        \
    } while (false)
