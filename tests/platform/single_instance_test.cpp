#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

#include "platform/single_instance.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::ClaimInstanceName;
using platform::InstanceClaim;

QString UniqueName(const char* what) {
    return QStringLiteral("org.tockwise.test.%1.p%2")
        .arg(QLatin1String(what))
        .arg(QCoreApplication::applicationPid());
}

// Asks the bus from another process, as any program on the desktop would.
bool NameHasOwner(const QString& name) {
    QProcess dbusSend;
    dbusSend.start(
        QStringLiteral("dbus-send"),
        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
         QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
         QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:") + name});
    EXPECT_TRUE(dbusSend.waitForFinished(30000));
    EXPECT_EQ(dbusSend.exitCode(), 0) << dbusSend.readAllStandardError().toStdString();
    return dbusSend.readAllStandardOutput().contains("boolean true");
}

// Runs the claim in a program of its own and returns what it reported.
std::string ClaimFromAnotherProgram(
    const QString& name,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(TW_CLAIM_PROBE), {name});
    EXPECT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    return probe.readAllStandardOutput().trimmed().toStdString();
}

TEST(ClaimInstanceName, TheFirstClaimOwnsTheNameAndEveryLaterOneIsRefused) {
    if (!QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "no session bus: run the tests under dbus-run-session";
    }
    const QString name = UniqueName("claim");
    ASSERT_FALSE(NameHasOwner(name));

    EXPECT_EQ(ClaimInstanceName(name), InstanceClaim::Claimed);
    EXPECT_TRUE(NameHasOwner(name));

    QDBusConnection second =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tw-second"));
    ASSERT_TRUE(second.isConnected());
    auto reply =
        second.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                            QDBusConnectionInterface::DontAllowReplacement);
    EXPECT_TRUE(reply.isValid());
    EXPECT_EQ(reply.value(), QDBusConnectionInterface::ServiceNotRegistered);
    QDBusConnection::disconnectFromBus(QStringLiteral("tw-second"));

    EXPECT_EQ(ClaimFromAnotherProgram(name), "AlreadyRunning");
}

TEST(ClaimInstanceName, AnotherNameIsFree) {
    if (!QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "no session bus: run the tests under dbus-run-session";
    }
    EXPECT_EQ(ClaimFromAnotherProgram(UniqueName("free")), "Claimed");
}

TEST(ClaimInstanceName, WithoutABusItSaysSo) {
    testsupport::TempFolder folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=") + QString::fromStdString((folder / "no-bus-here").string()));

    EXPECT_EQ(ClaimFromAnotherProgram(UniqueName("nobus"), environment), "NoBus");
}

}  // namespace
