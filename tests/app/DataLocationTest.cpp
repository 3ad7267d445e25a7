#include "app/DataLocation.h"
#include "UserEnvironment.h"
#include "app/AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// A regular file: nothing can be created below it, whoever runs the test.
constexpr const char* Blocker = "blocker";

struct Case
{
    const char* name;
    std::optional<int> option;     // "DataLocationOption" before, if stored
    std::optional<QString> folder; // "DataLocationPath" before, if stored
    QString program;               // the program file
    bool bDataFileInFolder;        // a data file already in the chosen folder
    QString expectedPath;
    QString expectedFolder;
    int expectedOption;
};
} // namespace

TEST(ResolveDataFilePath, TheWindowAndTheReaderChooseTheSameFolder)
{
    const QString userFolder = QStringLiteral("$T/data/Tarnwick Software/Quillkeeper");
    const Case cases[] = {
        {"no settings", {}, {}, "$T/bin/Quillkeeper", false, "$T/bin/Quillkeeper.dat", "$T/bin", 0},
        {"program file with an extension",
         {},
         {},
         "$T/bin/Quillkeeper.exe",
         false,
         "$T/bin/Quillkeeper.exe.dat",
         "$T/bin",
         0},
        {"chosen writable folder without a data file", 1, "$T/chosen", "$T/bin/Quillkeeper", false,
         "$T/chosen/Quillkeeper.dat", "$T/chosen", 1},
        {"chosen folder with a data file", 4, "$T/chosen", "$T/bin/Quillkeeper", true,
         "$T/chosen/Quillkeeper.dat", "$T/chosen", 4},
        {"chosen folder that cannot be used", 1, "$T/blocker/chosen", "$T/bin/Quillkeeper", false,
         "$T/bin/Quillkeeper.dat", "$T/bin", 0},
        {"option set with an empty folder", 7, "", "$T/bin/Quillkeeper", false,
         "$T/bin/Quillkeeper.dat", "$T/bin", 0},
        {"folder stored with the option off", 0, "$T/chosen", "$T/bin/Quillkeeper", true,
         "$T/bin/Quillkeeper.dat", "$T/bin", 0},
        {"program folder not writable",
         {},
         {},
         "$T/blocker/bin/Quillkeeper",
         false,
         userFolder + "/Quillkeeper.dat",
         userFolder,
         0},
        {"unusable chosen folder and program folder", 1, "$T/blocker/x",
         "$T/blocker/bin/Quillkeeper", false, userFolder + "/Quillkeeper.dat", userFolder, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserEnvironment env;
        const CScopedProgramPath program(env.Expand(c.program));
        ASSERT_TRUE(WriteAll(env.Path(Blocker), "not a folder"));
        QDir().mkpath(env.Path("chosen"));
        const QString strDataFile = env.Path("chosen/Quillkeeper.dat");
        if (c.bDataFileInFolder)
        {
            ASSERT_TRUE(WriteAll(strDataFile, "existing data"));
        }

        AppSettings settings;
        if (c.option)
            settings.WriteDataLocationOption(*c.option);
        if (c.folder)
            settings.WriteDataLocationPath(env.Expand(*c.folder));

        // The command-line reader finds the same file by the same rule, without writing
        // anything (it is told the program's folder and name; a program file with an
        // extension is the window's own case).
        const QFileInfo programFile(env.Expand(c.program));
        if (!programFile.fileName().contains(QLatin1Char('.')))
        {
            EXPECT_EQ(LocateDataFile(settings, programFile.path(), programFile.fileName()),
                      env.Expand(c.expectedPath));
        }

        QString strDataFolder = QStringLiteral("unchanged");
        const QString strPath = ResolveDataFilePath(strDataFolder);

        EXPECT_EQ(strPath, env.Expand(c.expectedPath));
        EXPECT_EQ(strDataFolder, env.Expand(c.expectedFolder));
        EXPECT_TRUE(QFileInfo(strDataFolder).isDir());
        const AppSettings after;
        EXPECT_EQ(after.GetDataLocationOption(), c.expectedOption);
        EXPECT_EQ(after.GetDataLocationPath(), c.folder ? env.Expand(*c.folder) : QString());
        // The probe leaves nothing behind and never touches a file that is there.
        if (c.bDataFileInFolder)
        {
            EXPECT_EQ(ReadAll(strDataFile), "existing data");
        }
        else
        {
            EXPECT_EQ(QDir(env.Path("chosen"))
                          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList());
        }
        EXPECT_FALSE(QFileInfo::exists(env.Path("bin/Quillkeeper.dat")));
    }
}

// The names come from the program file as it was started, also after that file was removed
// or replaced while the program runs.
TEST(ApplicationName, FollowsTheProgramFileEvenOnceItIsReplaced)
{
    QTemporaryDir dir;
    for (const char* arg : {"", "--delete-self"})
    {
        const QString program = dir.filePath(QStringLiteral("Renamed.bin"));
        QFile::remove(program);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QK_NAME_PROBE), program));
        QProcess probe;
        probe.start(program, arg[0] ? QStringList{QString::fromLatin1(arg)} : QStringList{});
        ASSERT_TRUE(probe.waitForFinished(10000));
        EXPECT_EQ(probe.readAllStandardOutput(), QByteArray("Renamed\nRenamed.bin.dat\n")) << arg;
    }
}
