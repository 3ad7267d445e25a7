// The security question at start-up and after a switch of data file, the Security Option
// command, and Other Options with the switch of data file.
#include "MainWindowFixture.h"

#include "ui/OtherOptionsDlg.h"
#include "ui/SecurityDlg.h"

#include "app/LogOnEntry.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <sys/mount.h>
#include <unistd.h>

namespace
{

QByteArray ReadBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A data file at that path holding one item, protected by "Drink?" / answer when answer is
// not null.
void WriteStore(const QString& strPath, const char* summary, const char* answer)
{
    ItemStore store(strPath);
    store.SetStockContent();
    store.m_items = {MakeItem("Reminder", summary)};
    if (answer)
    {
        store.m_bSecurityEnabled = 1;
        store.m_strSecurityQuestion = "Drink?";
        store.m_strSecurityAnswer = QString::fromUtf8(answer);
    }
    ASSERT_TRUE(store.Save());
}

// Script steps for the question dialog: type an answer and press OK, or give up with Esc.
void TypeAnswer(CScriptedHost& host, const QString& answer)
{
    host.Dialog(
        [answer](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_SECURITY);
            EXPECT_EQ(d.Item<QLabel>(IDC_QUESTION)->text(), "Drink?");
            EXPECT_TRUE(d.Item<QLineEdit>(IDC_ANSWER)->text().isEmpty());
            EXPECT_EQ(d.Item<QLineEdit>(IDC_ANSWER)->echoMode(), QLineEdit::Password);
            d.Item<QLineEdit>(IDC_ANSWER)->setText(answer);
            Click(d, IDOK);
        });
}

void GiveUp(CScriptedHost& host)
{
    host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_SECURITY);
            QTest::keyClick(d.GetDlgItem(IDC_ANSWER), Qt::Key_Escape);
        });
}

// The Other Options dialog: either cancelled, or confirmed after choosing "the folder that I
// like" (picked with "..." when folder is not empty) and the launch box.
void OtherOptions(CScriptedHost& host, bool bOk, const QString& folder = {}, bool bStartup = false)
{
    host.Dialog(
        [bOk, folder, bStartup](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_OTHER_OPTIONS);
            if (!bOk)
            {
                Click(d, IDCANCEL);
                return;
            }
            d.Item<QRadioButton>(IDC_LOCATION_CHOSEN)->setChecked(true);
            d.Item<QCheckBox>(IDC_STARTUP)->setChecked(bStartup);
            if (!folder.isEmpty())
                Click(d, IDC_BROWSE);
            Click(d, IDOK);
        });
    if (bOk && !folder.isEmpty())
        host.Folder(folder);
}

} // namespace

TEST_F(MainWindowTest, TheQuestionAsksUntilTheAnswerMatchesIgnoringOnlyAsciiCase)
{
    struct Case
    {
        const char* name;
        const char* stored;
        std::vector<const char*> typed; // the last one is right
    };
    const Case cases[] = {
        {"empty stored answer", "", {""}},
        {"ASCII case is ignored", "Green Tea", {"gREEN tEA"}},
        {"a letter outside A-Z must match its case", "Ärger", {"ärger", "Ärger"}},
        {"a trailing space counts", "tea", {"tea ", "TEA"}},
    };
    for (const Case& c : cases)
    {
        WriteStore(DataPath(), "secret", c.stored);
        m_host.Clear();
        for (const char* typed : c.typed)
            TypeAnswer(m_host, QString::fromUtf8(typed));
        auto dlg = Open();
        EXPECT_TRUE(m_host.ScriptDone()) << c.name;
        EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|secret|3"})) << c.name;
        dlg->close();
    }
}

TEST_F(MainWindowTest, GivingUpThenCancellingOtherOptionsEndsWithTheFileUntouched)
{
    WriteStore(DataPath(), "secret", "tea");
    const QByteArray before = ReadBytes(DataPath());
    m_settings.WriteWindowPosition(QPoint(7, 9));
    GiveUp(m_host);
    OtherOptions(m_host, false);

    CQuillkeeperDlg dlg;
    EXPECT_FALSE(dlg.Create());
    EXPECT_TRUE(dlg.HasEnded());
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(dlg.GetListModel().GetRowCount(), 0);
    EXPECT_EQ(AppSettings().GetWindowPosition(), QPoint(7, 9));
    EXPECT_EQ(ReadBytes(DataPath()), before);
}

TEST_F(MainWindowTest, GivingUpLeadsToAnotherFolderOnceAndItsOwnQuestion)
{
    WriteStore(DataPath(), "secret", "tea");
    QTemporaryDir empty;
    QTemporaryDir guarded;
    WriteStore(guarded.filePath(DataFileName()), "other secret", "coffee");

    // A folder without a data file, started empty: the stock content, no second question.
    GiveUp(m_host);
    OtherOptions(m_host, true, empty.path());
    m_host.Answer(IDEMPTYDATA);
    auto dlg = Open();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_TRUE(Rows(*dlg).isEmpty());
    EXPECT_EQ(dlg->GetStore().GetFilePath(), empty.filePath(DataFileName()));
    EXPECT_EQ(dlg->DataFolder, empty.path());
    EXPECT_EQ(AppSettings().GetDataLocationPath(), empty.path());
    EXPECT_FALSE(QFile::exists(empty.filePath(DataFileName())));
    dlg->close();
    dlg.reset();

    // A protected folder: its own question; giving up again ends, with no second offer.
    m_settings.WriteDataLocationPath(m_dir.path());
    m_host.Clear();
    GiveUp(m_host);
    OtherOptions(m_host, true, guarded.path());
    TypeAnswer(m_host, "tea");
    GiveUp(m_host);
    CQuillkeeperDlg ended;
    EXPECT_FALSE(ended.Create());
    EXPECT_TRUE(m_host.ScriptDone());

    // And the right answer there shows its item.
    m_settings.WriteDataLocationPath(m_dir.path());
    m_host.Clear();
    GiveUp(m_host);
    OtherOptions(m_host, true, guarded.path());
    TypeAnswer(m_host, "COFFEE");
    dlg = Open();
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|other secret|3"}));
    dlg->close();
}

TEST_F(MainWindowTest, TheSecurityOptionSetsTheProtectionForTheNextOpen)
{
    WriteDataFile({MakeItem("Reminder", "secret")});
    auto dlg = Open();

    // Cancel changes nothing.
    m_host.Dialog(
        [](CDialog& d)
        {
            d.Item<QAbstractButton>(IDC_ENABLE_SECURITY)->setChecked(true);
            Click(d, IDCANCEL);
        });
    dlg->GetMenu().FindItem(ID_OPTIONS_SECURITY)->trigger();
    EXPECT_EQ(dlg->GetStore().m_bSecurityEnabled, 0);
    EXPECT_FALSE(dlg->IsModified());

    // OK takes the values as typed and counts as a change.
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_SECURITY_OPTION);
            EXPECT_EQ(d.Item<QAbstractButton>(IDC_ENABLE_SECURITY)->text(),
                      "Enable Security Question ");
            EXPECT_EQ(d.Item<QPlainTextEdit>(IDC_SECURITY_QUESTION)->toPlainText(),
                      "What is your favorite drink?");
            EXPECT_EQ(d.Item<QLineEdit>(IDC_ANSWER)->echoMode(), QLineEdit::Password);
            Click(d, IDC_ENABLE_SECURITY);
            d.Item<QPlainTextEdit>(IDC_SECURITY_QUESTION)->setPlainText("Drink?");
            d.Item<QPlainTextEdit>(IDC_SECURITY_QUESTION)->document()->setModified(true);
            d.Item<QLineEdit>(IDC_ANSWER)->setText("tea");
            Click(d, IDOK);
        });
    dlg->OnSecurityOption();
    EXPECT_EQ(dlg->GetStore().m_bSecurityEnabled, 1);
    EXPECT_EQ(dlg->GetStore().m_strSecurityQuestion, "Drink?");
    EXPECT_EQ(dlg->GetStore().m_strSecurityAnswer, "tea");
    EXPECT_TRUE(dlg->IsModified());

    // Declining to save: the next start asks nothing.
    m_host.Answer(IDDONTSAVE);
    dlg->close();
    dlg.reset();
    m_host.Clear();
    dlg = Open();
    EXPECT_TRUE(m_host.AskedSoFar().empty());

    // Saved: the next start asks.
    m_host.Dialog(
        [](CDialog& d)
        {
            Click(d, IDC_ENABLE_SECURITY);
            d.Item<QLineEdit>(IDC_ANSWER)->setText("tea");
            Click(d, IDOK);
        });
    dlg->OnSecurityOption();
    dlg->OnSave();
    dlg->close();
    dlg.reset();
    m_host.Clear();
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_SECURITY);
            d.Item<QLineEdit>(IDC_ANSWER)->setText("TEA");
            Click(d, IDOK);
        });
    dlg = Open();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(Rows(*dlg).size(), 1);
    dlg->close();
}

TEST_F(MainWindowTest, OtherOptionsOnTheSameFileKeepsTheStoreAndStillStoresTheSettings)
{
    WriteDataFile({MakeItem("Reminder", "kept")});
    auto dlg = Open();
    ClickRow(*dlg, 0);
    dlg->OnDelete(); // an unsaved change
    for (bool bStartup : {true, false})
    {
        m_host.Clear();
        OtherOptions(m_host, true, m_dir.path(), bStartup);
        dlg->GetMenu().FindItem(ID_OPTIONS_OTHER)->trigger();
        EXPECT_TRUE(m_host.ScriptDone());
        EXPECT_TRUE(dlg->IsModified()) << "the same file: the changes stay unsaved";
        EXPECT_EQ(dlg->GetStore().GetItem(0).m_bDeleted, 1);
        EXPECT_EQ(dlg->GetPreviewAddress(), "about:blank");
        EXPECT_FALSE(QFile::exists(PreviewPath()));
        EXPECT_EQ(AppSettings().GetStartup(), bStartup ? 1 : 0);
        const QByteArray entry = ReadBytes(LogOnEntryPath());
        EXPECT_TRUE(entry.contains("Tarnwick Quillkeeper"));
        EXPECT_EQ(entry.contains("Hidden=true"), !bStartup);
    }
    // A cancelled picker leaves the folder as it was; it opened at that folder.
    m_host.Clear();
    const QString folder = m_dir.path();
    m_host.Dialog(
        [folder](CDialog& d)
        {
            EXPECT_TRUE(d.Item<QLineEdit>(IDC_DATA_PATH)->isReadOnly());
            Click(d, IDC_BROWSE);
            EXPECT_EQ(d.Item<QLineEdit>(IDC_DATA_PATH)->text(), folder);
            Click(d, IDCANCEL);
        });
    m_host.Folder(QString());
    dlg->OnOtherOptions();
    ASSERT_EQ(m_host.AskedSoFar().size(), 2u);
    EXPECT_EQ(m_host.AskedSoFar()[1].file.strTitle, "Please select the folder to save your data.");
    EXPECT_EQ(m_host.AskedSoFar()[1].file.strDirectory, folder);

    // Cancel stores nothing.
    AppSettings().WriteDataLocationPath("/elsewhere");
    m_host.Clear();
    OtherOptions(m_host, false);
    dlg->OnOtherOptions();
    EXPECT_EQ(AppSettings().GetDataLocationPath(), "/elsewhere");
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

TEST_F(MainWindowTest, SwitchingDataFilesAsksToSaveDropOrGoBackAndNeverLosesAFailedSave)
{
    WriteDataFile({MakeItem("Reminder", "old one")});
    const QByteArray oldFile = ReadBytes(DataPath());
    QTemporaryDir other;
    WriteStore(other.filePath(DataFileName()), "new one", nullptr);
    m_settings.WriteStartup(1);
    const QByteArray settingsBefore = ReadBytes(m_settings.GetFilePath());

    // Cancel at the save question: no switch, the settings and the store as they were.
    auto dlg = Open();
    ChooseView(*dlg, 4);
    dlg->OnDuplicate(); // an unsaved change
    ASSERT_TRUE(dlg->IsModified());
    OtherOptions(m_host, true, other.path(), false);
    m_host.Answer(IDCANCEL);
    dlg->OnOtherOptions();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(m_host.MessageTexts().back(), "Would you like to save the changes?");
    EXPECT_EQ(dlg->GetStore().GetFilePath(), DataPath());
    EXPECT_EQ(Rows(*dlg).size(), 2);
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_EQ(dlg->DataFolder, m_dir.path());
    EXPECT_EQ(ReadBytes(m_settings.GetFilePath()), settingsBefore);
    EXPECT_EQ(ReadBytes(DataPath()), oldFile);

    // Don't Save: dropped, the old file as it was saved.
    OtherOptions(m_host, true, other.path());
    m_host.Answer(IDDONTSAVE);
    dlg->OnOtherOptions();
    EXPECT_EQ(ReadBytes(DataPath()), oldFile);
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|new one|3"}));
    EXPECT_EQ(SelectorEntries(*dlg).first(), "All");
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_EQ(dlg->DataFolder, other.path());
    m_host.Clear();
    dlg->close();
    dlg.reset();

    // Save, and the save fails (the old file is read-only): no switch, the changes stay and
    // the settings are untouched.
    m_settings.WriteDataLocationPath(m_dir.path());
    m_settings.WriteStartup(1);
    dlg = Open();
    dlg->OnDuplicate();
    ASSERT_TRUE(QFile::setPermissions(DataPath(), QFileDevice::ReadOwner));
    OtherOptions(m_host, true, other.path(), false);
    m_host.Answer(IDSAVE).Answer(IDOK);
    dlg->OnOtherOptions();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_TRUE(m_host.AskedSoFar().back().box.strText.contains("The changes were not saved."));
    EXPECT_EQ(dlg->GetStore().GetFilePath(), DataPath());
    EXPECT_EQ(dlg->GetStore().GetItemCount(), 2);
    EXPECT_EQ(Rows(*dlg).size(), 2);
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_EQ(AppSettings().GetDataLocationPath(), m_dir.path());
    EXPECT_EQ(AppSettings().GetStartup(), 1);

    // Save that works: the old file has the changes, and the switch is made.
    ASSERT_TRUE(
        QFile::setPermissions(DataPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    OtherOptions(m_host, true, other.path(), false);
    m_host.Answer(IDSAVE);
    dlg->OnOtherOptions();
    EXPECT_EQ(ReadDataFile().size(), 2u);
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|new one|3"}));
    EXPECT_EQ(AppSettings().GetDataLocationPath(), other.path());
    EXPECT_EQ(AppSettings().GetStartup(), 0);
    dlg->close();
}

// A folder without a data file: the data goes along, or the folder starts empty, or nothing
// changes.
TEST_F(MainWindowTest, SwitchingToAFolderWithoutADataFileCopiesStartsEmptyOrGoesBack)
{
    WriteDataFile({MakeItem("Reminder", "saved"), MakeItem("Other", "deleted")});
    const QByteArray oldFile = ReadBytes(DataPath());
    QTemporaryDir empty;
    const QString newFile = empty.filePath(DataFileName());
    auto dlg = Open();
    dlg->OnDuplicate(); // unsaved: a copy of "saved"
    ClickRow(*dlg, 1);
    dlg->OnDelete(); // "deleted" marked deleted
    const QByteArray settingsBefore = ReadBytes(m_settings.GetFilePath());

    // Cancel: nothing changes, and nothing is made there.
    OtherOptions(m_host, true, empty.path());
    m_host.Answer(IDCANCEL);
    dlg->OnOtherOptions();
    EXPECT_TRUE(m_host.ScriptDone());
    const MessageBoxRequest& asked = m_host.AskedSoFar().back().box;
    EXPECT_EQ(asked.strText, "There is no data file in " + empty.path() + ".");
    ASSERT_EQ(asked.choices.size(), 3u);
    EXPECT_EQ(asked.choices[0].strText, "&Copy my data there");
    EXPECT_EQ(asked.choices[1].strText, "&Start with an empty data file");
    EXPECT_EQ(asked.choices[2].strText, "Cancel");
    EXPECT_EQ(asked.choices[2].role, MsgChoice::Role::Reject);
    EXPECT_EQ(dlg->GetStore().GetFilePath(), DataPath());
    EXPECT_EQ(Rows(*dlg).size(), 3);
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_EQ(ReadBytes(m_settings.GetFilePath()), settingsBefore);
    EXPECT_TRUE(QDir(empty.path()).isEmpty());

    // Copy: what the window holds, changes and all, is saved there (without the item marked
    // deleted) and used; the old file keeps what it had.
    OtherOptions(m_host, true, empty.path());
    m_host.Answer(IDCOPYDATA);
    dlg->OnOtherOptions();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(dlg->GetStore().GetFilePath(), newFile);
    EXPECT_EQ(dlg->DataFolder, empty.path());
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|saved|3", "Reminder|saved|3"}));
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_EQ(AppSettings().GetDataLocationPath(), empty.path());
    ItemStore copied(newFile);
    ASSERT_TRUE(copied.Load());
    EXPECT_EQ(copied.GetItemCount(), 2);
    EXPECT_EQ(ReadBytes(DataPath()), oldFile);

    // Empty: back to the first folder, which has its file; then to a new empty one.
    OtherOptions(m_host, true, m_dir.path());
    dlg->OnOtherOptions();
    EXPECT_EQ(Rows(*dlg).size(), 2);
    QTemporaryDir fresh;
    OtherOptions(m_host, true, fresh.path());
    m_host.Answer(IDEMPTYDATA);
    dlg->OnOtherOptions();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_TRUE(Rows(*dlg).isEmpty());
    EXPECT_EQ(dlg->GetStore().GetFilePath(), fresh.filePath(DataFileName()));
    EXPECT_FALSE(QFile::exists(fresh.filePath(DataFileName())));
    dlg->close();
}

// A folder that cannot hold the data file is named with why, and nothing changes.
TEST_F(MainWindowTest, AFolderThatCannotBeUsedIsNamedAndNothingChanges)
{
    WriteDataFile({MakeItem("Reminder", "kept")});
    const QString file = m_dir.filePath("a file");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString missing = m_dir.filePath("gone");
    struct Case
    {
        QString folder;
        QString text;
    };
    std::vector<Case> cases = {
        {missing, "The folder \"" + missing + "\" does not exist."},
        {file, "\"" + file + "\" is not a folder."},
    };
    // A folder without write permission; root writes there anyway, so for root a read-only
    // mount, where one can be made.
    const QString locked = m_dir.filePath("read-only");
    ASSERT_TRUE(QDir().mkpath(locked));
    bool bMounted = false;
    if (::geteuid() == 0)
        bMounted = ::mount("tmpfs", QFile::encodeName(locked).constData(), "tmpfs", MS_RDONLY,
                           "size=16k") == 0;
    else
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::access(QFile::encodeName(locked).constData(), W_OK) != 0)
        cases.push_back({locked, "Quillkeeper may not write in the folder \"" + locked + "\"."});
    auto dlg = Open();
    dlg->OnDuplicate();
    const QByteArray settingsBefore = ReadBytes(m_settings.GetFilePath());
    for (const Case& c : cases)
    {
        OtherOptions(m_host, true, c.folder);
        m_host.Answer(IDOK);
        dlg->OnOtherOptions();
        EXPECT_TRUE(m_host.ScriptDone());
        EXPECT_EQ(m_host.MessageTexts().back(), c.text + "\n\nThe data location was not changed.");
        EXPECT_EQ(dlg->GetStore().GetFilePath(), DataPath());
        EXPECT_EQ(Rows(*dlg).size(), 2);
        EXPECT_TRUE(dlg->IsModified());
        EXPECT_EQ(ReadBytes(m_settings.GetFilePath()), settingsBefore);
    }
    if (bMounted)
        ::umount2(QFile::encodeName(locked).constData(), MNT_DETACH);
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

TEST_F(MainWindowTest, FoldersDifferingInCaseAreTwoDataFiles)
{
    const QString upper = m_dir.filePath("Data");
    const QString lower = m_dir.filePath("data");
    ASSERT_TRUE(QDir().mkpath(upper) && QDir().mkpath(lower));
    WriteStore(upper + "/" + DataFileName(), "upper", nullptr);
    WriteStore(lower + "/" + DataFileName(), "lower", nullptr);
    m_settings.WriteDataLocationPath(upper);
    auto dlg = Open();
    ASSERT_EQ(Rows(*dlg), QStringList({"Reminder|upper|3"}));
    OtherOptions(m_host, true, lower);
    dlg->OnOtherOptions();
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|lower|3"}));

    // A link to the folder in use is the same file: nothing is reloaded.
    ASSERT_TRUE(QFile::link(lower, m_dir.filePath("link")));
    dlg->OnDelete();
    OtherOptions(m_host, true, m_dir.filePath("link"));
    dlg->OnOtherOptions();
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_EQ(dlg->GetStore().GetItem(0).m_bDeleted, 1);
    m_host.Answer(IDDONTSAVE);
    dlg->close();
}

TEST_F(MainWindowTest, ADamagedFileAtTheNewLocationIsHandledAsAtStart)
{
    WriteDataFile({MakeItem("Reminder", "old one")});
    QTemporaryDir other;
    const QString otherFile = other.filePath(DataFileName());
    {
        ItemStore store(otherFile);
        store.SetStockContent();
        store.m_items = {MakeItem("Reminder", "whole"), MakeItem("Other", "cut")};
        QByteArray bytes = store.Serialize();
        // Cut 20 bytes into the second item: a store of the first item alone, without
        // categories and settings, ends where the first item ends plus 32 bytes.
        ItemStore first{QString()};
        first.m_items = {store.m_items[0]};
        bytes.truncate(first.Serialize().size() - 32 + 20);
        QFile f(otherFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    auto dlg = Open();
    OtherOptions(m_host, true, other.path());
    m_host.Answer(IDOK); // the read error
    dlg->OnOtherOptions();
    ASSERT_TRUE(m_host.ScriptDone());
    EXPECT_TRUE(m_host.MessageTexts().back().contains(otherFile + ".damaged"));
    EXPECT_TRUE(QFile::exists(otherFile + ".damaged"));
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|whole|3"}));
    dlg->close();
}

TEST_F(MainWindowTest, AFileCutBeforeItsSecurityFlagIsStillProtected)
{
    WriteStore(DataPath(), "secret", "tea");
    QByteArray bytes = ReadBytes(DataPath());
    bytes.chop(4); // the flag, the last four bytes
    QFile f(DataPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    m_host.Answer(IDOK); // the read error
    GiveUp(m_host);
    OtherOptions(m_host, false);
    CQuillkeeperDlg dlg;
    EXPECT_FALSE(dlg.Create());
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(dlg.GetListModel().GetRowCount(), 0);
}

TEST_F(MainWindowTest, ATerminationSignalDuringTheQuestionEndsWithoutOtherOptions)
{
    WriteStore(DataPath(), "secret", "tea");
    CQuillkeeperDlg dlg;
    m_host.Dialog(
        [&dlg](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_SECURITY);
            dlg.OnEndSession(); // gives the question up, as a log-out would
            EXPECT_TRUE(d.HasEnded());
        });
    EXPECT_FALSE(dlg.Create());
    EXPECT_TRUE(dlg.HasEnded());
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(m_host.AskedSoFar().size(), 1u) << "no Other Options offered";
    EXPECT_EQ(dlg.GetListModel().GetRowCount(), 0);
}
