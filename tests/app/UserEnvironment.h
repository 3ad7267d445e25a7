/*
 * Gives a test its own home, settings, data, runtime and temporary folders by changing the
 * environment of the test process itself, and restores it afterwards. UserEnvironment owns the
 * temporary folder and builds on CScopedEnv, which remembers the old variables; the order of its
 * members decides what is set up first and undone last. Two small helpers read and write whole
 * files.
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

// Sets environment variables for the life of the object (unsets those given no value), then
// puts back what was there.
class CScopedEnv
{
public:
    CScopedEnv(std::initializer_list<std::pair<const char*, std::optional<QString>>> values)
    {
        for (const auto& [name, value] : values)
        {
            // An unset variable is kept apart from an empty one, since qgetenv returns an empty
            // array for both. The destructor then unsets it again instead of leaving it empty.
            m_saved[name] = qEnvironmentVariableIsSet(name)
                                ? std::optional<QByteArray>(qgetenv(name))
                                : std::nullopt;
            if (value)
                qputenv(name, QFile::encodeName(*value));
            else
                qunsetenv(name);
        }
    }
    ~CScopedEnv()
    {
        for (const auto& [name, value] : m_saved)
        {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    // Keyed by the pointer, not by a copy of the text, so the names have to outlive the object, as
    // string literals do.
    std::map<const char*, std::optional<QByteArray>> m_saved;
};

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and TMPDIR at folders of a
// fresh temporary folder (the desktop is HOME/Desktop), and stands the program at
// <root>/bin/Quillkeeper. Everything is put back when the object goes.
class UserEnvironment
{
public:
    // MakeFolder already needs m_dir while m_env is being initialised; this works because m_dir is
    // declared before m_env.
    UserEnvironment()
        : m_env({{"HOME", MakeFolder("home")},
                 {"XDG_CONFIG_HOME", MakeFolder("config")},
                 {"XDG_DATA_HOME", MakeFolder("data")},
                 {"XDG_RUNTIME_DIR", MakeFolder("run")},
                 {"TMPDIR", MakeFolder("tmp")}})
    {
        EXPECT_TRUE(m_dir.isValid());
        MakeFolder("home/Desktop");
        MakeFolder("bin");
        QFile::setPermissions(Path(QStringLiteral("run")), QFileDevice::ReadOwner |
                                                               QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner);
        m_program = std::make_unique<CScopedProgramPath>(Path(QStringLiteral("bin/Quillkeeper")));
    }
    // The program path goes first, then the variables, and the folder last, so nothing is left
    // pointing into a removed folder.
    ~UserEnvironment() { m_program.reset(); }
    UserEnvironment(const UserEnvironment&) = delete;
    UserEnvironment& operator=(const UserEnvironment&) = delete;

    QString Root() const { return m_dir.path(); }
    QString Path(const QString& strRelative) const
    {
        return m_dir.path() + QLatin1Char('/') + strRelative;
    }
    // Replaces "$T" by the root folder.
    QString Expand(QString text) const { return text.replace(QLatin1String("$T"), Root()); }
    // Saves nothing. The old value comes back only if a CScopedEnv, such as m_env for its five
    // names, has recorded it.
    static void Set(const char* name, const QString& value)
    {
        qputenv(name, QFile::encodeName(value));
    }

private:
    QString MakeFolder(const char* sub) const
    {
        const QString strPath = Path(QString::fromLatin1(sub));
        QDir().mkpath(strPath);
        return strPath;
    }

    QTemporaryDir m_dir;
    CScopedEnv m_env;
    std::unique_ptr<CScopedProgramPath> m_program;
};

// A file that cannot be opened gives the same empty result as an empty file.
inline QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces earlier content but creates no folders: a path in a folder that does not exist gives
// false.
inline bool WriteAll(const QString& strPath, const QByteArray& bytes)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}
