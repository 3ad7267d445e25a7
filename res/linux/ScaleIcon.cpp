// Writes the program icon in the sizes of the desktop's icon theme, at build time:
//   qk_scale_icon SOURCE.png OUT-FOLDER NAME SIZE...
// makes OUT-FOLDER/<size>x<size>/apps/NAME.png for each size, smoothly scaled and with the
// source's transparency kept. QImage reads and writes PNG without a QGuiApplication.
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: %s SOURCE.png OUT-FOLDER NAME SIZE...\n", argv[0]);
        return 2;
    }
    const QString strSource = QString::fromLocal8Bit(argv[1]);
    const QString strOut = QString::fromLocal8Bit(argv[2]);
    const QString strName = QString::fromLocal8Bit(argv[3]);

    QImage source(strSource);
    if (source.isNull())
    {
        std::fprintf(stderr, "%s: cannot read the image %s\n", argv[0], argv[1]);
        return 1;
    }
    // Scaling premultiplied pixels keeps the colour of transparent ones out of the edges.
    source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);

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
        const QImage scaled =
            source.scaled(nSize, nSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32);
        if (!QDir().mkpath(strFolder) || !scaled.save(strFile, "PNG"))
        {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(strFile));
            return 1;
        }
    }
    return 0;
}
