#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

// A path's own status, not what a link reaches; mode 0 when there is nothing by that name.
inline struct stat LStat(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A tiny tmpfs that fills up after a few kilobytes. Mounting needs root (as in CI); where it
// cannot be mounted the caller skips.
class FullFilesystem
{
public:
    explicit FullFilesystem(const QString& options = QStringLiteral("size=16k"))
    {
        m_path = m_dir.path() + QStringLiteral("/fs");
        m_dir.setAutoRemove(true);
        if (!QDir().mkpath(m_path))
            return;
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0,
                            options.toLatin1().constData()) == 0;
    }
    ~FullFilesystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    bool IsMounted() const { return m_mounted; }
    const QString& Path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};
