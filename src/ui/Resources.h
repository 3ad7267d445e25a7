#pragma once

#include <QIcon>
#include <QPixmap>
#include <vector>

// The program's icon: drawn from its SVG at any size where Qt's SVG icon engine is installed,
// else the 64-pixel bitmap.
QIcon LoadProgramIcon();
// The same from the given files: the scalable picture when it can be drawn, else the bitmap.
QIcon ProgramIconFrom(const QString& strScalable, const QString& strBitmap);

// A bitmap of res/ by its id (IDR_MAINFRAME: the program icon, 32x32); a null pixmap when
// there is none.
QPixmap LoadBitmapResource(int nId);
// A strip bitmap cut into images of the given width, left to right.
std::vector<QPixmap> LoadImageStrip(int nId, int nImageWidth);
