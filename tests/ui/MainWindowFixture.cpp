/*
 * Puts items into a data file, opens a real window over it, works that window with simulated mouse
 * input and reads back what it shows. SetUp stores the temporary folder in the settings, so a
 * window built afterwards finds what WriteDataFile saved at DataPath(). Tests therefore write the
 * file before calling Open.
 */
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTest>

ItemRecord MakeItem(const QString& category, const QString& summary, FieldList fields)
{
    ItemRecord item;
    item.m_strCategory = category;
    item.m_strSummary = summary;
    // Created one day before the fixed clock, due 40 days after it.
    item.m_tCreated = kNow - 86400;
    item.m_tNextDue = kNow + 86400 * 40;
    item.m_fields = std::move(fields);
    return item;
}

void MainWindowTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_settings.WriteDataLocationOption(1);
    m_settings.WriteDataLocationPath(m_dir.path());
    m_settings.WriteWindowPosition(QPoint(0, 0));
}

void MainWindowTest::WriteDataFile(const std::vector<ItemRecord>& items)
{
    ItemStore store(DataPath());
    store.SetStockContent();
    store.m_items = items;
    // A failed ASSERT returns from this function alone; the calling test goes on.
    ASSERT_TRUE(store.Save());
}

std::vector<ItemRecord> MainWindowTest::ReadDataFile() const
{
    ItemStore store(DataPath());
    EXPECT_TRUE(store.Load());
    return store.m_items;
}

// Answers to what the window asks while it is built or created must be queued in m_host before the
// call.
std::unique_ptr<CQuillkeeperDlg> MainWindowTest::Open()
{
    auto pDlg = std::make_unique<CQuillkeeperDlg>();
    EXPECT_TRUE(pDlg->Create());
    pDlg->show();
    pDlg->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(pDlg.get()));
    return pDlg;
}

QStringList MainWindowTest::Rows(const CQuillkeeperDlg& dlg)
{
    QStringList rows;
    const CItemListModel& model = dlg.GetListModel();
    for (int r = 0; r < model.GetRowCount(); ++r)
    {
        const auto& row = model.GetRow(r);
        rows << QStringLiteral("%1|%2|%3").arg(row.strCategory, row.strSummary).arg(row.nImage);
    }
    return rows;
}

QStringList MainWindowTest::SelectorEntries(const CQuillkeeperDlg& dlg)
{
    QStringList entries;
    for (int i = 0; i < dlg.m_cbCategory->count(); ++i)
        entries << dlg.m_cbCategory->itemText(i);
    return entries;
}

void MainWindowTest::ChooseView(CQuillkeeperDlg& dlg, int nPosition)
{
    dlg.m_cbCategory->setCurrentIndex(nPosition);
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is sent
    // by hand.
    emit dlg.m_cbCategory->activated(nPosition);
}

void MainWindowTest::ClickRow(CQuillkeeperDlg& dlg, int nRow)
{
    QTreeView* list = dlg.m_listItems;
    const QRect rect = list->visualRect(dlg.GetListModel().index(nRow, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

void MainWindowTest::ClickHeader(CQuillkeeperDlg& dlg, int nColumn)
{
    QHeaderView* header = dlg.m_listItems->header();
    // The middle of the section, clear of the resize handles at its edges: left edge 100 and width
    // 60 give 130.
    const int x = header->sectionViewportPosition(nColumn) + header->sectionSize(nColumn) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(x, header->height() / 2));
}

void MainWindowTest::CtrlClickRows(CQuillkeeperDlg& dlg, std::initializer_list<int> rows)
{
    QTreeView* list = dlg.m_listItems;
    for (int r : rows)
    {
        const QRect rect = list->visualRect(dlg.GetListModel().index(r, 1));
        // Ctrl toggles a row and keeps the others: with row 0 already selected, {1} leaves both
        // selected.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    }
}

bool MainWindowTest::ButtonEnabled(const CQuillkeeperDlg& dlg, int nId)
{
    return dlg.GetDlgItem(nId)->isEnabled();
}
