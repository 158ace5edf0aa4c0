#pragma once

#include <QIcon>
#include <QPixmap>

// The dialogs' own pictures, drawn from SVG afresh for each scale of the screen so that they
// stay sharp.
namespace dialogs {

enum class DialogPicture {
    ColourDiscs,  // three overlapping discs, blue, red and green
    EditNote,     // a yellow lined note
    DeletePlane,  // a yellow paper plane
    TestNotes,    // a magenta pair of musical notes
};

// The picture as a button's icon, 24 x 24 logical pixels.
QIcon PictureIcon(DialogPicture picture);

// The About picture, 159 x 163 logical pixels: the product's emblem above its name, drawn for
// the given device pixel ratio.
QPixmap AboutPicture(qreal devicePixelRatio);

}  // namespace dialogs
