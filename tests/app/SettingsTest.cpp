/*
 * Checks the settings file from outside: where it lies, what is read when it is missing, damaged
 * or unusable, and whether written values survive. Each test sets up its own UserEnvironment
 * before any AppSettings, so the file path leads into a temporary folder. ReadValues gathers all
 * five settings into one Values, which ExpectValues compares with the expected set or with
 * Defaults.
 */
#include "UserEnvironment.h"
#include "app/AppSettings.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{
struct Values
{
    QPoint position;
    int nOption;
    QString strPath;
    int nStartup;
    QString strRelayHost;
};

// The order in the braces must follow the fields of Values: the two int fields would swap without
// a compile error.
Values ReadValues(const AppSettings& settings)
{
    return {settings.GetWindowPosition(), settings.GetDataLocationOption(),
            settings.GetDataLocationPath(), settings.GetStartup(), settings.GetRelayHost()};
}

// Compared one by one, so that a failure names the setting that differs.
void ExpectValues(const Values& actual, const Values& expected)
{
    EXPECT_EQ(actual.position, expected.position);
    EXPECT_EQ(actual.nOption, expected.nOption);
    EXPECT_EQ(actual.strPath, expected.strPath);
    EXPECT_EQ(actual.nStartup, expected.nStartup);
    EXPECT_EQ(actual.strRelayHost, expected.strRelayHost);
}

const Values Defaults{QPoint(0, 0), 0, QString(), 0, QStringLiteral("www.tarnwick.example")};
} // namespace

TEST(AppSettings, FileIsNamedAfterOrganisationAndProgramAndReadingCreatesNothing)
{
    UserEnvironment env;
    const AppSettings settings;
    EXPECT_EQ(settings.GetFilePath(), env.Path("config/Tarnwick Software/Quillkeeper.conf"));
    ExpectValues(ReadValues(settings), Defaults);
    EXPECT_FALSE(QFileInfo::exists(env.Path("config/Tarnwick Software")));

    // Without XDG_CONFIG_HOME the file is under ~/.config; another program name, another file.
    qunsetenv("XDG_CONFIG_HOME");
    // Only the last extension is replaced: Notes.bin gives Notes.conf.
    const CScopedProgramPath program(env.Path("bin/Notes.bin"));
    EXPECT_EQ(AppSettings().GetFilePath(), env.Path("home/.config/Tarnwick Software/Notes.conf"));
}

TEST(AppSettings, WrittenValuesReadBackInANewObject)
{
    UserEnvironment env;
    // Holds characters with a meaning of their own in an INI file (comma, semicolon, equals sign,
    // hash, backslash, quotes), plus a leading space and non-ASCII letters, which are lost or
    // split unless escaped.
    const QString strOddPath = QStringLiteral(" /srv/a, b;c=d #e \\f\"g\" \u00e9\u4e2d/");
    {
        // The inner block destroys the writing object, so the values read below must come from the
        // file.
        AppSettings settings;
        EXPECT_TRUE(settings.WriteWindowPosition(QPoint(-1200, 2147483647)));
        EXPECT_TRUE(settings.WriteDataLocationOption(-3));
        EXPECT_TRUE(settings.WriteDataLocationPath(strOddPath));
        EXPECT_TRUE(settings.WriteStartup(1));
        EXPECT_TRUE(settings.WriteRelayHost(QStringLiteral("relay.example.org")));
    }
    ExpectValues(ReadValues(AppSettings()), {QPoint(-1200, 2147483647), -3, strOddPath, 1,
                                             QStringLiteral("relay.example.org")});
}

TEST(AppSettings, UnreadableValuesGiveTheirDefaults)
{
    struct Case
    {
        const char* file;
        Values expected;
    };
    // Each value falls back alone: Left=abc gives 0 while Top=12 beside it is kept. An unquoted
    // comma makes a list, so "1, 2" is no number; 99999999999 exceeds a 32-bit int and 1.5 is not
    // whole, so both give 0. Spaces around 7 do no harm.
    const Case cases[] = {
        {"[WindowGeometry]\nLeft=abc\nTop=12\n"
         "[Setting]\nDataLocationOption=1, 2\nDataLocationPath=a, "
         "b\nStartup=99999999999\nRelayHost=\n",
         {QPoint(0, 12), 0, QString(), 0, QStringLiteral("www.tarnwick.example")}},
        {"[WindowGeometry]\nLeft=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\nTop= 7 \n"
         "[Setting]\nDataLocationOption=2\nDataLocationPath=@ByteArray(/x)\nStartup=1.5\n"
         "RelayHost=mail.example.net\n",
         {QPoint(0, 7), 2, QString(), 0, QStringLiteral("mail.example.net")}},
        {"\xff\xfe\x01 binary junk\x02\n", Defaults},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        UserEnvironment env;
        // Created before its file exists, yet it must return what is written afterwards; values
        // cached at construction would be the defaults.
        const AppSettings settings;
        QDir().mkpath(QFileInfo(settings.GetFilePath()).absolutePath());
        ASSERT_TRUE(WriteAll(settings.GetFilePath(), c.file));
        ExpectValues(ReadValues(settings), c.expected);
    }
}

TEST(AppSettings, WriteToAnUnusableFileReportsFailure)
{
    UserEnvironment env;
    // A regular file takes the folder's name, so no settings file can be created below it.
    ASSERT_TRUE(WriteAll(env.Path("config/Tarnwick Software"), "a file, not a folder"));
    AppSettings settings;
    EXPECT_FALSE(settings.WriteStartup(1));
    // The refused 1 must not linger in the object and be read back as if stored.
    EXPECT_EQ(settings.GetStartup(), 0);
}
