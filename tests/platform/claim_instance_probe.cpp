#include <QCoreApplication>
#include <cstdio>

#include "platform/single_instance.h"

// A second program for the single-instance tests: claims the bus name given as its last argument,
// and prints what became of the claim.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: claim_instance_probe <bus name>\n", stderr);
        return 2;
    }
    switch (platform::ClaimInstanceName(QString::fromLocal8Bit(argv[1]))) {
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
