#include "dialogs/button_faces.h"

#include <QPushButton>
#include <QStyle>

namespace dialogs {

namespace {

constexpr int kFaceSide = 24;

QStyle::StandardPixmap PixmapOf(StockFace face) {
    switch (face) {
        case StockFace::Ok:
            return QStyle::SP_DialogOkButton;
        case StockFace::Cancel:
            return QStyle::SP_DialogCancelButton;
        case StockFace::Help:
            return QStyle::SP_DialogHelpButton;
    }
    return QStyle::SP_DialogOkButton;
}

}  // namespace

void SetStockFace(QPushButton& button, StockFace face) {
    button.setIcon(button.style()->standardIcon(PixmapOf(face), nullptr, &button));
    button.setIconSize(QSize(kFaceSide, kFaceSide));
}

void SetPictureFace(QPushButton& button, DialogPicture picture) {
    button.setIcon(PictureIcon(picture));
    button.setIconSize(QSize(kFaceSide, kFaceSide));
}

}  // namespace dialogs
