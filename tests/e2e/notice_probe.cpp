// What the notice's end-to-end test needs beyond xdotool: playing the clock's part of the
// hand-off, and telling the notice's state from a screenshot of its icon.
//
// Usage: notice_probe offer <hour> <minute> <colour> [message line...]
//          Offers the alarm as the clock does and keeps its block until a notice takes it;
//          status 0 once taken, 1 when nobody took it.
//        notice_probe state <icon.png>
//          Prints alarm, snooze, acked or viewed: the bell's colour, and the letters Z.
#include <QGuiApplication>
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "alarms/alarm_protocol.h"
#include "platform/alarm_bus.h"
#include "platform/shared_block.h"

namespace {

constexpr int kOfferPatienceMs = 30000;
// The letters Z of the snooze picture are the only black of the four pictures.
constexpr double kSnoozeBlackShare = 0.02;

int Offer(int argc, char** argv) {
    if (argc < 5) {
        return 2;
    }
    alarms::AlarmRecord alarm;
    alarm.year = 2026;
    alarm.dayOfYear = 65;
    alarm.hour = static_cast<std::uint16_t>(std::atoi(argv[2]));
    alarm.minute = static_cast<std::uint16_t>(std::atoi(argv[3]));
    alarm.colour = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 0));
    std::string message;
    for (int line = 5; line < argc; ++line) {
        message += std::string(line > 5 ? "\r\n" : "") + argv[line];
    }
    alarms::SetMessage(alarm, message);
    alarms::AlarmBlockBytes bytes = alarms::FillAlarmBlock(alarm);

    platform::SharedBlock block;
    platform::AlarmBus bus;
    if (!block.Create(bytes.data(), bytes.size()) || !bus.Subscribe()) {
        return 1;
    }
    int status = 1;
    QObject::connect(&bus, &platform::AlarmBus::Received, [&status](quint16 code, quint32) {
        if (code == alarms::AM_BLOCK_TAKEN) {
            status = 0;
            QCoreApplication::quit();
        }
    });
    QTimer::singleShot(kOfferPatienceMs, [] { QCoreApplication::quit(); });
    bus.Post(alarms::AM_NEW_ALARM, block.Handle());
    QCoreApplication::exec();
    return status;
}

int State(const char* file) {
    QImage image(QString::fromLocal8Bit(file));
    if (image.isNull()) {
        return 1;
    }
    long red = 0, yellow = 0, blue = 0, black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            int r = c.red(), g = c.green(), b = c.blue();
            black += (r < 16 && g < 16 && b < 16) ? 1 : 0;
            red += (r > 150 && g < 100 && b < 100) ? 1 : 0;
            yellow += (r > 150 && g > 120 && b < 70) ? 1 : 0;
            blue += (b > 120 && r < 70 && g < 110) ? 1 : 0;
        }
    }
    const char* state = "unknown";
    if (black > kSnoozeBlackShare * image.width() * image.height() && red > 0) {
        state = "snooze";
    } else if (red > yellow && red > blue) {
        state = "alarm";
    } else if (yellow > blue) {
        state = "acked";
    } else if (blue > 0) {
        state = "viewed";
    }
    std::printf("%s\n", state);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "offer") {
        return Offer(argc, argv);
    }
    if (command == "state" && argc > 2) {
        return State(argv[2]);
    }
    std::fprintf(stderr,
                 "usage: notice_probe offer <hour> <minute> <colour> [line...]\n"
                 "       notice_probe state <icon.png>\n");
    return 2;
}
