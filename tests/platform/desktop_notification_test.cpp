/*
 * Checks DesktopNotification against a StandInServer that takes the notification service name on a
 * connection of its own. The server holds its GetCapabilities replies until the test calls Answer;
 * this shows that the body is sent only after the capabilities are known, and that it is escaped
 * only for a server that reads markup. Further tests show that capabilities are asked for once per
 * server, that a server taking over the name is asked again and sent the notification that is
 * still wanted, and that only signals from the name's current owner are acted on.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QImage>
#include <QList>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include "platform/desktop_notification.h"

namespace {

// Thirty seconds, allowed for each wait on bus traffic.
constexpr int kPatience = 30'000;
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";

// A body holding bold, link and image tags, so it shows whether it was escaped.
const QString kMarkup =
    QStringLiteral("<b>Bob</b> <a href=\"https://example.org/\">office</a> <img src=\"face.png\">");
// kMarkup with every <, >, and quote escaped; a server that reads markup should receive this.
const QString kEscaped = QStringLiteral(
    "&lt;b&gt;Bob&lt;/b&gt; &lt;a href=&quot;https://example.org/&quot;&gt;office&lt;/a&gt; "
    "&lt;img src=&quot;face.png&quot;&gt;");

// A notification server on a bus connection of its own. It holds its answers to GetCapabilities
// until the test lets them go, as a server that is busy starting does, and keeps what it is sent.
class StandInServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    StandInServer(const QString& name, bool markup)
        : name_(name),
          markup_(markup),
          bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {}
    // Leave makes a second call harmless, so the destructor may run after a test has already left.
    ~StandInServer() override { Leave(); }

    bool Start() {
        return bus_.registerObject(QString::fromLatin1(kPath), this,
                                   QDBusConnection::ExportAllSlots) &&
               bus_.registerService(QString::fromLatin1(kService));
    }
    void Leave() {
        if (bus_.isConnected()) {
            QDBusConnection::disconnectFromBus(name_);
            // Swapping in an unconnected connection means a later Leave finds nothing to
            // disconnect.
            bus_ = QDBusConnection(QString());
        }
    }
    void Answer() {
        // body-markup is claimed only by a server built with markup set, which decides whether the
        // client escapes the body.
        QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
        if (markup_) {
            capabilities << QStringLiteral("body-markup");
        }
        // Every held call is answered in turn, then the list is emptied so no call is answered
        // twice.
        for (const QDBusMessage& call : held_) {
            bus_.send(call.createReply(capabilities));
        }
        held_.clear();
    }
    void Emit(const char* member, const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QString::fromLatin1(kPath), QString::fromLatin1(kService), QString::fromLatin1(member));
        signal.setArguments(arguments);
        bus_.send(signal);
        // A round trip to the bus: the signal has reached it before anything sent after this.
        bus_.interface()->isServiceRegistered(QString::fromLatin1(kService));
    }

    int capabilityCalls = 0;
    QStringList bodies;
    QList<uint> closed;

public slots:
    QStringList GetCapabilities() {
        ++capabilityCalls;
        // The reply is put off, so the empty list returned below is never sent; Answer sends the
        // real one later.
        setDelayedReply(true);
        held_ << message();
        return {};
    }
    uint Notify(const QString&, uint replacesId, const QString&, const QString&,
                const QString& body, const QStringList&, const QVariantMap&, int) {
        bodies << body;
        // A new notification gets id 41, and a replacement keeps the id it replaces, so every post
        // from one client ends up with the same id.
        return replacesId != 0 ? replacesId : kFirstId;
    }
    void CloseNotification(uint id) { closed << id; }

private:
    // The id the tests expect in ActionInvoked signals and CloseNotification calls.
    static constexpr uint kFirstId = 41;
    QString name_;
    bool markup_;
    QDBusConnection bus_;
    QList<QDBusMessage> held_;
};

bool NameOwned() {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QString::fromLatin1(kService));
}

TEST(DesktopNotification, TheBodyWaitsForTheCapabilitiesOfASlowServer) {
    for (const bool markup : {true, false}) {
        SCOPED_TRACE(markup ? "a server that reads markup" : "a server of plain text");
        StandInServer server(QStringLiteral("slow"), markup);
        ASSERT_TRUE(server.Start());
        platform::DesktopNotification notification;

        notification.Post(QStringLiteral("07:05 am"), kMarkup, QImage());
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.capabilityCalls > 0; }, kPatience));
        server.Answer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.bodies.isEmpty(); }, kPatience));
        // A markup server receives the escaped body, and a plain-text server receives the text
        // unchanged.
        EXPECT_EQ(server.bodies.first().toStdString(), (markup ? kEscaped : kMarkup).toStdString());

        // A reminder's post goes straight on: the server is asked once.
        notification.Post(QStringLiteral("07:05 am"), kMarkup, QImage());
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.bodies.size() == 2; }, kPatience));
        EXPECT_EQ(server.bodies.last().toStdString(), server.bodies.first().toStdString());
        // The second post is not held back: capabilities are asked for once, and the second body
        // matches the first.
        EXPECT_EQ(server.capabilityCalls, 1);

        notification.Withdraw();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !server.closed.isEmpty(); }, kPatience));
        server.Leave();
        // The name must be released before the next round's server can register it.
        ASSERT_TRUE(QTest::qWaitFor([] { return !NameOwned(); }, kPatience));
    }
}

TEST(DesktopNotification, AServerThatTakesTheNameOverIsAskedAgainAndAloneHeard) {
    platform::DesktopNotification notification;
    QSignalSpy opened(&notification, &platform::DesktopNotification::DefaultInvoked);
    QSignalSpy snoozed(&notification, &platform::DesktopNotification::SnoozeInvoked);
    {
        StandInServer first(QStringLiteral("first"), true);
        ASSERT_TRUE(first.Start());
        notification.Post(QStringLiteral("07:05 am"), kMarkup, QImage());
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.capabilityCalls > 0; }, kPatience));
        first.Answer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !first.bodies.isEmpty(); }, kPatience));
        EXPECT_EQ(first.bodies.first().toStdString(), kEscaped.toStdString());
    }
    // When first goes out of scope its connection closes, and the name is free again.
    ASSERT_TRUE(QTest::qWaitFor([] { return !NameOwned(); }, kPatience));

    // The notification is still wanted: the server that comes next is asked and shows it, as
    // plain text.
    StandInServer next(QStringLiteral("next"), false);
    ASSERT_TRUE(next.Start());
    // No new Post is made: the notification itself asks the newcomer for its capabilities.
    ASSERT_TRUE(QTest::qWaitFor([&] { return next.capabilityCalls > 0; }, kPatience));
    next.Answer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next.bodies.isEmpty(); }, kPatience));
    // The new server reads only plain text, so the body is sent unescaped.
    EXPECT_EQ(next.bodies.first().toStdString(), kMarkup.toStdString());

    // Signals in the server's name from another connection are not heard; the server's are.
    StandInServer stranger(QStringLiteral("stranger"), false);
    // The stranger's signals carry the right path, interface and id, but they come from a
    // connection that does not own the name.
    stranger.Emit("ActionInvoked", {41u, QStringLiteral("default")});
    stranger.Emit("ActionInvoked", {41u, QStringLiteral("snooze")});
    next.Emit("ActionInvoked", {41u, QStringLiteral("snooze")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return snoozed.count() > 0; }, kPatience));
    // Only next's snooze is counted, and the stranger's default action never opens the notice.
    EXPECT_EQ(snoozed.count(), 1);
    EXPECT_EQ(opened.count(), 0);

    notification.Withdraw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !next.closed.isEmpty(); }, kPatience));
    // Withdraw closes id 41, the id next returned from Notify.
    EXPECT_EQ(next.closed, QList<uint>{41u});
}

}  // namespace

#include "desktop_notification_test.moc"
