/*
 * Runs the tests of the program in one process without touching the real user's folders. The
 * constructor saves the variables, makes the folders, redirects the variables and then sets the
 * program path; the destructor undoes this in reverse. Environment variables belong to the whole
 * process, so objects that overlap must end in the reverse order of their making. Two free
 * functions read and write whole files for the tests.
 */
#pragma once

#include "QtPrinters.h"
#include "app/AppInfo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and TMPDIR at folders of a
// fresh temporary folder (the desktop is HOME/Desktop), and stands the program at
// <root>/bin/Quillkeeper. Everything is put back when the object goes.
class UserEnvironment
{
public:
    UserEnvironment()
    {
        // A variable that was not set is kept as nullopt, apart from one set to empty, so the
        // destructor can remove it instead of leaving it empty.
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
            m_saved[name] = qEnvironmentVariableIsSet(name)
                                ? std::optional<QByteArray>(qgetenv(name))
                                : std::nullopt;
        EXPECT_TRUE(m_dir.isValid());
        for (const char* sub : {"home/Desktop", "config", "data", "run", "tmp", "bin"})
            QDir().mkpath(Path(QString::fromLatin1(sub)));
        // The XDG rules want the runtime folder open to its owner alone, mode 0700, whatever the
        // umask gave it.
        QFile::setPermissions(Path(QStringLiteral("run")), QFileDevice::ReadOwner |
                                                               QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner);
        Set("HOME", Path(QStringLiteral("home")));
        Set("XDG_CONFIG_HOME", Path(QStringLiteral("config")));
        Set("XDG_DATA_HOME", Path(QStringLiteral("data")));
        Set("XDG_RUNTIME_DIR", Path(QStringLiteral("run")));
        Set("TMPDIR", Path(QStringLiteral("tmp")));
        m_program = std::make_unique<CScopedProgramPath>(Path(QStringLiteral("bin/Quillkeeper")));
    }
    ~UserEnvironment()
    {
        // The program path goes back first, while the variables still point into the temporary
        // folder, which is removed after this body.
        m_program.reset();
        for (const auto& [name, value] : m_saved)
        {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    UserEnvironment(const UserEnvironment&) = delete;
    UserEnvironment& operator=(const UserEnvironment&) = delete;

    QString Root() const { return m_dir.path(); }
    QString Path(const QString& strRelative) const
    {
        return m_dir.path() + QLatin1Char('/') + strRelative;
    }
    // Replaces "$T" by the root folder.
    QString Expand(QString text) const { return text.replace(QLatin1String("$T"), Root()); }
    static void Set(const char* name, const QString& value)
    {
        qputenv(name, QFile::encodeName(value));
    }

private:
    QTemporaryDir m_dir;
    // Keys compare by address, not by text; that is enough because the destructor walks the pairs
    // and looks up no name.
    std::map<const char*, std::optional<QByteArray>> m_saved;
    std::unique_ptr<CScopedProgramPath> m_program;
};

inline QByteArray ReadAll(const QString& strPath)
{
    // A file that cannot be opened reads as empty, just like an empty one.
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}
