#include "platform/single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace platform {

InstanceClaim ClaimInstanceName(const QString& name) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        return InstanceClaim::NoBus;
    }
    auto reply = bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        return InstanceClaim::Claimed;
    }
    return InstanceClaim::AlreadyRunning;
}

}  // namespace platform
