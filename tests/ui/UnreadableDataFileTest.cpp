// The window over a data file that is there but cannot be read: it says so with the path and
// why, starts with the stock content, and refuses every save over that file until a revert
// finds one it can read. Without a file it starts as ever, with the shortcut question.
#include "MainWindowFixture.h"

#include "app/DesktopShortcut.h"
#include "tests/store/DataFilePlaces.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QRadioButton>

#include <cstdio>

namespace
{
using places::Case;
using places::Kind;

// The data file of two items that the file cases hold.
QByteArray TwoItems()
{
    ItemStore store(QString{});
    store.SetStockContent();
    store.AddItem(MakeItem("Reminder", "one"));
    store.AddItem(MakeItem("Other", "two"));
    return store.Serialize();
}

const QStringList kStockEntries = {
    "All",     "- Username & Password", "- Periodical Chores", "- Credit Card", "- Reminder",
    "- Other", "(Deleted Items)"};

// Where a test run as another user finds its data folder (the parent test made it).
constexpr char kFolderVariable[] = "QK_UNREADABLE_DATA_FOLDER";
// Between the message texts the run as another user prints.
constexpr char kSeparator = '\x1e';

class UnreadableDataFileTest : public MainWindowTest
{
protected:
    // Starts the window over the data file in that folder, adds an item, saves, reverts and
    // closes without saving, checking what the window shows; returns the messages it gave.
    std::vector<QString> StartAddSaveRevert(const QString& folder, bool bMissing)
    {
        m_settings.WriteDataLocationPath(folder);
        m_host.Answer(bMissing ? IDNO : IDOK); // the shortcut question, or the error
        auto dlg = Open();
        // The folder was taken, with no fall back to another.
        EXPECT_EQ(dlg->GetStore().GetFilePath(), folder + QLatin1Char('/') + DataFileName());
        EXPECT_TRUE(Rows(*dlg).isEmpty());
        EXPECT_EQ(SelectorEntries(*dlg), kStockEntries);

        dlg->WaitForPreviewPage();
        dlg->GetStore().AddItem(MakeItem("Other", "added"));
        dlg->FillItemList();
        dlg->MarkModified();
        if (!bMissing)
            m_host.Answer(IDOK); // the refusal
        dlg->OnSave();
        EXPECT_EQ(dlg->IsModified(), !bMissing);

        if (!bMissing)
        {
            // The file is still unreadable: what the window holds stays, unsaved.
            m_host.Answer(IDOK).Answer(IDOK);
            dlg->OnRevert();
            EXPECT_EQ(Rows(*dlg), QStringList{"Other|added|4"});
            EXPECT_TRUE(dlg->IsModified());
            m_host.Answer(IDDONTSAVE); // closing: not saved
        }
        dlg->close();
        EXPECT_TRUE(dlg->HasEnded());
        dlg.reset();
        EXPECT_TRUE(m_host.ScriptDone());
        return m_host.MessageTexts();
    }
};

class UnreadableDataFileWindow : public UnreadableDataFileTest,
                                 public ::testing::WithParamInterface<Case>
{
};

TEST_P(UnreadableDataFileWindow, SaysWhyStartsWithTheStockContentAndNeverSavesOverIt)
{
    const Case& c = GetParam();
    if (const QString why = places::SkipReason(c); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const places::Place place(c, DataFileName(), TwoItems());
    ASSERT_TRUE(place.IsMade());
    const places::State before = place.Now();

    std::vector<QString> messages;
    if (places::IsRoot() && c.bPermission)
    {
        if (const QString why = places::ChildProcessSkipReason(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // Root reads the file anyway: the window runs as nobody, in this program run again.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kFolderVariable), place.Folder());
        const places::Run run = places::RunAs(
            c, QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=UnreadableDataFileTest.AsAnotherUser")}, env);
        ASSERT_EQ(run.nStatus, 0) << run.out.toStdString() << run.err.toStdString();
        // What gtest printed comes before the first separator and after the last.
        const QList<QByteArray> texts = run.out.split(kSeparator);
        ASSERT_GE(texts.size(), 2) << run.out.toStdString();
        for (qsizetype i = 1; i < texts.size() - 1; ++i)
            messages.push_back(QString::fromUtf8(texts[i]));
    }
    else
        messages = StartAddSaveRevert(place.Folder(), c.kind == Kind::Missing);

    if (c.kind == Kind::Missing)
    {
        EXPECT_EQ(messages, std::vector<QString>{CreateShortcutQuestion});
        ItemStore saved(place.DataPath()); // the save made the file
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(saved.GetItemCount(), 1);
        return;
    }
    const QString error = QStringLiteral("The data file cannot be read.\n\n%1: %2")
                              .arg(place.DataPath(), QLatin1String(c.reason));
    EXPECT_EQ(
        messages,
        (std::vector<QString>{
            error + "\n\nNone of its items are shown, and Quillkeeper will not save over it.",
            error + "\n\nThe changes were not saved.", "Do you really want to revert all changes?",
            error + "\n\nThe items shown are kept, and are not saved.",
            "Would you like to save the changes?"}));
    // Not a byte, its inode, mode or owner changed, and nothing was left beside it (no copy
    // of a damaged file, no temporary file, no preview page).
    EXPECT_EQ(place.Now(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, UnreadableDataFileWindow, ::testing::ValuesIn(places::kCases),
                         places::CaseName);

// The window run as another user by the permission cases above, in a folder they made.
TEST_F(UnreadableDataFileTest, AsAnotherUser)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "run by UnreadableDataFileWindow as another user";
    std::string out;
    for (const QString& text : StartAddSaveRevert(folder, false))
        out += kSeparator + text.toStdString();
    std::printf("%s%c\n", out.c_str(), kSeparator);
}

// Other Options with the chosen folder, picked with the folder picker.
void ChooseFolder(CScriptedHost& host, const QString& folder)
{
    host.Dialog(
        [](CDialog& d)
        {
            d.Item<QRadioButton>(IDC_LOCATION_CHOSEN)->setChecked(true);
            Click(d, IDC_BROWSE);
            Click(d, IDOK);
        });
    host.Folder(folder);
}

// A switch of data location to a folder whose data file cannot be read says so and binds the
// window to no file; a switch back to a readable one lets Save work again.
TEST_F(UnreadableDataFileTest, ASwitchToAnUnreadableFileSaysSoAndRefusesSaving)
{
    WriteDataFile({MakeItem("Reminder", "one")});
    auto dlg = Open();
    const places::Place place(places::kCases[static_cast<int>(Kind::Folder)], DataFileName(), {});
    ASSERT_TRUE(place.IsMade());

    ChooseFolder(m_host, place.Folder());
    m_host.Answer(IDOK);
    dlg->OnOtherOptions();
    ASSERT_EQ(m_host.MessageTexts().size(), 1u);
    const QString error =
        QStringLiteral("The data file cannot be read.\n\n%1: is a folder").arg(place.DataPath());
    EXPECT_EQ(m_host.MessageTexts()[0],
              error + "\n\nNone of its items are shown, and Quillkeeper will not save over it.");
    EXPECT_TRUE(Rows(*dlg).isEmpty());
    EXPECT_EQ(SelectorEntries(*dlg), kStockEntries);
    dlg->WaitForPreviewPage();
    dlg->GetStore().AddItem(MakeItem("Other", "added"));
    dlg->MarkModified();
    m_host.Answer(IDOK);
    dlg->OnSave();
    EXPECT_EQ(m_host.MessageTexts().back(), error + "\n\nThe changes were not saved.");
    EXPECT_TRUE(dlg->IsModified());

    // Back to the readable file (the changes dropped at the save question).
    ChooseFolder(m_host, m_dir.path());
    m_host.Answer(IDDONTSAVE);
    dlg->OnOtherOptions();
    EXPECT_EQ(Rows(*dlg), QStringList{"Reminder|one|3"});
    dlg->OnDuplicate();
    dlg->OnSave();
    EXPECT_EQ(ReadDataFile().size(), 2u);
    EXPECT_TRUE(m_host.ScriptDone());
    m_host.Clear();
}

// A revert that finds a file it can read (here, none at all) binds the window to it again:
// the stock content, and a save that makes the file.
TEST_F(UnreadableDataFileTest, ARevertThatFindsAFileLetsSaveWorkAgain)
{
    ASSERT_TRUE(QDir().mkpath(DataPath())); // a folder in the data file's place
    m_host.Answer(IDOK);
    auto dlg = Open();
    dlg->WaitForPreviewPage();
    dlg->GetStore().AddItem(MakeItem("Other", "added"));
    dlg->FillItemList();
    dlg->MarkModified();

    ASSERT_TRUE(QDir().rmdir(DataPath()));
    m_host.Answer(IDOK);
    dlg->OnRevert();
    EXPECT_TRUE(Rows(*dlg).isEmpty());
    EXPECT_FALSE(dlg->IsModified());

    dlg->WaitForPreviewPage();
    dlg->GetStore().AddItem(MakeItem("Other", "saved"));
    dlg->MarkModified();
    dlg->OnSave();
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_EQ(ReadDataFile().size(), 1u);
    EXPECT_EQ(m_host.MessageTexts().size(), 2u);
    EXPECT_TRUE(m_host.ScriptDone());
}
} // namespace
