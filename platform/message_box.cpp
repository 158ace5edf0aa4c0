/*
 * Sends the clock's numbered messages to one program-wide presenter held in a global pointer, or
 * writes them to standard error when none is installed. ShowMessageBox builds the request from the
 * string table; the scoped class swaps the pointer and puts the previous one back, so nested
 * scopes must end in reverse order.
 */
#include "platform/message_box.h"

#include <cstdio>

#include "resources/clock_strings.h"

namespace platform {

namespace {

constexpr int kMessageStringOffset = 13;
constexpr std::size_t kMessageBufferChars = 44;

MessageBoxPresenter* gPresenter = nullptr;

int AnswerWithoutPresenter(const MessageBoxRequest& request) {
    std::fprintf(stderr, "tockwise: %s\n", request.text.c_str());
    // Only the low four bits choose the buttons, so an icon added on top, as in kMbRetryCancel |
    // kMbIconHand (0x15), still answers kIdRetry.
    return (request.style & 0x0F) == kMbRetryCancel ? kIdRetry : kIdOk;
}

}  // namespace

void SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
    gPresenter = presenter;
}

MessageBoxPresenter* CurrentMessageBoxPresenter() {
    return gPresenter;
}

std::string MessageBoxText(int messageNumber) {
    // For example, message 8 shows string 21, cut to its first 44 characters.
    return std::string(resources::ClockString(messageNumber + kMessageStringOffset)
                           .substr(0, kMessageBufferChars));
}

int ShowMessageBox(QWidget* owner, int messageNumber, unsigned style) {
    MessageBoxRequest request;
    request.owner = owner;
    request.text = MessageBoxText(messageNumber);
    request.style = style;
    return gPresenter ? gPresenter->Present(request) : AnswerWithoutPresenter(request);
}

ScopedMessageBoxPresenter::ScopedMessageBoxPresenter(MessageBoxPresenter* presenter)
    : previous_(gPresenter) {
    gPresenter = presenter;
}

ScopedMessageBoxPresenter::~ScopedMessageBoxPresenter() {
    gPresenter = previous_;
}

}  // namespace platform
