#include "notice/bus_round_trip.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace notice {

// The bus handles one connection's messages in order, so its answer to a call comes only after
// everything sent before the call.
bool RoundTripSessionBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    return bus.call(call).type() == QDBusMessage::ReplyMessage;
}

}  // namespace notice
