#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>

#include "platform/alarm_bus.h"

namespace {

using platform::AlarmBus;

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

    ASSERT_TRUE(sender.Post(3, 0x0000BEEF));

    ASSERT_TRUE(heardByListener.wait(5000));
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
    signedCode << 3 << quint32(1);
    QDBusMessage noArguments = RawSignal();
    QDBusMessage text = RawSignal();
    text << QStringLiteral("AM_NEW_ALARM");
    for (const QDBusMessage& bad : {signedCode, noArguments, text}) {
        ASSERT_TRUE(bus.send(bad));
    }
    QDBusMessage good = RawSignal();
    good << QVariant::fromValue(quint16(0)) << QVariant::fromValue(quint32(0));
    ASSERT_TRUE(bus.send(good));

    ASSERT_TRUE(heard.wait(5000));
    ASSERT_EQ(heard.count(), 1);
    EXPECT_EQ(heard.at(0).at(0).value<quint16>(), 0);
}

}  // namespace
