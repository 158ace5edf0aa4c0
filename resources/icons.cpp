#include "resources/icons.h"

#include "resources/prerendered_pictures.h"
#include "resources/svg_rendering.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>

// The resource file is compiled into a static library, where nothing else would keep its
// registration from being dropped by the linker.
static void RegisterIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace resources {

namespace {

constexpr int kOpaqueAlpha = 128;
constexpr int kWhiteGray = 128;

QString PathOf(NoticeIconKind kind) {
    switch (kind) {
        case NoticeIconKind::Acked:
            return QStringLiteral(":/tockwise/acked.svg");
        case NoticeIconKind::Alarm:
            return QStringLiteral(":/tockwise/alarm.svg");
        case NoticeIconKind::Snooze:
            return QStringLiteral(":/tockwise/snooze.svg");
        case NoticeIconKind::Viewed:
            return QStringLiteral(":/tockwise/viewed.svg");
    }
    return {};
}

const QString kClockApp = QStringLiteral(":/tockwise/tockwise.svg");
const QString kDragCursor = QStringLiteral(":/tockwise/cursor.svg");

QImage Render(const QString& path, QSize pixels) {
    static std::once_flag registered;
    std::call_once(registered, RegisterIconResources);
    return RenderSvg(path, pixels);
}

QImage Render(const QString& path, int side) {
    return Render(path, QSize(side, side));
}

const PrerenderedPicture* Find(std::span<const PrerenderedPicture> pictures, const QSize& size) {
    for (const PrerenderedPicture& picture : pictures) {
        if (size == QSize(picture.side, picture.side)) {
            return &picture;
        }
    }
    return nullptr;
}

QImage ImageOf(const PrerenderedPicture& picture) {
    const QByteArray pixels =
        qUncompress(picture.packed, static_cast<qsizetype>(picture.packedSize));
    QImage image(picture.side, picture.side, QImage::Format_ARGB32_Premultiplied);
    if (pixels.size() != image.sizeInBytes()) {
        return {};
    }
    std::memcpy(image.bits(), pixels.constData(), pixels.size());
    return image;
}

// Renders the picture afresh at every size asked for, so that it is sharp at each of them. The
// sizes rendered ahead are copied instead, pixel for pixel what the SVG gives there; they are
// also the sizes the icon offers, so a window manager is given just those.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString path, std::span<const PrerenderedPicture> ahead = {})
        : path_(std::move(path)), ahead_(ahead) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode /*mode*/,
               QIcon::State /*state*/) override {
        int side = std::min(rect.width(), rect.height());
        QRect square(0, 0, side, side);
        square.moveCenter(rect.center());
        const PrerenderedPicture* ready = Find(ahead_, square.size());
        if (ready && painter->transform().isIdentity() &&
            painter->device()->devicePixelRatio() == 1.0) {
            if (QImage image = ImageOf(*ready); !image.isNull()) {
                painter->drawImage(square.topLeft(), image);
                return;
            }
        }
        // Drawn at the device's pixels, so that it is as sharp on a HiDPI screen.
        const qreal ratio = painter->device()->devicePixelRatioF();
        QImage image = Render(path_, (QSizeF(square.size()) * ratio).toSize());
        image.setDevicePixelRatio(ratio);
        painter->drawImage(square, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (const PrerenderedPicture* ready = Find(ahead_, size)) {
            if (QImage image = ImageOf(*ready); !image.isNull()) {
                return QPixmap::fromImage(std::move(image));
            }
        }
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        QList<QSize> sizes;
        for (const PrerenderedPicture& picture : ahead_) {
            sizes.append(QSize(picture.side, picture.side));
        }
        return sizes;
    }

    QIconEngine* clone() const override { return new SvgIconEngine(path_, ahead_); }
    QString key() const override { return QStringLiteral("tockwise-svg"); }

private:
    QString path_;
    std::span<const PrerenderedPicture> ahead_;
};

}  // namespace

QImage NoticeImage(NoticeIconKind kind, int side) {
    return Render(PathOf(kind), side);
}

QIcon NoticeIcon(NoticeIconKind kind) {
    return QIcon(new SvgIconEngine(PathOf(kind)));
}

QImage ClockAppImage(int side) {
    return Render(kClockApp, side);
}

QIcon ClockAppIcon() {
    return QIcon(new SvgIconEngine(kClockApp, PrerenderedClockApp()));
}

// A cursor has two colours and no half-transparent edge, as the X server shows a plain cursor
// best; every pixel of the rendering becomes black, white or clear.
QImage DragCursorImage(int scale) {
    QImage image = Render(kDragCursor, kIconUnits * scale).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QRgb pixel = line[x];
            if (qAlpha(pixel) < kOpaqueAlpha) {
                line[x] = qRgba(0, 0, 0, 0);
            } else {
                line[x] = qGray(pixel) < kWhiteGray ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            }
        }
    }
    return image;
}

QCursor DragCursor(int scale) {
    QImage image = DragCursorImage(scale);
    return QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
}

}  // namespace resources
