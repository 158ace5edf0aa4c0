#include "platform/alarm_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace platform {

AlarmBus::AlarmBus(QObject* parent) : QObject(parent) {}

bool AlarmBus::Subscribe() {
    return SubscribeFrom(QString());
}

// QtDBus follows the owner of a well-known name itself (one look-up at the start, then the bus's
// owner-change signals, which reach it before anything the new owner sends), and passes on only
// what the owner sends; the bus applies the same rule before a message leaves it.
bool AlarmBus::SubscribeFrom(const QString& owner) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    // QtDBus takes the receiving slot only by name.
    return bus.connect(owner, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                       QString::fromLatin1(kMember), this, SLOT(OnSignal(QDBusMessage)));
}

bool AlarmBus::Post(std::uint16_t code, std::uint32_t lParam) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage message = QDBusMessage::createSignal(
        QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QString::fromLatin1(kMember));
    message << QVariant::fromValue(quint16(code)) << QVariant::fromValue(quint32(lParam));
    return bus.send(message);
}

void AlarmBus::OnSignal(const QDBusMessage& message) {
    if (message.signature() != QLatin1String("qu")) {
        return;
    }
    const QList<QVariant> arguments = message.arguments();
    emit Received(arguments.at(0).value<quint16>(), arguments.at(1).value<quint32>(),
                  message.service());
}

}  // namespace platform
