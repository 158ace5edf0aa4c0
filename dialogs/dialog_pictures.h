#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPoint>

class QWidget;

// What the Options and About dialogs share on the desktop: their pictures and their place
// beside the clock.
namespace dialogs {

// The Test button's picture: a magenta pair of musical notes.
QIcon TestNotesIcon();

// The About picture, 159 x 163 logical pixels: the product's emblem above its name, drawn for
// the given device pixel ratio.
QPixmap AboutPicture(qreal devicePixelRatio);

// Moves dialog to offset from owner's top-left corner, the offset given in dialog units (a
// quarter of the font's average character width across, an eighth of its height down), and
// keeps it whole on the owner's screen. Without an owner the dialog is left where it is.
void PlaceBesideOwner(QWidget& dialog, const QWidget* owner, QPoint offsetInDialogUnits);

}  // namespace dialogs
