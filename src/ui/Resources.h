#pragma once

#include <QPixmap>
#include <vector>

// A bitmap of res/ by its id (IDR_MAINFRAME: the program icon, 32x32); a null pixmap when
// there is none.
QPixmap LoadBitmapResource(int nId);
// A strip bitmap cut into images of the given width, left to right.
std::vector<QPixmap> LoadImageStrip(int nId, int nImageWidth);
