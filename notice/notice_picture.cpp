/*
 * Converts the notice's state picture into the matching resource image at a requested size, and a
 * packed colour value into a QColor.
 */
#include "notice/notice_picture.h"

#include "resources/icons.h"

namespace notice {

namespace {

resources::NoticeIconKind KindOf(NoticeIcon icon) {
    switch (icon) {
        case NoticeIcon::Acked:
            return resources::NoticeIconKind::Acked;
        case NoticeIcon::Alarm:
            return resources::NoticeIconKind::Alarm;
        case NoticeIcon::Snooze:
            return resources::NoticeIconKind::Snooze;
        case NoticeIcon::Viewed:
            return resources::NoticeIconKind::Viewed;
    }
    // Reached only for a value outside the four named states; the ringing picture is drawn then.
    return resources::NoticeIconKind::Alarm;
}

}  // namespace

QImage NoticePicture(NoticeIcon icon, int side) {
    return resources::NoticeImage(KindOf(icon), side);
}

QColor AlarmColour(std::uint32_t colour) {
    // Red comes from the lowest byte, green from the next, blue from the third: 0x00FF8040 gives
    // red 0x40, green 0x80, blue 0xFF.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace notice
