// The soak run's hands on the alarm store, through the store's own code so that the run begins
// from a file the clock itself would have written and ends judged by the clock's own reader.
//
//   soak_alarm_store write   reads "year dayOfYear hour minute frequency message" lines from
//                            standard input and appends each as a record, raising the count;
//   soak_alarm_store list    prints "count N" (the settings file's count), then one
//                            "year dayOfYear hour minute frequency message" line per record, then
//                            "end" or "damaged".
//
// The files are the running program's: TOCKWISE_HOME names their folder.
#include <QApplication>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "alarms/alarm_file.h"
#include "alarms/alarm_record.h"
#include "alarms/alarm_store.h"

namespace {

bool ParseLine(const std::string& line, alarms::AlarmRecord& record) {
    std::istringstream fields(line);
    unsigned year = 0, day = 0, hour = 0, minute = 0, frequency = 0;
    if (!(fields >> year >> day >> hour >> minute >> frequency)) {
        return false;
    }
    std::string message;
    std::getline(fields >> std::ws, message);
    record = alarms::AlarmRecord{};
    record.year = static_cast<std::uint16_t>(year);
    record.dayOfYear = static_cast<std::uint16_t>(day);
    record.hour = static_cast<std::uint16_t>(hour);
    record.minute = static_cast<std::uint16_t>(minute);
    record.frequency = static_cast<std::uint16_t>(frequency);
    record.colour = alarms::kDefaultAlarmColour;
    alarms::SetMessage(record, message);
    return true;
}

int Write() {
    alarms::AlarmStore store;
    store.Paths = alarms::CurrentStorePaths();
    alarms::LoadAlarmCount(store);
    std::string line;
    int written = 0;
    while (std::getline(std::cin, line)) {
        alarms::AlarmRecord record;
        if (line.empty()) {
            continue;
        }
        if (!ParseLine(line, record)) {
            std::cerr << "soak_alarm_store: not an alarm line: " << line << "\n";
            return 1;
        }
        if (!alarms::AppendAlarm(alarms::LockStore(store.Paths), store, record).written) {
            std::cerr << "soak_alarm_store: could not append: " << line << "\n";
            return 1;
        }
        ++written;
    }
    std::cout << "wrote " << written << " alarms, count " << store.NumAlarms << "\n";
    return 0;
}

int List() {
    alarms::AlarmStore store;
    store.Paths = alarms::CurrentStorePaths();
    alarms::LoadAlarmCount(store);
    std::cout << "count " << store.NumAlarms << "\n";
    alarms::AlarmFileReader reader;
    if (!reader.Open(store.Paths.alarms)) {
        // No file is no record, as the clock reads it.
        std::cout << "end\n";
        return 0;
    }
    for (;;) {
        switch (reader.Next()) {
            case alarms::ReadStatus::Record: {
                const alarms::AlarmRecord& fixed = reader.Fixed();
                std::cout << fixed.year << " " << fixed.dayOfYear << " " << fixed.hour << " "
                          << fixed.minute << " " << fixed.frequency << " " << reader.Message()
                          << "\n";
                break;
            }
            case alarms::ReadStatus::End:
                std::cout << "end\n";
                return 0;
            case alarms::ReadStatus::Damaged:
                std::cout << "damaged\n";
                return 0;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The store's file error and wait cursor belong to a widget application; none shows here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "write") {
        return Write();
    }
    if (command == "list") {
        return List();
    }
    std::cerr << "usage: soak_alarm_store write|list (TOCKWISE_HOME names the folder)\n";
    return 2;
}
