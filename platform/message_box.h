#pragma once

#include <string>

class QWidget;

namespace platform {

// Message-box styles and answers, numbered as the Windows message box numbers them.
enum MessageStyle : unsigned {
    kMbOk = 0x00,
    kMbRetryCancel = 0x05,
    kMbIconHand = 0x10,
    kMbIconExclamation = 0x30,
    kMbIconInformation = 0x40,
};
enum MessageAnswer : int { kIdOk = 1, kIdCancel = 2, kIdRetry = 4 };

// Message numbers of the clock's message boxes; message n shows string n + 13.
enum MessageNumber : int {
    kMsgMinuteIncorrect = 2,
    kMsgYearPassed = 3,
    kMsgDayIncorrect = 4,
    kMsgDatePassed = 5,
    kMsgNoTimers = 6,
    kMsgAlreadyRunning = 7,
    kMsgFileError = 8,
    kMsgIntervalRange = 9,
    kMsgHourIncorrect = 17,
    kMsgNoDaysChosen = 23,
};

struct MessageBoxRequest {
    QWidget* owner = nullptr;
    std::string text;
    unsigned style = kMbOk;
};

// Whoever shows message boxes: the GUI in the programs, a recorder in tests.
class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    // Beeps as the style asks, shows the box without a caption and returns the button pressed.
    virtual int Present(const MessageBoxRequest& request) = 0;
};

// Installs the presenter for the whole program; null restores the fallback, which writes the
// text to standard error and answers as if the first button was pressed.
void SetMessageBoxPresenter(MessageBoxPresenter* presenter);
MessageBoxPresenter* CurrentMessageBoxPresenter();

// The text of message n: string n + 13 of the clock's string table, as its box shows it.
std::string MessageBoxText(int messageNumber);

// Shows string n + 13 of the clock's string table with the given style.
int ShowMessageBox(QWidget* owner, int messageNumber, unsigned style);

// Installs a presenter for one scope and puts the previous one back.
class ScopedMessageBoxPresenter {
public:
    explicit ScopedMessageBoxPresenter(MessageBoxPresenter* presenter);
    ~ScopedMessageBoxPresenter();
    ScopedMessageBoxPresenter(const ScopedMessageBoxPresenter&) = delete;
    ScopedMessageBoxPresenter& operator=(const ScopedMessageBoxPresenter&) = delete;

private:
    MessageBoxPresenter* previous_;
};

}  // namespace platform
