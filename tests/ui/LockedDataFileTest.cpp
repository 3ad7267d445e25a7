// A data file locked with a password: Options > Password..., the password box as a locked file
// is opened, the errors of a locked file, and where the preview page of one goes.
#include "MainWindowFixture.h"
#include "tests/store/TempDir.h"

#include "ui/OtherOptionsDlg.h"
#include "ui/PasswordDlg.h"

#include "store/StoreLock.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBrowser>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Low, so that the files the tests lock open quickly; the window's own passwords use the
// format's work factor.
constexpr int kWorkFactor = 10;

secret::CGuardedBytes Password(const char* text)
{
    return secret::GuardedCopy(text, std::strlen(text));
}

bool IsLockedFile(const QString& strPath)
{
    return ReadAll(strPath).startsWith("age-encryption.org/v1\n");
}

// The store at that path with the stock categories and these items, locked with password.
void WriteLocked(const QString& strPath, const std::vector<ItemRecord>& items, const char* password,
                 bool bSecurityQuestion = false)
{
    ItemStore store(strPath);
    store.SetStockContent();
    store.m_items = items;
    if (bSecurityQuestion)
    {
        store.m_bSecurityEnabled = 1;
        store.m_strSecurityQuestion = "Drink?";
        store.m_strSecurityAnswer = "tea";
    }
    store.SetPassword(Password(password), kWorkFactor);
    QString strError;
    ASSERT_TRUE(store.Save(&strError)) << strError.toStdString();
}

// The summaries of the locked file at that path, opened with password.
QStringList LockedSummaries(const QString& strPath, const char* password)
{
    ItemStore store(strPath);
    store.SetPasswordPrompt(
        [password](const QString&, bool bWrongBefore) -> std::optional<secret::CGuardedBytes>
        {
            if (bWrongBefore)
                return std::nullopt;
            return Password(password);
        });
    QStringList summaries;
    try
    {
        store.Load();
    }
    catch (const PasswordNotGiven&)
    {
        return {"(wrong password)"};
    }
    for (int i = 0; i < store.GetItemCount(); ++i)
        summaries << store.GetItem(i).m_strSummary;
    return summaries;
}

// The password box as a locked file opens: it names the file and masks what is typed; the
// password is typed and Enter pressed (or Esc, when password is null). The box is empty once
// the dialog has closed.
void TypePassword(CScriptedHost& host, const QString& strPath, const char* password)
{
    host.Dialog(
        [strPath, password](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_PASSWORD);
            EXPECT_EQ(d.windowTitle(), "Password");
            EXPECT_EQ(
                d.Item<QLabel>(IDC_PASSWORD_FILE)->text().remove(QChar(0x200b)),
                QStringLiteral("The data file \"%1\" is locked with a password.").arg(strPath));
            auto* pEdit = d.Item<QLineEdit>(IDC_PASSWORD);
            EXPECT_EQ(pEdit->echoMode(), QLineEdit::Password);
            EXPECT_EQ(d.focusWidget(), pEdit);
            if (password)
            {
                QTest::keyClicks(pEdit, QString::fromUtf8(password));
                QTest::keyClick(pEdit, Qt::Key_Return);
                EXPECT_EQ(d.result(), IDOK);
            }
            else
            {
                QTest::keyClick(pEdit, Qt::Key_Escape);
                EXPECT_EQ(d.result(), IDCANCEL);
            }
            EXPECT_TRUE(pEdit->text().isEmpty());
        });
}

// Options > Password...: types the current password (a locked file), the new one and its
// confirmation, and presses OK.
void ChangePassword(CScriptedHost& host, const char* current, const char* newPassword,
                    const char* confirm)
{
    host.Dialog(
        [=](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), current ? IDD_CHANGE_PASSWORD : IDD_SET_PASSWORD);
            EXPECT_EQ(d.windowTitle(), "Password");
            EXPECT_TRUE(d.Item<QLabel>(IDC_PASSWORD_WARNING)
                            ->text()
                            .contains("a lost password cannot be recovered by anyone"));
            EXPECT_EQ(d.GetDlgItem(IDC_CURRENT_PASSWORD) != nullptr, current != nullptr);
            if (current)
                d.Item<QLineEdit>(IDC_CURRENT_PASSWORD)->setText(QString::fromUtf8(current));
            d.Item<QLineEdit>(IDC_NEW_PASSWORD)->setText(QString::fromUtf8(newPassword));
            d.Item<QLineEdit>(IDC_CONFIRM_PASSWORD)->setText(QString::fromUtf8(confirm));
            Click(d, IDOK);
        });
}

} // namespace

// Set, change and remove, each saved and the file opened again by a new window; a plain file
// stays plain until a password is set.
TEST_F(MainWindowTest, APasswordIsSetChangedAndRemovedEachTakingEffectAtTheNextSave)
{
    WriteDataFile({MakeItem("Reminder", "plain item")});
    auto dlg = Open();
    EXPECT_TRUE(m_host.AskedSoFar().empty());
    EXPECT_FALSE(dlg->GetStore().IsLocked());
    dlg->MarkModified();
    dlg->OnSave();
    EXPECT_FALSE(IsLockedFile(DataPath()));
    EXPECT_EQ(ReadDataFile().size(), 1u);

    // Set: the page of the selected item stays in the runtime folder, never beside the file.
    ClickRow(*dlg, 0);
    ASSERT_TRUE(QFile::exists(PreviewPath()));
    EXPECT_FALSE(QFile::exists(PageBesideDataPath()));
    ChangePassword(m_host, nullptr, "Zebra 1", "Zebra 1");
    dlg->GetMenu().FindItem(ID_OPTIONS_PASSWORD)->trigger();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_TRUE(dlg->GetStore().IsLocked());
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_FALSE(QFile::exists(PageBesideDataPath()));
    EXPECT_EQ(dlg->GetPreviewAddress(), CQuillkeeperDlg::GetRuntimePreviewPath());
    EXPECT_TRUE(QFile::exists(CQuillkeeperDlg::GetRuntimePreviewPath()));
    EXPECT_FALSE(IsLockedFile(DataPath())) << "written before the save";
    dlg->OnSave();
    EXPECT_TRUE(IsLockedFile(DataPath()));
    EXPECT_EQ(LockedSummaries(DataPath(), "Zebra 1"), QStringList({"plain item"}));
    dlg->close();
    dlg.reset();
    EXPECT_FALSE(QFile::exists(CQuillkeeperDlg::GetRuntimePreviewPath()));

    // Change: the password is asked first; the current one is checked.
    m_host.Clear();
    TypePassword(m_host, DataPath(), "Zebra 1");
    dlg = Open();
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|plain item|3"}));
    ChangePassword(m_host, "Zebra 1", "Yak 2", "Yak 2");
    dlg->OnPasswordOption();
    EXPECT_TRUE(dlg->IsModified());
    dlg->OnSave();
    dlg->close();
    dlg.reset();
    EXPECT_EQ(LockedSummaries(DataPath(), "Zebra 1"), QStringList({"(wrong password)"}));

    // Remove: an empty new password, after the question.
    m_host.Clear();
    TypePassword(m_host, DataPath(), "Yak 2");
    dlg = Open();
    ChangePassword(m_host, "Yak 2", "", "");
    m_host.AnswerWith(
        [](const MessageBoxRequest& box)
        {
            EXPECT_EQ(box.strText, "Save the data file without a password? Anyone who can read "
                                   "the file will read every item.");
            EXPECT_EQ(box.buttons, MsgButtons::YesNo);
            return IDYES;
        });
    dlg->OnPasswordOption();
    EXPECT_FALSE(dlg->GetStore().IsLocked());
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_TRUE(IsLockedFile(DataPath()));
    dlg->OnSave();
    dlg->close();
    dlg.reset();
    EXPECT_FALSE(IsLockedFile(DataPath()));

    m_host.Clear();
    dlg = Open();
    EXPECT_TRUE(m_host.AskedSoFar().empty());
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|plain item|3"}));
    dlg->close();
}

// What does not hold keeps the dialog open with a word why; Cancel changes nothing; the boxes
// are empty once it closes.
TEST_F(MainWindowTest, ThePasswordOptionRefusesWhatDoesNotHold)
{
    WriteLocked(DataPath(), {MakeItem("Reminder", "locked item")}, "right");
    TypePassword(m_host, DataPath(), "right");
    auto dlg = Open();
    const std::shared_ptr<CStoreLock> lock = dlg->GetStore().GetLock();
    ASSERT_TRUE(lock);

    m_host.Clear();
    m_host.Dialog(
        [](CDialog& d)
        {
            auto box = [&d](int nId) { return d.Item<QLineEdit>(nId); };
            for (int nId : {IDC_CURRENT_PASSWORD, IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD})
                EXPECT_EQ(box(nId)->echoMode(), QLineEdit::Password);
            EXPECT_EQ(d.focusWidget(), box(IDC_CURRENT_PASSWORD));
            // "Show the passwords" shows them, and hides them again.
            Click(d, IDC_SHOW_PASSWORD);
            EXPECT_EQ(box(IDC_NEW_PASSWORD)->echoMode(), QLineEdit::Normal);
            Click(d, IDC_SHOW_PASSWORD);
            EXPECT_EQ(box(IDC_NEW_PASSWORD)->echoMode(), QLineEdit::Password);

            box(IDC_CURRENT_PASSWORD)->setText("wrong");
            box(IDC_NEW_PASSWORD)->setText("new");
            box(IDC_CONFIRM_PASSWORD)->setText("new");
            Click(d, IDOK);
            EXPECT_FALSE(d.HasEnded());
            EXPECT_TRUE(box(IDC_CURRENT_PASSWORD)->text().isEmpty());

            box(IDC_CURRENT_PASSWORD)->setText("right");
            box(IDC_CONFIRM_PASSWORD)->setText("neW");
            Click(d, IDOK);
            EXPECT_FALSE(d.HasEnded());
            EXPECT_TRUE(box(IDC_NEW_PASSWORD)->text().isEmpty());
            EXPECT_TRUE(box(IDC_CONFIRM_PASSWORD)->text().isEmpty());

            box(IDC_CURRENT_PASSWORD)->setText("right");
            Click(d, IDOK); // both empty: the question, answered No
            EXPECT_FALSE(d.HasEnded());

            box(IDC_NEW_PASSWORD)->setText("typed, then given up");
            QTest::keyClick(box(IDC_NEW_PASSWORD), Qt::Key_Escape);
            EXPECT_TRUE(d.HasEnded());
            for (int nId : {IDC_CURRENT_PASSWORD, IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD})
                EXPECT_TRUE(box(nId)->text().isEmpty()) << nId;
        });
    m_host.Answer(IDOK).Answer(IDOK).Answer(IDNO);
    dlg->OnPasswordOption();
    EXPECT_TRUE(m_host.ScriptDone());
    const std::vector<QString> texts = m_host.MessageTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "The current password is wrong.");
    EXPECT_EQ(texts[1], "The two new passwords are not the same. Type the new password twice.");
    EXPECT_TRUE(texts[2].startsWith("Save the data file without a password?"));
    EXPECT_EQ(dlg->GetStore().GetLock(), lock);
    EXPECT_FALSE(dlg->IsModified());

    // For a file without a password, OK with nothing typed changes nothing either.
    dlg->GetStore().RemovePassword();
    m_host.Clear();
    ChangePassword(m_host, nullptr, "", "");
    dlg->OnPasswordOption();
    EXPECT_FALSE(dlg->GetStore().IsLocked());
    EXPECT_FALSE(dlg->IsModified());
    dlg->close();
}

// The password comes before anything else, the security question included; a wrong one says
// so and asks again.
TEST_F(MainWindowTest, ALockedFileAsksItsPasswordFirstAndAgainWhenWrong)
{
    WriteLocked(DataPath(), {MakeItem("Reminder", "locked item")}, "right", true);
    TypePassword(m_host, DataPath(), "wrong");
    m_host.Answer(IDOK);
    TypePassword(m_host, DataPath(), "right");
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_SECURITY);
            d.Item<QLineEdit>(IDC_ANSWER)->setText("tea");
            Click(d, IDOK);
        });
    auto dlg = Open();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(m_host.MessageTexts(),
              std::vector<QString>({"The password is wrong: it does not open this data file."}));
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|locked item|3"}));
    EXPECT_TRUE(dlg->GetStore().IsLocked());
    EXPECT_FALSE(dlg->IsModified());

    // A save keeps the file locked with the same password.
    dlg->GetStore().m_items[0].m_strSummary = "changed";
    dlg->MarkModified();
    dlg->OnSave();
    EXPECT_EQ(LockedSummaries(DataPath(), "right"), QStringList({"changed"}));
    dlg->close();
}

// Cancel at the password box is giving up, as at the security question: Other Options is
// offered once, and the file is left as it is.
TEST_F(MainWindowTest, CancelAtThePasswordGivesUpAsAtTheQuestion)
{
    WriteLocked(DataPath(), {MakeItem("Reminder", "locked item")}, "right");
    const QByteArray before = ReadAll(DataPath());
    TypePassword(m_host, DataPath(), nullptr);
    m_host.Dialog([](CDialog& d) { Click(d, IDCANCEL); }); // Other Options
    {
        CQuillkeeperDlg dlg;
        EXPECT_FALSE(dlg.Create());
        EXPECT_TRUE(m_host.ScriptDone());
        EXPECT_EQ(dlg.GetListModel().GetRowCount(), 0);
    }
    EXPECT_EQ(ReadAll(DataPath()), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Other Options to a folder with another locked file: that file's password is asked.
    QTemporaryDir other;
    const QString otherPath = other.filePath(DataFileName());
    WriteLocked(otherPath, {MakeItem("Other", "elsewhere")}, "other");
    m_host.Clear();
    TypePassword(m_host, DataPath(), nullptr);
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_EQ(d.GetTemplateId(), IDD_OTHER_OPTIONS);
            d.Item<QRadioButton>(IDC_LOCATION_CHOSEN)->setChecked(true);
            Click(d, IDC_BROWSE);
            Click(d, IDOK);
        });
    m_host.Folder(other.path());
    TypePassword(m_host, otherPath, "other");
    auto dlg = Open();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(Rows(*dlg), QStringList({"Other|elsewhere|4"}));
    dlg->close();
}

// The page of a locked file's items never lands beside the data file: it goes to the runtime
// folder, readable by the user alone, or, without a runtime folder of the user's own, nowhere.
TEST_F(MainWindowTest, ThePreviewPageOfALockedFileStaysOutOfItsFolder)
{
    WriteLocked(DataPath(), {MakeItem("Reminder", "locked item")}, "right");
    const QString runtimePage = CQuillkeeperDlg::GetRuntimePreviewPath();
    ASSERT_FALSE(runtimePage.isEmpty());
    {
        TypePassword(m_host, DataPath(), "right");
        auto dlg = Open();
        ClickRow(*dlg, 0);
        EXPECT_FALSE(QFile::exists(PageBesideDataPath()));
        EXPECT_EQ(dlg->GetPreviewAddress(), runtimePage);
        EXPECT_TRUE(ReadAll(runtimePage).contains("locked item"));
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(runtimePage).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        dlg->close();
    }
    EXPECT_FALSE(QFile::exists(runtimePage));

    // A runtime folder others may enter is no place for it: the page is shown from memory.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir shared;
    QFile::setPermissions(shared.path(),
                          QFile::permissions(shared.path()) | QFile::ReadOther | QFile::ExeOther);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
    EXPECT_TRUE(CQuillkeeperDlg::GetRuntimePreviewPath().isEmpty());
    m_host.Clear();
    TypePassword(m_host, DataPath(), "right");
    auto dlg = Open();
    ClickRow(*dlg, 0);
    EXPECT_TRUE(dlg->GetPreviewAddress().isEmpty());
    EXPECT_TRUE(dlg->m_wndBrowser->toPlainText().contains("locked item"));
    EXPECT_FALSE(QFile::exists(PreviewPath()));
    EXPECT_TRUE(QDir(shared.path()).isEmpty());
    dlg->close();
    qputenv("XDG_RUNTIME_DIR", runtime);
}

// A damaged header is reported before any password, damaged contents after it with the items
// read in full; both are copied aside. A file this program does not open is reported as one
// that cannot be read, and neither copied nor replaced.
TEST_F(MainWindowTest, TheErrorsOfALockedFileEachSayWhatHappened)
{
    std::vector<ItemRecord> items;
    for (int i = 0; i < 1500; ++i)
        items.push_back(MakeItem("Other", QStringLiteral("item %1").arg(i),
                                 {{"Note", QString(40, QChar(u'a' + i % 26))}}));
    WriteLocked(DataPath(), items, "right");
    const QByteArray good = ReadAll(DataPath());
    ASSERT_GT(good.size(), 3 * 64 * 1024);
    const qsizetype nPayload = good.indexOf("\n---") + 49;
    QByteArray badHeader = good;
    badHeader[good.indexOf("-> scrypt ") + 12] = '!'; // inside the salt
    QByteArray badContents = good;
    badContents[nPayload + 16 + 64 * 1024 + 100] ^= 0x01; // inside the second chunk

    const struct
    {
        const char* what;
        QByteArray file;
        bool bAsked;      // the password is asked
        const char* text; // the message begins so
        bool bCopied;     // a ".damaged" copy is kept
        bool bSomeItems;  // the items read in full are shown
    } cases[] = {
        {"a damaged header", badHeader, false, "The header of the locked data file is damaged.",
         true, false},
        {"damaged contents", badContents, true, "The contents of the locked data file are damaged",
         true, true},
        {"a newer version", QByteArray(good).replace("org/v1\n", "org/v2\n"), false,
         "The data file cannot be read.", false, false},
        {"a work factor above the limit", QByteArray(good).replace(" 10\n", " 23\n"), false,
         "The data file cannot be read.", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.filePath(name));
        WriteAll(DataPath(), c.file);
        m_host.Clear();
        if (c.bAsked)
            TypePassword(m_host, DataPath(), "right");
        m_host.Answer(IDOK);
        auto dlg = Open();
        EXPECT_TRUE(m_host.ScriptDone());
        ASSERT_EQ(m_host.MessageTexts().size(), 1u);
        const QString text = m_host.MessageTexts()[0];
        EXPECT_TRUE(text.startsWith(c.text)) << text.toStdString();
        EXPECT_EQ(ReadAll(DataPath() + ".damaged"), c.bCopied ? c.file : QByteArray());
        const int nRows = dlg->GetListModel().GetRowCount();
        if (c.bSomeItems)
        {
            EXPECT_GT(nRows, 0);
            EXPECT_LT(nRows, 1500);
            EXPECT_EQ(dlg->GetStore().GetItem(nRows - 1).m_strSummary,
                      QStringLiteral("item %1").arg(nRows - 1));
        }
        else
            EXPECT_EQ(nRows, 0);
        EXPECT_EQ(dlg->GetStore().GetCategoryCount(), 5);
        EXPECT_EQ(ReadAll(DataPath()), c.file);
        dlg->close();
    }
}

// A key derivation that finds no room is said as such, and the file is neither shown nor
// replaced. The process's address space is capped for the while, below the 4 GiB that a work
// factor of 22 asks for (a sanitizer's own mappings do not stand such a cap).
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) &&                             \
    !(defined(__has_feature) &&                                                                    \
      (__has_feature(address_sanitizer) || __has_feature(thread_sanitizer)))
TEST_F(MainWindowTest, NoRoomForTheKeyDerivationIsSaidAsSuch)
{
    WriteLocked(DataPath(), {MakeItem("Reminder", "locked item")}, "right");
    const QByteArray file = ReadAll(DataPath()).replace(" 10\n", " 22\n");
    WriteAll(DataPath(), file);

    long nPages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(f, "%ld", &nPages) != 1)
            nPages = 0;
        std::fclose(f);
    }
    rlimit before = {};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
    const rlim_t nCap = static_cast<rlim_t>(nPages) * ::sysconf(_SC_PAGESIZE) + (512u << 20);
    if (nPages == 0 || (before.rlim_max != RLIM_INFINITY && before.rlim_max < nCap))
        GTEST_SKIP() << "the address space cannot be capped here";
    rlimit capped = before;
    capped.rlim_cur = nCap;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &capped), 0);

    TypePassword(m_host, DataPath(), "right");
    m_host.Answer(IDOK);
    auto dlg = Open();
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &before), 0);
    EXPECT_TRUE(m_host.ScriptDone());
    ASSERT_EQ(m_host.MessageTexts().size(), 1u);
    EXPECT_TRUE(m_host.MessageTexts()[0].startsWith(
        QStringLiteral("The data file \"%1\" is locked with a password, and there is not enough "
                       "memory to derive its key")
            .arg(DataPath())))
        << m_host.MessageTexts()[0].toStdString();
    EXPECT_TRUE(Rows(*dlg).isEmpty());
    dlg->MarkModified();
    m_host.Answer(IDOK);
    dlg->OnSave();
    EXPECT_EQ(ReadAll(DataPath()), file);
    EXPECT_FALSE(QFile::exists(DataPath() + ".damaged"));
    m_host.Answer(IDDONTSAVE); // the save question at close
    dlg->close();
}
#endif

// Revert opens the file with the password the window holds, asking nothing; a file locked
// with another password since asks that one, and Cancel there leaves the window as it was.
TEST_F(MainWindowTest, RevertUsesTheHeldPasswordAndAsksOnlyForAnother)
{
    WriteLocked(DataPath(), {MakeItem("Reminder", "on file")}, "right");
    TypePassword(m_host, DataPath(), "right");
    auto dlg = Open();
    dlg->GetStore().m_items[0].m_strSummary = "changed";
    dlg->MarkModified();

    m_host.Clear();
    m_host.Answer(IDOK); // "Do you really want to revert all changes?"
    dlg->OnRevert();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(Rows(*dlg), QStringList({"Reminder|on file|3"}));
    EXPECT_TRUE(dlg->GetStore().IsLocked());
    EXPECT_FALSE(dlg->IsModified());

    WriteLocked(DataPath(), {MakeItem("Other", "relocked")}, "another");
    dlg->GetStore().m_items[0].m_strSummary = "changed again";
    dlg->MarkModified();
    m_host.Clear();
    m_host.Answer(IDOK);
    TypePassword(m_host, DataPath(), nullptr);
    dlg->OnRevert();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(dlg->GetStore().GetItem(0).m_strSummary, "changed again");
    EXPECT_TRUE(dlg->IsModified());

    m_host.Clear();
    m_host.Answer(IDOK);
    TypePassword(m_host, DataPath(), "another");
    dlg->OnRevert();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(Rows(*dlg), QStringList({"Other|relocked|4"}));
    EXPECT_FALSE(dlg->IsModified());
    dlg->close();
}

// A locked data file replaced by another machine's save is opened with the password held: it
// is asked only when the other machine changed it.
TEST_F(MainWindowTest, ALockedFileChangedOutsideOpensWithTheHeldPassword)
{
    WriteLocked(DataPath(), {MakeItem("Reminder", "first")}, "Zebra 1");
    TypePassword(m_host, DataPath(), "Zebra 1");
    auto dlg = Open();
    ASSERT_TRUE(m_host.ScriptDone());
    auto replace = [this](const char* summary, const char* password)
    {
        const QString strIncoming = m_dir.filePath(QStringLiteral("incoming.tmp"));
        WriteLocked(strIncoming, {MakeItem("Reminder", "first"), MakeItem("Reminder", summary)},
                    password);
        ASSERT_TRUE(QFile::remove(DataPath()));
        ASSERT_TRUE(QFile::rename(strIncoming, DataPath()));
    };
    auto shown = [&dlg](const char* summary)
    { return QTest::qWaitFor([&] { return Rows(*dlg).join('\n').contains(summary); }, 5000); };

    ASSERT_NO_FATAL_FAILURE(replace("second", "Zebra 1"));
    ASSERT_TRUE(shown("second"));
    EXPECT_TRUE(m_host.AskedSoFar().size() == 1u); // the password at start alone

    TypePassword(m_host, DataPath(), "Yak 2");
    ASSERT_NO_FATAL_FAILURE(replace("third", "Yak 2"));
    ASSERT_TRUE(shown("third"));
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_FALSE(dlg->IsModified());
    // Saves go on with the file's new password.
    dlg->MarkModified();
    ASSERT_TRUE(dlg->SaveStore());
    EXPECT_EQ(LockedSummaries(DataPath(), "Yak 2"), QStringList({"first", "third"}));
    dlg->close();
}
