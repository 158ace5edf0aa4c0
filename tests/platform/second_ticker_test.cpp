#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

#include <ctime>
#include <vector>

#include "platform/second_ticker.h"

namespace {

using platform::SecondTicker;

// The wall-clock second in which each tick arrives.
class TickRecorder {
public:
    explicit TickRecorder(SecondTicker& ticker) : spy_(&ticker, &SecondTicker::Tick) {
        // The precise clock: time() can still show the ended second just after a new one begins.
        QObject::connect(&ticker, &SecondTicker::Tick, [this] {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            seconds.push_back(now.tv_sec);
        });
    }

    // Pumps events until that many ticks in all have arrived, or none comes for a long while.
    bool WaitFor(std::size_t count) {
        while (seconds.size() < count) {
            if (!spy_.wait(5000)) {
                return false;
            }
        }
        return true;
    }

    std::vector<std::time_t> seconds;

private:
    QSignalSpy spy_;
};

TEST(SecondTicker, TicksOnceInEachWallClockSecond) {
    SecondTicker ticker;
    TickRecorder ticks(ticker);
    ticker.Start();

    // A busy machine may hold a tick back past its second, so one second without a tick is no
    // fault of the ticker's; but a ticker that ticks in each second lands a run of ticks in
    // consecutive seconds soon enough, and one that skips seconds never does. The limit on the
    // number of ticks only ends a test that would otherwise wait for ever.
    constexpr std::size_t kRun = 4;
    constexpr std::size_t kMostTicks = 40;
    std::size_t run = 1;
    while (run < kRun && ticks.seconds.size() < kMostTicks) {
        ASSERT_TRUE(ticks.WaitFor(ticks.seconds.size() + 1));
        const std::size_t last = ticks.seconds.size() - 1;
        run = last > 0 && ticks.seconds[last] - ticks.seconds[last - 1] == 1 ? run + 1 : 1;
    }
    EXPECT_EQ(run, kRun) << "no " << kRun << " ticks in consecutive seconds among "
                         << ticks.seconds.size();
    // No second gets two ticks.
    for (std::size_t i = 1; i < ticks.seconds.size(); ++i) {
        EXPECT_GE(ticks.seconds[i] - ticks.seconds[i - 1], 1)
            << "between ticks " << i - 1 << " and " << i;
    }
}

TEST(SecondTicker, StopsAndStartsAgain) {
    SecondTicker ticker;
    TickRecorder ticks(ticker);
    ticker.Start();
    ASSERT_TRUE(ticks.WaitFor(1));

    ticker.Stop();
    const std::size_t atStop = ticks.seconds.size();
    QTest::qWait(2500);
    EXPECT_EQ(ticks.seconds.size(), atStop) << "a tick after Stop";

    ticker.Start();
    EXPECT_TRUE(ticks.WaitFor(atStop + 2));
    EXPECT_GE(ticks.seconds.back() - ticks.seconds[ticks.seconds.size() - 2], 1);
}

}  // namespace
