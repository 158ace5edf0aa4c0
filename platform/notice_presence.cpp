#include "platform/notice_presence.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringList>

namespace platform {

namespace {

// A notice's name is this with "p" and its process id after it (a name element may not start
// with a digit).
const QString kNoticeNamePrefix = QStringLiteral("org.tockwise.Notice.p");

const QString kPlaceNamePrefix = QStringLiteral("org.tockwise.NoticePlace");

QString NoticeName(std::int64_t process) {
    return kNoticeNamePrefix + QString::number(process);
}

QDBusConnectionInterface* BusInterface() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() ? bus.interface() : nullptr;
}

// Registers the name for this connection; false when another holds it or there is no bus.
bool RegisterName(QDBusConnectionInterface& bus, const QString& name) {
    auto reply = bus.registerService(name, QDBusConnectionInterface::DontQueueService,
                                     QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

}  // namespace

bool AnnounceNotice() {
    QDBusConnectionInterface* bus = BusInterface();
    return !bus || RegisterName(*bus, NoticeName(::getpid()));
}

void WithdrawNotice() {
    if (QDBusConnectionInterface* bus = BusInterface()) {
        bus->unregisterService(NoticeName(::getpid()));
    }
}

// A name that another program holds is not the notice's: that notice could not take it, has
// quit without its alarm, and the clock must show the alarm itself.
bool ClaimNoticeName(std::int64_t process) {
    QDBusConnectionInterface* bus = BusInterface();
    const QString name = NoticeName(process);
    return !bus || RegisterName(*bus, name) || BusNameProcess(name) != process;
}

void ReleaseNoticeName(std::int64_t process) {
    if (QDBusConnectionInterface* bus = BusInterface()) {
        bus->unregisterService(NoticeName(process));
    }
}

int TakeNoticePlace(int places) {
    QDBusConnectionInterface* bus = BusInterface();
    if (!bus) {
        return 0;
    }
    for (int place = 1; place <= places; ++place) {
        if (RegisterName(*bus, kPlaceNamePrefix + QString::number(place))) {
            return place;
        }
    }
    return 0;
}

std::vector<RunningNotice> RunningNotices() {
    std::vector<RunningNotice> notices;
    QDBusConnectionInterface* bus = BusInterface();
    if (!bus) {
        return notices;
    }
    const QStringList names = bus->registeredServiceNames().value();
    for (const QString& name : names) {
        if (!name.startsWith(kNoticeNamePrefix)) {
            continue;
        }
        bool isNumber = false;
        const std::int64_t process = name.mid(kNoticeNamePrefix.size()).toLongLong(&isNumber);
        // A name that another program took in a notice's stead reports nothing, and is not
        // counted.
        if (!isNumber || process <= 0 || BusNameProcess(name) != process) {
            continue;
        }
        const QString owner = bus->serviceOwner(name).value();
        if (!owner.isEmpty()) {
            notices.push_back({process, owner.toStdString()});
        }
    }
    return notices;
}

std::int64_t BusNameProcess(const QString& busName) {
    QDBusConnectionInterface* bus = BusInterface();
    if (!bus || busName.isEmpty()) {
        return 0;
    }
    auto reply = bus->servicePid(busName);
    return reply.isValid() ? static_cast<std::int64_t>(reply.value()) : 0;
}

}  // namespace platform
