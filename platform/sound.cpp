#include "platform/sound.h"

#include <canberra.h>
#include <dlfcn.h>
#include <unistd.h>

namespace platform {

namespace {

// All of this program's sounds share one id, so a new one can tell whether the last still plays.
constexpr std::uint32_t kSoundId = 1;
constexpr const char* kDefaultEvent = "alarm-clock-elapsed";
constexpr const char* kCanberraLibrary = "libcanberra.so.0";

// The desktop's sound library and the calls this player makes of it. It is opened at the first
// sound rather than linked: a clock plays its first sound at the hour at the earliest, and until
// then it should not carry the library, its codecs and its sound server client.
struct Canberra {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_play) play = nullptr;
    decltype(&ca_context_cancel) cancel = nullptr;
    decltype(&ca_context_playing) playing = nullptr;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// The library once per process, or null where it cannot be opened: then nothing plays.
const Canberra* OpenCanberra() {
    static const Canberra* const opened = []() -> const Canberra* {
        void* library = ::dlopen(kCanberraLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            return nullptr;
        }
        static Canberra calls;
        if (!Find(library, "ca_context_create", calls.create) ||
            !Find(library, "ca_context_destroy", calls.destroy) ||
            !Find(library, "ca_context_change_props", calls.changeProps) ||
            !Find(library, "ca_context_play", calls.play) ||
            !Find(library, "ca_context_cancel", calls.cancel) ||
            !Find(library, "ca_context_playing", calls.playing)) {
            return nullptr;
        }
        return &calls;
    }();
    return opened;
}

}  // namespace

// The context is made at the first sound; until then nothing plays and there is nothing to stop.
struct SoundPlayer::Context {
    const Canberra* calls = nullptr;
    ca_context* canberra = nullptr;

    bool Open() {
        if (canberra) {
            return true;
        }
        calls = OpenCanberra();
        if (!calls || calls->create(&canberra) != CA_SUCCESS) {
            canberra = nullptr;
            return false;
        }
        calls->changeProps(canberra, CA_PROP_APPLICATION_NAME, "Tockwise", CA_PROP_APPLICATION_ID,
                           "org.tockwise.Clock", nullptr);
        return true;
    }
};

SoundPlayer::SoundPlayer() : context_(new Context) {}

SoundPlayer::~SoundPlayer() {
    if (context_->canberra) {
        context_->calls->destroy(context_->canberra);
    }
    delete context_;
}

bool SoundPlayer::IsPlaying() const {
    int playing = 0;
    return context_->canberra &&
           context_->calls->playing(context_->canberra, kSoundId, &playing) == CA_SUCCESS &&
           playing;
}

void SoundPlayer::Stop() {
    if (context_->canberra) {
        context_->calls->cancel(context_->canberra, kSoundId);
    }
}

bool SoundPlayer::Play(const std::string& path, unsigned flags) {
    if (path.empty()) {
        Stop();
        return false;
    }
    if (!context_->Open()) {
        return false;
    }
    if ((flags & kSndNoStop) && IsPlaying()) {
        return false;
    }
    Stop();
    const Canberra& calls = *context_->calls;
    int result = CA_ERROR_NOTFOUND;
    if (::access(path.c_str(), R_OK) == 0) {
        result = calls.play(context_->canberra, kSoundId, CA_PROP_MEDIA_FILENAME, path.c_str(),
                            CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
    }
    if (result != CA_SUCCESS && !(flags & kSndNoDefault)) {
        result = calls.play(context_->canberra, kSoundId, CA_PROP_EVENT_ID, kDefaultEvent, nullptr);
    }
    if (result == CA_SUCCESS && !(flags & kSndAsync)) {
        int playing = 1;
        while (calls.playing(context_->canberra, kSoundId, &playing) == CA_SUCCESS && playing) {
            ::usleep(20000);
        }
    }
    return result == CA_SUCCESS;
}

}  // namespace platform
