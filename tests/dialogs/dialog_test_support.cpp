/*
 * Helpers shared by the dialog tests. They build expected alarm-file records byte by byte, read
 * the store's files, activate a window, send keys to whichever widget has the focus, and watch for
 * a modal window to appear. ModalWatch polls from a timer owned by the application, so its action
 * runs inside whatever modal loop the code under test has started.
 */
#include "tests/dialogs/dialog_test_support.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>

#include "tests/support/temp_folder.h"

namespace dialogtest {

namespace {
// Polls every 10 ms and gives up after 500 polls, about five seconds, if no modal widget was
// handled.
constexpr int kPollMilliseconds = 10;
constexpr int kGiveUpAfterPolls = 500;
}  // namespace

alarms::NewAlarmDefaults SaturdayMorning() {
    return {2026, 2, 9.97f, "09", "58", "07"};
}

// Empty when the alarm file does not exist.
std::string AlarmStoreFolder::FileBytes() const {
    return FileExists() ? testsupport::ReadFileBytes(store.Paths.alarms) : std::string();
}

std::string AlarmStoreFolder::IniBytes() const {
    return std::filesystem::exists(store.Paths.ini) ? testsupport::ReadFileBytes(store.Paths.ini)
                                                    : std::string();
}

// Little-endian layout: six 2-byte fields (message length, year, day of year, hour, minute,
// frequency), a 4-byte colour, then the message bytes with no terminator, so the header is 16
// bytes. A 3-byte message gives a record starting 03 00.
std::string RecordBytes(std::uint16_t year, std::uint16_t dayOfYear, std::uint16_t hour,
                        std::uint16_t minute, std::uint16_t frequency, std::uint32_t colour,
                        std::string_view message) {
    std::string bytes;
    auto put = [&bytes](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    for (std::uint32_t value :
         {static_cast<std::uint32_t>(message.size()), std::uint32_t{year}, std::uint32_t{dayOfYear},
          std::uint32_t{hour}, std::uint32_t{minute}, std::uint32_t{frequency}}) {
        put(value, 2);
    }
    put(colour, 4);
    return bytes + std::string(message);
}

std::string RecordBytes(const alarms::AlarmRecord& record) {
    return RecordBytes(record.year, record.dayOfYear, record.hour, record.minute, record.frequency,
                       record.colour, alarms::MessageBytes(record));
}

// The wait's result is ignored; a test that needs the window active fails on its own focus checks
// instead.
void ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
}

QWidget* Focus() {
    return QApplication::focusWidget();
}

void Type(const QString& text) {
    if (QWidget* target = Focus()) {
        QTest::keyClicks(target, text);
    } else {
        ADD_FAILURE() << "nothing has the focus to type \"" << text.toStdString() << "\" into";
    }
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (QWidget* target = Focus()) {
        QTest::keyClick(target, key, modifiers);
    } else {
        ADD_FAILURE() << "nothing has the focus to press a key in";
    }
}

// ran_ is shared with the timer's lambda, so Ran() can read the outcome. The timer stops and
// deletes itself once the action succeeds or the polls run out.
ModalWatch::ModalWatch(std::function<bool(QWidget*)> tryAction) : timer_(new QTimer(qApp)) {
    auto polls = std::make_shared<int>(0);
    QTimer* timer = timer_;
    std::shared_ptr<bool> ran = ran_;
    timer->setInterval(kPollMilliseconds);
    QObject::connect(timer, &QTimer::timeout, [timer, polls, ran, tryAction] {
        // tryAction receives the current modal widget, possibly null, and reports whether it acted
        // on it.
        if (tryAction(QApplication::activeModalWidget())) {
            *ran = true;
        }
        if (*ran || ++*polls > kGiveUpAfterPolls) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

ModalWatch::~ModalWatch() {
    delete timer_.data();
}

}  // namespace dialogtest
