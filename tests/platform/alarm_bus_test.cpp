/*
 * Checks AlarmBus on the session bus. Posted code and parameter pairs must reach every subscriber,
 * including the sender itself; signals with the right path, interface and member but the wrong
 * argument types must be dropped; and a subscriber that is tied to one well-known name must hear
 * only the current owner of that name. OtherProgram opens separate named connections, so senders
 * in these tests have their own bus identities, and RoundTrip puts an order on messages coming
 * from different connections.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <vector>

#include "platform/alarm_bus.h"

namespace {

using platform::AlarmBus;

// Builds an empty signal addressed the way AlarmBus posts, so tests can attach arguments of any
// type they choose.
QDBusMessage RawSignal() {
    return QDBusMessage::createSignal(QString::fromLatin1(AlarmBus::kPath),
                                      QString::fromLatin1(AlarmBus::kInterface),
                                      QString::fromLatin1(AlarmBus::kMember));
}

TEST(AlarmBus, APostedMessageReachesEverySubscriberWithItsCodeAndParameter) {
    AlarmBus sender;
    AlarmBus listener;
    ASSERT_TRUE(sender.Subscribe());
    ASSERT_TRUE(listener.Subscribe());
    QSignalSpy heardBySender(&sender, &AlarmBus::Received);
    QSignalSpy heardByListener(&listener, &AlarmBus::Received);

    // Posting does not leave out the sender: both buses are subscribed, so both must receive it.
    ASSERT_TRUE(sender.Post(3, 0x0000BEEF));

    ASSERT_TRUE(heardByListener.wait(5000));
    // The sender's own copy may arrive after the listener's, so the test waits for it separately.
    if (heardBySender.isEmpty()) {
        heardBySender.wait(5000);
    }
    for (QSignalSpy* spy : {&heardBySender, &heardByListener}) {
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(spy->at(0).at(0).value<quint16>(), 3);
        EXPECT_EQ(spy->at(0).at(1).value<quint32>(), 0x0000BEEFu);
    }
}

TEST(AlarmBus, SignalsOfAnotherShapeAreDropped) {
    AlarmBus listener;
    ASSERT_TRUE(listener.Subscribe());
    QSignalSpy heard(&listener, &AlarmBus::Received);
    QDBusConnection bus = QDBusConnection::sessionBus();

    QDBusMessage signedCode = RawSignal();
    // A plain 3 is sent as a signed int, not the quint16 that AlarmBus expects.
    signedCode << 3 << quint32(1);
    QDBusMessage noArguments = RawSignal();
    QDBusMessage text = RawSignal();
    text << QStringLiteral("AM_NEW_ALARM");
    for (const QDBusMessage& bad : {signedCode, noArguments, text}) {
        ASSERT_TRUE(bus.send(bad));
    }
    // The well-formed signal is sent last; one connection's messages arrive in order, so a single
    // receipt after it shows that the three earlier ones were dropped.
    QDBusMessage good = RawSignal();
    good << QVariant::fromValue(quint16(0)) << QVariant::fromValue(quint32(0));
    ASSERT_TRUE(bus.send(good));

    ASSERT_TRUE(heard.wait(5000));
    ASSERT_EQ(heard.count(), 1);
    EXPECT_EQ(heard.at(0).at(0).value<quint16>(), 0);
}

}  // namespace

// A connection of its own, as another program on the bus would have.
class OtherProgram {
public:
    // Each program gets a separate named connection to the session bus, so its messages carry
    // their own sender.
    explicit OtherProgram(const QString& name)
        : name_(name), bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {}
    // Disconnecting by name closes the connection and releases any names it still holds.
    ~OtherProgram() { QDBusConnection::disconnectFromBus(name_); }

    bool Take(const QString& wellKnown) { return bus_.registerService(wellKnown); }
    bool Leave(const QString& wellKnown) { return bus_.unregisterService(wellKnown); }
    bool Post(quint16 code, quint32 lParam) {
        QDBusMessage message = RawSignal();
        message << QVariant::fromValue(code) << QVariant::fromValue(lParam);
        return bus_.send(message);
    }
    // Returns once the bus has routed everything this program sent before.
    void RoundTrip() { bus_.interface()->isServiceRegistered(name_); }

private:
    QString name_;
    QDBusConnection bus_;
};

std::vector<quint16> Codes(const QSignalSpy& spy) {
    std::vector<quint16> codes;
    for (const QList<QVariant>& heard : spy) {
        codes.push_back(heard.at(0).value<quint16>());
    }
    return codes;
}

TEST(AlarmBus, ASubscriberOfOneNameHearsOnlyItsOwnerWhoeverThatIs) {
    // The process id keeps the name apart from other runs of this test on the same bus.
    const QString clockName =
        QStringLiteral("org.tockwise.Test.FilterOwner.p") + QString::number(::getpid());
    OtherProgram clock(QStringLiteral("clock"));
    OtherProgram stranger(QStringLiteral("stranger"));
    ASSERT_TRUE(clock.Take(clockName));
    AlarmBus notice;
    ASSERT_TRUE(notice.SubscribeFrom(clockName));
    QSignalSpy heard(&notice, &AlarmBus::Received);

    // The stranger's messages have been routed before the owner's is sent.
    for (quint16 code : {3, 0, 0, 0}) {
        ASSERT_TRUE(stranger.Post(code, 0xBAD));
    }
    stranger.RoundTrip();
    ASSERT_TRUE(clock.Post(3, 7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.count() >= 1; }, 5000));
    // Of the five codes posted, only the owner's 3 gets through.
    EXPECT_EQ(Codes(heard), (std::vector<quint16>{3}));
    EXPECT_EQ(heard.at(0).at(1).value<quint32>(), 7u);

    // Once the name has passed to the stranger, it is the stranger who is heard.
    ASSERT_TRUE(clock.Leave(clockName));
    ASSERT_TRUE(stranger.Take(clockName));
    ASSERT_TRUE(clock.Post(0, 1));
    // The round trip makes sure the old owner's post is routed before the new owner's, so the
    // check below is not passed by luck of timing.
    clock.RoundTrip();
    ASSERT_TRUE(stranger.Post(0, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.count() >= 2; }, 5000));
    ASSERT_EQ(Codes(heard), (std::vector<quint16>{3, 0}));
    // The second signal heard carries the parameter 2, so it is the stranger's post, sent once the
    // stranger owns the name.
    EXPECT_EQ(heard.at(1).at(1).value<quint32>(), 2u);
}
