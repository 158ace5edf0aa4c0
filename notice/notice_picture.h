#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>

#include "notice/notice_state.h"

namespace notice {

// The state's picture, side x side pixels.
QImage NoticePicture(NoticeIcon icon, int side);

// A Windows colour value, red in the lowest byte; the highest byte is ignored.
QColor AlarmColour(std::uint32_t colour);

}  // namespace notice
