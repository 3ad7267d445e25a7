// The real program in a real X server: started with a fresh home, driven with the keyboard
// under a window manager, and its data file read back afterwards.
#include "app/AppSettings.h"
#include "store/ItemStore.h"
#include "store/Secret.h"
#include "tests/store/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace
{

// Asks `ready` again every 20 ms until it holds or nTimeoutMs have passed; whether it held.
template <typename Ready>
bool PollUntil(Ready ready, int nTimeoutMs = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready())
    {
        if (timer.hasExpired(nTimeoutMs))
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A store for path with the stock categories and an item of category "Other" for each
// summary.
ItemStore StoreOfSummaries(const QString& path, std::initializer_list<const char*> summaries)
{
    ItemStore store(path);
    store.SetStockContent();
    for (const char* summary : summaries)
    {
        ItemRecord item;
        item.m_strCategory = "Other";
        item.m_strSummary = summary;
        store.AddItem(item);
    }
    return store;
}

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        ASSERT_TRUE(m_root.isValid());
        for (const char* dir : {"home", "config", "data", "runtime", "records"})
            ASSERT_TRUE(QDir(m_root.path()).mkpath(QString::fromLatin1(dir)));
        QFile::setPermissions(Path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("HOME", Path("home"));
        m_env.insert("XDG_CONFIG_HOME", Path("config"));
        m_env.insert("XDG_DATA_HOME", Path("data"));
        m_env.insert("XDG_RUNTIME_DIR", Path("runtime"));
        m_env.insert("TZ", "Europe/Berlin");
        m_env.remove("QT_QPA_PLATFORM");

        // The data lives in a folder of the test's own.
        AppSettings settings(Path("config") + "/Tarnwick Software/Quillkeeper.conf");
        ASSERT_TRUE(settings.WriteDataLocationOption(1));
        ASSERT_TRUE(settings.WriteDataLocationPath(Path("records")));
        ASSERT_TRUE(settings.WriteWindowPosition(QPoint(20, 20)));

        m_wm.setProcessEnvironment(m_env);
        // The window manager is in charge once it has set up the desktops. On a loaded machine
        // it may come up slowly, or the previous test's may still be letting go of the display
        // (--replace takes over from it): a second start is tried before the test gives up.
        bool bManaging = false;
        QByteArray errors;
        for (int nTry = 0; nTry < 2 && !bManaging; ++nTry)
        {
            if (m_wm.state() != QProcess::NotRunning)
            {
                m_wm.kill();
                m_wm.waitForFinished(5000);
            }
            m_wm.start("openbox", {"--sm-disable", "--replace"});
            ASSERT_TRUE(m_wm.waitForStarted(10000)) << "openbox is missing";
            bManaging = PollUntil(
                [this] { return !m_wm.waitForFinished(0) && XDoStatus({"get_desktop"}) == 0; },
                30000);
            errors += m_wm.readAllStandardError();
        }
        ASSERT_TRUE(bManaging) << "openbox did not start managing the display: "
                               << errors.toStdString();
    }

    void TearDown() override
    {
        if (!m_unmount.isEmpty())
            ::umount2(m_unmount.constData(), MNT_DETACH);
        if (m_wm.state() != QProcess::NotRunning)
        {
            m_wm.terminate();
            m_wm.waitForFinished(5000);
        }
    }

    QString Path(const char* sub) const { return m_root.path() + '/' + QString::fromLatin1(sub); }
    QString DataPath() const { return Path("records") + "/Quillkeeper.dat"; }

    // An existing data file (so that no shortcut question comes first): the stock categories
    // and an item of category "Other" for each summary.
    void WriteDataFile(std::initializer_list<const char*> summaries)
    {
        ASSERT_TRUE(StoreOfSummaries(DataPath(), summaries).Save());
    }

    // Starts the real program with the test's environment.
    void Start(QProcess& program,
               QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
    {
        program.setProcessEnvironment(m_env);
        // What it says on standard error (a sanitizer's report, say) goes to the test's log,
        // unless the test reads it.
        program.setProcessChannelMode(channels);
        program.start(m_program, m_programArgs);
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // Runs xdotool to its end; its standard output, and its exit status in *pStatus.
    QByteArray XDo(const QStringList& args, int* pStatus = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start("xdotool", args);
        EXPECT_TRUE(p.waitForStarted(5000)) << "xdotool is missing";
        EXPECT_TRUE(p.waitForFinished(15000)) << args.join(' ').toStdString();
        if (pStatus)
            *pStatus = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return p.readAllStandardOutput();
    }

    int XDoStatus(const QStringList& args)
    {
        int nStatus = -1;
        XDo(args, &nStatus);
        return nStatus;
    }

    // Waits for a visible window of that title (or with the mark of unsaved changes after it)
    // other than those in `known`, activates it and
    // waits until it has the keyboard focus, so that the next keys reach it. Its window id.
    QByteArray WaitForWindow(const QString& title, const QList<QByteArray>& known = {})
    {
        QByteArray window;
        const bool bShown = PollUntil(
            [&]
            {
                const QByteArray ids =
                    XDo({"search", "--onlyvisible", "--name", "^" + title + "\\*?$"});
                for (const QByteArray& id : ids.trimmed().split('\n'))
                {
                    if (!id.isEmpty() && !known.contains(id))
                    {
                        window = id;
                        return true;
                    }
                }
                return false;
            });
        EXPECT_TRUE(bShown) << "no new window \"" << title.toStdString() << '"';
        if (!bShown)
            return {};
        // A window that is just closing can take the focus back once more: activate until
        // the focus stays.
        const bool bFocused = PollUntil(
            [&]
            {
                if (XDo({"getwindowfocus"}).trimmed() == window)
                    return true;
                XDo({"windowactivate", "--sync", QString::fromLatin1(window)});
                return false;
            });
        EXPECT_TRUE(bFocused) << "\"" << title.toStdString() << "\" did not get the focus";
        return window;
    }

    // The program reads its X events in order and hands keys to an open menu itself, so keys
    // need no pause between them; a key that opens a dialog is followed by WaitForWindow.
    void Keys(const QStringList& keys)
    {
        for (const QString& key : keys)
            XDo({"key", "--clearmodifiers", key});
    }

    // Starts the program, answers the message it shows before its window with Enter, and ends
    // it in order once the window is there.
    void StartPastOneMessage()
    {
        QProcess program;
        Start(program);
        const QByteArray box = WaitForWindow("Quillkeeper");
        Keys({"Return"});
        WaitForWindow("Quillkeeper", {box});
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
        EXPECT_EQ(program.exitCode(), 0);
    }

    // Adds an item of that summary with the keyboard, from the main window back to it.
    void AddItem(const QString& summary)
    {
        Keys({"alt+a"}); // the "&Add..." button
        WaitForWindow("Item Detail");
        XDo({"key", "--clearmodifiers", "Tab"}); // from the category to the summary
        XDo({"type", "--delay", "30", summary});
        Keys({"Return"});
        WaitForWindow("Quillkeeper");
    }

    void CheckATerminationThatCannotKeepTheChanges(bool bAsNobody);

    // The records folder becomes a tmpfs holding what it held, then read-only; unmounted when
    // the test ends. False when no tmpfs may be mounted.
    bool MakeRecordsReadOnly()
    {
        const QByteArray records = QFile::encodeName(Path("records"));
        const QByteArray data = ReadFile(DataPath());
        if (::mount("tmpfs", records.constData(), "tmpfs", 0, "size=1m") != 0)
            return false;
        m_unmount = records;
        QFile f(DataPath());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(data), data.size());
        f.close();
        EXPECT_EQ(::mount(nullptr, records.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
                  0)
            << errno;
        return true;
    }

    // From now on the program runs as the nobody user, its data file nobody's own in a folder
    // of root's, which nobody may not write; its home, settings and runtime folders and the
    // display's key are nobody's.
    void RunAsNobody()
    {
        const passwd* pw = ::getpwnam("nobody");
        const group* gr = ::getgrnam("nogroup");
        ASSERT_TRUE(pw && gr) << "no nobody user or nogroup group";
        auto give = [&](const QString& path)
        {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), pw->pw_uid, gr->gr_gid), 0)
                << path.toStdString();
        };
        ASSERT_TRUE(QFile::setPermissions(m_root.path(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ExeOther));
        for (const char* dir : {"home", "config", "data", "runtime"})
        {
            give(Path(dir));
            QDirIterator it(Path(dir), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                give(it.next());
        }
        give(DataPath());
        const QString xauth = QFile::decodeName(qgetenv("XAUTHORITY"));
        if (!xauth.isEmpty())
        {
            ASSERT_TRUE(QFile::copy(xauth, Path("xauth")));
            give(Path("xauth"));
            m_env.insert("XAUTHORITY", Path("xauth"));
        }
        m_program = "setpriv";
        m_programArgs = {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                         QStringLiteral(QK_PROGRAM_PATH)};
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_root;
    QProcessEnvironment m_env;
    QString m_program = QStringLiteral(QK_PROGRAM_PATH);
    QStringList m_programArgs;
    QByteArray m_unmount; // a folder mounted over, unmounted at the end
    QProcess m_wm;
};

} // namespace

TEST_F(EndToEnd, AddSaveAndCloseWithTheKeyboard)
{
    WriteDataFile({});
    const QString dataPath = DataPath();
    QProcess program;
    Start(program);

    WaitForWindow("Quillkeeper");
    Keys({"alt+a"}); // the "&Add..." button
    WaitForWindow("Item Detail");
    XDo({"key", "--clearmodifiers", "Tab"}); // from the category to the summary
    XDo({"type", "--delay", "30", "Typed at the keyboard"});
    Keys({"Return"}); // the default button, OK
    WaitForWindow("Quillkeeper");
    Keys({"alt+f", "s"}); // File > Save
    Keys({"alt+F4"});

    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    ItemStore saved(dataPath);
    ASSERT_TRUE(saved.Load());
    ASSERT_EQ(saved.GetItemCount(), 1);
    EXPECT_EQ(saved.GetItem(0).m_strSummary, "Typed at the keyboard");
    EXPECT_EQ(saved.GetItem(0).m_strCategory, "Username & Password");
    EXPECT_EQ(saved.GetItem(0).m_fields.size(), 5u);
    // The preview page went with the window.
    EXPECT_FALSE(QFile::exists(Path("records") + "/Preview.htm"));
}

// The window grows and keeps its size; the menus' keys work; a copied password leaves the
// clipboard after the time set.
TEST_F(EndToEnd, TheWindowGrowsKeepsItsSizeAndTakesTheMenusKeys)
{
    {
        ItemStore store = StoreOfSummaries(DataPath(), {"alpha"});
        store.GetItem(0).m_fields = {{"Username", "ann"}, {"Password", "s3cret"}};
        ASSERT_TRUE(store.Save());
    }
    AppSettings settings(Path("config") + "/Tarnwick Software/Quillkeeper.conf");
    ASSERT_TRUE(settings.WriteProfileInt("Setting", "ClipboardClearSeconds", 2));
    QProcess program;
    Start(program);
    const QByteArray window = WaitForWindow("Quillkeeper");
    XDo({"windowsize", "--sync", QString::fromLatin1(window), "900", "600"});

    auto clipboard = [this]
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start("xclip", {"-o", "-selection", "clipboard"});
        EXPECT_TRUE(p.waitForStarted(5000)) << "xclip is missing";
        EXPECT_TRUE(p.waitForFinished(10000));
        return p.readAllStandardOutput();
    };
    Keys({"ctrl+c"});
    EXPECT_TRUE(PollUntil([&] { return clipboard() == "s3cret"; }, 5000));
    EXPECT_TRUE(PollUntil([&] { return clipboard().isEmpty(); }, 15000))
        << "the password stayed on the clipboard";

    Keys({"ctrl+f"});
    WaitForWindow("Find");
    Keys({"Escape"});
    WaitForWindow("Quillkeeper");
    Keys({"ctrl+d", "ctrl+s", "ctrl+q"}); // duplicate, save, exit
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(program.exitCode(), 0);
    ItemStore saved(DataPath());
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.GetItemCount(), 2);

    // The next start opens at the size it was left at.
    QProcess again;
    Start(again);
    const QByteArray second = WaitForWindow("Quillkeeper");
    const QByteArray geometry = XDo({"getwindowgeometry", QString::fromLatin1(second)});
    EXPECT_TRUE(geometry.contains("Geometry: 900x600")) << geometry.toStdString();
    Keys({"ctrl+q"});
    ASSERT_TRUE(again.waitForFinished(15000)) << "the program did not end";
}

// Cancel at the close question keeps the window and its changes; a category renamed in the
// category editor takes its items along.
TEST_F(EndToEnd, CancelKeepsTheWindowAndARenamedCategoryCarriesItsItems)
{
    WriteDataFile({"alpha", "bravo"});
    QProcess program;
    Start(program);
    const QByteArray mainWindow = WaitForWindow("Quillkeeper");

    // Edit > Edit Category, the fifth name ("Other") typed over.
    Keys({"alt+e", "c"});
    WaitForWindow("Edit Category");
    Keys({"Tab", "Tab", "Tab", "Tab", "ctrl+a"});
    XDo({"type", "--delay", "30", "Misc"});
    Keys({"Return"});
    WaitForWindow("Quillkeeper", {mainWindow}); // "Move the 2 items of "Other" to "Misc"?"
    Keys({"Return"});                           // Yes, the default
    WaitForWindow("Quillkeeper");

    // Ctrl+Q with changes asks; Esc is Cancel, and the window stays.
    Keys({"ctrl+q"});
    WaitForWindow("Quillkeeper", {mainWindow});
    Keys({"Escape"});
    WaitForWindow("Quillkeeper");
    EXPECT_FALSE(program.waitForFinished(1000)) << "Cancel closed the window";
    Keys({"ctrl+q"});
    WaitForWindow("Quillkeeper", {mainWindow});
    Keys({"alt+s"}); // Save
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(program.exitCode(), 0);

    ItemStore saved(DataPath());
    ASSERT_TRUE(saved.Load());
    ASSERT_EQ(saved.GetItemCount(), 2);
    EXPECT_EQ(saved.GetItem(0).m_strCategory, "Misc");
    EXPECT_EQ(saved.GetItem(1).m_strCategory, "Misc");
    EXPECT_EQ(saved.GetCategory(4), "Misc");
}

TEST_F(EndToEnd, FindDeleteSaveAndExportWithTheKeyboard)
{
    WriteDataFile({"alpha", "bravo Keyword", "charlie"});
    const QString dataPath = DataPath();
    QProcess program;
    Start(program);

    const QByteArray mainWindow = WaitForWindow("Quillkeeper");
    // Tools > Find...: Alt+T presses the "&Text Me..." button, so the menu bar is reached
    // with F10, then the arrow keys.
    Keys({"F10", "Right", "Right", "f"});
    WaitForWindow("Find");
    XDo({"type", "--delay", "30", "KEYWORD"});
    Keys({"Return"});
    WaitForWindow("Quillkeeper");
    Keys({"Delete", "alt+f", "s"}); // the found item marked deleted, then File > Save

    // File > Export To > Html file..., a name typed without its extension.
    Keys({"alt+f", "e", "h"});
    WaitForWindow("Save As");
    XDo({"type", "--delay", "20", Path("records") + "/export"});
    Keys({"Return"});
    // The question whether to open it now, captioned as the main window.
    WaitForWindow("Quillkeeper", {mainWindow});
    Keys({"n"}); // no, do not open it now
    WaitForWindow("Quillkeeper");
    Keys({"alt+F4"});

    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(program.exitCode(), 0);

    ItemStore saved(dataPath);
    ASSERT_TRUE(saved.Load());
    ASSERT_EQ(saved.GetItemCount(), 2);
    EXPECT_EQ(saved.GetItem(0).m_strSummary, "alpha");
    EXPECT_EQ(saved.GetItem(1).m_strSummary, "charlie");

    QFile exported(Path("records") + "/export.htm");
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly)) << "no export.htm";
    const QByteArray page = exported.readAll();
    EXPECT_TRUE(page.contains("alpha") && page.contains("charlie"));
    EXPECT_FALSE(page.contains("bravo"));
}

TEST_F(EndToEnd, TheSecurityQuestionGuardsTheNextStart)
{
    WriteDataFile({"guarded"});
    const QString dataPath = DataPath();

    // Options > Security Option...: the check box has the focus; Space turns it on, Tab
    // passes the question, the answer is typed and Enter presses OK. Then File > Save.
    QProcess first;
    Start(first);
    WaitForWindow("Quillkeeper");
    Keys({"alt+o", "s"});
    WaitForWindow("Security Option");
    Keys({"space", "Tab", "Tab"});
    XDo({"type", "--delay", "30", "tea"});
    Keys({"Return"});
    WaitForWindow("Quillkeeper");
    Keys({"alt+f", "s", "alt+F4"});
    ASSERT_TRUE(first.waitForFinished(15000)) << "the program did not end";
    {
        ItemStore saved(dataPath);
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(saved.m_bSecurityEnabled, 1);
        EXPECT_EQ(saved.m_strSecurityAnswer, "tea");
    }

    // The next start asks: a wrong answer asks again, the right one (any ASCII case) opens
    // the window on the item, which Delete then marks and Save removes.
    QProcess second;
    Start(second);
    const QByteArray firstAsk = WaitForWindow("Security Question");
    XDo({"type", "--delay", "30", "coffee"});
    Keys({"Return"});
    WaitForWindow("Security Question", {firstAsk}); // asked again, in a new dialog
    XDo({"type", "--delay", "30", "TEA"});
    Keys({"Return"});
    WaitForWindow("Quillkeeper");
    Keys({"Delete", "alt+f", "s", "alt+F4"});
    ASSERT_TRUE(second.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(second.exitCode(), 0);

    ItemStore saved(dataPath);
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.GetItemCount(), 0) << "the listed item was not the one the answer unlocked";
}

TEST_F(EndToEnd, ATerminationSignalEndsInOrderEvenWithAQuestionOpen)
{
    WriteDataFile({});
    const QString dataPath = DataPath();
    QProcess program;
    Start(program);
    const QByteArray mainWindow = WaitForWindow("Quillkeeper");
    Keys({"alt+a"});
    WaitForWindow("Item Detail");
    XDo({"key", "--clearmodifiers", "Tab"});
    XDo({"type", "--delay", "30", "not saved yet"});
    Keys({"Return"});
    WaitForWindow("Quillkeeper");
    ASSERT_TRUE(QFile::exists(Path("runtime") + "/Quillkeeper-Preview.htm"));
    Keys({"alt+f", "r"}); // File > Revert...: its question stays open
    WaitForWindow("Quillkeeper", {mainWindow});

    program.terminate(); // SIGTERM, as at log-out
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFile::exists(Path("runtime") + "/Quillkeeper-Preview.htm"));
    EXPECT_FALSE(QFile::exists(Path("records") + "/Preview.htm"));
    ItemStore data(dataPath);
    ASSERT_TRUE(data.Load());
    EXPECT_EQ(data.GetItemCount(), 0) << "the data file was not to be replaced";
    ItemStore aside(dataPath + ".unsaved");
    ASSERT_TRUE(aside.Load());
    ASSERT_EQ(aside.GetItemCount(), 1);
    EXPECT_EQ(aside.GetItem(0).m_strSummary, "not saved yet");
}

namespace
{
QStringList Summaries(const QString& path)
{
    ItemStore store(path);
    if (!store.Load())
        return {"(unreadable)"};
    QStringList summaries;
    for (int i = 0; i < store.GetItemCount(); ++i)
        summaries.append(store.GetItem(i).m_strSummary);
    return summaries;
}
} // namespace

// Each log-out keeps its changes in a copy of its own, past a link planted at the copy's name
// and the copy of the log-out before; a start lists them all.
TEST_F(EndToEnd, EachTerminationKeepsItsOwnCopyAndNeverFollowsALink)
{
    WriteDataFile({});
    const QString unsaved = DataPath() + ".unsaved";
    const QString victim = Path("home") + "/victim";
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not ours");
    }
    ASSERT_TRUE(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::link(victim, unsaved));

    for (const char* summary : {"first", "second"})
    {
        QProcess program;
        Start(program);
        const QByteArray box = WaitForWindow("Quillkeeper");
        if (QString(summary) == "second")
        {
            // A message first (which copies it lists, the window tests tell), then the window.
            Keys({"Return"});
            WaitForWindow("Quillkeeper", {box});
        }
        AddItem(summary);
        program.terminate(); // SIGTERM, as at log-out
        ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
    }

    // The link and its file are as they were.
    EXPECT_TRUE(QFileInfo(unsaved).isSymLink());
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "not ours");
    EXPECT_EQ(LStat(victim).st_mode & 0777, 0644u);
    for (const QString& copy : {unsaved + ".1", unsaved + ".2"})
    {
        EXPECT_TRUE(S_ISREG(LStat(copy).st_mode));
        EXPECT_EQ(LStat(copy).st_mode & 0777, 0600u) << copy.toStdString();
    }
    EXPECT_EQ(Summaries(unsaved + ".1"), QStringList({"first"}));
    EXPECT_EQ(Summaries(unsaved + ".2"), QStringList({"second"}));
    EXPECT_EQ(Summaries(DataPath()), QStringList());

    // The next start has a message for them, then the window.
    StartPastOneMessage();
}

// A log-out whose changes no copy can hold says so on standard error and in its exit status,
// and the next start says they are lost: on a read-only file system, which stops root too, and
// in a folder the user may not write (as the nobody user, which only root can become).
void EndToEnd::CheckATerminationThatCannotKeepTheChanges(bool bAsNobody)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a read-only file system, or running as nobody, needs root";
    WriteDataFile({"kept"});
    if (bAsNobody)
        ASSERT_NO_FATAL_FAILURE(RunAsNobody());
    else if (!MakeRecordsReadOnly())
        GTEST_SKIP() << "no permission to mount a tmpfs";

    QProcess program;
    Start(program, QProcess::SeparateChannels);
    WaitForWindow("Quillkeeper");
    AddItem("lost");
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString error = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(error.contains("the unsaved changes could not be kept")) << error.toStdString();
    EXPECT_TRUE(error.contains(DataPath() + ".unsaved")) << error.toStdString();
    EXPECT_EQ(Summaries(DataPath()), QStringList({"kept"}));
    EXPECT_EQ(
        QDir(Path("records")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"Quillkeeper.dat"}));

    // Said at the next start (the window tests read the message), and then no more.
    const AppSettings settings(Path("config") + "/Tarnwick Software/Quillkeeper.conf");
    EXPECT_EQ(settings.GetProfileString("Setting", "UnsavedChangesLost", ""), DataPath());
    StartPastOneMessage();
    EXPECT_EQ(settings.GetProfileString("Setting", "UnsavedChangesLost", "none"), "");
}

TEST_F(EndToEnd, ATerminationThatCannotKeepTheChangesSaysSoOnAReadOnlyFileSystem)
{
    CheckATerminationThatCannotKeepTheChanges(false);
}

TEST_F(EndToEnd, ATerminationThatCannotKeepTheChangesSaysSoInAFolderTheUserMayNotWrite)
{
    CheckATerminationThatCannotKeepTheChanges(true);
}

namespace
{
// The data file locked with that password (at a low work factor, so that it opens quickly),
// holding an item of category "Other" for each summary.
void WriteLockedDataFile(const QString& path, const QByteArray& password,
                         std::initializer_list<const char*> summaries)
{
    ItemStore store = StoreOfSummaries(path, summaries);
    store.SetPassword(
        secret::GuardedCopy(password.constData(), static_cast<size_t>(password.size())), 10);
    ASSERT_TRUE(store.Save());
}

// The summaries of a locked file opened with that password.
QStringList LockedSummaries(const QString& path, const QByteArray& password)
{
    ItemStore store(path);
    store.SetPasswordPrompt(
        [password](const QString&, bool bWrongBefore) -> std::optional<secret::CGuardedBytes>
        {
            if (bWrongBefore)
                return std::nullopt;
            return secret::GuardedCopy(password.constData(), static_cast<size_t>(password.size()));
        });
    QStringList summaries;
    try
    {
        if (!store.Load())
            return {"(no file)"};
    }
    catch (const std::exception&)
    {
        return {"(not opened)"};
    }
    EXPECT_TRUE(store.IsLocked()) << path.toStdString();
    for (int i = 0; i < store.GetItemCount(); ++i)
        summaries.append(store.GetItem(i).m_strSummary);
    return summaries;
}

bool StartsLocked(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(22) == "age-encryption.org/v1\n";
}
} // namespace

// A locked data file asks its password first; a wrong one is said and asked again. The
// preview page of its items goes to the runtime folder, not beside the data file, and a save
// keeps the file locked.
TEST_F(EndToEnd, ALockedFileOpensWithItsPasswordTyped)
{
    WriteLockedDataFile(DataPath(), "Kestrel 7", {"locked item"});
    QProcess program;
    Start(program);
    const QByteArray firstAsk = WaitForWindow("Password");
    XDo({"type", "--delay", "30", "kestrel 7"});
    Keys({"Return"});
    WaitForWindow("Quillkeeper"); // the message box that the password is wrong
    Keys({"Return"});
    WaitForWindow("Password", {firstAsk});
    XDo({"type", "--delay", "30", "Kestrel 7"});
    Keys({"Return"});
    WaitForWindow("Quillkeeper");
    AddItem("typed while locked");
    const QString runtimePage = Path("runtime") + "/Quillkeeper-Preview.htm";
    EXPECT_TRUE(PollUntil([&] { return QFile::exists(runtimePage); }));
    EXPECT_FALSE(QFile::exists(Path("records") + "/Preview.htm"));
    Keys({"alt+f", "s", "alt+F4"});
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(runtimePage));
    EXPECT_TRUE(StartsLocked(DataPath()));
    EXPECT_EQ(LockedSummaries(DataPath(), "Kestrel 7"),
              QStringList({"locked item", "typed while locked"}));
}

// The changes a log-out keeps aside from a locked store are locked with its password.
TEST_F(EndToEnd, TheUnsavedCopyOfALockedStoreIsLocked)
{
    WriteLockedDataFile(DataPath(), "Kestrel 7", {"locked item"});
    const QByteArray before = ReadFile(DataPath());
    QProcess program;
    Start(program);
    WaitForWindow("Password");
    XDo({"type", "--delay", "30", "Kestrel 7"});
    Keys({"Return"});
    WaitForWindow("Quillkeeper");
    AddItem("not saved yet");
    program.terminate(); // SIGTERM, as at log-out
    ASSERT_TRUE(program.waitForFinished(15000)) << "the program did not end";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ReadFile(DataPath()), before);
    const QString unsaved = DataPath() + ".unsaved";
    ASSERT_TRUE(QFile::exists(unsaved));
    EXPECT_TRUE(StartsLocked(unsaved));
    EXPECT_EQ(LockedSummaries(unsaved, "Kestrel 7"), QStringList({"locked item", "not saved yet"}));
    EXPECT_FALSE(QFile::exists(Path("runtime") + "/Quillkeeper-Preview.htm"));
}
