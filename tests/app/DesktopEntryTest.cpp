/*
 * Checks the launcher files the program writes: how an Exec line is escaped, the log-on entry, the
 * desktop shortcut and the general link writer beneath such files. The first test only formats
 * text in memory; the others work on real files below a UserEnvironment, which each creates first
 * because its paths come from there. Files are compared whole, with $T expanded to the temporary
 * root, so a changed key order fails as surely as a wrong value. Write failures are provoked by
 * putting a regular file where a folder is needed.
 */
#include "app/DesktopEntry.h"
#include "UserEnvironment.h"
#include "app/AppSettings.h"
#include "app/DesktopShortcut.h"
#include "app/LogOnEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

TEST(DesktopEntry, ExecLineQuotesEachArgumentAndEscapesTheValue)
{
    struct Case
    {
        QStringList exec;
        const char* line; // the Exec value exactly as it stands in the file
    };
    // Two layers of escaping add up. Quoting puts a backslash before a quote, backtick, dollar
    // sign or backslash, and the value's own escaping then doubles each backslash. The one
    // backslash in back\slash thus becomes two, then four, while a newline passes only the second
    // layer and becomes \n. A percent sign is doubled because a single one would start a field
    // code.
    const Case cases[] = {
        {{"/opt/q/Quillkeeper"}, R"("/opt/q/Quillkeeper")"},
        {{"/home/a b/Quill keeper", "--x"}, R"("/home/a b/Quill keeper" "--x")"},
        {{"/x/100%/q"}, R"("/x/100%%/q")"},
        {{"/x/\"q\"$HOME`id`"}, R"("/x/\\"q\\"\\$HOME\\`id\\`")"},
        {{"/x/back\\slash"}, R"("/x/back\\\\slash")"},
        {{"/x/new\nline\ttab;&|<>~*?#()'"}, R"("/x/new\nline\ttab;&|<>~*?#()'")"},
        {{"/x/\u00e9t\u00e9/Quillkeeper"}, "\"/x/\u00e9t\u00e9/Quillkeeper\""},
    };
    for (const Case& c : cases)
    {
        DesktopEntry entry;
        entry.m_strName = QStringLiteral("N");
        entry.m_exec = c.exec;
        const QString text = QString::fromUtf8(FormatDesktopEntry(entry));
        // The line breaks on both sides make the match cover the entire line, so extra text after
        // the expected value fails too.
        EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") + QString::fromUtf8(c.line) +
                                  QLatin1Char('\n')))
            << text.toStdString();
    }
}

TEST(LogOnEntry, WrittenEveryTimeAndKeptHiddenWhenOff)
{
    UserEnvironment env;
    // The space in the folder name makes the entry depend on a quoted Exec argument.
    const CScopedProgramPath program(env.Path("my bin/Quillkeeper"));
    const QString strEntry = env.Path("config/autostart/Tarnwick Quillkeeper.desktop");
    EXPECT_EQ(LogOnEntryPath(), strEntry);
    const auto expected = [&env](const char* hidden)
    {
        return env
            .Expand(QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n"
                                   "Name=Tarnwick Quillkeeper\nExec=\"$T/my bin/Quillkeeper\"\n"
                                   "Terminal=false\nHidden=%1\n")
                        .arg(QLatin1String(hidden)))
            .toUtf8();
    };

    AppSettings settings;
    // The last argument drives both the stored startup value and the entry: 1 gives Hidden=false,
    // 0 further down gives Hidden=true. Switching off rewrites the file and does not delete it.
    StoreOtherOptions(settings, 1, env.Path("chosen"), 1);
    EXPECT_EQ(settings.GetDataLocationOption(), 1);
    EXPECT_EQ(settings.GetDataLocationPath(), env.Path("chosen"));
    EXPECT_EQ(settings.GetStartup(), 1);
    EXPECT_EQ(ReadAll(strEntry), expected("false"));

    StoreOtherOptions(settings, 0, env.Path("chosen"), 0);
    EXPECT_EQ(settings.GetDataLocationOption(), 0);
    EXPECT_EQ(settings.GetStartup(), 0);
    EXPECT_EQ(ReadAll(strEntry), expected("true"));

    // The entry never decides what the settings say, and is rewritten even when unchanged.
    QFile::remove(strEntry);
    EXPECT_TRUE(WriteLogOnEntry(false));
    EXPECT_EQ(ReadAll(strEntry), expected("true"));
    // Hidden files are listed as well, so a temporary file left over from writing would show up
    // here.
    EXPECT_EQ(QDir(env.Path("config/autostart")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Tarnwick Quillkeeper.desktop"});

    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(LogOnEntryPath(), env.Path("home/.config/autostart/Tarnwick Quillkeeper.desktop"));

    // Nowhere to write it: reported to the caller, who says nothing.
    ASSERT_TRUE(WriteAll(env.Path("home/.config"), "a file"));
    // With .config a regular file, the autostart folder cannot be created below it.
    EXPECT_FALSE(WriteLogOnEntry(true));
}

TEST(DesktopShortcut, OneExecutableLauncherWithTheProgramsIcon)
{
    UserEnvironment env;
    const QString strDesktop = env.Path("home/Desktop");
    EXPECT_EQ(GetDesktopFolderPath(), strDesktop);

    // The second call must replace the first launcher; a numbered copy beside it would fail the
    // listing below.
    CreateDesktopShortcut();
    CreateDesktopShortcut();
    EXPECT_EQ(QDir(strDesktop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Quillkeeper.desktop"});
    const QString strShortcut = strDesktop + QStringLiteral("/Quillkeeper.desktop");
    const QString strIcon = env.Path("data/Tarnwick Software/Quillkeeper/Quillkeeper.png");
    EXPECT_EQ(
        ReadAll(strShortcut),
        env.Expand(QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n"
                                  "Name=Quillkeeper\nComment=Quillkeeper - Tarnwick Software\n"
                                  "Exec=\"$T/bin/Quillkeeper\"\nIcon=$T/data/Tarnwick Software/"
                                  "Quillkeeper/Quillkeeper.png\nTerminal=false\n"))
            .toUtf8());
    EXPECT_TRUE(QFileInfo(strShortcut).isExecutable());
    const QImage icon(strIcon);
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.width(), icon.height());
    EXPECT_GE(icon.width(), 48);
}

TEST(DesktopShortcut, NoDesktopFolderMeansNoShortcut)
{
    UserEnvironment env;
    ASSERT_TRUE(QDir(env.Path("home/Desktop")).removeRecursively());
    EXPECT_EQ(GetDesktopFolderPath(), QString());
    CreateDesktopShortcut();
    EXPECT_FALSE(QFileInfo::exists(env.Path("home/Desktop")));
    // The home folder must stay empty as well, which catches a launcher dropped there for want of
    // a desktop folder.
    EXPECT_EQ(
        QDir(env.Path("home")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
}

TEST(DesktopShortcut, ShellLinkWritesWhatItIsGivenAndNeedsATargetAndAFile)
{
    UserEnvironment env;
    const QString strLink = env.Path("home/Desktop/Run It.desktop");
    EXPECT_FALSE(CreateShellLink("", "", {}, strLink, "d", ""));
    EXPECT_FALSE(CreateShellLink("", "/bin/true", {}, "", "d", ""));
    EXPECT_FALSE(QFileInfo::exists(strLink));
    ASSERT_TRUE(WriteAll(env.Path("blocker"), "not a folder"));
    EXPECT_FALSE(CreateShellLink("", "/bin/true", {}, env.Path("blocker/L.desktop"), "d", ""));

    // Name is taken from the link's file name without its extension, giving "Run It", and the last
    // argument becomes the Path key.
    EXPECT_TRUE(CreateShellLink("", "/bin/true", {"-a", ""}, strLink, "", "/srv/work"));
    EXPECT_EQ(ReadAll(strLink), "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Run It\n"
                                "Exec=\"/bin/true\" \"-a\" \"\"\nPath=/srv/work\nTerminal=false\n");
}
