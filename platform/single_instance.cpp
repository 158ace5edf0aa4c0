#include "platform/single_instance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <system_error>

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

std::future<InstanceClaim> ClaimInstanceNameAside(const QString& name) {
    auto claim = [name] { return ClaimInstanceName(name); };
    try {
        return std::async(std::launch::async, claim);
    } catch (const std::system_error&) {
        // No thread to spare: the claim is made when its answer is asked for.
        return std::async(std::launch::deferred, claim);
    }
}

}  // namespace platform
