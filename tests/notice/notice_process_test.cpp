/*
 * Runs the real tw_alarm program as child processes on the session bus and plays the clock's side
 * of the alarm protocol against them. Each test starts notices through ProgramStarter and offers
 * alarm blocks in shared memory by posting AM_NEW_ALARM with a block handle. It then counts the
 * AM_BLOCK_TAKEN and AM_DISPATCHER_DONE replies that the bus spy records. Notices are stopped with
 * SIGTERM and must exit with status 0 after sending their done report; any still listed in pids at
 * teardown are killed and reaped. Malformed offers, freed blocks and stray codes must neither be
 * answered nor end the notice.
 */
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "alarms/alarm_protocol.h"
#include "platform/alarm_bus.h"
#include "platform/program_start.h"
#include "platform/shared_block.h"
#include "tests/notice/notice_fakes.h"
#include "tests/support/temp_folder.h"

namespace {

// Upper bound in milliseconds on every wait: for readiness, for replies and for the child's exit.
constexpr int kPatienceMs = 15000;

// A block holding exactly these bytes, as a faulty or hostile sender might offer it.
std::unique_ptr<platform::SharedBlock> RawBlock(const std::vector<unsigned char>& bytes) {
    // The returned block must stay alive while a notice may still read it, which is why callers
    // hold it until the answer arrives or keep it in a vector.
    auto block = std::make_unique<platform::SharedBlock>();
    EXPECT_TRUE(block->Create(bytes.data(), bytes.size()));
    return block;
}

std::unique_ptr<platform::SharedBlock> AlarmBlock(const alarms::AlarmRecord& alarm) {
    alarms::AlarmBlockBytes bytes = alarms::FillAlarmBlock(alarm);
    return RawBlock({bytes.begin(), bytes.end()});
}

// Real tw_alarm programs started the way the clock starts them, on the test's session bus, with
// their settings in a temporary folder; the test plays the clock on the bus.
class NoticeProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a session bus neither the notices nor the spy could talk, so the test is skipped
        // rather than failed.
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no session bus; ctest runs this under dbus-run-session";
        }
        // Subscribing comes before any notice starts, so replies sent early still reach the
        // received spy.
        ASSERT_TRUE(clock.Subscribe());
        // The notices obey only the clock's name, which the test holds as it plays the clock.
        ASSERT_TRUE(QDBusConnection::sessionBus().registerService(
            QString::fromLatin1(platform::AlarmBus::kClockName)));
    }

    void TearDown() override {
        // Kills with SIGKILL and reaps any notice that Terminate did not already end, so no child
        // outlives the test or is left unreaped.
        for (qint64 pid : pids) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
            ::waitpid(static_cast<pid_t>(pid), nullptr, 0);
        }
    }

    // Starts a notice and waits until it says it can receive the offer.
    qint64 StartNotice() {
        // ProgramStarter signals either Ready, with the child's pid as its first argument, or
        // Failed; waiting on the sum of both counts ends the wait on whichever comes first.
        platform::ProgramStarter starter;
        QSignalSpy ready(&starter, &platform::ProgramStarter::Ready);
        QSignalSpy failed(&starter, &platform::ProgramStarter::Failed);
        EXPECT_TRUE(starter.Start(TW_ALARM_PROGRAM));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return ready.count() + failed.count() > 0; }, kPatienceMs));
        EXPECT_EQ(ready.count(), 1) << "the notice did not say it was ready";
        if (ready.count() != 1) {
            // 0 means no notice was started; every caller checks it with ASSERT_NE before using
            // the pid.
            return 0;
        }
        qint64 pid = ready.at(0).at(0).toLongLong();
        pids.push_back(pid);
        return pid;
    }

    int Count(std::uint16_t code) const {
        int count = 0;
        // Each recorded message carries the reply code as its first argument.
        for (const QList<QVariant>& message : received) {
            count += message.at(0).value<quint16>() == code ? 1 : 0;
        }
        return count;
    }
    bool WaitForCount(std::uint16_t code, int count) {
        // Waits only until at least count replies of that code have arrived, so an extra reply is
        // caught by a later Count check, not here.
        return QTest::qWaitFor([&] { return Count(code) >= count; }, kPatienceMs);
    }

    // waitpid with WNOHANG returns 0 while the child is alive and its pid once it has ended, so
    // true means still running; a child already reaped makes waitpid fail and reads as not
    // running.
    bool Running(qint64 pid) { return ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) == 0; }

    // Sends SIGTERM and returns the exit status, or -1 when the notice did not end normally.
    int Terminate(qint64 pid) {
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        int status = 0;
        bool ended = QTest::qWaitFor(
            [&] { return ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG) == pid; },
            kPatienceMs);
        // Removed from pids so TearDown does not signal a pid that has already been reaped and may
        // be reused.
        std::erase(pids, pid);
        // WEXITSTATUS is read only for a normal exit; a timeout or a death by signal gives -1.
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Offers that no notice may take, and broadcasts it must shrug off.
    void PostGarbage(std::vector<std::unique_ptr<platform::SharedBlock>>& keep) {
        // Starts from a well-formed block for a 07:05 alarm and spoils copies of it in three ways.
        alarms::AlarmBlockBytes good =
            alarms::FillAlarmBlock(testsupport::MakeAlarm(7, 5, "garbage"));
        std::vector<unsigned char> tooLong(good.begin(), good.end());
        // Writes 1200 into the first two bytes, low byte first, leaving the rest of the good block
        // as it was.
        tooLong[0] = 1200 & 0xFF;
        tooLong[1] = 1200 >> 8;
        std::vector<unsigned char> noNul(good.begin(), good.end());
        // Overwrites every byte past the fixed part with 'x', so the text area holds no NUL
        // anywhere.
        std::fill(noNul.begin() + alarms::kRecordFixedSize, noNul.end(), 'x');
        // Keeps only the first 100 bytes of the good block.
        std::vector<unsigned char> shortBlock(good.begin(), good.begin() + 100);
        for (const auto& bytes : {tooLong, noNul, shortBlock}) {
            // Each spoiled block is held in keep so its handle stays valid while the notice reads
            // it.
            keep.push_back(RawBlock(bytes));
            clock.Post(alarms::AM_NEW_ALARM, keep.back()->Handle());
        }
        auto freed = AlarmBlock(testsupport::MakeAlarm(8, 0, "freed before it was read"));
        std::uint16_t freedHandle = freed->Handle();
        // The block is released before it is offered, so the notice gets a handle whose block is
        // gone.
        freed.reset();
        clock.Post(alarms::AM_NEW_ALARM, freedHandle);
        // Handle 0 is offered as well.
        clock.Post(alarms::AM_NEW_ALARM, 0);
        for (std::uint32_t i = 0; i < 200; ++i) {
            // Two hundred rounds of codes 4 to 10 with varied lParams, plus offers whose lParam
            // has 0xFFFF in the high word and 1 to 200 in the low word, the word that names the
            // block.
            clock.Post(static_cast<std::uint16_t>(4 + i % 7), i * 7919u);
            clock.Post(alarms::AM_NEW_ALARM, 0xFFFF0000u | (i + 1));
        }
        // A signal on the protocol's path, interface and member, but carrying a string instead of
        // a code.
        QDBusMessage wrongShape =
            QDBusMessage::createSignal(QString::fromLatin1(platform::AlarmBus::kPath),
                                       QString::fromLatin1(platform::AlarmBus::kInterface),
                                       QString::fromLatin1(platform::AlarmBus::kMember));
        wrongShape << QStringLiteral("not a code");
        QDBusConnection::sessionBus().send(wrongShape);
    }

    testsupport::TempFolder home;
    testsupport::ScopedEnv homeVariable{"TOCKWISE_HOME", home.Path().string()};
    testsupport::ScopedEnv display{"QT_QPA_PLATFORM", "offscreen"};
    platform::AlarmBus clock;
    QSignalSpy received{&clock, &platform::AlarmBus::Received};
    std::vector<qint64> pids;
};

TEST_F(NoticeProcessTest, TakesTheOfferSurvivesAFloodOfGarbageAndReportsOnSigterm) {
    qint64 notice = StartNotice();
    ASSERT_NE(notice, 0);
    auto block = AlarmBlock(testsupport::MakeAlarm(7, 5, "Call home"));

    clock.Post(alarms::AM_NEW_ALARM, block->Handle());
    // The answer means the notice has copied the block, so the test's copy can be freed right
    // after.
    ASSERT_TRUE(WaitForCount(alarms::AM_BLOCK_TAKEN, 1));
    block.reset();

    std::vector<std::unique_ptr<platform::SharedBlock>> garbage;
    PostGarbage(garbage);
    // This notice already holds an alarm, so this offer must go unanswered.
    auto later = AlarmBlock(testsupport::MakeAlarm(9, 0, "a later alarm for another notice"));
    clock.Post(alarms::AM_NEW_ALARM, later->Handle());
    // A hundred minute ticks reach the notice as well; it must still be running to answer SIGTERM
    // with exit status 0.
    for (int tick = 0; tick < 100; ++tick) {
        clock.Post(alarms::AM_MINUTE_TICK, 0);
    }

    EXPECT_EQ(Terminate(notice), 0);
    ASSERT_TRUE(WaitForCount(alarms::AM_DISPATCHER_DONE, 1));
    // The notice's answers reach the bus in the order it sent them, so any answer to the flood
    // would have come before its report.
    EXPECT_EQ(Count(alarms::AM_BLOCK_TAKEN), 1);
    EXPECT_EQ(Count(alarms::AM_DISPATCHER_DONE), 1);
}

TEST_F(NoticeProcessTest, MalformedOffersAreNeverAnsweredAndALaterGoodOneIsTaken) {
    std::vector<std::unique_ptr<platform::SharedBlock>> garbage;
    qint64 unanswered = StartNotice();
    ASSERT_NE(unanswered, 0);
    // A fresh notice gets only garbage and must exit normally without ever sending AM_BLOCK_TAKEN.
    PostGarbage(garbage);
    EXPECT_EQ(Terminate(unanswered), 0);
    ASSERT_TRUE(WaitForCount(alarms::AM_DISPATCHER_DONE, 1));
    EXPECT_EQ(Count(alarms::AM_BLOCK_TAKEN), 0);

    // So the one answer of a notice offered the same garbage and then an alarm is the alarm's.
    qint64 notice = StartNotice();
    ASSERT_NE(notice, 0);
    // garbage still holds the first round's blocks; the second round appends its own.
    PostGarbage(garbage);
    auto block = AlarmBlock(testsupport::MakeAlarm(7, 5, "Call home"));
    clock.Post(alarms::AM_NEW_ALARM, block->Handle());
    ASSERT_TRUE(WaitForCount(alarms::AM_BLOCK_TAKEN, 1));
    // The notice is still alive after both the garbage and the alarm.
    EXPECT_TRUE(Running(notice));
    EXPECT_EQ(Terminate(notice), 0);
    // The counts run over both notices: two done reports by now, but still only one taken.
    ASSERT_TRUE(WaitForCount(alarms::AM_DISPATCHER_DONE, 2));
    EXPECT_EQ(Count(alarms::AM_BLOCK_TAKEN), 1);
}

TEST_F(NoticeProcessTest, OnlyTheNoticeWithoutAnAlarmTakesANewOffer) {
    qint64 first = StartNotice();
    ASSERT_NE(first, 0);
    auto firstBlock = AlarmBlock(testsupport::MakeAlarm(7, 5, "first"));
    clock.Post(alarms::AM_NEW_ALARM, firstBlock->Handle());
    ASSERT_TRUE(WaitForCount(alarms::AM_BLOCK_TAKEN, 1));

    // The first notice already holds its alarm, so the second offer can only be taken by this
    // newly started one.
    qint64 second = StartNotice();
    ASSERT_NE(second, 0);
    auto secondBlock = AlarmBlock(testsupport::MakeAlarm(7, 6, "second"));
    clock.Post(alarms::AM_NEW_ALARM, secondBlock->Handle());
    ASSERT_TRUE(WaitForCount(alarms::AM_BLOCK_TAKEN, 2));

    EXPECT_EQ(Terminate(first), 0);
    EXPECT_EQ(Terminate(second), 0);
    ASSERT_TRUE(WaitForCount(alarms::AM_DISPATCHER_DONE, 2));
    EXPECT_EQ(Count(alarms::AM_BLOCK_TAKEN), 2);
    EXPECT_EQ(Count(alarms::AM_DISPATCHER_DONE), 2);
}

}  // namespace
