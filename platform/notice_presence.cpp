#include "platform/notice_presence.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace platform {

namespace {

// A notice's name is this with "p" and its process id after it (a name element may not start
// with a digit).
const QString kNoticeNamePrefix = QStringLiteral("org.tockwise.Notice.");

QString NoticeName() {
    return kNoticeNamePrefix + QStringLiteral("p%1").arg(::getpid());
}

}  // namespace

bool AnnounceNotice() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    auto reply =
        bus.interface()->registerService(NoticeName(), QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

void WithdrawNotice() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface()) {
        bus.interface()->unregisterService(NoticeName());
    }
}

int RunningNoticeCount() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        return 0;
    }
    const QStringList names = bus.interface()->registeredServiceNames().value();
    return static_cast<int>(std::count_if(names.begin(), names.end(), [](const QString& name) {
        return name.startsWith(kNoticeNamePrefix);
    }));
}

}  // namespace platform
