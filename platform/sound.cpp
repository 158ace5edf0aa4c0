#include "platform/sound.h"

#include <canberra.h>
#include <unistd.h>

namespace platform {

namespace {
// All of this program's sounds share one id, so a new one can tell whether the last still plays.
constexpr std::uint32_t kSoundId = 1;
constexpr const char* kDefaultEvent = "alarm-clock-elapsed";
}  // namespace

struct SoundPlayer::Context {
    ca_context* canberra = nullptr;
};

SoundPlayer::SoundPlayer() : context_(new Context) {
    if (ca_context_create(&context_->canberra) == CA_SUCCESS) {
        ca_context_change_props(context_->canberra, CA_PROP_APPLICATION_NAME, "Tockwise",
                                CA_PROP_APPLICATION_ID, "org.tockwise.Clock", nullptr);
    } else {
        context_->canberra = nullptr;
    }
}

SoundPlayer::~SoundPlayer() {
    if (context_->canberra) {
        ca_context_destroy(context_->canberra);
    }
    delete context_;
}

bool SoundPlayer::IsPlaying() const {
    int playing = 0;
    return context_->canberra &&
           ca_context_playing(context_->canberra, kSoundId, &playing) == CA_SUCCESS && playing;
}

void SoundPlayer::Stop() {
    if (context_->canberra) {
        ca_context_cancel(context_->canberra, kSoundId);
    }
}

bool SoundPlayer::Play(const std::string& path, unsigned flags) {
    if (!context_->canberra) {
        return false;
    }
    if (path.empty()) {
        Stop();
        return false;
    }
    if ((flags & kSndNoStop) && IsPlaying()) {
        return false;
    }
    Stop();
    int result = CA_ERROR_NOTFOUND;
    if (::access(path.c_str(), R_OK) == 0) {
        result = ca_context_play(context_->canberra, kSoundId, CA_PROP_MEDIA_FILENAME, path.c_str(),
                                 CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
    }
    if (result != CA_SUCCESS && !(flags & kSndNoDefault)) {
        result =
            ca_context_play(context_->canberra, kSoundId, CA_PROP_EVENT_ID, kDefaultEvent, nullptr);
    }
    if (result == CA_SUCCESS && !(flags & kSndAsync)) {
        int playing = 1;
        while (ca_context_playing(context_->canberra, kSoundId, &playing) == CA_SUCCESS &&
               playing) {
            ::usleep(20000);
        }
    }
    return result == CA_SUCCESS;
}

}  // namespace platform
