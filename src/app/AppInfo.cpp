#include "AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

#include <vector>

namespace
{
QString& ProgramPathOverride()
{
    static QString path;
    return path;
}

QString ReadProcSelfExe()
{
    std::vector<char> buffer(4096);
    for (;;)
    {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        if (static_cast<size_t>(n) < buffer.size())
        {
            QByteArray path(buffer.data(), n);
            // Once the program file is replaced (an upgrade while we run), the kernel names
            // the old one "<path> (deleted)"; the program is still the one at <path>.
            const QByteArray deleted(" (deleted)");
            if (path.endsWith(deleted))
                path.chop(deleted.size());
            return QFile::decodeName(path);
        }
        buffer.resize(buffer.size() * 2);
    }
}
} // namespace

QString ProgramPath()
{
    if (!ProgramPathOverride().isEmpty())
        return ProgramPathOverride();
    // Read once: the names of the data file, the settings and the log-on entry must not
    // change while the program runs.
    static const QString path = []
    {
        QString p = ReadProcSelfExe();
        if (p.isEmpty() && QCoreApplication::instance() != nullptr)
            p = QCoreApplication::applicationFilePath();
        return p;
    }();
    return path;
}

static QString ProgramFileName()
{
    const QString path = ProgramPath();
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ApplicationName()
{
    const QString name = ProgramFileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString DataFileName()
{
    return ProgramFileName() + QStringLiteral(".dat");
}

QString UserDataFolderOf(const QString& strApplicationName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QLatin1Char('/') + QLatin1String(OrganizationName) + QLatin1Char('/') +
           strApplicationName;
}

QString UserDataFolder()
{
    const QString folder = UserDataFolderOf(ApplicationName());
    QDir().mkpath(folder);
    return folder;
}

CScopedProgramPath::CScopedProgramPath(const QString& strPath)
    : m_strPrevious(ProgramPathOverride())
{
    ProgramPathOverride() = strPath;
}

CScopedProgramPath::~CScopedProgramPath()
{
    ProgramPathOverride() = m_strPrevious;
}
