#pragma once

#include <QString>
#include <future>

namespace platform {

enum class InstanceClaim {
    Claimed,         // this program now owns the name
    AlreadyRunning,  // another program owns it
    NoBus,           // there is no session bus to ask
};

// Claims a well-known name on the session bus for the life of the program.
InstanceClaim ClaimInstanceName(const QString& name);

// The same claim on a thread of its own. Connecting to the bus and asking it take a few round
// trips, which a program can spend making its windows; it takes the answer before it shows one.
// The toolkit must be up already: while it starts it may change the environment, which the bus
// library reads as it connects.
std::future<InstanceClaim> ClaimInstanceNameAside(const QString& name);

}  // namespace platform
