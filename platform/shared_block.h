#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A block of bytes handed from one program to another: a shared-memory object
// "/tockwise-<uid>-<handle>", readable and writable by this user alone, named by a non-zero
// 16-bit handle.
namespace platform {

std::string SharedBlockName(std::uint16_t handle);

// The block as its owner holds it: created with its bytes, removed when freed or destroyed.
class SharedBlock {
public:
    SharedBlock() = default;
    ~SharedBlock();
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    // Creates a new block under a handle no other block has, holding the bytes. False when no
    // block could be made.
    bool Create(const void* bytes, std::size_t size);
    void Free();
    bool Exists() const { return handle_ != 0; }
    std::uint16_t Handle() const { return handle_; }

private:
    std::uint16_t handle_ = 0;
};

// A copy of the block with that handle, read without changing it; none when there is no such
// block, it is not this user's, or its size is not expectedSize.
std::optional<std::vector<unsigned char>> CopySharedBlock(std::uint16_t handle,
                                                          std::size_t expectedSize);

}  // namespace platform
