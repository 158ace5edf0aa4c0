#include "clock/clock_face.h"

#include <QColor>
#include <QPainter>
#include <QRect>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace clockapp {

namespace {

// Pi to ten decimal places, over the hour marks and the minute marks. The minus sign with the
// subtraction from the centre turns the hands clockwise from twelve.
constexpr double kHourFactor = -0.5235987756666667;
constexpr double kMinuteFactor = -0.10471975513333334;
constexpr float kHourHandLength = 9.0f;
constexpr float kMinuteHandLength = 13.0f;

const QColor kFrameColour{160, 160, 160};
const QColor kShadowColour{128, 128, 128};
const QColor kHandColour{255, 0, 0};
const QColor kTileColour{192, 192, 192};
const QColor kWhite{255, 255, 255};
const QColor kBlack{0, 0, 0};

constexpr int kOuterBevelInset = 1;
constexpr int kInnerBevelInset = 3;
constexpr int kDialInset = 4;

// The tip's offsets are truncated toward zero, and that decides the pixel.
FacePoint HandTip(FacePoint centre, float value, double factor, float length) {
    const double angle = value * factor;
    return {centre.x - static_cast<std::int16_t>(std::sin(angle) * length),
            centre.y - static_cast<std::int16_t>(std::cos(angle) * length)};
}

HandTips Tips(FacePoint centre, float hours, float minute, float second) {
    return {HandTip(centre, hours, kHourFactor, kHourHandLength),
            HandTip(centre, minute, kMinuteFactor, kMinuteHandLength),
            HandTip(centre, second, kMinuteFactor, kMinuteHandLength)};
}

// Rounds numerator / (2 * denominator) to the nearest whole number, a half going down.
int RoundHalfDown(int twiceNumerator, int denominator) {
    const int shifted = twiceNumerator - denominator;
    const int divisor = 2 * denominator;
    return shifted >= 0 ? (shifted + divisor - 1) / divisor : -((-shifted) / divisor);
}

void Pixel(QPainter& painter, int x, int y, const QColor& ink) {
    painter.fillRect(QRect(x, y, 1, 1), ink);
}

// The painter's pen position and ink, as strokes from point to point use them. A stroke lights
// one pixel per step along its longer axis, the one nearest the ideal line (the upper or the left
// one of two equally near), from its start up to but without its end. A stroke drawn and the
// same stroke erased cover the same pixels, and strokes that meet end to end do not light their
// joint twice.
class Strokes {
public:
    explicit Strokes(QPainter& painter) : painter_(painter) {}

    void SetInk(const QColor& ink) { ink_ = ink; }
    void MoveTo(FacePoint to) { at_ = to; }
    void LineTo(FacePoint to) {
        const int dx = to.x - at_.x;
        const int dy = to.y - at_.y;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        for (int i = 0; i < steps; ++i) {
            if (std::abs(dx) >= std::abs(dy)) {
                Pixel(painter_, at_.x + (dx > 0 ? i : -i), at_.y + RoundHalfDown(i * dy * 2, steps),
                      ink_);
            } else {
                Pixel(painter_, at_.x + RoundHalfDown(i * dx * 2, steps), at_.y + (dy > 0 ? i : -i),
                      ink_);
            }
        }
        at_ = to;
    }

private:
    QPainter& painter_;
    FacePoint at_;
    QColor ink_ = kBlack;
};

void PaintTile(QPainter& painter, Strokes& strokes, int width, int height) {
    painter.fillRect(QRect(0, 0, width, height), kFrameColour);
    painter.fillRect(QRect(1, 1, width - 2, height - 2), kTileColour);

    const int outerFar = width - kOuterBevelInset;
    const int outerLow = height - kOuterBevelInset;
    strokes.SetInk(kWhite);
    strokes.MoveTo({kOuterBevelInset, outerLow});
    strokes.LineTo({kOuterBevelInset, kOuterBevelInset});
    strokes.LineTo({outerFar, kOuterBevelInset});
    strokes.SetInk(kShadowColour);
    strokes.LineTo({outerFar, outerLow});
    strokes.LineTo({kOuterBevelInset, outerLow});

    const int innerFar = width - kInnerBevelInset;
    const int innerLow = height - kInnerBevelInset;
    strokes.MoveTo({kInnerBevelInset, innerLow});
    strokes.LineTo({kInnerBevelInset, kInnerBevelInset});
    strokes.LineTo({innerFar, kInnerBevelInset});
    strokes.SetInk(kWhite);
    strokes.LineTo({innerFar, innerLow});
    strokes.LineTo({kInnerBevelInset, innerLow});
}

// The dial fills the box's pixels whose centres lie inside the ellipse that the box bounds; its
// outline is those of them that touch a pixel outside.
void PaintDial(QPainter& painter, QRect box) {
    if (box.isEmpty()) {
        return;
    }
    const double radiusX = box.width() / 2.0;
    const double radiusY = box.height() / 2.0;
    const double centreX = box.left() + radiusX;
    const double centreY = box.top() + radiusY;
    const auto inside = [&](int x, int y) {
        const double across = (x + 0.5 - centreX) / radiusX;
        const double down = (y + 0.5 - centreY) / radiusY;
        return across * across + down * down <= 1.0;
    };
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (!inside(x, y)) {
                continue;
            }
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            Pixel(painter, x, y, edge ? kShadowColour : kWhite);
        }
    }
}

void EraseMovedHands(Strokes& strokes, FacePoint centre, const HandTips& now,
                     const HandTips& before) {
    strokes.SetInk(kWhite);
    if (now.minute != before.minute) {
        strokes.MoveTo(before.minute);
        strokes.LineTo(centre);
    } else {
        strokes.MoveTo(centre);
    }
    if (now.hour != before.hour) {
        strokes.LineTo(before.hour);
    }
    if (now.second != before.second) {
        strokes.MoveTo(centre);
        strokes.LineTo(before.second);
    }
}

// The hour and minute hands are drawn at every call, moved or not, and the second hand last,
// over them.
void DrawHands(Strokes& strokes, FacePoint centre, const HandTips& tips) {
    strokes.SetInk(kBlack);
    strokes.MoveTo(tips.minute);
    strokes.LineTo(centre);
    strokes.LineTo(tips.hour);
    strokes.MoveTo(centre);
    strokes.SetInk(kHandColour);
    strokes.LineTo(tips.second);
}

}  // namespace

FacePoint FaceCentre(QSize area) {
    return {area.width() / 2 - 1, area.height() / 2};
}

HandTips CurrentTips(FacePoint centre, const TimeSample& sample) {
    return Tips(centre, sample.hours, sample.minute, sample.second);
}

HandTips PreviousTips(FacePoint centre, const TimeSample& sample) {
    return Tips(centre, sample.prevHours, sample.prevMinute, sample.prevSecond);
}

void DrawClock(QPainter& painter, QSize area, const TimeSample& sample, FaceMode mode) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int width = area.width();
    const int height = area.height();
    const FacePoint centre = FaceCentre(area);
    const HandTips tips = CurrentTips(centre, sample);
    Strokes strokes(painter);

    if (mode == FaceMode::Full) {
        PaintTile(painter, strokes, width, height);
        PaintDial(painter, QRect(QPoint(kDialInset, kDialInset),
                                 QPoint(width - kDialInset - 1, height - kDialInset - 1)));
    } else {
        EraseMovedHands(strokes, centre, tips, PreviousTips(centre, sample));
    }
    DrawHands(strokes, centre, tips);
}

void DrawClock(QImage& face, const TimeSample& sample, FaceMode mode) {
    QPainter painter(&face);
    DrawClock(painter, face.size(), sample, mode);
}

QImage RenderClockFace(const TimeSample& sample, int scale) {
    QImage face(kFaceSize, kFaceSize, QImage::Format_RGB32);
    face.fill(kWhite);
    DrawClock(face, sample, FaceMode::Full);
    return ScaleFace(face, scale);
}

QImage ScaleFace(const QImage& face, int scale) {
    if (scale <= 1) {
        return face;
    }
    return face.scaled(face.width() * scale, face.height() * scale, Qt::IgnoreAspectRatio,
                       Qt::FastTransformation);
}

}  // namespace clockapp
