/*
 * Checks how dialogs are placed. KeptWithin moves a wanted top-left point the least distance
 * needed for a frame of the given size to lie inside an area. PlaceBesideOwner sets a dialog at an
 * offset from its owner's top-left corner, kept whole on the owner's screen. Each table row is
 * traced by name, so a failing row is reported on its own.
 */
#include <gtest/gtest.h>
#include <QDialog>
#include <QScreen>
#include <QTest>

#include "dialogs/dialog_placement.h"

namespace {

using dialogs::KeptWithin;
using dialogs::PlaceBesideOwner;

// For a 200 by 100 frame, the largest top left inside the area is x = 900 - 200 = 700 and y = 650
// - 100 = 550. A frame as large as the area or larger goes to its top left. An empty frame may sit
// on the last column and row.
TEST(DialogPlacement, AWindowIsKeptWhollyWithinTheAreaAndNoFurther) {
    // The area's last column is 899 and its last row 649.
    const QRect area(100, 50, 800, 600);
    const QSize frame(200, 100);
    struct Case {
        const char* name;
        QPoint wanted;
        QSize frame;
        QPoint kept;
    };
    const Case cases[] = {
        {"well inside -> where it was wanted", {300, 200}, frame, {300, 200}},
        {"right edge on the last column -> stays", {700, 200}, frame, {700, 200}},
        {"one column past the right edge -> one back", {701, 200}, frame, {700, 200}},
        {"far past the right edge -> on the last column", {5000, 200}, frame, {700, 200}},
        {"bottom edge on the last row -> stays", {300, 550}, frame, {300, 550}},
        {"one row past the bottom edge -> one up", {300, 551}, frame, {300, 550}},
        {"bottom right corner on the area's -> stays", {700, 550}, frame, {700, 550}},
        {"left edge on the first column -> stays", {100, 200}, frame, {100, 200}},
        {"one column left of the area -> one right", {99, 200}, frame, {100, 200}},
        {"top edge on the first row -> stays", {300, 50}, frame, {300, 50}},
        {"above the area -> on its first row", {300, -400}, frame, {300, 50}},
        {"as large as the area -> its top left", {150, 80}, {800, 600}, {100, 50}},
        {"larger than the area -> its top left", {300, 300}, {900, 700}, {100, 50}},
        {"an empty frame on the last column -> stays", {899, 649}, {0, 0}, {899, 649}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeptWithin(c.wanted, c.frame, area), c.kept);
    }
}

// Offsets run from the owner's global top left. The result is bounded by the screen's available
// area less the dialog's frame size, which includes the window's outer frame.
TEST(DialogPlacement, ADialogStandsAtItsOffsetFromAVisibleOwnerWholeOnTheScreen) {
    QWidget owner;
    owner.setGeometry(300, 300, 64, 64);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QRect area = owner.screen()->availableGeometry();
    const QPoint origin = owner.mapToGlobal(QPoint(0, 0));
    QDialog dialog;
    dialog.setFixedSize(200, 100);
    const QSize frame = dialog.frameSize();
    const QPoint lastCorner(area.x() + area.width() - frame.width(),
                            area.y() + area.height() - frame.height());
    struct Case {
        const char* name;
        QPoint offset;
        QPoint at;
    };
    const Case cases[] = {
        {"up and to the right", {20, -100}, origin + QPoint(20, -100)},
        {"its bottom right on the screen's", lastCorner - origin, lastCorner},
        {"a pixel past the screen's bottom right", lastCorner - origin + QPoint(1, 1), lastCorner},
        {"far above the screen", {20, -5000}, {origin.x() + 20, area.top()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceBesideOwner(dialog, &owner, c.offset);
        EXPECT_EQ(dialog.pos(), c.at);
    }

    // An owner that is not on the screen has no place to be beside: the desktop places the
    // dialog.
    owner.hide();
    // Moved first, so an unchanged position shows that nothing placed the dialog.
    dialog.move(10, 10);
    PlaceBesideOwner(dialog, &owner, {20, -100});
    EXPECT_EQ(dialog.pos(), QPoint(10, 10));
    PlaceBesideOwner(dialog, nullptr, {20, -100});
    EXPECT_EQ(dialog.pos(), QPoint(10, 10));
}

}  // namespace
