#include "platform/desktop_notification.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kAppName[] = "Tockwise";
constexpr char kDesktopEntry[] = "org.tockwise.Clock";
constexpr char kDefaultAction[] = "default";
constexpr char kSnoozeAction[] = "snooze";
constexpr char kDefaultLabel[] = "Open";
constexpr char kSnoozeLabel[] = "Snooze";
constexpr uchar kUrgencyCritical = 2;
constexpr int kNeverExpires = 0;
constexpr int kBitsPerSample = 8;
constexpr int kChannels = 4;

// The "image-data" hint: (iiibiiay), rows of RGBA bytes.
struct ImageData {
    QImage image;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ImageData& data) {
    const QImage& image = data.image;
    argument.beginStructure();
    argument << image.width() << image.height() << static_cast<int>(image.bytesPerLine()) << true
             << kBitsPerSample << kChannels
             << QByteArray(reinterpret_cast<const char*>(image.constBits()),
                           static_cast<qsizetype>(image.sizeInBytes()));
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ImageData&) {
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(ImageData)

namespace platform {

namespace {

QDBusMessage Call(const char* method) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(DesktopNotification::kService), QString::fromLatin1(kPath),
        QString::fromLatin1(kInterface), QString::fromLatin1(method));
    // A server that is not running is not started for us: no server means no notifications.
    call.setAutoStartService(false);
    return call;
}

bool ServiceRunning(const QDBusConnection& bus) {
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QString::fromLatin1(DesktopNotification::kService));
}

}  // namespace

DesktopNotification::DesktopNotification(QObject* parent) : QObject(parent) {
    qDBusRegisterMetaType<ImageData>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    const QString service = QString::fromLatin1(kService);
    const QString path = QString::fromLatin1(kPath);
    const QString interface = QString::fromLatin1(kInterface);
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString, QDBusMessage)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                SLOT(OnClosed(uint, uint, QDBusMessage)));
    if (!ServiceRunning(bus)) {
        return;
    }
    auto* capabilities = new QDBusPendingCallWatcher(bus.asyncCall(Call("GetCapabilities")), this);
    connect(capabilities, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QStringList> reply = *call;
                bodyMarkup_ = reply.isValid() && reply.value().contains("body-markup");
                call->deleteLater();
            });
}

void DesktopNotification::Post(const QString& summary, const QString& body, const QImage& icon) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!ServiceRunning(bus)) {
        return;
    }
    wanted_ = true;
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
    hints.insert(QStringLiteral("resident"), true);
    // The notice plays its own sound.
    hints.insert(QStringLiteral("suppress-sound"), true);
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry));
    if (!icon.isNull()) {
        hints.insert(QStringLiteral("image-data"),
                     QVariant::fromValue(ImageData{icon.convertToFormat(QImage::Format_RGBA8888)}));
    }
    const QStringList actions{
        QString::fromLatin1(kDefaultAction), QString::fromLatin1(kDefaultLabel),
        QString::fromLatin1(kSnoozeAction), QString::fromLatin1(kSnoozeLabel)};
    QDBusMessage notify = Call("Notify");
    notify << QString::fromLatin1(kAppName) << id_ << QString() << summary
           << (bodyMarkup_ ? body.toHtmlEscaped() : body) << actions << hints << kNeverExpires;
    auto* call = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &DesktopNotification::Posted);
}

void DesktopNotification::Posted(QDBusPendingCallWatcher* call) {
    const QDBusPendingReply<uint> reply = *call;
    call->deleteLater();
    if (!reply.isValid()) {
        return;
    }
    id_ = reply.value();
    if (!wanted_) {
        Close(id_);
    }
}

void DesktopNotification::Withdraw() {
    wanted_ = false;
    Close(id_);
}

void DesktopNotification::Close(uint id) {
    if (id == 0) {
        return;
    }
    id_ = 0;
    QDBusMessage close = Call("CloseNotification");
    close << id;
    QDBusConnection::sessionBus().send(close);
}

// Any program on the bus may send a signal by these names; only the service's owner is heard.
bool DesktopNotification::FromService(const QDBusMessage& message) const {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus || message.service().isEmpty()) {
        return false;
    }
    const QDBusReply<QString> owner = bus->serviceOwner(QString::fromLatin1(kService));
    return owner.isValid() && owner.value() == message.service();
}

void DesktopNotification::OnActionInvoked(uint id, const QString& action,
                                          const QDBusMessage& message) {
    if (id == 0 || id != id_ || !FromService(message)) {
        return;
    }
    if (action == QLatin1String(kDefaultAction)) {
        emit DefaultInvoked();
    } else if (action == QLatin1String(kSnoozeAction)) {
        emit SnoozeInvoked();
    }
}

// The user or the server closed it: it is no longer ours to take back.
void DesktopNotification::OnClosed(uint id, uint /*reason*/, const QDBusMessage& message) {
    if (id != 0 && id == id_ && FromService(message)) {
        id_ = 0;
    }
}

}  // namespace platform
