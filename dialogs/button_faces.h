#pragma once

#include "dialogs/dialog_pictures.h"

class QPushButton;

// The faces of the dialogs' buttons: a picture beside the button's word.
namespace dialogs {

enum class StockFace { Ok, Cancel, Help };

// The usual face of an OK, Cancel or Help button: the desktop's icon beside its word.
void SetStockFace(QPushButton& button, StockFace face);

// Our own picture beside the button's word.
void SetPictureFace(QPushButton& button, DialogPicture picture);

}  // namespace dialogs
