#pragma once

namespace notice {

// Waits until the session bus has handled everything this program sent it before: a
// subscription is in force, a posted broadcast is on its way. False when there is no bus.
bool RoundTripSessionBus();

}  // namespace notice
