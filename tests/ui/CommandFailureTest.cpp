// A command, handler or event that throws is reported in a message box and goes no further:
// Qt's loop never sees the exception, the window stays open and its changes stay marked.
#include "MainWindowFixture.h"

#include "ui/CommandMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <functional>
#include <new>
#include <stdexcept>

namespace
{

const QString kNoMemory = QStringLiteral("There is not enough memory to complete the command.");
const QString kFailed = QStringLiteral("The command could not be completed.");

struct Failure
{
    const char* name;
    std::function<void()> raise;
    QString message;
};

std::vector<Failure> Failures()
{
    return {
        {"bad_alloc", [] { throw std::bad_alloc(); }, kNoMemory},
        {"std::exception", [] { throw std::runtime_error("the disk is on fire"); },
         kFailed + QStringLiteral("\n\nthe disk is on fire")},
        {"anything else", [] { throw 42; }, kFailed},
    };
}

// The item editor's template, whose OK button runs the failing command.
class CFailingDlg : public CDialog
{
public:
    explicit CFailingDlg(std::function<void()> raise) : CDialog(IDD_EDIT_ITEM)
    {
        MapCommand(IDOK, std::move(raise));
    }
};

// An object whose every event throws: only the application's notify stands between it and the
// event loop.
class CFailingObject : public QObject
{
public:
    explicit CFailingObject(std::function<void()> raise) : m_raise(std::move(raise)) {}
    bool event(QEvent*) override
    {
        m_raise();
        return true;
    }

private:
    std::function<void()> m_raise;
};

} // namespace

TEST(CommandFailure, ButtonsMenusAndEventsReportWhatTheirHandlersThrow)
{
    CScriptedHost host;
    for (const Failure& f : Failures())
    {
        SCOPED_TRACE(f.name);

        host.Answer(IDOK).Answer(IDOK).Answer(IDOK); // one box for each way in below
        CFailingDlg dlg(f.raise);
        ASSERT_TRUE(dlg.Create());
        dlg.show();
        Click(dlg, IDOK);
        EXPECT_FALSE(dlg.HasEnded());
        ASSERT_FALSE(host.MessageTexts().empty());
        EXPECT_EQ(host.MessageTexts().back(), f.message);
        EXPECT_EQ(host.AskedSoFar().back().box.pParent, &dlg);

        QWidget window;
        CCommandMenu menu;
        menu.Load(IDR_MAINFRAME, &window, [&f](int) { f.raise(); });
        const size_t nBefore = host.MessageTexts().size();
        menu.FindItem(ID_EDIT_ADD)->trigger();
        ASSERT_EQ(host.MessageTexts().size(), nBefore + 1);
        EXPECT_EQ(host.MessageTexts().back(), f.message);

        // The last resort: the test program's application is the program's own.
        CFailingObject object(f.raise);
        QEvent event(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&object, &event));
        ASSERT_EQ(host.MessageTexts().size(), nBefore + 2);
        EXPECT_EQ(host.MessageTexts().back(), f.message);
        EXPECT_TRUE(host.ScriptDone());
    }
}

// A row whose item is gone from the store makes Edit fail, from the menu and from the keyboard.
TEST_F(MainWindowTest, AFailingCommandLeavesTheWindowOpenWithItsChangesMarked)
{
    WriteDataFile({MakeItem("Other", "one"), MakeItem("Other", "two")});
    auto dlg = Open();
    dlg->GetMenu().FindItem(ID_EDIT_DELETE)->trigger();
    ASSERT_TRUE(dlg->IsModified());

    dlg->GetStore().m_items.clear();
    m_host.Answer(IDOK).Answer(IDOK);
    dlg->GetMenu().FindItem(ID_EDIT_EDIT)->trigger();
    QTest::keyClick(dlg->m_listItems, Qt::Key_Return);

    const std::vector<QString> texts = m_host.MessageTexts();
    ASSERT_EQ(texts.size(), 2u);
    for (const QString& text : texts)
    {
        EXPECT_TRUE(text.startsWith(kFailed + QStringLiteral("\n\n"))) << text.toStdString();
        EXPECT_GT(text.size(), kFailed.size() + 2); // what the store said
    }
    EXPECT_EQ(m_host.AskedSoFar().back().box.pParent, dlg.get());
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->IsModified());

    m_host.Answer(IDDONTSAVE); // no save on the way out
    dlg->close();
}
