#include <unistd.h>

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <set>

#include "platform/notice_presence.h"

namespace {

// Another program's connection to the test's bus, which may hold names the notice would take.
class Neighbour {
public:
    Neighbour() : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kName)) {}
    ~Neighbour() { QDBusConnection::disconnectFromBus(kName); }
    bool Take(const QString& name) { return bus_.registerService(name); }

private:
    static inline const QString kName = QStringLiteral("neighbour");
    QDBusConnection bus_;
};

// Places are names on the bus, which every test on it shares, so each test frees what it took.
// A program takes one place: the bus answers a second request for a name it holds with success.
class NoticePresenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no session bus; ctest runs this under dbus-run-session";
        }
    }
    void TearDown() override {
        for (int place : taken) {
            QDBusConnection::sessionBus().unregisterService(
                QStringLiteral("org.tockwise.NoticePlace") + QString::number(place));
        }
    }
    std::set<int> taken;
};

TEST_F(NoticePresenceTest, ThePlacesThatOtherNoticesHoldArePassedOver) {
    Neighbour neighbour;
    for (int place : {1, 2, 4}) {
        ASSERT_TRUE(
            neighbour.Take(QStringLiteral("org.tockwise.NoticePlace") + QString::number(place)));
    }
    const int place = platform::TakeNoticePlace(64);
    taken.insert(place);
    EXPECT_EQ(place, 3);

    // With every place held there is none to give.
    EXPECT_EQ(platform::TakeNoticePlace(2), 0);
}

TEST_F(NoticePresenceTest, ANoticeNameHeldByAnotherProgramDoesNotCountAsTaken) {
    // No notice runs with this process id: the test's own parent stands in for one.
    const std::int64_t notice = ::getppid();
    Neighbour neighbour;
    ASSERT_TRUE(neighbour.Take(QStringLiteral("org.tockwise.Notice.p") + QString::number(notice)));
    EXPECT_TRUE(platform::ClaimNoticeName(notice))
        << "the clock read a name held by another program as its notice's";
}

TEST_F(NoticePresenceTest, ANoticeNameHeldByItsNoticeCountsAsTaken) {
    // The neighbour runs in this process, so it speaks for the notice with this process id.
    const std::int64_t notice = ::getpid();
    Neighbour neighbour;
    ASSERT_TRUE(neighbour.Take(QStringLiteral("org.tockwise.Notice.p") + QString::number(notice)));
    EXPECT_FALSE(platform::ClaimNoticeName(notice));
}

}  // namespace
