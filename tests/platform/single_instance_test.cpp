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

// How the other program claims: on its main thread, or on a thread of its own as the clock does
// while its toolkit starts.
enum class ClaimWay { Directly, Aside };
constexpr ClaimWay kClaimWays[] = {ClaimWay::Directly, ClaimWay::Aside};

// Runs the claim in a program of its own and returns what it reported.
std::string ClaimFromAnotherProgram(
    const QString& name, ClaimWay way = ClaimWay::Directly,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess probe;
    probe.setProcessEnvironment(environment);
    QStringList arguments{name};
    if (way == ClaimWay::Aside) {
        arguments.prepend(QStringLiteral("--aside"));
    }
    probe.start(QStringLiteral(TW_CLAIM_PROBE), arguments);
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

    for (ClaimWay way : kClaimWays) {
        EXPECT_EQ(ClaimFromAnotherProgram(name, way), "AlreadyRunning");
    }
}

TEST(ClaimInstanceName, AnotherNameIsFree) {
    if (!QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "no session bus: run the tests under dbus-run-session";
    }
    EXPECT_EQ(ClaimFromAnotherProgram(UniqueName("free")), "Claimed");
    // Claimed aside, the name belongs to the program's one connection to the bus, the one its
    // other parts speak through.
    const QString aside = UniqueName("aside");
    std::future<InstanceClaim> claim = platform::ClaimInstanceNameAside(aside);
    ASSERT_EQ(claim.get(), InstanceClaim::Claimed);
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    EXPECT_EQ(bus->serviceOwner(aside).value(), QDBusConnection::sessionBus().baseService());
    EXPECT_TRUE(NameHasOwner(aside));
}

TEST(ClaimInstanceName, WithoutABusItSaysSo) {
    testsupport::TempFolder folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=") + QString::fromStdString((folder / "no-bus-here").string()));

    for (ClaimWay way : kClaimWays) {
        EXPECT_EQ(ClaimFromAnotherProgram(UniqueName("nobus"), way, environment), "NoBus");
    }
}

}  // namespace
