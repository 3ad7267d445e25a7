/*
 * Checks the arithmetic that places a window at a corner or the centre of a screen, through tables
 * of moves, work areas and expected top-left points. Corners use the size of the work area but
 * count from the screen's origin, so a taskbar at the left or top shifts nothing. The centre uses
 * the area's real position and is held at its left and top edges. The first table leaves the
 * origin at its default; the second passes one.
 */
#include "app/WindowPlacement.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, CornersFromTheOriginAndCentreKeptInside)
{
    // A 1920x1080 screen with a taskbar 40 (bottom, top) or 48 (left) thick.
    const QRect bottom(0, 0, 1920, 1040);
    // The right corner is 1872 - 800 = 1072, not 1920 - 800 = 1120, because the 48 of the left
    // edge is not added.
    const QRect left(48, 0, 1872, 1080);
    // The bottom corner is 1040 - 600 = 440, though the area ends at 1080.
    const QRect top(0, 40, 1920, 1040);
    const QRect window(333, 444, 800, 600); // where it is does not matter
    // Odd sizes pin the rounding: (1920 - 801) / 2 is 559.5 and must give 560, and (1040 - 601) /
    // 2 is 219.5 and must give 220.
    const QRect odd(5, 5, 801, 601);
    // Centred in the left area this would start at 48 + (1872 - 2000) / 2 = -16, so it is held at
    // 48. Corners are not held: right-top gives 1920 - 2000 = -80.
    const QRect huge(-7, -9, 2000, 1200);
    // The odd width puts the exact centre at -1280 + 239.5 = -1040.5; the expected value is -1040.
    const QRect leftScreen(-1280, 0, 1279, 1024); // a monitor left of the primary one

    struct Case
    {
        const char* name;
        WindowMove move;
        QRect area;
        QRect window;
        QPoint expected;
    };
    const Case cases[] = {
        {"bottom: right-top", WindowMove::RightTop, bottom, window, {1120, 0}},
        {"bottom: right-bottom sits on the taskbar",
         WindowMove::RightBottom,
         bottom,
         window,
         {1120, 440}},
        {"bottom: left-top", WindowMove::LeftTop, bottom, window, {0, 0}},
        {"bottom: left-bottom", WindowMove::LeftBottom, bottom, window, {0, 440}},
        {"bottom: centre", WindowMove::Center, bottom, window, {560, 220}},
        {"bottom: centre, odd size", WindowMove::Center, bottom, odd, {560, 220}},
        {"left: right-top stops short of the screen edge",
         WindowMove::RightTop,
         left,
         window,
         {1072, 0}},
        {"left: left-bottom overlaps the taskbar", WindowMove::LeftBottom, left, window, {0, 480}},
        {"left: centre", WindowMove::Center, left, window, {584, 240}},
        {"top: left-top overlaps the taskbar", WindowMove::LeftTop, top, window, {0, 0}},
        {"top: right-bottom stops short", WindowMove::RightBottom, top, window, {1120, 440}},
        {"top: centre", WindowMove::Center, top, window, {560, 260}},
        {"larger than the area: right-top", WindowMove::RightTop, bottom, huge, {-80, 0}},
        {"larger than the area: right-bottom", WindowMove::RightBottom, bottom, huge, {-80, -160}},
        {"larger than the area: left-bottom", WindowMove::LeftBottom, bottom, huge, {0, -160}},
        {"larger than the area: centre pins left and top", WindowMove::Center, left, huge, {48, 0}},
        {"larger than the area: centre, taskbar at top", WindowMove::Center, top, huge, {0, 40}},
        {"screen at negative x: centre", WindowMove::Center, leftScreen, window, {-1040, 212}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MovedWindowPosition(c.move, c.area, c.window), c.expected) << c.name;
}

TEST(WindowPlacement, CornersMeasureFromThePrimaryScreensOrigin)
{
    // On X11 the primary screen can sit anywhere in the desktop, here right of or below
    // another one; its work area leaves out a 30-pixel panel at the top.
    const QRect window(0, 0, 800, 600);
    struct Case
    {
        QPoint origin;
        WindowMove move;
        QPoint expected;
    };
    const Case cases[] = {
        {{1280, 0}, WindowMove::LeftTop, {1280, 0}},
        {{1280, 0}, WindowMove::RightTop, {1280 + 1120, 0}},
        {{1280, 0}, WindowMove::RightBottom, {1280 + 1120, 450}},
        {{0, 1024}, WindowMove::LeftBottom, {0, 1024 + 450}},
        {{-1920, -200}, WindowMove::RightBottom, {-1920 + 1120, -200 + 450}},
    };
    for (const Case& c : cases)
    {
        // The area starts 30 below the origin, but a bottom corner leaves that out: for origin
        // (1280, 0) the y is 0 + 1050 - 600 = 450, not 480.
        const QRect area(c.origin + QPoint(0, 30), QSize(1920, 1050));
        EXPECT_EQ(MovedWindowPosition(c.move, area, window, c.origin), c.expected)
            << c.origin.x() << "," << c.origin.y() << " move " << static_cast<int>(c.move);
    }
}
