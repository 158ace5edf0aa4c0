/*
 * Keeps a single-shot timer armed for just after the next wall-clock second, rearming it at each
 * timeout. It watches for clock changes with a cancel-on-set timerfd whose notifier is enabled
 * only between Start and Stop. A timeout emits TimeChanged instead of Tick when the sleep watch
 * sees time slept since its last check.
 */
#include "platform/second_ticker.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>

namespace platform {

namespace {
// Waking a little after the second begins keeps a late timer from sampling the old second.
constexpr long kAfterSecondNs = 3'000'000;
constexpr long kNsPerMs = 1'000'000;
constexpr long kNsPerSecond = 1'000'000'000;
}  // namespace

SecondTicker::SecondTicker(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Rearming before emitting means a slot that runs past the next second delays that tick
        // instead of losing it.
        ArmNextSecond();
        if (sleep_.SleptSince(TimeSleptNs())) {
            emit TimeChanged();
        } else {
            emit Tick();
        }
    });
    ArmChangeWatch();
}

SecondTicker::~SecondTicker() {
    if (changeFd_ >= 0) {
        ::close(changeFd_);
    }
}

void SecondTicker::Start() {
    ArmNextSecond();
    if (changeNotifier_) {
        changeNotifier_->setEnabled(true);
    }
}

void SecondTicker::Stop() {
    timer_.stop();
    if (changeNotifier_) {
        changeNotifier_->setEnabled(false);
    }
}

void SecondTicker::ArmNextSecond() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Example: tv_nsec 400,000,000 gives a wait of 603,000,000 ns, so 603 ms; rounding up keeps
    // the timer from firing before the second begins.
    long waitNs = kNsPerSecond - now.tv_nsec + kAfterSecondNs;
    timer_.start(static_cast<int>((waitNs + kNsPerMs - 1) / kNsPerMs));
}

// A real-time timer set far in the future with TFD_TIMER_CANCEL_ON_SET never expires; it
// wakes only when someone sets the system clock.
void SecondTicker::ArmChangeWatch() {
    if (changeFd_ < 0) {
        changeFd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (changeFd_ < 0) {
            return;
        }
        changeNotifier_ = new QSocketNotifier(changeFd_, QSocketNotifier::Read, this);
        changeNotifier_->setEnabled(false);
        connect(changeNotifier_, &QSocketNotifier::activated, this, &SecondTicker::OnChangeWatch);
    }
    itimerspec far{};
    far.it_value.tv_sec = std::numeric_limits<std::int32_t>::max();
    ::timerfd_settime(changeFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr);
}

void SecondTicker::OnChangeWatch() {
    std::uint64_t expirations = 0;
    ssize_t got = ::read(changeFd_, &expirations, sizeof expirations);
    // Only ECANCELED means the clock was set; the timer is armed again in every case so that
    // watching goes on.
    bool changed = got < 0 && errno == ECANCELED;
    ArmChangeWatch();
    if (changed) {
        ArmNextSecond();
        emit TimeChanged();
    }
}

}  // namespace platform
