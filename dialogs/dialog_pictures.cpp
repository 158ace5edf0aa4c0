#include "dialogs/dialog_pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QWidget>
#include <algorithm>

// The resource file is compiled into a static library, where nothing else would keep its
// registration from being dropped by the linker.
static void RegisterDialogPictures() {
    Q_INIT_RESOURCE(dialog_pictures);
}

namespace dialogs {

namespace {

constexpr int kAboutWidth = 159;
constexpr int kAboutHeight = 163;
constexpr int kNotesSide = 24;
constexpr int kHorizontalUnitsPerCharacter = 4;
constexpr int kVerticalUnitsPerLine = 8;

QImage Render(const QString& path, QSize logicalSize, qreal devicePixelRatio) {
    RegisterDialogPictures();
    QImage image((QSizeF(logicalSize) * devicePixelRatio).toSize(),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

}  // namespace

QIcon TestNotesIcon() {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(
            QPixmap::fromImage(Render(QStringLiteral(":/tockwise/dialogs/test_notes.svg"),
                                      QSize(kNotesSide, kNotesSide), ratio)));
    }
    return icon;
}

QPixmap AboutPicture(qreal devicePixelRatio) {
    return QPixmap::fromImage(Render(QStringLiteral(":/tockwise/dialogs/about_emblem.svg"),
                                     QSize(kAboutWidth, kAboutHeight), devicePixelRatio));
}

void PlaceBesideOwner(QWidget& dialog, const QWidget* owner, QPoint offsetInDialogUnits) {
    if (!owner) {
        return;
    }
    dialog.adjustSize();
    const QFontMetrics metrics = dialog.fontMetrics();
    const QPoint offset(
        offsetInDialogUnits.x() * metrics.averageCharWidth() / kHorizontalUnitsPerCharacter,
        offsetInDialogUnits.y() * metrics.height() / kVerticalUnitsPerLine);
    QPoint topLeft = owner->mapToGlobal(QPoint(0, 0)) + offset;
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize size = dialog.frameSize();
        topLeft.setX(std::clamp(topLeft.x(), area.left(),
                                std::max(area.left(), area.right() + 1 - size.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(),
                                std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    dialog.move(topLeft);
}

}  // namespace dialogs
