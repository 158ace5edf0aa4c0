// A program started by the program-start tests: writes the signals it ignores (the SigIgn line
// of its status) to the file named by TW_PROBE_OUT, then says it is ready.
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/program_start.h"

int main() {
    std::ifstream status("/proc/self/status");
    std::ofstream out(std::getenv("TW_PROBE_OUT"));
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0) {
            out << line.substr(7) << '\n';
        }
    }
    out.close();
    platform::SignalReady();
    return 0;
}
