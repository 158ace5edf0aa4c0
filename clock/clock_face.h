#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include "clock/time_sample.h"

// The clock's face: a light grey tile with a raised and a sunken bevel, a white dial, black hour
// and minute hands and a red second hand, drawn pixel by pixel in logical units so that it looks
// the same on every device.
namespace clockapp {

inline constexpr int kFaceSize = 32;

struct FacePoint {
    int x = 0;
    int y = 0;
    bool operator==(const FacePoint&) const = default;
};

struct HandTips {
    FacePoint hour;
    FacePoint minute;
    FacePoint second;
    bool operator==(const HandTips&) const = default;
};

enum class FaceMode {
    Full,  // the tile, the bevels, the dial and the hands
    Tick,  // the hands only: the ones that moved since the sample before are erased first
};

// The point the hands turn about: one left of the middle across, the middle down.
FacePoint FaceCentre(QSize area);

// The tips for the sample's current values, and for its previous ones.
HandTips CurrentTips(FacePoint centre, const TimeSample& sample);
HandTips PreviousTips(FacePoint centre, const TimeSample& sample);

// Paints the face on the whole of an image, one pixel per logical unit. A tick paints on a face
// that a full paint drew before and the ticks since then kept up to date. Gives the part of the
// face that it painted, which a tick keeps to the hands' old and new places.
QRect DrawClock(QImage& face, const TimeSample& sample, FaceMode mode);

// A face is drawn on a kFaceSize square and enlarged by a whole factor, each pixel becoming a
// block, which keeps it crisp on a dense screen. A live face keeps its kFaceSize image, ticks it
// and shows it enlarged.
QImage RenderClockFace(const TimeSample& sample, int scale);
QImage ScaleFace(const QImage& face, int scale);

}  // namespace clockapp
