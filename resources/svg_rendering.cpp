#include "resources/svg_rendering.h"

#include <QImageReader>
#include <QtGlobal>

namespace resources {

QImage RenderSvg(const QString& path, QSize pixels) {
    QImageReader reader(path, "svg");
    reader.setScaledSize(pixels);
    QImage image = reader.read();
    if (image.isNull()) {
        qWarning("cannot draw %s: %s", qUtf8Printable(path), qUtf8Printable(reader.errorString()));
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace resources
