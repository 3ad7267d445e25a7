// Writes the program icon in the sizes of the desktop's icon theme, at build time:
//   qk_scale_icon SOURCE.svg|SOURCE.png OUT-FOLDER NAME SIZE...
// makes OUT-FOLDER/<size>x<size>/apps/NAME.png for each size, with the source's transparency
// kept: drawn from the SVG at each size (sharp at every size), or smoothly scaled from the
// bitmap. QImage reads and writes PNG, and QSvgRenderer draws, without a QGuiApplication.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#ifdef QK_SCALE_SVG
#include <QSvgRenderer>
#endif

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: %s SOURCE.svg|SOURCE.png OUT-FOLDER NAME SIZE...\n", argv[0]);
        return 2;
    }
    const QString strSource = QString::fromLocal8Bit(argv[1]);
    const QString strOut = QString::fromLocal8Bit(argv[2]);
    const QString strName = QString::fromLocal8Bit(argv[3]);

    const bool bSvg = strSource.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
#ifdef QK_SCALE_SVG
    QSvgRenderer svg;
    if (bSvg && !svg.load(strSource))
#else
    if (bSvg)
#endif
    {
        std::fprintf(stderr, "%s: cannot draw the image %s\n", argv[0], argv[1]);
        return 1;
    }
    QImage source;
    if (!bSvg)
    {
        source = QImage(strSource);
        if (source.isNull())
        {
            std::fprintf(stderr, "%s: cannot read the image %s\n", argv[0], argv[1]);
            return 1;
        }
        // Scaling premultiplied pixels keeps the colour of transparent ones out of the edges.
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    for (int i = 4; i < argc; ++i)
    {
        bool bOk = false;
        const int nSize = QString::fromLatin1(argv[i]).toInt(&bOk);
        if (!bOk || nSize <= 0 || nSize > 1024)
        {
            std::fprintf(stderr, "%s: not a size: %s\n", argv[0], argv[i]);
            return 2;
        }
        const QString strFolder = QStringLiteral("%1/%2x%2/apps").arg(strOut).arg(nSize);
        const QString strFile = strFolder + QLatin1Char('/') + strName + QStringLiteral(".png");
        QImage scaled;
        if (bSvg)
        {
#ifdef QK_SCALE_SVG
            QImage drawn(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter);
            painter.end();
            scaled = drawn.convertToFormat(QImage::Format_ARGB32);
#endif
        }
        else
            scaled = source.scaled(nSize, nSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32);
        if (!QDir().mkpath(strFolder) || !scaled.save(strFile, "PNG"))
        {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(strFile));
            return 1;
        }
    }
    return 0;
}
