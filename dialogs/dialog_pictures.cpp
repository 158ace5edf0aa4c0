#include "dialogs/dialog_pictures.h"

#include <QImage>
#include <mutex>

#include "resources/svg_rendering.h"

// The resource file is compiled into a static library, where nothing else would keep its
// registration from being dropped by the linker.
static void RegisterDialogPictures() {
    Q_INIT_RESOURCE(dialog_pictures);
}

namespace dialogs {

namespace {

constexpr int kAboutWidth = 159;
constexpr int kAboutHeight = 163;
constexpr int kIconSide = 24;
constexpr qreal kSharpScales[] = {1.0, 2.0, 3.0};

QString PathOf(DialogPicture picture) {
    switch (picture) {
        case DialogPicture::ColourDiscs:
            return QStringLiteral(":/tockwise/dialogs/colour_discs.svg");
        case DialogPicture::EditNote:
            return QStringLiteral(":/tockwise/dialogs/edit_note.svg");
        case DialogPicture::DeletePlane:
            return QStringLiteral(":/tockwise/dialogs/delete_plane.svg");
        case DialogPicture::TestNotes:
            return QStringLiteral(":/tockwise/dialogs/test_notes.svg");
    }
    return {};
}

QPixmap Render(const QString& path, QSize logicalSize, qreal devicePixelRatio) {
    static std::once_flag registered;
    std::call_once(registered, RegisterDialogPictures);
    QImage image = resources::RenderSvg(path, (QSizeF(logicalSize) * devicePixelRatio).toSize());
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(image);
}

}  // namespace

QIcon PictureIcon(DialogPicture picture) {
    QIcon icon;
    for (const qreal scale : kSharpScales) {
        icon.addPixmap(Render(PathOf(picture), QSize(kIconSide, kIconSide), scale));
    }
    return icon;
}

QPixmap AboutPicture(qreal devicePixelRatio) {
    return Render(QStringLiteral(":/tockwise/dialogs/about_emblem.svg"),
                  QSize(kAboutWidth, kAboutHeight), devicePixelRatio);
}

}  // namespace dialogs
