#include "WindowPlacement.h"

namespace
{
// Centres [nLow, nHigh) on a length, then moves it back inside: left edge first.
int CentreWithin(int nLow, int nHigh, int nLength)
{
    int n = (nLow + nHigh) / 2 - nLength / 2;
    if (n < nLow)
        n = nLow;
    else if (n + nLength > nHigh)
        n = nHigh - nLength;
    return n;
}
} // namespace

QPoint MovedWindowPosition(WindowMove move, const QRect& workArea, const QRect& window,
                           QPoint screenOrigin)
{
    const int w = window.width();
    const int h = window.height();
    // Edges as right and bottom exclusive, the way the arithmetic counts them.
    const int nAreaRight = workArea.x() + workArea.width();
    const int nAreaBottom = workArea.y() + workArea.height();
    switch (move)
    {
    case WindowMove::Center:
        return {CentreWithin(workArea.x(), nAreaRight, w),
                CentreWithin(workArea.y(), nAreaBottom, h)};
    case WindowMove::RightTop:
        return screenOrigin + QPoint(workArea.width() - w, 0);
    case WindowMove::RightBottom:
        return screenOrigin + QPoint(workArea.width() - w, workArea.height() - h);
    case WindowMove::LeftTop:
        return screenOrigin;
    case WindowMove::LeftBottom:
        return screenOrigin + QPoint(0, workArea.height() - h);
    }
    return window.topLeft();
}
