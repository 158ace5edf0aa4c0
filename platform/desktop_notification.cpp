#include "platform/desktop_notification.h"

#include <QDBusArgument>
#include <QDBusConnection>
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

// A call to the server with that bus name: the well-known name, which the bus starts on demand,
// or the unique name of the server whose capabilities are known, which it never starts.
QDBusMessage Call(const QString& server, const char* method) {
    QDBusMessage call = QDBusMessage::createMethodCall(server, QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface),
                                                       QString::fromLatin1(method));
    call.setAutoStartService(server == QLatin1String(DesktopNotification::kService));
    return call;
}

}  // namespace

DesktopNotification::DesktopNotification(QObject* parent)
    : QObject(parent),
      owners_(QString::fromLatin1(kService), QDBusConnection::sessionBus(),
              QDBusServiceWatcher::WatchForOwnerChange) {
    qDBusRegisterMetaType<ImageData>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    connect(&owners_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                OwnerChanged(newOwner);
            });
    const QString service = QString::fromLatin1(kService);
    const QString path = QString::fromLatin1(kPath);
    const QString interface = QString::fromLatin1(kInterface);
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(OnActionInvoked(uint, QString, QDBusMessage)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                SLOT(OnClosed(uint, uint, QDBusMessage)));
}

void DesktopNotification::Post(const QString& summary, const QString& body, const QImage& icon) {
    wanted_ = true;
    Content content{summary, body, icon};
    if (ownerKnown_ && !owner_.isEmpty() && answeredBy_ == owner_) {
        Send(content);
        return;
    }
    waiting_ = std::move(content);
    AskCapabilities();
}

// The call goes to the well-known name, so that a server the bus starts on demand is started; the
// answer says who the server is.
void DesktopNotification::AskCapabilities() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (asking_ || !bus.isConnected()) {
        return;
    }
    asking_ = true;
    auto* call = new QDBusPendingCallWatcher(
        bus.asyncCall(Call(QString::fromLatin1(kService), "GetCapabilities")), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &DesktopNotification::Answered);
}

void DesktopNotification::Answered(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    asking_ = false;
    const QDBusPendingReply<QStringList> reply = *call;
    if (!reply.isValid()) {
        // No server, or one that could not start: no notification.
        waiting_.reset();
        return;
    }
    const QString server = reply.reply().service();
    if (!ownerKnown_) {
        owner_ = server;
        ownerKnown_ = true;
    }
    if (server != owner_) {
        // The name changed hands while the answer was on its way: ask the server there now, or
        // the next one when it comes.
        if (waiting_ && !owner_.isEmpty()) {
            AskCapabilities();
        }
        return;
    }
    answeredBy_ = server;
    bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
    if (waiting_) {
        const Content content = std::move(*waiting_);
        waiting_.reset();
        Send(content);
    }
}

// The notification shown went with the server that showed it; one still wanted goes to the
// server that took the name over, once its capabilities are known.
void DesktopNotification::OwnerChanged(const QString& newOwner) {
    owner_ = newOwner;
    ownerKnown_ = true;
    id_ = 0;
    if (!wanted_ || newOwner.isEmpty()) {
        return;
    }
    if (!waiting_) {
        waiting_ = shown_;
    }
    if (waiting_) {
        AskCapabilities();
    }
}

void DesktopNotification::Send(const Content& content) {
    shown_ = content;
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(kUrgencyCritical));
    hints.insert(QStringLiteral("resident"), true);
    // The notice plays its own sound.
    hints.insert(QStringLiteral("suppress-sound"), true);
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry));
    if (!content.icon.isNull()) {
        hints.insert(
            QStringLiteral("image-data"),
            QVariant::fromValue(ImageData{content.icon.convertToFormat(QImage::Format_RGBA8888)}));
    }
    const QStringList actions{
        QString::fromLatin1(kDefaultAction), QString::fromLatin1(kDefaultLabel),
        QString::fromLatin1(kSnoozeAction), QString::fromLatin1(kSnoozeLabel)};
    // Sent to the server whose capabilities were asked, so the body is escaped as it reads it.
    const QString server = owner_;
    QDBusMessage notify = Call(server, "Notify");
    notify << QString::fromLatin1(kAppName) << id_ << QString() << content.summary
           << (bodyMarkup_ ? content.body.toHtmlEscaped() : content.body) << actions << hints
           << kNeverExpires;
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(notify), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, server](QDBusPendingCallWatcher* answered) { Posted(answered, server); });
}

void DesktopNotification::Posted(QDBusPendingCallWatcher* call, const QString& server) {
    const QDBusPendingReply<uint> reply = *call;
    call->deleteLater();
    if (!reply.isValid() || server != owner_) {
        return;
    }
    id_ = reply.value();
    if (!wanted_) {
        Close(id_);
    }
}

void DesktopNotification::Withdraw() {
    wanted_ = false;
    waiting_.reset();
    shown_.reset();
    Close(id_);
}

void DesktopNotification::Close(uint id) {
    if (id == 0 || owner_.isEmpty()) {
        return;
    }
    id_ = 0;
    QDBusMessage close = Call(owner_, "CloseNotification");
    close << id;
    QDBusConnection::sessionBus().send(close);
}

// Any program on the bus may send a signal by these names; only the server's is heard.
bool DesktopNotification::FromService(const QDBusMessage& message) const {
    return !owner_.isEmpty() && message.service() == owner_;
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
