#pragma once

#include <QPixmap>
#include <vector>

// A bitmap of res/ by its id; a null pixmap when there is none.
QPixmap LoadBitmapResource(int nId);
// A strip bitmap cut into images of the given width, left to right.
std::vector<QPixmap> LoadImageStrip(int nId, int nImageWidth);
