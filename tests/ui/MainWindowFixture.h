#pragma once

#include "ScriptedHost.h"

#include "res/Resource.h"
#include "ui/EditItemDlg.h"
#include "ui/MessageBox.h"
#include "ui/QuillkeeperDlg.h"

#include "app/AppInfo.h"
#include "app/AppSettings.h"
#include "store/ItemStore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

// 2026-03-14 09:26:53 in Berlin.
inline constexpr Timestamp kNow = 1773476813;

ItemRecord MakeItem(const QString& category, const QString& summary, FieldList fields = {});

// A main window over a data file in a temporary folder of its own, with a fixed clock and a
// scripted modal host.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;

    QString DataPath() const { return m_dir.path() + QLatin1Char('/') + DataFileName(); }
    static QString PreviewPath() { return CQuillkeeperDlg::GetRuntimePreviewPath(); }
    // Where earlier versions wrote the page: beside the data file.
    QString PageBesideDataPath() const { return m_dir.path() + QStringLiteral("/Preview.htm"); }

    // Writes the data file: the stock categories and these items.
    void WriteDataFile(const std::vector<ItemRecord>& items);
    // The items of the data file as it is now.
    std::vector<ItemRecord> ReadDataFile() const;

    // Builds the window and runs its initialisation, as the program does before showing it.
    std::unique_ptr<CQuillkeeperDlg> Open();

    // The rows as "category|summary|image".
    static QStringList Rows(const CQuillkeeperDlg& dlg);
    static QStringList SelectorEntries(const CQuillkeeperDlg& dlg);
    // Picks a selector entry as the user does.
    static void ChooseView(CQuillkeeperDlg& dlg, int nPosition);
    // Ctrl+clicks the rows in the given order.
    static void CtrlClickRows(CQuillkeeperDlg& dlg, std::initializer_list<int> rows);
    static void ClickRow(CQuillkeeperDlg& dlg, int nRow);
    static void ClickHeader(CQuillkeeperDlg& dlg, int nColumn);
    static bool ButtonEnabled(const CQuillkeeperDlg& dlg, int nId);

    CScopedClock m_clock{kNow};
    QTemporaryDir m_dir;
    AppSettings m_settings;
    CScriptedHost m_host;
};
