#pragma once

#include <QObject>

class QSocketNotifier;

namespace notice {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered by the event loop, so that a
// notice that is told to end closes as if the user had closed it. One instance per program.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

signals:
    void Received();

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace notice
