// quillkeeper-cli as a process: its commands, exit statuses and messages over a small data file.
#include "CliRun.h"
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

#include <chrono>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace
{
// Returns a marker instead of nothing for a file that cannot be opened, so that a comparison with
// an empty or real content fails visibly.
QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Each test gets a fresh folder with a saved data file of three items and an environment that
// points there. Cli and CliOnData run the real program on it, Loaded reads the same file through
// the store for expected values, and the Write helpers derive guarded and locked copies from it.
class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The settings and the per-user data folder of this test only.
        m_env = QProcessEnvironment::systemEnvironment();
        // With both XDG variables removed, the defaults below HOME apply: .config for settings and
        // .local/share for data. FindsTheWindowProgramsDataFile writes its settings there and
        // checks that .local was not created.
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
        // One day (86400 s) in the past, which makes this the single due item and gives the due
        // command its exit status 1.
        bank.m_tNextDue = now - 86400; // overdue
        bank.m_tCreated = FromLocal({2020, 2, 29, 10, 0, 0});
        bank.m_fields = {{QStringLiteral("URL"), QStringLiteral("bank.example")},
                         {QStringLiteral("Username"), QStringLiteral("joe")},
                         {QStringLiteral("Password"), QStringLiteral("s3cret")}};
        store.AddItem(bank);
        ItemRecord plants;
        plants.m_strCategory = QStringLiteral("Periodical Chores");
        // The tab and the line break test both outputs: the tab-separated listing has to turn them
        // into spaces, while JSON has to keep them.
        plants.m_strSummary = QStringLiteral("Water\tthe plants\nweekly");
        plants.m_bHasNextDue = 1;
        plants.m_tNextDue = now + 400 * 86400; // far ahead
        store.AddItem(plants);
        ItemRecord card;
        card.m_strCategory = QStringLiteral("Credit Card");
        // The literal is split because a hexadecimal escape takes every hex digit that follows:
        // "\x9Fe" would be read as one escape and not as the byte 9F and the letter e.
        card.m_strSummary = QString::fromUtf8("Visa Gr\xC3\xBC\xC3\x9F"
                                              "e");
        card.m_strDescription = QStringLiteral("the KEYword is here");
        store.AddItem(card);
        ASSERT_TRUE(store.Save());
    }

    QString Path(const QString& strName) const { return m_dir.filePath(strName); }
    QString DataPath() const { return Path(QStringLiteral("Quillkeeper.dat")); }

    CliRun Cli(QStringList args, const QString& strProgram = QStringLiteral(QK_CLI_PATH),
               const QByteArray& input = QByteArray()) const
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.setProgram(strProgram);
        process.setArguments(args);
        // A session of its own: no controlling terminal to ask on, even when the tests run
        // from one.
        process.setChildProcessModifier([] { ::setsid(); });
        process.start();
        // QProcess queues the input and closes the channel once it is written, so a program
        // reading standard input gets these bytes and then the end of input. With the default
        // empty input it meets the end at once.
        process.write(input);
        process.closeWriteChannel();
        return FinishCli(process);
    }
    CliRun CliOnData(QStringList args) const
    {
        return Cli(QStringList{QStringLiteral("--file"), DataPath()} + args);
    }

    // Reads the file back from disk instead of keeping the store of SetUp, so expected values come
    // from the same bytes the program reads.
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
        // Only the path of the copy in memory changes, so Save makes a new file and
        // Quillkeeper.dat stays as it was.
        guarded.m_strFilePath = Path("guarded.dat");
        guarded.m_bSecurityEnabled = 1;
        guarded.m_strSecurityQuestion = strQuestion;
        guarded.m_strSecurityAnswer = QStringLiteral("Rex");
        ASSERT_TRUE(guarded.Save());
    }

    // locked.dat: the same items locked with the password "open sesame" (a low work factor,
    // so that the tests are quick).
    QString WriteLocked() const
    {
        ItemStore locked = Loaded();
        locked.m_strFilePath = Path("locked.dat");
        const std::string password = "open sesame";
        locked.SetPassword(secret::GuardedCopy(password.data(), password.size()), 10);
        // EXPECT and not ASSERT, because the fatal assertions return without a value and so cannot
        // be used in a function that returns the path.
        EXPECT_TRUE(locked.Save());
        return locked.m_strFilePath;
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
    // A listing line is the item's number counted from 1, its category and its summary, separated
    // by tabs. The tab and the line break inside the second summary each become one space.
    const QByteArray bank = "1\tUsername & Password\tBank\n";
    const QByteArray plants = "2\tPeriodical Chores\tWater the plants weekly\n";
    const QByteArray card = "3\tCredit Card\tVisa Gr\xC3\xBC\xC3\x9F"
                            "e\n";
    // Status 0 also covers an empty result; only due uses 1, to say that something is due. In the
    // two last searches, G and R match either case, but the bytes C3 BC (ü) and C3 9C (Ü) are
    // different letters to the search.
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
        // The table's empty text is only a placeholder for show, whose output is compared after
        // the loop.
        if (c.args.front() != "show")
        {
            EXPECT_EQ(run.out, c.out);
        }
    }

    // show: the text export's blocks, in the order asked, the password masked unless revealed.
    const ItemStore store = Loaded();
    // The store counts from 0 and the command line from 1, so items 3 and 1 are GetItem(2) and
    // GetItem(0), written in the order in which they are asked for.
    CMemoryOutput masked;
    WriteItemText(masked, store.GetItem(2));
    WriteItemText(masked, store.GetItem(0));
    QByteArray expected = masked.GetBytes();
    // The mask has four stars for a password of six characters, so it does not give away the
    // length.
    expected.replace("Password: s3cret", "Password: ****");
    EXPECT_EQ(CliOnData({"show", "3", "1"}).out, expected);
    // The line end is part of the pattern: the text blocks end their lines with CR LF, and nothing
    // may follow the value.
    EXPECT_EQ(CliOnData({"show", "1", "--reveal"}).out.count("Password: s3cret\r\n"), 1);

    // Nothing due: exit status 0.
    ItemStore calm(Path("calm.dat"));
    calm.SetStockContent();
    // Only the chore due in 400 days goes into this file, so due has nothing to report.
    calm.AddItem(store.GetItem(1));
    ASSERT_TRUE(calm.Save());
    const CliRun none = Cli({"--file", Path("calm.dat"), "due"});
    EXPECT_EQ(none.nStatus, 0);
    EXPECT_EQ(none.out, "");
}

// Parses the output instead of comparing text, so the order of the keys and the spacing are free
// to change; names and values are not.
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
    // Worked out from the current time just as SetUp does it, one day back, and formatted as a
    // local date.
    EXPECT_EQ(bank["nextDue"].toString(), FormatDate(CurrentTime() - 86400, "%Y-%m-%d"));
    const QJsonArray fields = bank["fields"].toArray();
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[1].toObject()["value"].toString(), "joe");
    EXPECT_EQ(fields[2].toObject()["label"].toString(), "Password");
    EXPECT_EQ(fields[2].toObject()["value"].toString(), "****");
    // Searches the whole output and not just the password field, so the value may not slip out
    // through another key either.
    EXPECT_FALSE(run.out.contains("s3cret"));
    // Texts come back exactly, a tab and a line break included.
    EXPECT_EQ(items[1].toObject()["summary"].toString(), "Water\tthe plants\nweekly");
    EXPECT_TRUE(items[2].toObject()["nextDue"].isNull());
    EXPECT_EQ(items[2].toObject()["description"].toString(), "the KEYword is here");

    const QJsonArray revealed =
        QJsonDocument::fromJson(CliOnData({"show", "1", "--json", "--reveal"}).out).array();
    // A single item still comes as an array of one, so a reader can treat show like ls.
    ASSERT_EQ(revealed.size(), 1);
    EXPECT_EQ(revealed[0].toObject()["fields"].toArray()[2].toObject()["value"].toString(),
              "s3cret");

    const CliRun due = CliOnData({"due", "--json"});
    // The choice of format does not change the exit status: one item is due, so it is still 1.
    EXPECT_EQ(due.nStatus, 1);
    EXPECT_EQ(QJsonDocument::fromJson(due.out).array().size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(CliOnData({"find", "nothing like it", "--json"}).out)
                  .array()
                  .size(),
              0);
}

// Exports once through the library and once through the program, and compares the two files byte
// for byte, for each format. The content itself is not judged here beyond the password being in
// it.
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
        // Also rules out that the comparison above passed because both files were unreadable and
        // gave the same marker.
        EXPECT_TRUE(ReadAll(strOurs).contains("s3cret")); // an export shows every value
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(strOurs).constData(), &st), 0);
        // The mask leaves just the permission bits. The file holds plain passwords, so only its
        // owner may read or write it, that is 0600.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }

    // The data file itself is no export target.
    const QByteArray before = ReadAll(DataPath());
    // Writing the export over its own source would destroy the items, so this has to fail with
    // status 2 and leave every byte in place.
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
    // Dropping the last 40 bytes leaves a file that starts properly and ends too early, so it has
    // to be reported as damaged and not as unreadable.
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
    // "home" is a folder made by SetUp, so it exists but cannot be read as a file, which has a
    // message of its own. Item 4 is one past the last of three, and 0 is below the first. For
    // "show 1 0" the valid item 1 may not be printed either, since the loop expects no output at
    // all.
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
        // Standard output stays empty on every error, so a script that reads it never takes a
        // message or half a result for data.
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.startsWith("quillkeeper-cli: ")) << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.constData();
    }
    EXPECT_EQ(ReadAll(Path("cut.dat")), bytes);
    // Hidden files are listed too, so a copy set aside under a name with "damaged" in it would be
    // found.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).filter("damaged").size(), 0);
}

// The question of a guarded file is asked on the terminal (script(1) gives the program one),
// again after a wrong answer, with a-z matching either case; the end of input gives up.
TEST_F(CliTest, AGuardedFileIsReadOnceItsQuestionIsAnsweredOnTheTerminal)
{
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty())
        GTEST_SKIP() << "script(1) is not installed";
    WriteGuarded(QStringLiteral("Name of the first pet?"));

    // Runs the program under script and returns its exit status with all that the terminal showed.
    // There both output streams arrive as one, so the question and the item are searched in the
    // same text.
    auto onTerminal = [&](const QByteArray& typed)
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        // -e makes script return the status of its command, and exec replaces the shell, so the
        // status is the program's own. -q drops script's messages, and the record of the session
        // goes to /dev/null.
        process.start(QStringLiteral("script"),
                      {"-qec",
                       QStringLiteral("exec " QK_CLI_PATH " --file %1 show 1 --reveal")
                           .arg(Path("guarded.dat")),
                       "/dev/null"});
        process.write(typed);
        // The end of script's input is passed on to the terminal as an end of input; without it
        // the second run would wait for another answer.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        return std::make_pair(process.exitCode(), process.readAllStandardOutput());
    };
    const auto [nAnswered, answered] = onTerminal("wrong\nrex\n");
    EXPECT_EQ(nAnswered, 0);
    // Asked once before "wrong" and once more before "rex", which is accepted for the stored
    // "Rex".
    EXPECT_EQ(answered.count("Name of the first pet?"), 2);
    EXPECT_TRUE(answered.contains("Password: s3cret")) << answered.constData();

    // The single wrong answer is followed by the end of input, so the question stays unanswered
    // and the item may not be shown.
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
    // The copy has a name of its own in a folder of its own; the data file has to be found by the
    // program's folder and the fixed name Quillkeeper.dat, not by the program's name.
    const QString strProgram = strBin + "/qk";
    ASSERT_TRUE(QFile::copy(QStringLiteral(QK_CLI_PATH), strProgram));
    ASSERT_TRUE(QFile::copy(DataPath(), strBin + "/Quillkeeper.dat"));
    // The first two bytes are enough: the category filter leaves item 3, whose line starts with
    // its number and a tab.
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
    // Closed before the program runs, because the text may still be in the buffer of QFile until
    // then.
    settings.close();
    // The chosen folder is still empty while a data file lies beside the program. The error has to
    // name the chosen folder, so there is no silent fall back to the other file.
    const CliRun nothing = Cli({"ls"}, strProgram);
    EXPECT_EQ(nothing.nStatus, 2);
    EXPECT_TRUE(nothing.err.contains("there is no data file at " + QFile::encodeName(strChosen) +
                                     "/Quillkeeper.dat"))
        << nothing.err.constData();
    ASSERT_TRUE(QFile::copy(DataPath(), strChosen + "/Quillkeeper.dat"));
    // Status 1 shows that the copied file was really read, as it holds the overdue item.
    EXPECT_EQ(Cli({"due"}, strProgram).nStatus, 1);

    // Reading wrote nothing: no settings changed, no lock or file made.
    EXPECT_EQ(ReadAll(settings.fileName()), "[Setting]\nDataLocationOption=1\nDataLocationPath=" +
                                                QFile::encodeName(strChosen) + "\n");
    // Folders and hidden entries are included in the list, so a lock or a temporary file beside
    // the data file would break the comparison.
    EXPECT_EQ(QDir(strChosen).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Quillkeeper.dat"});
    EXPECT_FALSE(QFileInfo::exists(Path("home/.local")));
}
} // namespace

namespace
{
// The parameter describes what is found at the data file's path; each entry of places::kCases
// becomes a test of its own, named by places::CaseName.
class CliOverUnreadable : public ::testing::TestWithParam<places::Case>
{
};

// Whatever is in the data file's place, reading commands print nothing of it but the path and
// why on standard error, with status 2 (no stock content, no empty list), and write nothing.
TEST_P(CliOverUnreadable, ReadingCommandsSayWhyAndChangeNothing)
{
    const places::Case& c = GetParam();
    // Some cases cannot be set up everywhere; these are skipped with the reason given and do not
    // count as failures.
    if (const QString why = places::SkipReason(c); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The store needs no path, as it is only serialised. With the braces this declares an object;
    // written as QString() it would declare a function.
    ItemStore items(QString{});
    items.SetStockContent();
    ItemRecord item;
    item.m_strCategory = QStringLiteral("Reminder");
    // "show 1" and "find one" below both fit this item, so if a command did read the content, its
    // output would not be empty.
    item.m_strSummary = QStringLiteral("one");
    items.AddItem(item);
    const places::Place place(c, QStringLiteral("Quillkeeper.dat"), items.Serialize());
    ASSERT_TRUE(place.IsMade());
    const places::State before = place.Now();
    // A path with nothing there has its own message; the other cases share a text that ends in the
    // reason given by the case. The whole of standard error is compared, so further lines would
    // fail too.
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
        // Checked after each command against the state before the first one, so the failing trace
        // names the command that changed something.
        EXPECT_EQ(place.Now(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, CliOverUnreadable, ::testing::ValuesIn(places::kCases),
                         places::CaseName);
} // namespace

namespace
{
// A locked data file is read with its password from standard input (--password-stdin: the
// first line, one try) and stays as it was; exports of it are plain.
TEST_F(CliTest, ALockedFileIsReadWithThePasswordFromStandardInput)
{
    const QString strLocked = WriteLocked();
    const QByteArray before = ReadAll(strLocked);
    // Confirms that the file really is encrypted, in the age format. If it were plain, the runs
    // below could pass without using the password at all.
    ASSERT_TRUE(before.startsWith("age-encryption.org/v1\n"));
    // The expected texts come from the unlocked file with the same items, so locking may not alter
    // any output.
    const QByteArray list = CliOnData({"ls"}).out;
    ASSERT_FALSE(list.isEmpty());

    struct Case
    {
        QStringList args;
        QByteArray input;
        int nStatus;
        QByteArray out;    // exactly, or nothing when null
        const char* error; // in standard error, or none when null
    };
    // The first line counts without its line end, be it LF, CR LF or none. A lone line end is an
    // empty password and so a wrong one, while no input at all means that none was given. The two
    // messages differ so that a script can tell them apart.
    const Case cases[] = {
        {{"ls", "--password-stdin"}, "open sesame\n", 0, list, nullptr},
        {{"ls", "--password-stdin"}, "open sesame\r\n", 0, list, nullptr},
        {{"ls", "--password-stdin"}, "open sesame", 0, list, nullptr}, // no line end
        {{"--password-stdin", "find", "keyword"},
         "open sesame\nrest\n",
         0,
         CliOnData({"find", "keyword"}).out,
         nullptr},
        {{"due", "--password-stdin"}, "open sesame\n", 1, CliOnData({"due"}).out, nullptr},
        // One try only: the next line is not a second password.
        {{"ls", "--password-stdin"}, "open sesame!\nopen sesame\n", 2, "", "wrong password"},
        {{"ls", "--password-stdin"}, "\n", 2, "", "wrong password"},
        {{"ls", "--password-stdin"}, "", 2, "", "no password was given for the data file"},
        // Without a terminal or --password-stdin nothing asks for it.
        {{"ls"},
         "open sesame\n",
         2,
         "",
         "is locked with a password; type it on a terminal or "
         "give it with --password-stdin"},
        {{"show", "1", "--json"}, "", 2, "", "is locked with a password"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE((c.args.join(' ') + " < " + c.input).toStdString());
        const CliRun run =
            Cli(QStringList{"--file", strLocked} + c.args, QStringLiteral(QK_CLI_PATH), c.input);
        EXPECT_EQ(run.nStatus, c.nStatus);
        EXPECT_EQ(run.out, c.out);
        if (c.error)
        {
            EXPECT_TRUE(run.err.startsWith("quillkeeper-cli: ")) << run.err.constData();
            EXPECT_TRUE(run.err.contains(c.error)) << run.err.constData();
            // Each failure has to name the file, so that the user knows which password was asked
            // for.
            EXPECT_TRUE(c.nStatus != 2 || run.err.contains(QFile::encodeName(strLocked)));
        }
        else
        {
            EXPECT_EQ(run.err, "");
        }
    }

    // The password is shown nowhere, not even revealed items ask for it twice; an export is
    // the plain export of the same items.
    const CliRun shown = Cli({"--file", strLocked, "show", "1", "--reveal", "--password-stdin"},
                             QStringLiteral(QK_CLI_PATH), "open sesame\n");
    EXPECT_EQ(shown.nStatus, 0);
    EXPECT_TRUE(shown.out.contains("Password: s3cret"));
    // Both streams are searched, because the password must not be echoed in messages either.
    EXPECT_FALSE((shown.out + shown.err).contains("open sesame"));
    ASSERT_EQ(CliOnData({"export", "--text", Path("plain.txt")}).nStatus, 0);
    const CliRun exported =
        Cli({"--file", strLocked, "export", "--text", Path("locked.txt"), "--password-stdin"},
            QStringLiteral(QK_CLI_PATH), "open sesame\n");
    EXPECT_EQ(exported.nStatus, 0) << exported.err.constData();
    EXPECT_EQ(ReadAll(Path("locked.txt")), ReadAll(Path("plain.txt")));

    // Read, never written: the locked file as it was, nothing beside it.
    EXPECT_EQ(ReadAll(strLocked), before);
    // Lists the names with "locked" in them, hidden ones included, in the order of their names.
    // Beside the data file only the export asked for may be there.
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*locked*"}, QDir::Files | QDir::Hidden),
              (QStringList{"locked.dat", "locked.txt"}));
}

// quillkeeper-cli on a pseudo-terminal of its own, as a user at a terminal runs it.
class CTerminalRun
{
public:
    // The strings are built before the fork and live until execve, so the child just collects
    // pointers to them. Both pointer lists end in a null, as execve requires.
    CTerminalRun(const QStringList& args, const QProcessEnvironment& env)
    {
        std::vector<std::string> argv{QK_CLI_PATH};
        for (const QString& arg : args)
            argv.push_back(arg.toStdString());
        std::vector<std::string> envp;
        for (const QString& entry : env.toStringList())
            envp.push_back(entry.toStdString());
        // The child gets a new session with the pseudo-terminal as its controlling terminal and
        // standard streams; the parent gets the master side. If execve fails, the child leaves
        // through _exit with 127 and so runs no exit handlers of the test program.
        m_pid = ::forkpty(&m_master, nullptr, nullptr, nullptr);
        if (m_pid == 0)
        {
            std::vector<char*> a;
            for (std::string& arg : argv)
                a.push_back(arg.data());
            a.push_back(nullptr);
            std::vector<char*> e;
            for (std::string& entry : envp)
                e.push_back(entry.data());
            e.push_back(nullptr);
            ::execve(a[0], a.data(), e.data());
            ::_exit(127);
        }
    }
    ~CTerminalRun()
    {
        // A status below 0 means that Finish has not collected the program, for instance after a
        // failed assertion. It is then killed and waited for, so no process is left behind.
        if (m_pid > 0 && m_nStatus < 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }
    // A copy would close the same descriptor and wait for the same process a second time.
    CTerminalRun(const CTerminalRun&) = delete;
    CTerminalRun& operator=(const CTerminalRun&) = delete;

    bool IsStarted() const { return m_pid > 0 && m_master >= 0; }
    pid_t Pid() const { return m_pid; }

    // Reads what the program shows until the screen holds nCount copies of text in all;
    // false after ten seconds without them, or when the terminal closes.
    bool WaitFor(const QByteArray& text, qsizetype nCount = 1)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Counts in everything shown since the start, as the screen is never cleared. To wait for
        // a second prompt the caller has to ask for 2; with 1 the first prompt would satisfy it at
        // once.
        while (m_screen.count(text) < nCount)
        {
            if (std::chrono::steady_clock::now() > deadline || !ReadSome(200))
                return false;
        }
        return true;
    }
    void Type(const QByteArray& keys) const
    {
        ASSERT_EQ(::write(m_master, keys.constData(), static_cast<size_t>(keys.size())),
                  keys.size());
    }
    // Whether the terminal echoes what is typed (the master shares the terminal's settings).
    bool Echoes() const
    {
        termios t = {};
        return ::tcgetattr(m_master, &t) == 0 && (t.c_lflag & ECHO) != 0;
    }
    // Reads to the end and waits for the program: its wait status.
    int Finish()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Reading goes on until the terminal closes, because a program whose output is not taken
        // can block when the terminal's buffer is full and would then never end.
        while (std::chrono::steady_clock::now() < deadline && ReadSome(200))
        {
        }
        EXPECT_EQ(::waitpid(m_pid, &m_nStatus, 0), m_pid);
        return m_nStatus;
    }
    const QByteArray& Screen() const { return m_screen; }

private:
    // False once the terminal is closed (the program ended).
    bool ReadSome(int nMilliseconds)
    {
        pollfd pfd = {m_master, POLLIN, 0};
        // A timeout counts as "still open", so callers keep polling and check their own time limit
        // in between.
        if (::poll(&pfd, 1, nMilliseconds) <= 0)
            return true;
        char buf[4096];
        // On Linux, reading the master fails once the program's side is closed, and does not
        // return 0; both are taken as the end.
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            return false;
        m_screen.append(buf, n);
        return true;
    }

    int m_master = -1;
    pid_t m_pid = -1;
    // Stays -1 until Finish stores the wait status, which is not negative; the destructor relies
    // on this.
    int m_nStatus = -1;
    QByteArray m_screen;
};

// On a terminal the password is asked there, naming the file, with echo off; a wrong one is
// said and asked again; echo comes back however the program ends.
TEST_F(CliTest, ALockedFileAsksItsPasswordOnTheTerminalWithoutEcho)
{
    const QString strLocked = WriteLocked();
    const QByteArray prompt = "Password for " + QFile::encodeName(strLocked) + ": ";
    {
        SCOPED_TRACE("a wrong password, then the right one");
        CTerminalRun run({"--file", strLocked, "ls"}, m_env);
        ASSERT_TRUE(run.IsStarted());
        // The prompt has to be seen before anything is typed or the echo is checked, as the
        // program needs time to start and to switch the echo off.
        ASSERT_TRUE(run.WaitFor(prompt)) << run.Screen().constData();
        EXPECT_FALSE(run.Echoes());
        run.Type("not-it-42\n");
        // Both the old and the new prompt are on the screen now, hence 2.
        ASSERT_TRUE(run.WaitFor(prompt, 2)) << run.Screen().constData();
        EXPECT_TRUE(run.Screen().contains("wrong password"));
        EXPECT_FALSE(run.Echoes());
        run.Type("open sesame\n");
        const int nStatus = run.Finish();
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << nStatus;
        EXPECT_TRUE(run.Screen().contains("3\tCredit Card\tVisa")) << run.Screen().constData();
        // The screen holds all that was shown from start to end, so this covers the echo of the
        // terminal and any message that repeats the input.
        EXPECT_FALSE(run.Screen().contains("not-it-42"));
        EXPECT_FALSE(run.Screen().contains("open sesame"));
        // The master is still open after the program has ended, so the settings it left behind can
        // be read.
        EXPECT_TRUE(run.Echoes());
    }
    {
        SCOPED_TRACE("three wrong passwords");
        CTerminalRun run({"--file", strLocked, "ls"}, m_env);
        ASSERT_TRUE(run.IsStarted());
        ASSERT_TRUE(run.WaitFor(prompt)) << run.Screen().constData();
        // All three lines are typed ahead at the first prompt. The program has to keep the waiting
        // input between its tries; if it dropped the rest, it would go on waiting for a second
        // password.
        run.Type("one\ntwo\nthree\n");
        const int nStatus = run.Finish();
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 2) << nStatus;
        // Exactly three prompts: the third failure ends the program with status 2 instead of
        // asking a fourth time.
        EXPECT_EQ(run.Screen().count(prompt), 3);
        EXPECT_TRUE(run.Screen().contains("wrong password for the data file"))
            << run.Screen().constData();
        EXPECT_FALSE(run.Screen().contains("Credit Card"));
        EXPECT_TRUE(run.Echoes());
    }
    // Echo comes back when the program is ended at the prompt: Ctrl+C, or a signal from
    // outside.
    for (const bool bTyped : {true, false})
    {
        SCOPED_TRACE(bTyped ? "Ctrl+C" : "SIGTERM");
        CTerminalRun run({"--file", strLocked, "ls"}, m_env);
        ASSERT_TRUE(run.IsStarted());
        ASSERT_TRUE(run.WaitFor(prompt)) << run.Screen().constData();
        ASSERT_FALSE(run.Echoes());
        // The byte 3 is Ctrl+C, which the terminal itself turns into SIGINT for the program. This
        // works only if signals from keys stay enabled while the echo is off.
        if (bTyped)
            run.Type("\x03");
        else
            ::kill(run.Pid(), SIGTERM);
        const int nStatus = run.Finish();
        // The program has to end by the signal itself and not by an ordinary exit, so that a
        // calling shell can see it was interrupted.
        EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == (bTyped ? SIGINT : SIGTERM))
            << nStatus;
        EXPECT_TRUE(run.Echoes());
    }
}
} // namespace

// Each item's repeat rule as written, and the due date Mark Done in the window would give it.
TEST_F(CliTest, JsonCarriesTheRepeatRuleAndTheDueDateAfterDone)
{
    const Timestamp now = CurrentTime();
    // Builds an item from a summary, a rule and a due date. A null rule leaves out the Repeat
    // field altogether, and a time of 0 stands for no due date.
    auto item = [&](const char* summary, const char* repeat, Timestamp tDue)
    {
        ItemRecord it;
        it.m_strCategory = QStringLiteral("Periodical Chores");
        it.m_strSummary = QString::fromUtf8(summary);
        it.m_bHasNextDue = tDue != 0 ? 1 : 0;
        it.m_tNextDue = tDue;
        if (repeat)
            it.m_fields = {{QStringLiteral("Repeat"), QString::fromUtf8(repeat)}};
        return it;
    };
    ItemStore store(Path(QStringLiteral("repeat.dat")));
    store.SetStockContent();
    const Timestamp tAhead = now + 400 * 86400;
    // The four items cover a valid rule, no rule, a rule that cannot be understood and a rule
    // whose last day has passed. All have the same due date ahead, so differences in the result
    // come from the rule alone.
    store.AddItem(item("every 2 weeks", "every 2 weeks", tAhead));
    store.AddItem(item("no rule", nullptr, tAhead));
    store.AddItem(item("not understood", "now and then", tAhead));
    store.AddItem(item("ended", "weekly until 2000-01-01", tAhead));
    ASSERT_TRUE(store.Save());

    const CliRun run = Cli({"--file", store.GetFilePath(), "ls", "--json"});
    ASSERT_EQ(run.nStatus, 0) << run.err.constData();
    const QJsonArray items = QJsonDocument::fromJson(run.out).array();
    ASSERT_EQ(items.size(), 4);
    auto date = [](Timestamp t) { return FormatDate(t, QStringLiteral("%Y-%m-%d")); };
    EXPECT_EQ(items[0].toObject()["repeat"].toString(), "every 2 weeks");
    // Adds 14 calendar days and keeps the local time of day, instead of adding 14 times 86400
    // seconds. Across the end of summer time the two differ: 00:30 plus that many seconds is 23:30
    // on the 13th day, one date too early.
    EXPECT_EQ(items[0].toObject()["nextDueAfterDone"].toString(),
              date(FromLocal(
                  [&]
                  {
                      LocalDateTime local = {};
                      ToLocal(tAhead, local);
                      const QDate next = QDate(local.year, local.month, local.day).addDays(14);
                      return LocalDateTime{next.year(), next.month(), next.day(),
                                           local.hour,  local.minute, local.second};
                  }())));
    EXPECT_TRUE(items[1].toObject()["repeat"].isNull());
    EXPECT_TRUE(items[1].toObject()["nextDueAfterDone"].isNull());
    EXPECT_EQ(items[2].toObject()["repeat"].toString(), "now and then");
    // A rule that is not understood is still given as it was written, and the due date stays where
    // it is.
    EXPECT_EQ(items[2].toObject()["nextDueAfterDone"].toString(), date(tAhead));
    // The rule ended in 2000, so there is no next date after the one in the item, and the value is
    // null just as it is without a rule.
    EXPECT_TRUE(items[3].toObject()["nextDueAfterDone"].isNull());
}
