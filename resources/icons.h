#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>

// The pictures of the clock and of the notice, drawn as vectors on a 32 x 32 grid and
// rendered at whatever size is asked for.
namespace resources {

constexpr int kIconUnits = 32;

enum class NoticeIconKind {
    Acked,   // a yellow bell: the alarm has been acknowledged
    Alarm,   // a red bell: the alarm rings
    Snooze,  // the red bell crossed by three letters Z
    Viewed,  // a blue bell: the notice has been opened
};

// The notice's state picture, side x side pixels.
QImage NoticeImage(NoticeIconKind kind, int side = kIconUnits);
QIcon NoticeIcon(NoticeIconKind kind);

// The application icon: the clock face on its grey tile.
QImage ClockAppImage(int side = kIconUnits);
QIcon ClockAppIcon();

// The cursor shown while the clock is dragged: a framed clock face in black and white, scale
// times 32 pixels square, its hot spot in the middle.
QImage DragCursorImage(int scale = 1);
QCursor DragCursor(int scale = 1);

}  // namespace resources
