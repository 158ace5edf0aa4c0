#include "dialogs/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace dialogs {

namespace {

constexpr int kHorizontalUnitsPerCharacter = 4;
constexpr int kVerticalUnitsPerLine = 8;

}  // namespace

QPoint KeptWithin(QPoint wanted, QSize frame, const QRect& area) {
    // A window w pixels wide at x covers the columns x to x + w - 1, so it ends on the area's
    // last column when x + w is the area's left plus its width.
    const int lastX = std::max(area.left(), area.x() + area.width() - frame.width());
    const int lastY = std::max(area.top(), area.y() + area.height() - frame.height());
    return {std::clamp(wanted.x(), area.left(), lastX), std::clamp(wanted.y(), area.top(), lastY)};
}

QPoint DialogUnitsToPixels(const QWidget& widget, QPoint units) {
    const QFontMetrics metrics = widget.fontMetrics();
    return {units.x() * metrics.averageCharWidth() / kHorizontalUnitsPerCharacter,
            units.y() * metrics.height() / kVerticalUnitsPerLine};
}

void PlaceBesideOwner(QWidget& dialog, const QWidget* owner, QPoint offset) {
    if (!owner || !owner->isVisible()) {
        return;
    }
    dialog.adjustSize();
    const QPoint wanted = owner->mapToGlobal(QPoint(0, 0)) + offset;
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    dialog.move(screen ? KeptWithin(wanted, dialog.frameSize(), screen->availableGeometry())
                       : wanted);
}

}  // namespace dialogs
