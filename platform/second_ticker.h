#pragma once

#include <QObject>
#include <QTimer>

#include "platform/sleep_watch.h"

class QSocketNotifier;

namespace platform {

// Ticks just after each wall-clock second begins, and at once when the system clock is set.
// Between ticks it sleeps: one wake-up a second. The tick's timer runs on the monotonic clock,
// which stands still while the machine is suspended, so the first tick after a wake comes within
// a second of it; when the machine slept, that tick is a TimeChanged, as after a clock change.
class SecondTicker : public QObject {
    Q_OBJECT

public:
    explicit SecondTicker(QObject* parent = nullptr);
    ~SecondTicker() override;

    void Start();
    void Stop();

signals:
    void Tick();
    void TimeChanged();

private:
    void ArmNextSecond();
    void ArmChangeWatch();
    void OnChangeWatch();

    QTimer timer_;
    int changeFd_ = -1;
    QSocketNotifier* changeNotifier_ = nullptr;
    SleepWatch sleep_{TimeSleptNs()};
};

}  // namespace platform
