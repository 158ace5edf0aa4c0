#pragma once

#include <QImage>
#include <QObject>
#include <QString>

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
    bool FromService(const QDBusMessage& message) const;
    void Posted(QDBusPendingCallWatcher* call);
    void Close(uint id);

    // The server's id of the notification shown, 0 when none is.
    uint id_ = 0;
    // The notification should be shown: a Notify answered after a Withdraw is closed at once.
    bool wanted_ = false;
    // The server shows markup in the body, so the message's own < and & are escaped.
    bool bodyMarkup_ = false;
};

}  // namespace platform
