/*
 * Checks the icon clock's drawing code. It covers where FaceCentre puts the centre, where
 * CurrentTips and PreviousTips put each hand's end, what colour DrawClock gives each part of a
 * full face, and what a Tick paint changes. The helpers build TimeSample values whose previous
 * fields either equal the current ones (Sample, At) or hold the sample one tick before (Next). The
 * Tick tests depend on that difference, and the tip tests read each half separately. Full paints
 * start from a magenta image, so any pixel the paint never reached still shows. RenderClockFace is
 * compared with FullFace pixel block by pixel block.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <ostream>
#include <string>

#include "clock/clock_face.h"

namespace clockapp {
// Declared in clockapp so that googletest finds it by argument-dependent lookup and prints a
// failing FacePoint as "(x, y)" instead of raw bytes.
void PrintTo(const FacePoint& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}
}  // namespace clockapp

namespace {

using namespace clockapp;

// Expected colours of the face, compared with whole pixel values read back from an RGB32 image.
const QRgb kFrame = qRgb(160, 160, 160);
const QRgb kShadow = qRgb(128, 128, 128);
const QRgb kTile = qRgb(192, 192, 192);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

const QSize kIconArea{kFaceSize, kFaceSize};
// The point FaceCentre gives for kIconArea, which the first test checks, so that the tip tests can
// pass it without computing it again.
const FacePoint kIconCentre{15, 16};

// Sets the previous fields equal to the current ones, so PreviousTips and CurrentTips give the
// same points and a Tick with this sample has nothing to move.
TimeSample Sample(float hours, float minute, float second) {
    TimeSample sample;
    sample.hours = sample.prevHours = hours;
    sample.minute = sample.prevMinute = minute;
    sample.second = sample.prevSecond = second;
    return sample;
}

// The sample one tick on: the one before becomes the previous values.
TimeSample Next(const TimeSample& before, float hours, float minute, float second) {
    TimeSample sample = before;
    sample.prevHours = before.hours;
    sample.prevMinute = before.minute;
    sample.prevSecond = before.second;
    sample.hours = hours;
    sample.minute = minute;
    sample.second = second;
    return sample;
}

// A sample at h:m:s of the clock, with the hour hand's fraction as the clock keeps it.
TimeSample At(int hour, int minute, int second) {
    // The hour carries the minute as a fraction, computed in double and then narrowed to float.
    // For example, At(3, 1, 0) gives hours 3.01667.
    return Sample(static_cast<float>(hour + minute / 60.0), static_cast<float>(minute),
                  static_cast<float>(second));
}

// Magenta is not one of the face's colours, so a pixel left magenta is one the full paint never
// wrote.
QImage FullFace(const TimeSample& sample, QSize area = kIconArea) {
    QImage face(area, QImage::Format_RGB32);
    face.fill(Qt::magenta);
    DrawClock(face, sample, FaceMode::Full);
    return face;
}

// Tick mode paints over an existing face, so the image passed in must already hold a face drawn
// from the sample's previous values.
void Tick(QImage& face, const TimeSample& sample) {
    DrawClock(face, sample, FaceMode::Tick);
}

bool IsHand(QRgb colour) {
    return colour == kBlack || colour == kRed;
}

// Turns a colour into "r,g,b" text, so that a failing EXPECT_EQ shows readable channels instead of
// a packed integer.
std::string Name(QRgb colour) {
    return std::to_string(qRed(colour)) + "," + std::to_string(qGreen(colour)) + "," +
           std::to_string(qBlue(colour));
}

TEST(ClockFaceTips, CentreOfTheIconArea) {
    EXPECT_EQ(FaceCentre(kIconArea), kIconCentre);
    EXPECT_EQ(FaceCentre(QSize(48, 40)), (FacePoint{23, 20}));
    // The expected points fit x = width / 2 − 1 and y = height / 2 in integer division. For
    // example, 33 × 33 gives (15, 16), the same as the icon area, and 48 × 40 gives (23, 20).
    EXPECT_EQ(FaceCentre(QSize(33, 33)), (FacePoint{15, 16}));
}

TEST(ClockFaceTips, ReferenceTips) {
    struct Case {
        float value;
        FacePoint tip;
    };
    // The hour hand is 9 pixels long, measured from the centre (15, 16). At 1.5 hours the angle is
    // 45°, and 9 × sin 45° = 6.36 is truncated to 6. The tip is therefore 6 right and 6 up, at
    // (21, 10).
    for (const Case& c : {Case{0, {15, 7}}, Case{3, {24, 16}}, Case{6, {15, 25}}, Case{9, {6, 16}},
                          Case{1.5f, {21, 10}}}) {
        SCOPED_TRACE(testing::Message() << "hours " << c.value);
        EXPECT_EQ(CurrentTips(kIconCentre, Sample(c.value, 0, 0)).hour, c.tip);
        EXPECT_EQ(PreviousTips(kIconCentre, Sample(c.value, 0, 0)).hour, c.tip);
    }
    // The minute and second hands are 13 pixels long. At 5 the angle is 30°: 13 × sin 30° = 6.5 is
    // truncated to 6 across, and 13 × cos 30° = 11.26 to 11 up, giving (21, 5). At 59, the values
    // −1.36 and 12.93 truncate toward zero to (14, 4).
    for (const Case& c :
         {Case{0, {15, 3}}, Case{5, {21, 5}}, Case{10, {26, 10}}, Case{15, {28, 16}},
          Case{20, {26, 22}}, Case{30, {15, 29}}, Case{45, {2, 16}}, Case{59, {14, 4}}}) {
        SCOPED_TRACE(testing::Message() << "minute and second " << c.value);
        const HandTips tips = CurrentTips(kIconCentre, Sample(0, c.value, c.value));
        EXPECT_EQ(tips.minute, c.tip);
        EXPECT_EQ(tips.second, c.tip);
    }
}

TEST(ClockFaceTips, PreviousTipsComeFromThePreviousValues) {
    // The previous values are 3, 15 and 30, and the current ones 9, 45 and 59. PreviousTips must
    // read only the former and CurrentTips only the latter.
    const TimeSample sample = Next(Sample(3, 15, 30), 9, 45, 59);
    const HandTips before = PreviousTips(kIconCentre, sample);
    EXPECT_EQ(before.hour, (FacePoint{24, 16}));
    EXPECT_EQ(before.minute, (FacePoint{28, 16}));
    EXPECT_EQ(before.second, (FacePoint{15, 29}));
    const HandTips now = CurrentTips(kIconCentre, sample);
    EXPECT_EQ(now.hour, (FacePoint{6, 16}));
    EXPECT_EQ(now.minute, (FacePoint{2, 16}));
    EXPECT_EQ(now.second, (FacePoint{14, 4}));
}

TEST(ClockFaceTips, TruncationNotRoundingDecidesTheTip) {
    // At 3:01 the hour hand's offset is 8.9997 across: truncated it moves one pixel in.
    EXPECT_EQ(CurrentTips(kIconCentre, At(3, 1, 0)).hour, (FacePoint{23, 16}));
    // One minute past twelve the minute hand is 1.36 across and 12.93 up.
    EXPECT_EQ(CurrentTips(kIconCentre, At(0, 1, 0)).minute, (FacePoint{16, 4}));
}

TEST(ClockFacePainting, FullFaceColours) {
    // At 3:00:30 the minute hand points up, the hour hand right and the second hand down.
    const QImage face = FullFace(At(3, 0, 30));
    struct Case {
        const char* name;
        int x;
        int y;
        QRgb colour;
    };
    // The hands' tips here are (15, 3) for the minute hand, (24, 16) for the hour hand and (15,
    // 29) for the second hand. Only the minute hand's tip pixel is painted. The hour and second
    // hands stop one pixel short of theirs. The centre pixel shows red.
    const Case cases[] = {
        {"frame, top left", 0, 0, kFrame},
        {"frame, top", 16, 0, kFrame},
        {"frame, left", 0, 16, kFrame},
        {"frame, top right corner", 31, 0, kFrame},
        {"frame, bottom left corner", 0, 31, kFrame},
        {"raised bevel, top left", 1, 1, kWhite},
        {"raised bevel, top", 16, 1, kWhite},
        {"raised bevel, left", 1, 16, kWhite},
        {"raised bevel starts on the bottom row", 1, 31, kWhite},
        {"raised bevel, right", 31, 16, kShadow},
        {"raised bevel, right top", 31, 1, kShadow},
        {"raised bevel, bottom", 16, 31, kShadow},
        {"raised bevel, bottom right", 31, 31, kShadow},
        {"tile between the bevels", 2, 2, kTile},
        {"tile between the bevels, left", 2, 16, kTile},
        {"tile between the bevels, bottom right", 30, 30, kTile},
        {"sunken bevel, top left", 3, 3, kShadow},
        {"sunken bevel, top", 16, 3, kShadow},
        {"sunken bevel, left", 3, 16, kShadow},
        {"sunken bevel, bottom left", 3, 29, kShadow},
        {"sunken bevel, top right end", 28, 3, kShadow},
        {"sunken bevel, right top", 29, 3, kWhite},
        {"sunken bevel, right", 29, 16, kWhite},
        {"sunken bevel, bottom", 16, 29, kWhite},
        {"sunken bevel, bottom right", 29, 29, kWhite},
        {"tile outside the dial's corner", 4, 4, kTile},
        {"tile inside the sunken bevel", 28, 20, kTile},
        {"dial outline, left", 4, 16, kShadow},
        {"dial outline, right", 27, 16, kShadow},
        {"dial outline, top", 16, 4, kShadow},
        {"dial outline, bottom", 16, 27, kShadow},
        {"dial", 10, 10, kWhite},
        {"dial", 20, 21, kWhite},
        {"dial", 9, 22, kWhite},
        {"minute hand tip on the sunken bevel", 15, 3, kBlack},
        {"minute hand", 15, 10, kBlack},
        {"minute hand stops before the centre", 15, 15, kBlack},
        {"second hand starts at the centre", 15, 16, kRed},
        {"hour hand", 20, 16, kBlack},
        {"hour hand", 23, 16, kBlack},
        {"hour hand excludes its tip", 24, 16, kWhite},
        {"second hand", 15, 22, kRed},
        {"second hand past the dial", 15, 28, kRed},
        {"second hand excludes its tip", 15, 29, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " (" << c.x << ", " << c.y << ")");
        EXPECT_EQ(Name(face.pixel(c.x, c.y)), Name(c.colour));
    }
}

TEST(ClockFacePainting, FullPaintCoversTheWholeArea) {
    const QImage face = FullFace(At(10, 10, 10));
    QImage again = face;
    // In Full mode, DrawClock reports the whole image as the painted part.
    EXPECT_EQ(DrawClock(again, At(10, 10, 10), FaceMode::Full), face.rect());
    for (int y = 0; y < kFaceSize; ++y) {
        for (int x = 0; x < kFaceSize; ++x) {
            // Any magenta pixel here would be one that the full paint skipped.
            ASSERT_NE(face.pixel(x, y), QColor(Qt::magenta).rgb()) << x << ", " << y;
        }
    }
}

TEST(ClockFacePainting, TileAndDialFollowTheAreaButHandsKeepTheirLength) {
    // The frame, bevels and dial outline move with a 48 × 48 area, at 47, 45, 4 and 43. The hand
    // lengths stay at 9 and 13 pixels.
    const QImage face = FullFace(Sample(0, 0, 30), QSize(48, 48));
    EXPECT_EQ(Name(face.pixel(47, 0)), Name(kFrame));
    EXPECT_EQ(Name(face.pixel(47, 24)), Name(kShadow));
    EXPECT_EQ(Name(face.pixel(45, 24)), Name(kWhite));
    EXPECT_EQ(Name(face.pixel(4, 24)), Name(kShadow));
    EXPECT_EQ(Name(face.pixel(43, 24)), Name(kShadow));
    // Centre (23, 24): the minute hand reaches 13 up, to (23, 11), and no further.
    EXPECT_EQ(Name(face.pixel(23, 11)), Name(kBlack));
    EXPECT_EQ(Name(face.pixel(23, 10)), Name(kWhite));
    EXPECT_EQ(Name(face.pixel(23, 24)), Name(kRed));
}

TEST(ClockFacePainting, TickWithinTheMinuteErasesOnlyTheSecondHand) {
    const TimeSample before = At(3, 0, 30);
    QImage face = FullFace(before);
    const QImage old = face;
    // Only the second changes, from 30 to 31, so the hour and minute tips stay where they were.
    Tick(face, Next(before, before.hours, before.minute, 31));

    int erased = 0;
    int drawn = 0;
    for (int y = 0; y < kFaceSize; ++y) {
        for (int x = 0; x < kFaceSize; ++x) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            const QRgb was = old.pixel(x, y);
            const QRgb is = face.pixel(x, y);
            // Black hand pixels must survive. Red pixels that change must become white, and every
            // other change must be newly drawn red. This shows that only the second hand was
            // erased and redrawn.
            if (was == kBlack) {
                EXPECT_EQ(Name(is), Name(kBlack));
            } else if (was == kRed && is != kRed) {
                EXPECT_EQ(Name(is), Name(kWhite));
                ++erased;
            } else if (was != is) {
                EXPECT_EQ(Name(is), Name(kRed));
                ++drawn;
            }
        }
    }
    EXPECT_GT(erased, 0);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(Name(face.pixel(15, 28)), Name(kWhite)) << "erased past the dial stays white";
}

TEST(ClockFacePainting, TickInTheSameSecondChangesNothing) {
    // Previous and current values are equal, so the tick paint must leave every pixel exactly as
    // it was.
    const TimeSample sample = At(7, 42, 13);
    QImage face = FullFace(sample);
    const QImage old = face;
    Tick(face, sample);
    EXPECT_EQ(face, old);
}

// Whatever moved, a tick leaves hands exactly where a fresh full paint puts them: an erase
// that missed a pixel of the old hand would leave it standing. Every pixel it changed lies in the
// part it says it painted, which is all that reaches the screen.
TEST(ClockFacePainting, TicksLeaveNoTraceOfOldHands) {
    struct Walk {
        const char* name;
        int step;
        int count;
    };
    // Each walk starts at 11:58:00 and so crosses noon. The minute-by-minute walk covers a full
    // day and wraps at midnight through the modulo below. Seven-second steps make the second hand
    // jump by more than one position per tick.
    for (const Walk& walk :
         {Walk{"every second of an hour", 1, 3600}, Walk{"every minute of a day", 60, 24 * 60},
          Walk{"seven seconds at a time", 7, 3000}}) {
        SCOPED_TRACE(walk.name);
        TimeSample sample = At(11, 58, 0);
        QImage face = FullFace(sample);
        QRect largestPainted;
        // Seconds since midnight: 11:58:00 is 43080.
        int clockSecond = (11 * 60 + 58) * 60;
        for (int i = 0; i < walk.count; ++i) {
            clockSecond = (clockSecond + walk.step) % (24 * 3600);
            const int hour = clockSecond / 3600;
            const int minute = clockSecond / 60 % 60;
            const int second = clockSecond % 60;
            sample = Next(sample, static_cast<float>(hour + minute / 60.0),
                          static_cast<float>(minute), static_cast<float>(second));
            const QImage before = face;
            const QRect painted = DrawClock(face, sample, FaceMode::Tick);
            // Keeps the largest painted rectangle by area. A default QRect has zero width, so the
            // first non-empty result replaces it.
            if (painted.width() * painted.height() >
                largestPainted.width() * largestPainted.height()) {
                largestPainted = painted;
            }
            const QImage fresh = FullFace(sample);
            for (int y = 0; y < kFaceSize; ++y) {
                for (int x = 0; x < kFaceSize; ++x) {
                    // A pixel may differ from the image before the tick only inside the rectangle
                    // DrawClock returned.
                    ASSERT_TRUE(face.pixel(x, y) == before.pixel(x, y) || painted.contains(x, y))
                        << hour << ":" << minute << ":" << second << " changed (" << x << ", " << y
                        << ") outside the painted part";
                    // The tick result and a fresh full paint must agree on which pixels belong to
                    // a hand, and on the hand's colour there. Background pixels are not compared,
                    // because erased hand pixels turn white even where a full paint shows tile or
                    // bevel.
                    ASSERT_EQ(IsHand(face.pixel(x, y)), IsHand(fresh.pixel(x, y)))
                        << hour << ":" << minute << ":" << second << " at (" << x << ", " << y
                        << ")";
                    if (IsHand(fresh.pixel(x, y))) {
                        ASSERT_EQ(face.pixel(x, y), fresh.pixel(x, y));
                    }
                }
            }
        }
        // Hands only: never the bevels at the face's edges.
        EXPECT_TRUE(QRect(3, 3, kFaceSize - 6, kFaceSize - 6).contains(largestPainted))
            << largestPainted.x() << ", " << largestPainted.y() << " " << largestPainted.width()
            << " x " << largestPainted.height();
    }
}

TEST(ClockFacePainting, MovedMinuteHandLeavesWhiteOnTheBevel) {
    // At 3:00:59 the minute hand's tip lies on the sunken bevel at (15, 3). The next tick moves
    // the minute to 1 and the hour to 3 + 1/60.
    const TimeSample before = At(3, 0, 59);
    QImage face = FullFace(before);
    ASSERT_EQ(face.pixel(15, 3), kBlack);
    Tick(face, Next(before, static_cast<float>(3 + 1 / 60.0), 1, 0));

    EXPECT_EQ(Name(face.pixel(15, 3)), Name(kWhite));
    // The new minute tip found in the truncation test: 1.36 across and 12.93 up truncate to (16,
    // 4).
    EXPECT_EQ(Name(face.pixel(16, 4)), Name(kBlack));
    // At 3:01 the hour tip truncates to (23, 16), and a hand stops short of its tip, so the last
    // hour-hand pixel at 3:00 is erased.
    EXPECT_EQ(Name(face.pixel(23, 16)), Name(kWhite)) << "the hour hand moved in by one";
}

TEST(ClockFaceScaling, EachPixelBecomesASquareBlock) {
    const TimeSample sample = At(10, 8, 42);
    // At scale 1 the result must match a plain full paint pixel for pixel.
    const QImage face = RenderClockFace(sample, 1);
    ASSERT_EQ(face.size(), kIconArea);
    EXPECT_EQ(face, FullFace(sample));

    for (const int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        const QImage large = RenderClockFace(sample, scale);
        ASSERT_EQ(large.size(), kIconArea * scale);
        for (int y = 0; y < large.height(); ++y) {
            for (int x = 0; x < large.width(); ++x) {
                // Integer division maps each output pixel to its source pixel, so every source
                // pixel fills a square of scale × scale pixels.
                ASSERT_EQ(large.pixel(x, y), face.pixel(x / scale, y / scale)) << x << ", " << y;
            }
        }
    }
}

}  // namespace
