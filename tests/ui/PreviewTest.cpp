#include "MainWindowFixture.h"

#include <QDir>

#include "render/HtmlRender.h"
#include "render/PageOutput.h"

#include <QFile>
#include <QTextBrowser>

namespace
{

std::vector<ItemRecord> LoginItems()
{
    return {
        MakeItem("Username & Password", "bank", {{"Username", "joe"}, {"Password", "hunter2"}}),
        MakeItem("Username & Password", "mail", {{"Password", "s3cret"}}),
        MakeItem("Other", "notes"),
        MakeItem("Other", "last", {{"Password", "zzz"}}),
    };
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(MainWindowTest, ThreeSelectedRowsMakeOnePageInListOrderWithPasswordsMasked)
{
    const std::vector<ItemRecord> items = LoginItems();
    WriteDataFile(items);
    auto dlg = Open();
    ClickRow(*dlg, 3);
    CtrlClickRows(*dlg, {0, 1});

    CMemoryOutput expected;
    expected.Write(HtmlPageHead);
    for (int i : {0, 1, 3})
        WriteItemHtml(expected, items[static_cast<size_t>(i)], true);
    expected.Write(HtmlPageTail);
    const QByteArray page = ReadFile(PreviewPath());
    EXPECT_EQ(page, expected.GetBytes());
    EXPECT_FALSE(page.contains("hunter2"));
    EXPECT_EQ(page.count("<hr>"), 3);
    EXPECT_EQ(dlg->GetPreviewAddress(), PreviewPath());
    EXPECT_TRUE(dlg->m_wndBrowser->toPlainText().contains("mail"));

    // Printing shows what the pane shows, passwords masked.
    m_host.PrintPreview();
    dlg->GetMenu().FindItem(ID_FILE_PRINT_SELECTED)->trigger();
    const auto& printed = m_host.AskedSoFar().back();
    ASSERT_EQ(printed.kind, CScriptedHost::Kind::PrintPreview);
    EXPECT_TRUE(printed.strDocumentText.contains("****"));
    EXPECT_TRUE(printed.strDocumentText.contains("last"));
    EXPECT_FALSE(printed.strDocumentText.contains("s3cret"));
    dlg->close();
}

TEST_F(MainWindowTest, OnlyChangesThatSelectRewriteThePage)
{
    WriteDataFile(LoginItems());
    auto dlg = Open();
    const int nStart = dlg->GetPreviewWriteCount();
    EXPECT_EQ(nStart, 1); // the first row, selected at start

    // Focus alone, or a row losing its selection: the page stays.
    QItemSelectionModel* sel = dlg->m_listItems->selectionModel();
    sel->setCurrentIndex(dlg->GetListModel().index(2, 0), QItemSelectionModel::NoUpdate);
    CtrlClickRows(*dlg, {1, 1});
    EXPECT_EQ(dlg->GetPreviewWriteCount(), nStart + 1);

    dlg->m_listItems->selectAll();
    EXPECT_EQ(dlg->GetPreviewWriteCount(), nStart + 2);
    EXPECT_EQ(dlg->GetSelectedRows(), (std::vector<int>{0, 1, 2, 3}));
    dlg->close();
}

// A plain click on one of several selected rows leaves only that row selected: the page
// and what printing prints follow.
TEST_F(MainWindowTest, ClickingOneOfTheSelectedRowsShowsOnlyThatRow)
{
    const std::vector<ItemRecord> items = LoginItems();
    WriteDataFile(items);
    auto dlg = Open();
    ClickRow(*dlg, 0);
    CtrlClickRows(*dlg, {1, 3});
    ClickRow(*dlg, 1);

    CMemoryOutput expected;
    expected.Write(HtmlPageHead);
    WriteItemHtml(expected, items[1], true);
    expected.Write(HtmlPageTail);
    EXPECT_EQ(dlg->GetSelectedRows(), std::vector<int>{1});
    EXPECT_EQ(ReadFile(PreviewPath()), expected.GetBytes());
    dlg->close();
}

TEST_F(MainWindowTest, SelectingAllOfAManyRowListWritesThePageOnce)
{
    std::vector<ItemRecord> items(2000, MakeItem("Other", "many"));
    WriteDataFile(items);
    auto dlg = Open();
    const int nBefore = dlg->GetPreviewWriteCount();
    dlg->m_listItems->selectAll();
    EXPECT_EQ(dlg->GetPreviewWriteCount(), nBefore + 1);
    dlg->WaitForPreviewPage(); // a page this large is written on a thread of its own
    EXPECT_EQ(ReadFile(PreviewPath()).count("<hr>"), 2000);
    dlg->close();
}

TEST_F(MainWindowTest, AnUnwritablePageLeavesThePaneAsItWasWithoutAMessage)
{
    WriteDataFile(LoginItems());
    auto dlg = Open();
    const QString shown = dlg->GetPreviewAddress();
    const QString text = dlg->m_wndBrowser->toPlainText();
    // A folder where the page goes: no file can replace it, whoever runs the test.
    ASSERT_TRUE(QFile::remove(PreviewPath()));
    ASSERT_TRUE(QDir().mkdir(PreviewPath()));
    ClickRow(*dlg, 2);
    EXPECT_EQ(dlg->GetPreviewAddress(), shown);
    EXPECT_EQ(dlg->m_wndBrowser->toPlainText(), text);
    EXPECT_TRUE(m_host.AskedSoFar().empty());
    // The print command is still that of the selection; nothing was said.
    EXPECT_TRUE(dlg->GetMenu().IsItemEnabled(ID_FILE_PRINT_SELECTED));
    dlg->close();
    EXPECT_TRUE(QDir().rmdir(PreviewPath()));
}

// A large selection: the page file still holds every selected item (written off the window's
// thread), the pane shows a part at a time with links between the parts, and printing takes
// every item.
TEST_F(MainWindowTest, ALargeSelectionShowsInPartsAndPrintsWhole)
{
    const int nItems = CQuillkeeperDlg::kPreviewPartItems + 50;
    std::vector<ItemRecord> items;
    for (int i = 0; i < nItems; ++i)
        items.push_back(
            MakeItem("Other", QStringLiteral("item %1").arg(i), {{"Password", "hunter2"}}));
    WriteDataFile(items);
    auto dlg = Open();
    const int nWrites = dlg->GetPreviewWriteCount();
    dlg->m_listItems->selectAll();
    EXPECT_EQ(dlg->GetPreviewWriteCount(), nWrites + 1) << "one write per selection change";

    dlg->WaitForPreviewPage();
    CMemoryOutput expected;
    expected.Write(HtmlPageHead);
    for (const ItemRecord& item : items)
        WriteItemHtml(expected, item, true);
    expected.Write(HtmlPageTail);
    EXPECT_EQ(ReadFile(PreviewPath()), expected.GetBytes());
    EXPECT_EQ(dlg->GetPreviewAddress(), PreviewPath());

    // The first part, then the next through its link.
    const QString first = dlg->m_wndBrowser->toPlainText();
    EXPECT_TRUE(first.contains("Items 1 to 100 of the 150 selected"));
    EXPECT_TRUE(first.contains("item 99\n"));
    EXPECT_FALSE(first.contains("item 100\n"));
    EXPECT_FALSE(first.contains("hunter2"));
    emit dlg->m_wndBrowser->anchorClicked(QUrl("quillkeeper-part:100"));
    const QString second = dlg->m_wndBrowser->toPlainText();
    EXPECT_TRUE(second.contains("Items 101 to 150 of the 150 selected"));
    EXPECT_TRUE(second.contains("item 149"));
    EXPECT_EQ(dlg->GetPreviewPartFirst(), 100);
    EXPECT_TRUE(m_host.AskedSoFar().empty()) << "a part link opens nothing outside";

    m_host.PrintPreview();
    dlg->OnPrintSelectedItems();
    const auto& printed = m_host.AskedSoFar().back();
    ASSERT_EQ(printed.kind, CScriptedHost::Kind::PrintPreview);
    EXPECT_TRUE(printed.strDocumentText.contains("item 0\n"));
    EXPECT_TRUE(printed.strDocumentText.contains("item 149"));
    EXPECT_FALSE(printed.strDocumentText.contains("hunter2"));

    // Back to one row: the page and the pane show it alone.
    ClickRow(*dlg, 3);
    EXPECT_EQ(dlg->GetPreviewPartFirst(), 0);
    EXPECT_TRUE(dlg->m_wndBrowser->toPlainText().contains("item 3"));
    EXPECT_FALSE(dlg->m_wndBrowser->toPlainText().contains("Items 1 to"));
    dlg->close();
}
