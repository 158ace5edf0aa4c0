#include "platform/icon_window.h"

#include <QApplication>
#include <QBackingStore>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "platform/glyph_layout.h"
#include "resources/prerendered_glyphs.h"

namespace platform {

namespace {

constexpr int kTitleGap = 2;
constexpr int kTitlePadding = 4;
constexpr int kReferenceScreenHeight = 540;
const QColor kTitleBackground(32, 38, 46);
const QColor kTitleText(Qt::white);

// Each pixel of the picture's area as a scale x scale block, written into the image kept from
// the last tick: a tick then allocates nothing, and copying blocks costs a fraction of a general
// scaling. The rest of the kept image stays as it was.
void ScaleByWholePixels(const QImage& picture, int scale, QRect area, QImage& scaled) {
    const QImage source = picture.format() == QImage::Format_RGB32 ||
                                  picture.format() == QImage::Format_ARGB32_Premultiplied
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    const QSize size = source.size() * scale;
    if (scaled.size() != size || scaled.format() != QImage::Format_RGB32) {
        scaled = QImage(size, QImage::Format_RGB32);
        area = source.rect();
    }
    area &= source.rect();
    const qsizetype sourceStride = source.bytesPerLine();
    const qsizetype scaledStride = scaled.bytesPerLine();
    const uchar* sourceBits = source.constBits();
    uchar* scaledBits = scaled.bits();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(sourceBits + y * sourceStride);
        auto* first = reinterpret_cast<QRgb*>(scaledBits + y * scale * scaledStride);
        for (int x = area.left(); x <= area.right(); ++x) {
            // Opaque, as the window shows it.
            std::fill_n(first + x * scale, scale, from[x] | 0xff000000U);
        }
        for (int copy = 1; copy < scale; ++copy) {
            std::copy_n(first + area.left() * scale, area.width() * scale,
                        reinterpret_cast<QRgb*>(scaledBits + (y * scale + copy) * scaledStride) +
                            area.left() * scale);
        }
    }
}

}  // namespace

IconWindow::IconWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::StrongFocus);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        scale_ = std::max(2, static_cast<int>(std::lround(screen->geometry().height() /
                                                          double(kReferenceScreenHeight))));
    }
    QImage blank(kPictureUnits, kPictureUnits, QImage::Format_RGB32);
    blank.fill(Qt::lightGray);
    ScaleByWholePixels(blank, scale_, blank.rect(), scaledPicture_);
    PrerenderTitle();
    UpdateGeometry();
}

// A clock shows nothing but its title in text: drawn from glyphs rendered ahead it needs no
// font engine, text shaper or font file, some 3 MB of the running clock's memory.
void IconWindow::PrerenderTitle() {
    const resources::PrerenderedGlyphs& glyphs = resources::PrerenderedTitleGlyphs();
    prerenderedTitleAdvance_.reset();
    if (font().key().toStdString() == glyphs.fontKey && logicalDpiY() == glyphs.dotsPerInch &&
        devicePixelRatio() == 1) {
        if (std::optional<GlyphLine> line = LayOutGlyphLine(glyphs, title_.toStdString())) {
            prerenderedTitleAdvance_ = line->advance;
        }
    }
}

QRect IconWindow::PictureRect() const {
    int side = kPictureUnits * scale_;
    return QRect((width() - side) / 2, 0, side, side);
}

void IconWindow::SetPicture(const QImage& picture) {
    SetPicture(picture, picture.rect());
}

void IconWindow::SetPicture(const QImage& picture, QRect changed) {
    // Scaled once here, by whole pixels, so that a paint only copies the picture to the screen.
    const int side = kPictureUnits * scale_;
    QRect shown(PictureRect().topLeft() + changed.topLeft() * scale_, changed.size() * scale_);
    if (picture.width() * scale_ == side && picture.height() * scale_ == side) {
        ScaleByWholePixels(picture, scale_, changed, scaledPicture_);
    } else {
        scaledPicture_ = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                             .convertToFormat(QImage::Format_RGB32);
        shown = PictureRect();
    }
    shown &= PictureRect();
    if (shown.isEmpty()) {
        return;
    }
    // A picture set while the window is being painted whole is painted with it.
    if (!inWholePaint_ && !ShowPictureNow(shown)) {
        pictureUpdatePending_ = true;
        update(shown);
    }
}

// A new picture goes straight into the window's backing store and out to the screen, as a paint
// would put it there. A tick then runs no posted event, repaint manager or painter: on this stack
// those were most of the CPU time a tick costs, as they run cache-cold once a second. A window
// not on the screen yet, or one whose store is no image of its own pixels, waits for a paint.
bool IconWindow::ShowPictureNow(QRect area) {
    QBackingStore* store = isVisible() ? backingStore() : nullptr;
    QWindow* window = windowHandle();
    if (store == nullptr || window == nullptr || !window->isExposed()) {
        return false;
    }
    const QRegion region(area);
    store->beginPaint(region);
    QPaintDevice* device = store->paintDevice();
    QImage* image = device != nullptr && device->devType() == QInternal::Image
                        ? static_cast<QImage*>(device)
                        : nullptr;
    const bool direct = image != nullptr && image->devicePixelRatio() == 1 &&
                        image->depth() == 32 && image->rect().contains(area);
    if (direct) {
        const QPoint from = area.topLeft() - PictureRect().topLeft();
        for (int y = 0; y < area.height(); ++y) {
            std::copy_n(reinterpret_cast<const QRgb*>(scaledPicture_.constScanLine(from.y() + y)) +
                            from.x(),
                        area.width(),
                        reinterpret_cast<QRgb*>(image->scanLine(area.top() + y)) + area.left());
        }
    }
    store->endPaint();
    if (!direct) {
        return false;
    }
    store->flush(region, window);
    return true;
}

void IconWindow::SetTitle(const QString& title) {
    if (title == title_) {
        return;
    }
    title_ = title;
    setWindowTitle(title);
    PrerenderTitle();
    UpdateGeometry();
    update();
}

void IconWindow::SetTopMost(bool topMost) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topMost) {
        return;
    }
    // Changing a widget's window flags makes a new native window, and a click that lands in the
    // meantime is lost; a shown window changes its stacking in place instead. A hidden one
    // takes no clicks, and gets the stacking that the desktop reads as it is shown.
    if (!isVisible() || !windowHandle()) {
        setWindowFlag(Qt::WindowStaysOnTopHint, topMost);
        return;
    }
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, topMost);
    overrideWindowFlags(flags);
    windowHandle()->setFlags(flags);
}

void IconWindow::SetDragCursor(std::function<QCursor()> make) {
    makeDragCursor_ = std::move(make);
    dragCursor_.reset();
}

const QCursor& IconWindow::DragCursor() {
    if (!dragCursor_) {
        dragCursor_ = makeDragCursor_ ? makeDragCursor_() : QCursor(Qt::ClosedHandCursor);
    }
    return *dragCursor_;
}

void IconWindow::SetClickWaitsForDoubleClick(bool wait) {
    waitForDoubleClick_ = wait;
}

// The window keeps its centre when the title changes width.
void IconWindow::UpdateGeometry() {
    int side = kPictureUnits * scale_;
    int titleWidth = 0;
    int lineHeight = 0;
    if (prerenderedTitleAdvance_) {
        titleWidth = WholeWidth(*prerenderedTitleAdvance_);
        lineHeight = resources::PrerenderedTitleGlyphs().height;
    } else {
        QFontMetrics metrics(font());
        titleWidth = metrics.horizontalAdvance(title_);
        lineHeight = metrics.height();
    }
    int textWidth = titleWidth + 2 * kTitlePadding;
    int newWidth = std::max(side, textWidth);
    int newHeight = side + kTitleGap + lineHeight + kTitlePadding;
    QPoint centre = geometry().center();
    bool placed = testAttribute(Qt::WA_Moved) || isVisible();
    setFixedSize(newWidth, newHeight);
    if (placed) {
        move(centre.x() - newWidth / 2, y());
    }
}

void IconWindow::paintEvent(QPaintEvent* event) {
    const bool newPictureOnly = pictureUpdatePending_ && PictureRect().contains(event->rect());
    pictureUpdatePending_ = false;
    if (!newPictureOnly) {
        inWholePaint_ = true;
        emit WholePaintRequested();
        inWholePaint_ = false;
    }
    QPainter painter(this);
    if (PictureRect().contains(event->rect())) {
        painter.drawImage(PictureRect().topLeft(), scaledPicture_);
        return;
    }
    painter.fillRect(rect(), kTitleBackground);
    painter.drawImage(PictureRect().topLeft(), scaledPicture_);
    QRect titleRect(0, PictureRect().bottom() + 1 + kTitleGap, width(),
                    height() - PictureRect().height() - kTitleGap);
    if (prerenderedTitleAdvance_) {
        // Centred as the painter centres a line in a rectangle, to the 1/64 pixel.
        const std::int32_t penX = titleRect.left() * kSubpixels +
                                  (titleRect.width() * kSubpixels - *prerenderedTitleAdvance_) / 2;
        const std::optional<PrerenderedLine> line =
            PrerenderedText(resources::PrerenderedTitleGlyphs(), title_.toStdString(), kTitleText,
                            penX % kSubpixels);
        if (line) {
            painter.drawImage(penX / kSubpixels - line->penStart, titleRect.top(), line->image);
        }
        return;
    }
    painter.setPen(kTitleText);
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop, title_);
}

void IconWindow::BeginMove() {
    moving_ = true;
    pressGlobal_ = QCursor::pos();
    pressWindowTopLeft_ = frameGeometry().topLeft();
    setMouseTracking(true);
    grabMouse(DragCursor());
}

void IconWindow::mousePressEvent(QMouseEvent* event) {
    if (moving_) {
        moving_ = false;
        setMouseTracking(false);
        releaseMouse();
        emit MovedTo(frameGeometry().topLeft());
        return;
    }
    if (event->button() == Qt::RightButton) {
        emit RightPressed();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        dragging_ = false;
        pressGlobal_ = event->globalPosition().toPoint();
        pressWindowTopLeft_ = frameGeometry().topLeft();
    }
}

void IconWindow::mouseMoveEvent(QMouseEvent* event) {
    if (moving_) {
        move(pressWindowTopLeft_ + event->globalPosition().toPoint() - pressGlobal_);
        return;
    }
    if (!pressed_) {
        return;
    }
    QPoint delta = event->globalPosition().toPoint() - pressGlobal_;
    if (!dragging_ && delta.manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        QApplication::setOverrideCursor(DragCursor());
    }
    if (dragging_) {
        move(pressWindowTopLeft_ + delta);
    }
}

void IconWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        QApplication::restoreOverrideCursor();
        emit MovedTo(frameGeometry().topLeft());
        return;
    }
    pendingClickAt_ = event->globalPosition().toPoint();
    if (!waitForDoubleClick_) {
        emit Clicked(pendingClickAt_);
        return;
    }
    clickPending_ = true;
    if (pendingClickTimer_) {
        killTimer(pendingClickTimer_);
    }
    pendingClickTimer_ = startTimer(QApplication::doubleClickInterval());
}

void IconWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        emit RightDoubleClicked();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        clickPending_ = false;
        pressed_ = false;
        emit DoubleClicked();
    }
}

void IconWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == pendingClickTimer_) {
        killTimer(pendingClickTimer_);
        pendingClickTimer_ = 0;
        EmitPendingClick();
    }
}

void IconWindow::EmitPendingClick() {
    if (clickPending_) {
        clickPending_ = false;
        emit Clicked(pendingClickAt_);
    }
}

}  // namespace platform
