#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class QDBusMessage;

namespace platform {

// The "AlarmMsg" broadcast between the clock and its notices: a signal AlarmMsg(code, lParam)
// on the session bus, which every subscribed program receives, the sender included.
class AlarmBus : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kPath = "/org/tockwise/AlarmMsg";
    static constexpr const char* kInterface = "org.tockwise.AlarmMsg";
    static constexpr const char* kMember = "AlarmMsg";
    // The clock's well-known name: only its owner may hand a notice an alarm or tick its minutes.
    static constexpr const char* kClockName = "org.tockwise.Clock";

    explicit AlarmBus(QObject* parent = nullptr);

    // Starts receiving; false when there is no session bus.
    bool Subscribe();
    // Starts receiving only what the owner of that well-known name sends, whoever owns it at the
    // time; false when there is no session bus.
    bool SubscribeFrom(const QString& owner);
    // Posts a broadcast; it does not wait for anyone. False when there is no session bus.
    bool Post(std::uint16_t code, std::uint32_t lParam);

signals:
    // A well-formed AlarmMsg, with the unique bus name of the program that sent it; messages of
    // another shape are dropped.
    void Received(quint16 code, quint32 lParam, const QString& sender);

private slots:
    void OnSignal(const QDBusMessage& message);
};

}  // namespace platform
