#pragma once

#include <QPoint>
#include <QRect>

// The moves of the Window menu.
enum class WindowMove
{
    Center,
    RightTop,
    RightBottom,
    LeftTop,
    LeftBottom,
};

// The new top-left corner of a window (its outer rectangle) for a move within a work area.
// The corner moves use only the work area's width and height and measure from the screen's
// origin (the screen's top-left corner in desktop coordinates, which on X11 need not be
// (0, 0)), so a taskbar at the left or top is overlapped. The centre move centres on the work
// area and then keeps the window's left and top edges inside it, so a window larger than the
// area is pinned to its left and top. Only the position changes, never the size.
QPoint MovedWindowPosition(WindowMove move, const QRect& workArea, const QRect& window,
                           QPoint screenOrigin = QPoint(0, 0));
