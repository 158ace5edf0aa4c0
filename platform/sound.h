#pragma once

#include <string>

// Playing a sound file the way the clock always has: asynchronously, optionally not over this
// program's own sound still playing, and with the desktop's alarm sound where the file is
// missing unless that is refused.
namespace platform {

enum SoundFlags : unsigned {
    kSndSync = 0x0000,
    kSndAsync = 0x0001,
    kSndNoDefault = 0x0002,
    kSndNoStop = 0x0010,
};

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Plays the file; an empty path stops what this player plays. False when nothing plays.
    bool Play(const std::string& path, unsigned flags);
    void Stop();
    bool IsPlaying() const;

private:
    struct Context;
    Context* context_;
};

}  // namespace platform
