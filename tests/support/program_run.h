#pragma once

#include <string>

class QProcess;

// A program the test started, run to its end: its exit status and what it wrote.
namespace testsupport {

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Waits for the started process to end; one that does not end normally within 30 s is killed and
// reported in err with status -1.
ProgramRun FinishRun(QProcess& process);

}  // namespace testsupport
