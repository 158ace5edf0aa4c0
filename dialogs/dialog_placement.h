#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a dialog opens: at an offset from its owner, and whole on the owner's screen.
namespace dialogs {

// The top-left corner nearest to wanted at which a window with the given frame size lies wholly
// inside area. A window larger than the area keeps to the area's left or top edge.
QPoint KeptWithin(QPoint wanted, QSize frame, const QRect& area);

// An offset in the dialog units of the widget's font, in pixels: a unit is a quarter of the
// font's average character width across and an eighth of its height down.
QPoint DialogUnitsToPixels(const QWidget& widget, QPoint units);

// Moves dialog to offset pixels from the top-left corner of its owner's client area, kept whole
// on the owner's screen. Without an owner on the screen the desktop places the dialog.
void PlaceBesideOwner(QWidget& dialog, const QWidget* owner, QPoint offset);

}  // namespace dialogs
