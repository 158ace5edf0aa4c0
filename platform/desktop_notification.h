#pragma once

#include <QDBusServiceWatcher>
#include <QImage>
#include <QObject>
#include <QString>
#include <optional>

class QDBusMessage;
class QDBusPendingCallWatcher;

// One notification on the desktop's notification list (org.freedesktop.Notifications on the
// session bus), posted again in its own place and taken back. Without a notification service on
// the bus nothing is posted and nothing is said: the caller goes on as if it had been shown.
namespace platform {

class DesktopNotification : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.Notifications";

    explicit DesktopNotification(QObject* parent = nullptr);

    // Posts a critical, resident notification that never times out and asks for no sound, with
    // the actions "default" and "snooze". A notification still shown is replaced in its place.
    // The post waits for the server's capabilities, asked once of each server, so that the body
    // is escaped just where the server reads markup.
    void Post(const QString& summary, const QString& body, const QImage& icon);
    // Takes the notification back, also one whose posting is still on its way.
    void Withdraw();

signals:
    // The user clicked the notification.
    void DefaultInvoked();
    // The user chose "Snooze".
    void SnoozeInvoked();

private slots:
    void OnActionInvoked(uint id, const QString& action, const QDBusMessage& message);
    void OnClosed(uint id, uint reason, const QDBusMessage& message);

private:
    struct Content {
        QString summary;
        QString body;
        QImage icon;
    };

    bool FromService(const QDBusMessage& message) const;
    void AskCapabilities();
    void Answered(QDBusPendingCallWatcher* call);
    void OwnerChanged(const QString& newOwner);
    void Send(const Content& content);
    void Posted(QDBusPendingCallWatcher* call, const QString& server);
    void Close(uint id);

    QDBusServiceWatcher owners_;
    // The unique bus name of the server, as its owner changes or as it answers; empty while
    // there is none.
    QString owner_;
    bool ownerKnown_ = false;
    // The server whose capabilities were asked and answered.
    QString answeredBy_;
    // That server shows markup in the body, so the message's own <, > and & are escaped.
    bool bodyMarkup_ = false;
    bool asking_ = false;
    // A post that waits for the server's capabilities.
    std::optional<Content> waiting_;
    // The notification last posted, posted again to a server that takes the name over.
    std::optional<Content> shown_;
    // The server's id of the notification shown, 0 when none is.
    uint id_ = 0;
    // The notification should be shown: a Notify answered after a Withdraw is closed at once.
    bool wanted_ = false;
};

}  // namespace platform
