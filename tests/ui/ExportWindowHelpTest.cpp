// The export commands, the Window menu, online help and the about box, through the main window.
#include "MainWindowFixture.h"

#include "app/DesktopShortcut.h"
#include "render/Export.h"
#include "render/HtmlRender.h"

#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

namespace
{

QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

TEST_F(MainWindowTest, ExportWritesTheWholeStoreAndOffersToOpenIt)
{
    struct Case
    {
        int nCommand;
        const char* filter;
        const char* suffix;
        const char* completed;
        int nAnswer;
    };
    const Case cases[] = {
        {ID_EXPORT_HTML, "Html file (*.htm);;All Files (*)", "htm",
         "Completed! Would you like to open the HTML file now?", IDYES},
        {ID_EXPORT_TEXT, "Text file (*.txt);;All Files (*)", "txt",
         "Completed! Would you like to open the Text file now?", IDNO},
    };

    // An empty store: the page head and tail alone (172 bytes), or an empty text file.
    WriteDataFile({});
    auto dlg = Open();
    for (const Case& c : cases)
    {
        const QString strPath = m_dir.path() + "/empty." + c.suffix;
        m_host.Clear();
        m_host.SaveFile(strPath).Answer(c.nAnswer);
        if (c.nAnswer == IDYES)
            m_host.OpenUrl();
        dlg->GetMenu().FindItem(c.nCommand)->trigger();
        ASSERT_TRUE(m_host.ScriptDone());
        const FileDialogRequest& asked = m_host.AskedSoFar()[0].file;
        EXPECT_TRUE(asked.strDirectory.endsWith("/Quillkeeper"));
        EXPECT_EQ(asked.strFilter, c.filter);
        EXPECT_EQ(asked.strDefaultSuffix, c.suffix);
        EXPECT_EQ(m_host.AskedSoFar()[1].box.strText, c.completed);
        EXPECT_EQ(m_host.AskedSoFar()[1].box.buttons, MsgButtons::YesNo);
        EXPECT_EQ(m_host.AskedSoFar()[1].box.icon, MsgIcon::Question);
        if (c.nAnswer == IDYES)
        {
            EXPECT_EQ(m_host.AskedSoFar()[2].url, QUrl::fromLocalFile(strPath));
        }
        EXPECT_EQ(QFileInfo(strPath).size(), c.nCommand == ID_EXPORT_HTML ? 172 : 0);
    }
    EXPECT_EQ(ReadAll(m_dir.path() + "/empty.htm"),
              QByteArray(HtmlPageHead.data(), HtmlPageHead.size()) +
                  QByteArray(HtmlPageTail.data(), HtmlPageTail.size()));

    // Cancelling the file dialog writes and shows nothing.
    m_host.Clear();
    m_host.SaveFile(QString());
    dlg->OnExportText();
    EXPECT_EQ(m_host.AskedSoFar().size(), 1u);
    dlg->close();
}

TEST_F(MainWindowTest, ExportIgnoresTheViewAndShowsEveryValue)
{
    ItemRecord deleted = MakeItem("Reminder", "old");
    deleted.m_bDeleted = 1;
    WriteDataFile(
        {MakeItem("Credit Card", "visa", {{"Password", "s3cret"}}), MakeItem("Other", "misc")});
    auto dlg = Open();
    dlg->GetStore().AddItem(deleted);
    ChooseView(*dlg, 3); // "- Credit Card" only

    const QString strPath = m_dir.path() + "/all.txt";
    m_host.SaveFile(strPath).Answer(IDNO);
    dlg->OnExportText();
    const QByteArray text = ReadAll(strPath);
    EXPECT_TRUE(text.contains("s3cret"));
    const qsizetype nVisa = text.indexOf("visa");
    const qsizetype nMisc = text.indexOf("misc");
    const qsizetype nOld = text.indexOf("old");
    EXPECT_TRUE(nVisa >= 0 && nVisa < nMisc && nMisc < nOld) << text.toStdString();
    EXPECT_EQ(QFileInfo(strPath).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              0);
    dlg->close();
}

#ifdef QK_CLI_PATH
TEST_F(MainWindowTest, TheCommandLineCompanionExportsTheSameBytes)
{
    ItemRecord card = MakeItem("Credit Card", "Visa & <Co>",
                               {{"Password", "s3cret"}, {"URL", "https://bank.example/?a=1&b=2"}});
    card.m_bHasNextDue = 1;
    card.m_tNextDue = kNow + 40 * 86400;
    card.m_strDescription = QString::fromUtf8("two\r\nlines, \xE2\x82\xAC 5");
    WriteDataFile({card, MakeItem("Other", "misc")});
    auto dlg = Open();
    for (int nCommand : {ID_EXPORT_HTML, ID_EXPORT_TEXT})
    {
        const char* format = nCommand == ID_EXPORT_HTML ? "--html" : "--text";
        SCOPED_TRACE(format);
        const QString strWindow = m_dir.path() + "/window.out";
        const QString strCli = m_dir.path() + "/cli.out";
        m_host.Clear();
        m_host.SaveFile(strWindow).Answer(IDNO);
        dlg->GetMenu().FindItem(nCommand)->trigger();
        ASSERT_TRUE(m_host.ScriptDone());

        QProcess cli;
        cli.start(QStringLiteral(QK_CLI_PATH), {"--file", DataPath(), "export", format, strCli});
        ASSERT_TRUE(cli.waitForFinished(30000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().constData();
        EXPECT_EQ(ReadAll(strCli), ReadAll(strWindow));
        EXPECT_TRUE(ReadAll(strCli).contains("s3cret"));
    }
    dlg->close();
}
#endif

TEST_F(MainWindowTest, FailedExportsSayWhyAndAskNothingMore)
{
    WriteDataFile({MakeItem("Other", "misc", {{"Password", "s3cret"}})});
    const QByteArray dataBefore = ReadAll(DataPath());
    ASSERT_TRUE(QFile::link(DataPath(), m_dir.path() + "/link.htm"));
    QFile blocker(m_dir.path() + "/plain");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto dlg = Open();

    struct Case
    {
        const char* name;
        QString path;
        QString message;
    };
    const Case cases[] = {
        {"below a regular file", m_dir.path() + "/plain/x.htm", FailedToCreateFileMessage},
        {"a folder", m_dir.path(), FailedToCreateFileMessage},
        {"the data file itself", DataPath(), FailedToCreateFileMessage},
        {"a link to the data file", m_dir.path() + "/link.htm", FailedToCreateFileMessage},
        {"a write error", "/dev/full", "Disk full while accessing /dev/full."},
    };
    for (const Case& c : cases)
    {
        m_host.Clear();
        m_host.SaveFile(c.path).Answer(IDOK);
        dlg->OnExportHtml();
        ASSERT_EQ(m_host.AskedSoFar().size(), 2u) << c.name;
        EXPECT_EQ(m_host.AskedSoFar()[1].box.strText, c.message) << c.name;
        EXPECT_EQ(m_host.AskedSoFar()[1].box.buttons, MsgButtons::Ok) << c.name;
        EXPECT_EQ(m_host.AskedSoFar()[1].box.icon, MsgIcon::Warning) << c.name;
    }
    EXPECT_EQ(ReadAll(DataPath()), dataBefore);
    dlg->close();
}

TEST_F(MainWindowTest, WindowMovesUseThePrimaryWorkAreaAndStoreNothing)
{
    WriteDataFile({});
    m_settings.WriteWindowPosition(QPoint(37, 41));
    auto dlg = Open();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    const QPoint origin = screen->geometry().topLeft();

    const struct
    {
        int nCommand;
        WindowMove move;
    } moves[] = {
        {ID_WINDOW_RIGHT_BOTTOM, WindowMove::RightBottom},
        {ID_WINDOW_LEFT_BOTTOM, WindowMove::LeftBottom},
        {ID_WINDOW_RIGHT_TOP, WindowMove::RightTop},
        {ID_WINDOW_CENTER, WindowMove::Center},
        {ID_WINDOW_LEFT_TOP, WindowMove::LeftTop},
    };
    for (const auto& m : moves)
    {
        const QRect before = dlg->frameGeometry();
        dlg->GetMenu().FindItem(m.nCommand)->trigger();
        EXPECT_EQ(dlg->frameGeometry().topLeft(), MovedWindowPosition(m.move, area, before, origin))
            << m.nCommand;
        EXPECT_EQ(dlg->frameGeometry().size(), before.size());
    }
    EXPECT_EQ(AppSettings().GetWindowPosition(), QPoint(37, 41));
    dlg->close();
    EXPECT_EQ(AppSettings().GetWindowPosition(), origin);
}

TEST_F(MainWindowTest, TheShortcutCommandAsksFirst)
{
    WriteDataFile({});
    auto dlg = Open();
    const QString strShortcut = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) +
                                "/" + QString::fromLatin1(ShortcutFileName);
    QFile::remove(strShortcut);

    m_host.Answer(IDNO);
    dlg->GetMenu().FindItem(ID_WINDOW_SHORTCUT)->trigger();
    EXPECT_FALSE(QFile::exists(strShortcut));
    EXPECT_EQ(m_host.MessageTexts(), std::vector<QString>{CreateShortcutQuestion});
    EXPECT_EQ(m_host.AskedSoFar()[0].box.icon, MsgIcon::Question);

    m_host.Answer(IDYES).Answer(IDYES);
    dlg->OnCreateShortcut();
    dlg->OnCreateShortcut();
    EXPECT_TRUE(QFile::exists(strShortcut));
    EXPECT_TRUE(m_host.ScriptDone());
    dlg->close();
}

TEST_F(MainWindowTest, OnlineHelpOpensThePageOnTheRelayHostOnly)
{
    WriteDataFile({});
    auto dlg = Open();
    struct Case
    {
        const char* host;
        const char* url; // null: nothing is opened
    };
    const Case cases[] = {
        {"", "http://www.tarnwick.example/tarnwick/quillkeeper/help.htm"},
        {"help.example.org:8080", "http://help.example.org:8080/tarnwick/quillkeeper/help.htm"},
        {"https://help.example.org", "https://help.example.org/tarnwick/quillkeeper/help.htm"},
        {"[::1]:81", "http://[::1]:81/tarnwick/quillkeeper/help.htm"},
        {"evil.example/phish?x=", nullptr},
        {"user@evil.example", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
    };
    for (const Case& c : cases)
    {
        AppSettings().WriteRelayHost(c.host);
        m_host.Clear();
        if (c.url)
            m_host.OpenUrl(false); // a failure to open says nothing
        dlg->GetMenu().FindItem(ID_HELP_ONLINE)->trigger();
        if (c.url)
        {
            ASSERT_EQ(m_host.AskedSoFar().size(), 1u) << c.host;
            EXPECT_EQ(m_host.AskedSoFar()[0].url.toString(), c.url) << c.host;
        }
        else
            EXPECT_TRUE(m_host.AskedSoFar().empty()) << c.host;
    }
    AppSettings().WriteRelayHost(""); // later tests get the default host
    dlg->close();
}

TEST_F(MainWindowTest, TheAboutBoxShowsTheIconNameAndVersion)
{
    WriteDataFile({});
    auto dlg = Open();
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_ABOUTBOX);
            EXPECT_EQ(d.windowTitle(), "About Quillkeeper");
            EXPECT_EQ(d.Item<QLabel>(IDC_ABOUT_VERSION)->text(), "Quillkeeper Version 1.0");
            EXPECT_FALSE(d.Item<QLabel>(IDC_ABOUT_OWNER)->text().isEmpty());
            EXPECT_FALSE(d.Item<QLabel>(IDC_ABOUT_ICON)->pixmap().isNull());
            Click(d, IDOK);
        });
    dlg->GetMenu().FindItem(ID_HELP_ABOUT)->trigger();
    EXPECT_TRUE(m_host.ScriptDone());
    dlg->close();
}
