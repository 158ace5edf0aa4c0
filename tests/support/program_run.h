#pragma once

#include <QStringList>
#include <filesystem>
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

// The clock's program run from a terminal: no display, its files in home, the UTC clock stopped
// by libfaketime at now (libfaketime's form, "@2026-12-13 14:05:30"), input on standard input.
struct FakedTimeRun {
    std::string program;
    std::string faketimeLibrary;
    std::filesystem::path home;
    QStringList arguments;
    std::string input;
    std::string now;
};
ProgramRun RunAtFakedTime(const FakedTimeRun& run);

}  // namespace testsupport
