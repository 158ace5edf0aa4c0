// What the notice's end-to-end tests need beyond xdotool: playing the clock's part of the
// hand-off (or a stranger's, who forges it), and telling the notice's state from a screenshot of
// its icon.
//
// Usage: notice_probe offer <hour> <minute> <colour> [message line...]
//          Offers the alarm as the clock does, holding the clock's bus name, and keeps its block
//          until a notice takes it; status 0 once taken, 1 when nobody took it.
//        notice_probe forge-offer <hour> <minute> <colour> [message line...]
//          The same offer from a program that is not the clock; prints "posted" once it is on
//          the bus.
//        notice_probe ticks <count> | forge-ticks <count>
//          Sends that many minute ticks, as the clock or as a stranger, and returns once they are
//          on the bus.
//        notice_probe hold-notice-names <count>
//          Holds the bus names of the next that many process ids' notices, prints "held", and
//          waits to be ended.
//        notice_probe state <icon.png>
//          Prints alarm, snooze, acked or viewed: the bell's colour, and the letters Z.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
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

// Takes the clock's bus name, so that the notices obey what this probe sends; false when a clock
// holds it.
bool ActAsClock() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->registerService(QString::fromLatin1(platform::AlarmBus::kClockName),
                                       QDBusConnectionInterface::DontQueueService,
                                       QDBusConnectionInterface::DontAllowReplacement)
                          .value() == QDBusConnectionInterface::ServiceRegistered;
}

// Returns once everything sent before has reached the bus.
void RoundTrip() {
    QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QString::fromLatin1(platform::AlarmBus::kClockName));
}

int Ticks(int count, bool forged) {
    platform::AlarmBus bus;
    if (!forged && !ActAsClock()) {
        return 1;
    }
    for (int tick = 0; tick < count; ++tick) {
        bus.Post(alarms::AM_MINUTE_TICK, 0);
    }
    RoundTrip();
    return 0;
}

// The names a notice of each of the next process ids would take as it takes its alarm.
int HoldNoticeNames(int count) {
    QFile lastPid(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    if (!lastPid.open(QIODevice::ReadOnly)) {
        return 1;
    }
    const long long last = lastPid.readAll().trimmed().toLongLong();
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus) {
        return 1;
    }
    for (long long process = last + 1; process <= last + count; ++process) {
        bus->registerService(QStringLiteral("org.tockwise.Notice.p") + QString::number(process),
                             QDBusConnectionInterface::DontQueueService,
                             QDBusConnectionInterface::DontAllowReplacement);
    }
    std::printf("held\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int Offer(int argc, char** argv, bool forged) {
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
    if (!block.Create(bytes.data(), bytes.size()) || !bus.Subscribe() ||
        (!forged && !ActAsClock())) {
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
    if (forged) {
        RoundTrip();
        std::printf("posted\n");
        std::fflush(stdout);
    }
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
    if (command == "offer" || command == "forge-offer") {
        return Offer(argc, argv, command == "forge-offer");
    }
    if ((command == "ticks" || command == "forge-ticks") && argc > 2) {
        return Ticks(std::atoi(argv[2]), command == "forge-ticks");
    }
    if (command == "hold-notice-names" && argc > 2) {
        return HoldNoticeNames(std::atoi(argv[2]));
    }
    if (command == "state" && argc > 2) {
        return State(argv[2]);
    }
    std::fprintf(stderr,
                 "usage: notice_probe offer|forge-offer <hour> <minute> <colour> [line...]\n"
                 "       notice_probe ticks|forge-ticks <count>\n"
                 "       notice_probe hold-notice-names <count>\n"
                 "       notice_probe state <icon.png>\n");
    return 2;
}
