#pragma once

// Each notice holds a bus name of its own while it runs, so that a clock started later knows how
// many notices still wait for its minute ticks: those of an earlier run among them, each of
// which reports when it is done.
namespace platform {

// Takes this notice's name, as it takes its alarm; false when there is no session bus.
bool AnnounceNotice();

// Gives the name up, as the notice reports that it is done: from then on it waits for no minute
// tick.
void WithdrawNotice();

// How many notices hold a name now; 0 without a session bus.
int RunningNoticeCount();

}  // namespace platform
