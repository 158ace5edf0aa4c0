#pragma once

#include <QIcon>
#include <QPoint>

class QDialog;
class QPushButton;
class QWidget;

// What the two alarm dialogs share on the screen: the faces of their buttons and the place
// where they open.
namespace dialogs {

enum class StockFace { Ok, Cancel, Help };

// The usual face of an OK, Cancel or Help button: the desktop's icon beside its word.
void SetStockFace(QPushButton& button, StockFace face);

enum class AlarmPicture {
    ColourDiscs,  // three overlapping discs, blue, red and green
    EditNote,     // a yellow lined note
    DeletePlane,  // a yellow paper plane
};

// Our own picture beside the button's word.
void SetPictureFace(QPushButton& button, AlarmPicture picture);

// Opens the dialog at offset from its owner's top left corner, kept on the owner's screen. With
// no owner the desktop places it.
void PlaceDialog(QDialog& dialog, QWidget* owner, QPoint offset);

}  // namespace dialogs
