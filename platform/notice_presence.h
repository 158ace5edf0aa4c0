#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

// Each notice holds a bus name of its own while it runs, so that a clock started later knows
// which notices still wait for its minute ticks: those of an earlier run among them, each of
// which reports when it is done. The name also settles who wins when a notice takes its alarm in
// the moment the clock gives up on it: whoever holds the name first.
namespace platform {

// Takes this notice's name, as it takes its alarm. False only when the clock holds the name
// already, having given up on this notice; without a session bus there is no one to lose to.
bool AnnounceNotice();

// Gives the name up, as the notice reports that it is done: from then on it waits for no minute
// tick.
void WithdrawNotice();

// The clock takes the name of the notice with that process id, so that the notice can no longer
// take its alarm. False when the notice holds it already: it has taken its alarm. True also when
// another program holds it, for the notice cannot take it then.
bool ClaimNoticeName(std::int64_t process);
// Gives a name taken by ClaimNoticeName back.
void ReleaseNoticeName(std::int64_t process);

// Takes the first free place, 1 to places, in the row where notices stand, by holding that
// place's bus name for as long as this program runs; the bus gives each name to one program
// only, so notices that start together never share a place. 0 when every place is held or there
// is no session bus.
int TakeNoticePlace(int places);

struct RunningNotice {
    std::int64_t process = 0;
    // The unique bus name it speaks from.
    std::string busName;
};

// The notices that hold a name now, each checked against the name's owner; none without a
// session bus.
std::vector<RunningNotice> RunningNotices();

// The process id of the program that holds that bus name (a unique name such as ":1.42"), or
// 0 when the bus cannot tell.
std::int64_t BusNameProcess(const QString& busName);

}  // namespace platform
