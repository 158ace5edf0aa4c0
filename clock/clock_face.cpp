#include "clock/clock_face.h"

#include <QRect>

#include <algorithm>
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

constexpr QRgb kFrameColour = qRgb(160, 160, 160);
constexpr QRgb kShadowColour = qRgb(128, 128, 128);
constexpr QRgb kHandColour = qRgb(255, 0, 0);
constexpr QRgb kTileColour = qRgb(192, 192, 192);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);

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

// The face is written pixel by pixel into its image: a painter's set-up and its path for a
// one-pixel rectangle cost far more than the few dozen pixels a tick changes.
class FacePixels {
public:
    explicit FacePixels(QImage& face)
        : bits_(face.bits()), stride_(face.bytesPerLine()), bounds_(face.rect()) {}

    void Set(int x, int y, QRgb ink) {
        if (bounds_.contains(x, y)) {
            Line(y)[x] = ink;
            touched_ |= QRect(x, y, 1, 1);
        }
    }
    void Fill(QRect area, QRgb ink) {
        area &= bounds_;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            std::fill(Line(y) + area.left(), Line(y) + area.right() + 1, ink);
        }
        touched_ |= area;
    }
    QRect Touched() const { return touched_; }

private:
    QRgb* Line(int y) { return reinterpret_cast<QRgb*>(bits_ + y * stride_); }

    uchar* bits_;
    qsizetype stride_;
    QRect bounds_;
    QRect touched_;
};

// The pen position and ink, as strokes from point to point use them. A stroke lights
// one pixel per step along its longer axis, the one nearest the ideal line (the upper or the left
// one of two equally near), from its start up to but without its end. A stroke drawn and the
// same stroke erased cover the same pixels, and strokes that meet end to end do not light their
// joint twice.
class Strokes {
public:
    explicit Strokes(FacePixels& pixels) : pixels_(pixels) {}

    void SetInk(QRgb ink) { ink_ = ink; }
    void MoveTo(FacePoint to) { at_ = to; }
    void LineTo(FacePoint to) {
        const int dx = to.x - at_.x;
        const int dy = to.y - at_.y;
        const int steps = std::max(std::abs(dx), std::abs(dy));
        for (int i = 0; i < steps; ++i) {
            if (std::abs(dx) >= std::abs(dy)) {
                pixels_.Set(at_.x + (dx > 0 ? i : -i), at_.y + RoundHalfDown(i * dy * 2, steps),
                            ink_);
            } else {
                pixels_.Set(at_.x + RoundHalfDown(i * dx * 2, steps), at_.y + (dy > 0 ? i : -i),
                            ink_);
            }
        }
        at_ = to;
    }

private:
    FacePixels& pixels_;
    FacePoint at_;
    QRgb ink_ = kBlack;
};

void PaintTile(FacePixels& pixels, Strokes& strokes, int width, int height) {
    pixels.Fill(QRect(0, 0, width, height), kFrameColour);
    pixels.Fill(QRect(1, 1, width - 2, height - 2), kTileColour);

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
void PaintDial(FacePixels& pixels, QRect box) {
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
            pixels.Set(x, y, edge ? kShadowColour : kWhite);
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

QRect DrawClock(QImage& face, const TimeSample& sample, FaceMode mode) {
    if (face.format() != QImage::Format_RGB32 && face.format() != QImage::Format_ARGB32 &&
        face.format() != QImage::Format_ARGB32_Premultiplied) {
        face.convertTo(QImage::Format_RGB32);
    }
    const int width = face.width();
    const int height = face.height();
    const FacePoint centre = FaceCentre(face.size());
    const HandTips tips = CurrentTips(centre, sample);
    FacePixels pixels(face);
    Strokes strokes(pixels);

    if (mode == FaceMode::Full) {
        PaintTile(pixels, strokes, width, height);
        PaintDial(pixels, QRect(QPoint(kDialInset, kDialInset),
                                QPoint(width - kDialInset - 1, height - kDialInset - 1)));
    } else {
        EraseMovedHands(strokes, centre, tips, PreviousTips(centre, sample));
    }
    DrawHands(strokes, centre, tips);
    return pixels.Touched();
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
