#pragma once

#include <QString>

namespace platform {

enum class InstanceClaim {
    Claimed,         // this program now owns the name
    AlreadyRunning,  // another program owns it
    NoBus,           // there is no session bus to ask
};

// Claims a well-known name on the session bus for the life of the program.
InstanceClaim ClaimInstanceName(const QString& name);

}  // namespace platform
