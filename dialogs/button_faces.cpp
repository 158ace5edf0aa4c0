#include "dialogs/button_faces.h"

#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QSvgRenderer>
#include <algorithm>
#include <mutex>

// The resource file is compiled into a static library, where nothing else would keep its
// registration from being dropped by the linker.
static void RegisterAlarmPictures() {
    Q_INIT_RESOURCE(alarm_pictures);
}

namespace dialogs {

namespace {

constexpr int kPictureSide = 24;
constexpr int kSharpScales[] = {1, 2, 3};

QString PathOf(AlarmPicture picture) {
    switch (picture) {
        case AlarmPicture::ColourDiscs:
            return QStringLiteral(":/tockwise/alarm_dialogs/colour_discs.svg");
        case AlarmPicture::EditNote:
            return QStringLiteral(":/tockwise/alarm_dialogs/edit_note.svg");
        case AlarmPicture::DeletePlane:
            return QStringLiteral(":/tockwise/alarm_dialogs/delete_plane.svg");
    }
    return {};
}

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

// The picture drawn afresh for each scale of the screen, so that it stays sharp.
QIcon PictureIcon(AlarmPicture picture) {
    static std::once_flag registered;
    std::call_once(registered, RegisterAlarmPictures);
    QSvgRenderer renderer(PathOf(picture));
    QIcon icon;
    for (int scale : kSharpScales) {
        QPixmap pixmap(kPictureSide * scale, kPictureSide * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

void SetStockFace(QPushButton& button, StockFace face) {
    button.setIcon(button.style()->standardIcon(PixmapOf(face), nullptr, &button));
    button.setIconSize(QSize(kPictureSide, kPictureSide));
}

void SetPictureFace(QPushButton& button, AlarmPicture picture) {
    button.setIcon(PictureIcon(picture));
    button.setIconSize(QSize(kPictureSide, kPictureSide));
}

void PlaceDialog(QDialog& dialog, QWidget* owner, QPoint offset) {
    if (!owner || !owner->isVisible()) {
        return;
    }
    QPoint at = owner->frameGeometry().topLeft() + offset;
    if (QScreen* screen = owner->screen()) {
        QRect area = screen->availableGeometry();
        QSize size = dialog.frameGeometry().size().expandedTo(dialog.size());
        at.setX(
            std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - size.width())));
        at.setY(
            std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    dialog.move(at);
}

}  // namespace dialogs
