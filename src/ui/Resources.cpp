#include "Resources.h"

#include "res/Resource.h"

#include "app/DesktopShortcut.h"

#include <QIcon>
#include <QString>

static void InitBitmapResources()
{
    // The resources live in a static library: register them before the first use.
    static const bool bDone = []
    {
        Q_INIT_RESOURCE(Bitmaps);
        return true;
    }();
    (void)bDone;
}

QIcon ProgramIconFrom(const QString& strScalable, const QString& strBitmap)
{
    // Without the SVG icon engine (or the picture) the icon holds nothing and is null.
    QIcon scalable(strScalable);
    return scalable.isNull() ? QIcon(strBitmap) : scalable;
}

QIcon LoadProgramIcon()
{
    return ProgramIconFrom(QString::fromLatin1(ProgramIconSvgResource),
                           QString::fromLatin1(ProgramIconResource));
}

QPixmap LoadBitmapResource(int nId)
{
    InitBitmapResources();
    // The program icon at the size of a dialog's icon.
    if (nId == IDR_MAINFRAME)
        return LoadProgramIcon().pixmap(32, 32);
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(nId));
}

std::vector<QPixmap> LoadImageStrip(int nId, int nImageWidth)
{
    const QPixmap strip = LoadBitmapResource(nId);
    std::vector<QPixmap> images;
    for (int x = 0; x + nImageWidth <= strip.width(); x += nImageWidth)
        images.push_back(strip.copy(x, 0, nImageWidth, strip.height()));
    return images;
}
