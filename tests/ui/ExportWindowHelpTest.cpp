// The export commands, the Window menu, online help and the about box, through the main window.
#include "MainWindowFixture.h"

#include "app/DesktopShortcut.h"
#include "render/Export.h"
#include "render/HtmlRender.h"
#include "render/TextRender.h"

#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

namespace
{

// Runs the main window's commands against a scripted host: each test queues the replies the window
// will need, triggers a menu command or calls its handler, then reads back what was asked and what
// reached the disk. The data file is written before the window opens, and replies are queued
// before the command that uses them. Export tests keep the bytes and the questions of a run
// together, so that a selection's file can be rebuilt from the parts of a whole export and
// compared byte by byte. The other tests check window positions, the desktop shortcut, the help
// address and the about box through the same host.
QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    // The marker keeps a file that cannot be opened distinct from an empty one, which is a valid
    // text export of an empty store.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The length is passed along, so the copy does not depend on a terminating zero.
const QByteArray kHead(HtmlPageHead.data(), static_cast<qsizetype>(HtmlPageHead.size()));
const QByteArray kTail(HtmlPageTail.data(), static_cast<qsizetype>(HtmlPageTail.size()));

// The two formats, each with its whole and its selection command.
struct ExportCommands
{
    // Serves as the file name's ending and as the trace label of a failing round.
    const char* suffix;
    int nWhole;
    int nSelected;
};
// The loops over this table take a row as HTML when nWhole is ID_EXPORT_HTML and as text
// otherwise, so a third format would be cut and compared as text.
const ExportCommands kFormats[] = {
    {"htm", ID_EXPORT_HTML, ID_EXPORT_SELECTED_HTML},
    {"txt", ID_EXPORT_TEXT, ID_EXPORT_SELECTED_TEXT},
};

// The item parts of an export file, in file order: what lies between the page head and tail,
// cut after each item's closing rule or separator. The items at hand hold neither.
std::vector<QByteArray> ItemParts(QByteArray file, bool bHtml)
{
    if (bHtml)
    {
        // An ASSERT cannot be used in a function that returns a value, so a wrong head or tail is
        // recorded here and the cutting goes on.
        EXPECT_TRUE(file.startsWith(kHead) && file.endsWith(kTail));
        file = file.mid(kHead.size(), file.size() - kHead.size() - kTail.size());
    }
    const QByteArray end = bHtml ? QByteArray("<hr>") : QByteArray(TextItemSeparator);
    std::vector<QByteArray> parts;
    qsizetype nFrom = 0;
    // Each search starts behind the previous terminator. With "A<hr>B<hr>" the first hit is at 1,
    // giving bytes 0 to 4 and nFrom 5; the second is at 6, giving bytes 5 to 9 and nFrom 10, the
    // file's size.
    for (qsizetype n = file.indexOf(end); n >= 0; n = file.indexOf(end, nFrom))
    {
        parts.push_back(file.mid(nFrom, n + end.size() - nFrom));
        nFrom = n + end.size();
    }
    // Bytes behind the last terminator land in no part, so without this check they would go
    // unnoticed. An empty file passes with 0 on both sides.
    EXPECT_EQ(nFrom, file.size()) << "bytes after the last item";
    return parts;
}

// What an export command wrote, and what it asked.
struct ExportRun
{
    QByteArray file;
    // In the order asked: 0 is the file dialog, 1 the completion question, and 2 the opened
    // address, present only after Yes.
    std::vector<CScriptedHost::Asked> asked;
};

// Runs an export command to that file; the completion question gets that answer, and Yes opens
// the file.
ExportRun RunExport(CQuillkeeperDlg& dlg, CScriptedHost& host, int nCommand, const QString& strPath,
                    int nAnswer = IDNO)
{
    // Empties the record of earlier questions, so that the indexes into asked start at 0 for this
    // run.
    host.Clear();
    host.SaveFile(strPath).Answer(nAnswer);
    // The address is opened only after Yes, so a reply for it is queued only then.
    if (nAnswer == IDYES)
        host.OpenUrl();
    dlg.GetMenu().FindItem(nCommand)->trigger();
    EXPECT_TRUE(host.ScriptDone()) << nCommand;
    // The result holds its own copy of the record, so a first run can still be compared after the
    // second run has cleared the host.
    return {ReadAll(strPath), host.AskedSoFar()};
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
        // One row answers Yes and the other No, so the loop covers both the opening of the file
        // and its absence.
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
        // With no items the HTML file is just head and tail, so a change to either constant
        // changes the 172.
        EXPECT_EQ(QFileInfo(strPath).size(), c.nCommand == ID_EXPORT_HTML ? 172 : 0);
    }
    EXPECT_EQ(ReadAll(m_dir.path() + "/empty.htm"),
              QByteArray(HtmlPageHead.data(), HtmlPageHead.size()) +
                  QByteArray(HtmlPageTail.data(), HtmlPageTail.size()));

    // Cancelling the file dialog writes and shows nothing.
    m_host.Clear();
    // An empty path stands for a cancelled file dialog.
    m_host.SaveFile(QString());
    dlg->OnExportText();
    // The one entry is the file dialog itself; a completion question or a warning would make it
    // two.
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
    // Added to the open store and not to the data file, behind the two loaded items, so the export
    // order is visa, misc, old.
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
    // indexOf gives -1 for missing text. As nVisa must be at least 0 and the others must rise from
    // there, the chain proves that all three items are present as well as their order.
    EXPECT_TRUE(nVisa >= 0 && nVisa < nMisc && nMisc < nOld) << text.toStdString();
    // The export holds passwords in plain text, so neither the group nor others may read it.
    EXPECT_EQ(QFileInfo(strPath).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              0);
    dlg->close();
}

// The selection in a sorted, filtered view, picked out of list order: its file is the whole
// export's page head, then exactly the selected items' parts of the whole export, in list
// order, then its tail; the file dialog and the questions are the whole export's.
TEST_F(MainWindowTest, TheSelectionExportsTheWholeExportsBytesOfItsItemsInListOrder)
{
    ItemRecord dentist = MakeItem("Reminder", "dentist", {{"Number", "555-0100"}});
    dentist.m_bHasNextDue = 1;
    // Line breaks and markup characters in an item that stays unselected: it must still come out
    // as one part of the whole export, or the part indexes behind it would shift.
    dentist.m_strDescription = "two\r\nlines & <b>";
    WriteDataFile(
        {MakeItem("Credit Card", "visa", {{"Password", "s3cret"}}), MakeItem("Other", "misc"),
         MakeItem("Credit Card", "amex", {{"URL", "a.example"}}), dentist,
         MakeItem("Credit Card", "bank", {{"Username", "joe"}}), MakeItem("Credit Card", "club")});
    auto dlg = Open();
    // The click sorts the store itself, so item indexes change with it: amex 0, bank 1, club 2,
    // dentist 3, misc 4, visa 5.
    ClickHeader(*dlg, CItemListModel::ColumnSummary); // amex bank club dentist misc visa
    ChooseView(*dlg, 3);                              // "- Credit Card": amex bank club visa
    // Row 3 (visa) is picked before row 1 (bank), so a selection kept in click order would fail
    // the next check. Rows 1 and 3 of this view are store items 1 and 5.
    ClickRow(*dlg, 3);
    CtrlClickRows(*dlg, {1});
    ASSERT_EQ(dlg->GetSelectedRows(), (std::vector<int>{1, 3}));
    const std::vector<int> chosen = dlg->GetSelectedItems();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(dlg->GetStore().GetItem(chosen[0]).m_strSummary, "bank");
    EXPECT_EQ(dlg->GetStore().GetItem(chosen[1]).m_strSummary, "visa");

    for (const ExportCommands& f : kFormats)
    {
        SCOPED_TRACE(f.suffix);
        const bool bHtml = f.nWhole == ID_EXPORT_HTML;
        const QString strSelected = m_dir.path() + "/selected." + f.suffix;
        // Both formats write to the same "all" file; RunExport has read the bytes before the next
        // round overwrites them.
        const ExportRun whole = RunExport(*dlg, m_host, f.nWhole, m_dir.path() + "/all");
        const ExportRun selected = RunExport(*dlg, m_host, f.nSelected, strSelected);

        const std::vector<QByteArray> all = ItemParts(whole.file, bHtml);
        // One part for each stored item. It has to hold before the loop below uses item indexes,
        // up to 5, as part indexes.
        ASSERT_EQ(all.size(), 6u);
        QByteArray expected = bHtml ? kHead : QByteArray();
        // The whole export writes in store order, so a store index is also a part index; here
        // parts 1 and 5 are joined.
        for (int nItem : chosen)
            expected += all[static_cast<size_t>(nItem)];
        if (bHtml)
            expected += kTail;
        EXPECT_EQ(selected.file, expected);
        // Checked on the expected bytes, so that the equality above cannot hold between two files
        // that both lack the password.
        EXPECT_TRUE(expected.contains("s3cret")) << "passwords in full, as the whole export";
        EXPECT_EQ(QFileInfo(strSelected).permissions() &
                      (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther),
                  0);

        // Both runs were answered No, so their questions must match one for one before they are
        // compared by index.
        ASSERT_EQ(selected.asked.size(), whole.asked.size());
        const FileDialogRequest& w = whole.asked[0].file;
        const FileDialogRequest& s = selected.asked[0].file;
        EXPECT_EQ(s.pParent, w.pParent);
        EXPECT_EQ(s.strTitle, w.strTitle);
        EXPECT_EQ(s.strDirectory, w.strDirectory);
        EXPECT_EQ(s.strFilter, w.strFilter);
        EXPECT_EQ(s.strDefaultSuffix, w.strDefaultSuffix);
        EXPECT_EQ(selected.asked[1].box.strText, whole.asked[1].box.strText);
        EXPECT_EQ(selected.asked[1].box.buttons, MsgButtons::YesNo);
    }
    // Exporting changes nothing: the view and its selection stay.
    EXPECT_EQ(dlg->GetSelectedRows(), (std::vector<int>{1, 3}));
    // Neither the sort nor the exports count as an unsaved change, so closing needs no scripted
    // answer.
    EXPECT_FALSE(dlg->IsModified());
    dlg->close();
}

// An item marked deleted, selected in the "(Deleted Items)" view, is exported as the whole
// export writes it; Yes opens the file as the whole export does.
TEST_F(MainWindowTest, TheSelectionOfTheDeletedViewExportsTheDeletedItem)
{
    WriteDataFile({MakeItem("Other", "keep"), MakeItem("Reminder", "gone", {{"Name", "Ann"}})});
    auto dlg = Open();
    ClickRow(*dlg, 1);
    dlg->OnDelete();
    // Deleting only marks the item: it keeps index 1 in the store, which is why all[1] below is
    // its part.
    ASSERT_EQ(dlg->GetStore().GetItem(1).m_bDeleted, 1);
    ChooseView(*dlg, 6); // "(Deleted Items)": its only row is selected
    ASSERT_EQ(dlg->GetSelectedItems(), std::vector<int>{1});

    for (const ExportCommands& f : kFormats)
    {
        SCOPED_TRACE(f.suffix);
        const bool bHtml = f.nWhole == ID_EXPORT_HTML;
        const QString strSelected = m_dir.path() + "/deleted." + f.suffix;
        const ExportRun whole = RunExport(*dlg, m_host, f.nWhole, m_dir.path() + "/all");
        const ExportRun selected = RunExport(*dlg, m_host, f.nSelected, strSelected, IDYES);
        // File dialog, completion question and opened address; the third exists because this run
        // answers Yes.
        ASSERT_EQ(selected.asked.size(), 3u);
        EXPECT_EQ(selected.asked[2].url, QUrl::fromLocalFile(strSelected));

        const std::vector<QByteArray> all = ItemParts(whole.file, bHtml);
        // The whole export includes items marked deleted, so there are two parts even though the
        // view shows one row.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(selected.file, bHtml ? kHead + all[1] + kTail : all[1]);
        EXPECT_TRUE(all[1].contains("gone"));
    }
    // The deletion is an unsaved change, so closing asks; the answer has to be queued before
    // close().
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

// Without a selected row both selection commands are grayed, and run anyway they ask and write
// nothing; a selection enables them, and losing it grays them again.
TEST_F(MainWindowTest, TheSelectionExportsAreGrayedWithoutASelection)
{
    // Gives one letter for each enabled command, so a mismatch shows which of the two is wrong:
    // "H-" would mean that only the text command is grayed.
    const auto enabled = [](const CQuillkeeperDlg& dlg)
    {
        return QString("%1%2")
            .arg(dlg.GetMenu().IsItemEnabled(ID_EXPORT_SELECTED_HTML) ? 'H' : '-')
            .arg(dlg.GetMenu().IsItemEnabled(ID_EXPORT_SELECTED_TEXT) ? 'T' : '-');
    };
    WriteDataFile({MakeItem("Other", "misc"), MakeItem("Reminder", "call")});
    auto dlg = Open();
    EXPECT_EQ(enabled(*dlg), "HT"); // the first row is selected at start
    // A Ctrl+click on a selected row takes it out of the selection.
    CtrlClickRows(*dlg, {0});       // and no longer
    ASSERT_TRUE(dlg->GetSelectedRows().empty());
    EXPECT_EQ(enabled(*dlg), "--");
    EXPECT_FALSE(dlg->GetMenu().IsItemEnabled(ID_FILE_PRINT_SELECTED));
    EXPECT_TRUE(dlg->GetMenu().IsItemEnabled(ID_EXPORT_HTML));
    m_host.Clear();
    dlg->GetMenu().FindItem(ID_EXPORT_SELECTED_HTML)->trigger();
    // Called directly, past the grayed menu item, so the handler itself has to stop at an empty
    // selection.
    dlg->OnExportSelectedText();
    EXPECT_TRUE(m_host.AskedSoFar().empty());

    CtrlClickRows(*dlg, {1});
    EXPECT_EQ(enabled(*dlg), "HT");
    // Neither item has this category, so the view is empty and the selection is lost without a
    // click. Going back to view 0 selects a row again by itself.
    ChooseView(*dlg, 2); // "- Periodical Chores": no rows
    EXPECT_EQ(enabled(*dlg), "--");
    ChooseView(*dlg, 0);
    EXPECT_EQ(enabled(*dlg), "HT");
    dlg->close();
}

#ifdef QK_CLI_PATH
// Built only when QK_CLI_PATH is defined. The window and the command line program each export the
// same data file, and the two outputs must be equal byte for byte.
TEST_F(MainWindowTest, TheCommandLineCompanionExportsTheSameBytes)
{
    ItemRecord card = MakeItem("Credit Card", "Visa & <Co>",
                               {{"Password", "s3cret"}, {"URL", "https://bank.example/?a=1&b=2"}});
    card.m_bHasNextDue = 1;
    // Forty days of 86400 seconds, 3456000 seconds after kNow.
    card.m_tNextDue = kNow + 40 * 86400;
    // The escaped bytes are a single character in UTF-8, so a difference in encoding between the
    // two programs would show, as would one in line breaks. The space behind them also ends the
    // last hex escape, which would otherwise take in the 5.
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
        // Waits at most 30 seconds, and also fails when the program could not be started; the exit
        // code means something only after this.
        ASSERT_TRUE(cli.waitForFinished(30000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().constData();
        EXPECT_EQ(ReadAll(strCli), ReadAll(strWindow));
        // Two files that could not be read would compare equal through ReadAll's marker; this
        // rules that out.
        EXPECT_TRUE(ReadAll(strCli).contains("s3cret"));
    }
    dlg->close();
}
#endif

TEST_F(MainWindowTest, FailedExportsSayWhyAndAskNothingMore)
{
    WriteDataFile({MakeItem("Other", "misc", {{"Password", "s3cret"}})});
    // Kept for the comparison at the end: two of the cases export onto the data file, by its path
    // and through a link, and must leave its bytes alone.
    const QByteArray dataBefore = ReadAll(DataPath());
    ASSERT_TRUE(QFile::link(DataPath(), m_dir.path() + "/link.htm"));
    // A regular file used as if it were a folder, so a path below it cannot be created.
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
    // The first four cases fail before anything is written and share one message. /dev/full can be
    // opened but refuses the data, so its error comes from the write and has its own text.
    const Case cases[] = {
        {"below a regular file", m_dir.path() + "/plain/x.htm", FailedToCreateFileMessage},
        {"a folder", m_dir.path(), FailedToCreateFileMessage},
        {"the data file itself", DataPath(), FailedToCreateFileMessage},
        {"a link to the data file", m_dir.path() + "/link.htm", FailedToCreateFileMessage},
        {"a write error", "/dev/full", "Disk full while accessing /dev/full."},
    };
    // The selection's export (its one row is selected) fails as the whole one does.
    for (int nCommand : {ID_EXPORT_HTML, ID_EXPORT_SELECTED_HTML, ID_EXPORT_SELECTED_TEXT})
    {
        for (const Case& c : cases)
        {
            m_host.Clear();
            m_host.SaveFile(c.path).Answer(IDOK);
            dlg->GetMenu().FindItem(nCommand)->trigger();
            // File dialog and warning, nothing else: a failed export must not go on to offer
            // opening the file. The check also guards the index 1 used below.
            ASSERT_EQ(m_host.AskedSoFar().size(), 2u) << c.name << " " << nCommand;
            EXPECT_EQ(m_host.AskedSoFar()[1].box.strText, c.message) << c.name;
            EXPECT_EQ(m_host.AskedSoFar()[1].box.buttons, MsgButtons::Ok) << c.name;
            EXPECT_EQ(m_host.AskedSoFar()[1].box.icon, MsgIcon::Warning) << c.name;
        }
    }
    EXPECT_EQ(ReadAll(DataPath()), dataBefore);
    dlg->close();
}

TEST_F(MainWindowTest, WindowMovesUseThePrimaryWorkAreaAndStoreNothing)
{
    WriteDataFile({});
    // Stored before the window opens, so that the check after the moves can tell an untouched
    // setting from a rewritten one.
    m_settings.WriteWindowPosition(QPoint(37, 41));
    auto dlg = Open();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect area = screen->availableGeometry();
    // The corner of the full screen, while area leaves out space reserved for panels; the two can
    // differ.
    const QPoint origin = screen->geometry().topLeft();

    // The order matters at its end: LeftTop comes last, and closing then has to store the screen's
    // origin.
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
        // Taken anew each round, because every move starts from where the previous one left the
        // window.
        const QRect before = dlg->frameGeometry();
        dlg->GetMenu().FindItem(m.nCommand)->trigger();
        EXPECT_EQ(dlg->frameGeometry().topLeft(), MovedWindowPosition(m.move, area, before, origin))
            << m.nCommand;
        EXPECT_EQ(dlg->frameGeometry().size(), before.size());
    }
    // Five moves have run and the setting is still the old one; only the close below replaces it.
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
    // A shortcut left by an earlier run would make the check after No fail, and the one after Yes
    // pass without a file being written.
    QFile::remove(strShortcut);

    m_host.Answer(IDNO);
    dlg->GetMenu().FindItem(ID_WINDOW_SHORTCUT)->trigger();
    EXPECT_FALSE(QFile::exists(strShortcut));
    EXPECT_EQ(m_host.MessageTexts(), std::vector<QString>{CreateShortcutQuestion});
    EXPECT_EQ(m_host.AskedSoFar()[0].box.icon, MsgIcon::Question);

    // One Yes for each of the two calls: the second finds the shortcut already there and must ask
    // the same question, with no further one.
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
    // An empty setting gives the default host, a host without a scheme gets http, and a given
    // https is kept, as are a port and a bracketed IPv6 address. A value with a path, a query, a
    // user name or another scheme is more than a host and opens nothing.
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
        // Changed while the window is open, so the command has to read the setting each time it
        // runs.
        AppSettings().WriteRelayHost(c.host);
        m_host.Clear();
        if (c.url)
            m_host.OpenUrl(false); // a failure to open says nothing
        dlg->GetMenu().FindItem(ID_HELP_ONLINE)->trigger();
        if (c.url)
        {
            // The scripted opening fails, yet the attempt is the only entry: no message box
            // follows.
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
    // Queued before the command, because these checks run while the box is up; the click on OK
    // then ends it.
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
    // The checks above sit in the callback, so a command that opened no box would skip them; this
    // makes that case fail.
    EXPECT_TRUE(m_host.ScriptDone());
    dlg->close();
}
