// quillkeeper-cli as a process: its commands, exit statuses and messages over a small data file.
#include "render/Export.h"
#include "render/PageOutput.h"
#include "render/TextRender.h"
#include "store/Dates.h"
#include "store/ItemStore.h"
#include "tests/store/DataFilePlaces.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
struct CliRun
{
    int nStatus = -1;
    QByteArray out;
    QByteArray err;
};

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The settings and the per-user data folder of this test only.
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
        m_env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        m_env.remove(QStringLiteral("XDG_DATA_HOME"));
        QDir().mkpath(Path(QStringLiteral("home")));

        const Timestamp now = CurrentTime();
        ItemStore store(DataPath());
        store.SetStockContent();
        ItemRecord bank;
        bank.m_strCategory = QStringLiteral("Username & Password");
        bank.m_strSummary = QStringLiteral("Bank");
        bank.m_bHasNextDue = 1;
        bank.m_tNextDue = now - 86400; // overdue
        bank.m_tCreated = FromLocal({2020, 2, 29, 10, 0, 0});
        bank.m_fields = {{QStringLiteral("URL"), QStringLiteral("bank.example")},
                         {QStringLiteral("Username"), QStringLiteral("joe")},
                         {QStringLiteral("Password"), QStringLiteral("s3cret")}};
        store.AddItem(bank);
        ItemRecord plants;
        plants.m_strCategory = QStringLiteral("Periodical Chores");
        plants.m_strSummary = QStringLiteral("Water\tthe plants\nweekly");
        plants.m_bHasNextDue = 1;
        plants.m_tNextDue = now + 400 * 86400; // far ahead
        store.AddItem(plants);
        ItemRecord card;
        card.m_strCategory = QStringLiteral("Credit Card");
        card.m_strSummary = QString::fromUtf8("Visa Gr\xC3\xBC\xC3\x9F"
                                              "e");
        card.m_strDescription = QStringLiteral("the KEYword is here");
        store.AddItem(card);
        ASSERT_TRUE(store.Save());
    }

    QString Path(const QString& strName) const { return m_dir.filePath(strName); }
    QString DataPath() const { return Path(QStringLiteral("Quillkeeper.dat")); }

    CliRun Cli(QStringList args, const QString& strProgram = QStringLiteral(QK_CLI_PATH)) const
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.setProgram(strProgram);
        process.setArguments(args);
        process.start();
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        CliRun run;
        run.nStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }
    CliRun CliOnData(QStringList args) const
    {
        return Cli(QStringList{QStringLiteral("--file"), DataPath()} + args);
    }

    ItemStore Loaded() const
    {
        ItemStore store(DataPath());
        store.Load();
        return store;
    }

    // guarded.dat: the same items behind a security question whose answer is "Rex".
    void WriteGuarded(const QString& strQuestion) const
    {
        ItemStore guarded = Loaded();
        guarded.m_strFilePath = Path("guarded.dat");
        guarded.m_bSecurityEnabled = 1;
        guarded.m_strSecurityQuestion = strQuestion;
        guarded.m_strSecurityAnswer = QStringLiteral("Rex");
        ASSERT_TRUE(guarded.Save());
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

TEST_F(CliTest, CommandsPrintTheirItemsWithTheirExitStatus)
{
    struct Case
    {
        QStringList args;
        int nStatus;
        QByteArray out;
    };
    const QByteArray bank = "1\tUsername & Password\tBank\n";
    const QByteArray plants = "2\tPeriodical Chores\tWater the plants weekly\n";
    const QByteArray card = "3\tCredit Card\tVisa Gr\xC3\xBC\xC3\x9F"
                            "e\n";
    const Case cases[] = {
        {{"ls"}, 0, bank + plants + card},
        {{"ls", "--all"}, 0, bank + plants + card},
        {{"ls", "--category", "Credit Card"}, 0, card},
        {{"ls", "--category=Credit card"}, 0, ""}, // names match exactly
        {{"ls", "--deleted"}, 0, ""},              // a saved file holds no deleted item
        {{"find", "keyword"}, 0, card},            // a-z folded, the description searched
        {{"find", "S3CRET"}, 0, bank},             // field values searched
        {{"find", "Username"}, 0, ""},             // labels and categories are not
        {{"find", "GR\xC3\xBC"}, 0, card},         // only a-z fold: "ü" must match as it is
        {{"find", "GR\xC3\x9C"}, 0, ""},
        {{"due"}, 1, bank},
        {{"show", "3", "1"}, 0, ""}, // checked below
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = CliOnData(c.args);
        EXPECT_EQ(run.nStatus, c.nStatus);
        EXPECT_EQ(run.err, "");
        if (c.args.front() != "show")
        {
            EXPECT_EQ(run.out, c.out);
        }
    }

    // show: the text export's blocks, in the order asked, the password masked unless revealed.
    const ItemStore store = Loaded();
    CMemoryOutput masked;
    WriteItemText(masked, store.GetItem(2));
    WriteItemText(masked, store.GetItem(0));
    QByteArray expected = masked.GetBytes();
    expected.replace("Password: s3cret", "Password: ****");
    EXPECT_EQ(CliOnData({"show", "3", "1"}).out, expected);
    EXPECT_EQ(CliOnData({"show", "1", "--reveal"}).out.count("Password: s3cret\r\n"), 1);

    // Nothing due: exit status 0.
    ItemStore calm(Path("calm.dat"));
    calm.SetStockContent();
    calm.AddItem(store.GetItem(1));
    ASSERT_TRUE(calm.Save());
    const CliRun none = Cli({"--file", Path("calm.dat"), "due"});
    EXPECT_EQ(none.nStatus, 0);
    EXPECT_EQ(none.out, "");
}

TEST_F(CliTest, JsonCarriesEveryFieldAndThePasswordOnlyWhenRevealed)
{
    const CliRun run = CliOnData({"ls", "--json"});
    ASSERT_EQ(run.nStatus, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.constData();
    const QJsonArray items = doc.array();
    ASSERT_EQ(items.size(), 3);
    const QJsonObject bank = items[0].toObject();
    EXPECT_EQ(bank["index"].toInt(), 1);
    EXPECT_EQ(bank["category"].toString(), "Username & Password");
    EXPECT_EQ(bank["summary"].toString(), "Bank");
    EXPECT_TRUE(bank["hasNextDue"].toBool());
    EXPECT_TRUE(bank["due"].toBool());
    EXPECT_EQ(bank["created"].toString(), "2020-02-29");
    EXPECT_EQ(bank["nextDue"].toString(), FormatDate(CurrentTime() - 86400, "%Y-%m-%d"));
    const QJsonArray fields = bank["fields"].toArray();
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[1].toObject()["value"].toString(), "joe");
    EXPECT_EQ(fields[2].toObject()["label"].toString(), "Password");
    EXPECT_EQ(fields[2].toObject()["value"].toString(), "****");
    EXPECT_FALSE(run.out.contains("s3cret"));
    // Texts come back exactly, a tab and a line break included.
    EXPECT_EQ(items[1].toObject()["summary"].toString(), "Water\tthe plants\nweekly");
    EXPECT_TRUE(items[2].toObject()["nextDue"].isNull());
    EXPECT_EQ(items[2].toObject()["description"].toString(), "the KEYword is here");

    const QJsonArray revealed =
        QJsonDocument::fromJson(CliOnData({"show", "1", "--json", "--reveal"}).out).array();
    ASSERT_EQ(revealed.size(), 1);
    EXPECT_EQ(revealed[0].toObject()["fields"].toArray()[2].toObject()["value"].toString(),
              "s3cret");

    const CliRun due = CliOnData({"due", "--json"});
    EXPECT_EQ(due.nStatus, 1);
    EXPECT_EQ(QJsonDocument::fromJson(due.out).array().size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(CliOnData({"find", "nothing like it", "--json"}).out)
                  .array()
                  .size(),
              0);
}

TEST_F(CliTest, ExportWritesWhatTheExportOfTheStoreWrites)
{
    const ItemStore store = Loaded();
    for (const char* format : {"--html", "--text"})
    {
        SCOPED_TRACE(format);
        const bool bHtml = QByteArray(format) == "--html";
        const QString strOurs = Path(bHtml ? "cli.htm" : "cli.txt");
        const QString strReference = Path(bHtml ? "ref.htm" : "ref.txt");
        ASSERT_TRUE(
            ExportStore(store, strReference, bHtml ? ExportFormat::Html : ExportFormat::Text)
                .Succeeded());
        const CliRun run = CliOnData({"export", format, strOurs});
        EXPECT_EQ(run.nStatus, 0);
        EXPECT_EQ(run.out + run.err, "");
        EXPECT_EQ(ReadAll(strOurs), ReadAll(strReference));
        EXPECT_TRUE(ReadAll(strOurs).contains("s3cret")); // an export shows every value
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(strOurs).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }

    // The data file itself is no export target.
    const QByteArray before = ReadAll(DataPath());
    const CliRun onData = CliOnData({"export", "--text", DataPath()});
    EXPECT_EQ(onData.nStatus, 2);
    EXPECT_TRUE(onData.err.contains("Error occurred. [Failed to create file]"))
        << onData.err.constData();
    EXPECT_EQ(ReadAll(DataPath()), before);
}

TEST_F(CliTest, ErrorsGoToStandardErrorWithStatusTwo)
{
    // A cut data file: the reason, nothing printed, nothing copied aside or changed.
    QByteArray bytes = ReadAll(DataPath());
    bytes.chop(40);
    {
        QFile cut(Path("cut.dat"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(bytes);
    }
    // A guarded file, read without a terminal to answer its question on.
    WriteGuarded(QStringLiteral("Pet?"));

    struct Case
    {
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {{"--file", Path("cut.dat"), "ls"}, "is damaged: Unexpected file format."},
        {{"--file", Path("missing.dat"), "ls"}, "there is no data file at"},
        {{"--file", Path("home"), "ls"}, "cannot read the data file"},
        {{"--file", Path("guarded.dat"), "show", "1", "--reveal"},
         "guarded by a security question"},
        {{"--file", DataPath(), "show", "4"}, "no item 4 (the data file holds 3)"},
        {{"--file", DataPath(), "show", "1", "0"}, "no item 0"},
        {{"--file", DataPath(), "show", "first"}, "no item first"},
        {{"--file", DataPath(), "ls", "--colour"}, "unknown option --colour"},
        {{"--file", DataPath(), "list"}, "unknown command list"},
        {{"--file", DataPath()}, "no command given"},
        {{"--file", DataPath(), "find"}, "find takes one KEYWORD"},
        {{"--file", DataPath(), "ls", "--all", "--deleted"}, "ls takes one of"},
        {{"--file", DataPath(), "export", "--html", "a", "--text", "b"}, "export takes one of"},
        {{"--file", DataPath(), "due", "--reveal", "--category", "x"},
         "due does not take --category"},
        {{"ls", "--file"}, "option --file needs a value"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.startsWith("quillkeeper-cli: ")) << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.constData();
    }
    EXPECT_EQ(ReadAll(Path("cut.dat")), bytes);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter("damaged").size(), 0);
}

// The question of a guarded file is asked on the terminal (script(1) gives the program one),
// again after a wrong answer, with a-z matching either case; the end of input gives up.
TEST_F(CliTest, AGuardedFileIsReadOnceItsQuestionIsAnsweredOnTheTerminal)
{
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        GTEST_SKIP() << "script(1) is not installed";
    WriteGuarded(QStringLiteral("Name of the first pet?"));

    auto onTerminal = [&](const QByteArray& typed)
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.start(QStringLiteral("script"),
                      {"-qec",
                       QStringLiteral("exec " QK_CLI_PATH " --file %1 show 1 --reveal")
                           .arg(Path("guarded.dat")),
                       "/dev/null"});
        process.write(typed);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        return std::make_pair(process.exitCode(), process.readAllStandardOutput());
    };
    const auto [nAnswered, answered] = onTerminal("wrong\nrex\n");
    EXPECT_EQ(nAnswered, 0);
    EXPECT_EQ(answered.count("Name of the first pet?"), 2);
    EXPECT_TRUE(answered.contains("Password: s3cret")) << answered.constData();

    const auto [nGivenUp, givenUp] = onTerminal("wrong\n");
    EXPECT_EQ(nGivenUp, 2);
    EXPECT_TRUE(givenUp.contains("the security question was not answered")) << givenUp.constData();
    EXPECT_FALSE(givenUp.contains("s3cret"));
}

TEST_F(CliTest, FindsTheWindowProgramsDataFile)
{
    // Without --file: the window program's data file beside the program, whatever the
    // companion's own file name...
    const QString strBin = Path("bin");
    ASSERT_TRUE(QDir().mkpath(strBin));
    const QString strProgram = strBin + "/qk";
    ASSERT_TRUE(QFile::copy(QStringLiteral(QK_CLI_PATH), strProgram));
    ASSERT_TRUE(QFile::copy(DataPath(), strBin + "/Quillkeeper.dat"));
    EXPECT_EQ(Cli({"ls", "--category", "Credit Card"}, strProgram).out.left(2), "3\t");
    const CliRun help = Cli({"--help"}, strProgram);
    EXPECT_EQ(help.nStatus, 0);
    EXPECT_TRUE(
        help.out.contains("\nData file: " + QFile::encodeName(strBin) + "/Quillkeeper.dat\n"))
        << help.out.constData();

    // ... or in the folder chosen in its settings.
    const QString strChosen = Path("chosen");
    ASSERT_TRUE(QDir().mkpath(strChosen));
    QFile settings(Path("home/.config/Tarnwick Software/Quillkeeper.conf"));
    ASSERT_TRUE(QDir().mkpath(Path("home/.config/Tarnwick Software")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(
        "[Setting]\nDataLocationOption=1\nDataLocationPath=" + QFile::encodeName(strChosen) + "\n");
    settings.close();
    const CliRun nothing = Cli({"ls"}, strProgram);
    EXPECT_EQ(nothing.nStatus, 2);
    EXPECT_TRUE(nothing.err.contains("there is no data file at " + QFile::encodeName(strChosen) +
                                     "/Quillkeeper.dat"))
        << nothing.err.constData();
    ASSERT_TRUE(QFile::copy(DataPath(), strChosen + "/Quillkeeper.dat"));
    EXPECT_EQ(Cli({"due"}, strProgram).nStatus, 1);

    // Reading wrote nothing: no settings changed, no lock or file made.
    EXPECT_EQ(ReadAll(settings.fileName()), "[Setting]\nDataLocationOption=1\nDataLocationPath=" +
                                                QFile::encodeName(strChosen) + "\n");
    EXPECT_EQ(QDir(strChosen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Quillkeeper.dat"});
    EXPECT_FALSE(QFileInfo::exists(Path("home/.local")));
}
} // namespace

namespace
{
class CliOverUnreadable : public ::testing::TestWithParam<places::Case>
{
};

// Whatever is in the data file's place, reading commands print nothing of it but the path and
// why on standard error, with status 2 (no stock content, no empty list), and write nothing.
TEST_P(CliOverUnreadable, ReadingCommandsSayWhyAndChangeNothing)
{
    const places::Case& c = GetParam();
    if (const QString why = places::SkipReason(c); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ItemStore items(QString{});
    items.SetStockContent();
    ItemRecord item;
    item.m_strCategory = QStringLiteral("Reminder");
    item.m_strSummary = QStringLiteral("one");
    items.AddItem(item);
    const places::Place place(c, QStringLiteral("Quillkeeper.dat"), items.Serialize());
    ASSERT_TRUE(place.IsMade());
    const places::State before = place.Now();
    const QByteArray expected = c.kind == places::Kind::Missing
                                    ? "quillkeeper-cli: there is no data file at " +
                                          QFile::encodeName(place.DataPath()) + "\n"
                                    : "quillkeeper-cli: cannot read the data file " +
                                          QFile::encodeName(place.DataPath()) + ": " + c.reason +
                                          "\n";
    const QString exported = place.Folder() + QStringLiteral("/out.txt");
    for (const QStringList& command :
         {QStringList{"ls"}, QStringList{"ls", "--json"}, QStringList{"show", "1"},
          QStringList{"find", "one"}, QStringList{"due"},
          QStringList{"export", "--text", exported}})
    {
        SCOPED_TRACE(command.join(' ').toStdString());
        const places::Run run = places::RunAs(c, QStringLiteral(QK_CLI_PATH),
                                              QStringList{"--file", place.DataPath()} + command);
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, expected);
        EXPECT_EQ(place.Now(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, CliOverUnreadable, ::testing::ValuesIn(places::kCases),
                         places::CaseName);
} // namespace
