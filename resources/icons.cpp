#include "resources/icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <algorithm>
#include <mutex>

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

void RenderInto(QPainter& painter, const QString& path, const QRectF& target) {
    static std::once_flag registered;
    std::call_once(registered, RegisterIconResources);
    QSvgRenderer renderer(path);
    renderer.render(&painter, target);
}

QImage Render(const QString& path, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    RenderInto(painter, path, QRectF(0, 0, side, side));
    return image;
}

// Renders the picture afresh at every size asked for, so that it is sharp at each of them.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString path) : path_(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode /*mode*/,
               QIcon::State /*state*/) override {
        int side = std::min(rect.width(), rect.height());
        QRect square(0, 0, side, side);
        square.moveCenter(rect.center());
        RenderInto(*painter, path_, square);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new SvgIconEngine(path_); }
    QString key() const override { return QStringLiteral("tockwise-svg"); }

private:
    QString path_;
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
    return QIcon(new SvgIconEngine(kClockApp));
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
