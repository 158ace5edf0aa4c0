#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace platform {

// Ticks just after each wall-clock second begins, and at once when the system clock is set.
// Between ticks it sleeps: one wake-up a second.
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
};

}  // namespace platform
