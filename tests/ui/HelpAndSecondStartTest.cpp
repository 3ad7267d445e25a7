// The manual on F1, the program's icon, and a second start that brings the window forward.
#include "MainWindowFixture.h"

#include "app/DesktopShortcut.h"
#include "app/SingleInstance.h"
#include "ui/QuillkeeperApp.h"
#include "ui/Resources.h"

#include "tests/store/DataFilePlaces.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTest>

namespace
{

void WriteFile(const QString& strPath)
{
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body>Manual</body></html>\n");
}

} // namespace

TEST_F(MainWindowTest, F1AndHelpContentsOpenTheInstalledManualInTheBrowser)
{
    WriteDataFile({});
    auto dlg = Open();

    // Placed first in the Help menu, with its key shown.
    QAction* pContents = dlg->GetMenu().FindItem(ID_HELP_CONTENTS);
    ASSERT_NE(pContents, nullptr);
    EXPECT_EQ(pContents->text(), "&Contents");
    EXPECT_EQ(pContents->shortcut(), QKeySequence(Qt::Key_F1));
    const QList<QAction*> help =
        pContents->associatedObjects().isEmpty()
            ? QList<QAction*>()
            : qobject_cast<QMenu*>(pContents->associatedObjects()[0])->actions();
    ASSERT_GE(help.size(), 2);
    EXPECT_EQ(help[0], pContents);
    EXPECT_EQ(help[1], dlg->GetMenu().FindItem(ID_HELP_ONLINE));

    struct Case
    {
        const char* name;
        std::vector<const char*> pages; // below the install's root
        const char* opened;             // null: none found
    };
    const Case cases[] = {
        {"installed",
         {"share/quillkeeper/manual/index.html"},
         "share/quillkeeper/manual/index.html"},
        {"run from the build folder", {"bin/manual/index.html"}, "bin/manual/index.html"},
        {"both: the build folder's copy",
         {"bin/manual/index.html", "share/quillkeeper/manual/index.html"},
         "bin/manual/index.html"},
        {"none", {}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        CScopedProgramPath program(root.filePath("bin/Quillkeeper"));
        for (const char* page : c.pages)
            WriteFile(root.filePath(QString::fromLatin1(page)));
        m_host.Clear();
        if (c.opened)
            m_host.OpenUrl();
        else
            m_host.Answer(IDOK);
        QTest::keyClick(dlg.get(), Qt::Key_F1);
        ASSERT_TRUE(m_host.ScriptDone());
        ASSERT_EQ(m_host.AskedSoFar().size(), 1u);
        if (c.opened)
            EXPECT_EQ(m_host.AskedSoFar()[0].url,
                      QUrl::fromLocalFile(root.filePath(QString::fromLatin1(c.opened))));
        else
        {
            // The message names where the manual was looked for.
            const QString& strText = m_host.AskedSoFar()[0].box.strText;
            EXPECT_TRUE(strText.startsWith("The manual was not found.")) << strText.toStdString();
            EXPECT_TRUE(strText.contains(root.filePath("bin/manual"))) << strText.toStdString();
            EXPECT_TRUE(strText.contains(root.filePath("share/quillkeeper/manual")))
                << strText.toStdString();
        }
    }

    // No browser to open it: the message says where the manual is.
    QTemporaryDir root;
    CScopedProgramPath program(root.filePath("bin/Quillkeeper"));
    WriteFile(root.filePath("bin/manual/index.html"));
    m_host.Clear();
    m_host.OpenUrl(false).Answer(IDOK);
    pContents->trigger();
    ASSERT_EQ(m_host.MessageTexts().size(), 1u);
    EXPECT_TRUE(m_host.MessageTexts()[0].contains(root.filePath("bin/manual/index.html")));
}

TEST(ProgramIcon, IsDrawnSharpAtLargeSizesAndFallsBackToTheBitmap)
{
    // Qt's SVG icon engine (libqt6svg6) is installed here: 128 and 256 pixels are drawn at
    // their size, not scaled up from the 64-pixel bitmap.
    const QIcon icon = LoadProgramIcon();
    for (int nSize : {16, 32, 128, 256})
        EXPECT_EQ(icon.pixmap(nSize, nSize).size(), QSize(nSize, nSize)) << nSize;
    // The middle of the picture is the book's cover, not a transparent corner.
    const QImage image = icon.pixmap(256, 256).toImage();
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    EXPECT_EQ(qAlpha(image.pixel(128, 60)), 255);

    // Without the engine (or the picture) it is the bitmap, which is never scaled up.
    const QIcon fallback = ProgramIconFrom(QStringLiteral(":/icons/Missing.svg"),
                                           QString::fromLatin1(ProgramIconResource));
    ASSERT_FALSE(fallback.isNull());
    EXPECT_EQ(fallback.pixmap(256, 256).size(), QSize(64, 64));
}

TEST_F(MainWindowTest, TheWindowWearsTheScalableIcon)
{
    WriteDataFile({});
    auto dlg = Open();
    EXPECT_EQ(dlg->windowIcon().pixmap(256, 256).size(), QSize(256, 256));
}

#ifdef QK_PROGRAM_PATH
// The program itself started while this window runs: it asks this process over the lock's
// companion socket, which restores and activates the minimised window, and ends at once with
// status 0, having shown nothing.
TEST_F(MainWindowTest, ASecondStartBringsTheRunningWindowForwardAndEndsQuietly)
{
    if (const QString why = places::ChildProcessSkipReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    WriteDataFile({MakeItem("Reminder", "kept")});
    CSingleInstanceLock lock;
    ASSERT_EQ(lock.Acquire(), CSingleInstanceLock::Result::Acquired);
    CActivationServer server;
    ASSERT_TRUE(server.Listen(lock.SocketPath()));
    auto dlg = Open();
    QObject::connect(&server, &CActivationServer::ActivationRequested, dlg.get(),
                     [&dlg](const QByteArray& token) { BringToFront(dlg.get(), token); });
    dlg->showMinimized();
    QTest::qWait(50);
    ASSERT_TRUE(dlg->isMinimized());

    QProcess second;
    second.start(QStringLiteral(QK_PROGRAM_PATH), {});
    ASSERT_TRUE(second.waitForStarted());
    const bool bEnded =
        QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000);
    if (!bEnded)
        second.kill();
    ASSERT_TRUE(bEnded) << "the second start is still running (a message box?)";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->isMinimized(); }, 5000));
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    EXPECT_TRUE(m_host.AskedSoFar().empty());

    // A dialog open over the window comes forward with it and keeps the keyboard.
    QDialog over(dlg.get());
    over.setModal(true);
    over.show();
    dlg->showMinimized();
    QTest::qWait(50);
    BringToFront(dlg.get());
    EXPECT_FALSE(dlg->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&over));
}
#endif
