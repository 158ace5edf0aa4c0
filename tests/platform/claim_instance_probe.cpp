#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "platform/single_instance.h"

// A second program for the single-instance tests: claims the bus name given as its last argument,
// on a thread of its own after --aside, and prints what became of the claim.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool aside = argc == 3 && std::strcmp(argv[1], "--aside") == 0;
    if (argc != 2 && !aside) {
        std::fputs("usage: claim_instance_probe [--aside] <bus name>\n", stderr);
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[argc - 1]);
    switch (aside ? platform::ClaimInstanceNameAside(name).get()
                  : platform::ClaimInstanceName(name)) {
        case platform::InstanceClaim::Claimed:
            std::puts("Claimed");
            break;
        case platform::InstanceClaim::AlreadyRunning:
            std::puts("AlreadyRunning");
            break;
        case platform::InstanceClaim::NoBus:
            std::puts("NoBus");
            break;
    }
    return 0;
}
