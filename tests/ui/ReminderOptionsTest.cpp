// Other Options' reminder of due items: the check box and its daily time, their keys, what OK
// stores and sets up (here without a user manager: the autostart entry), and what the status
// line then says.
#include "MainWindowFixture.h"

#include "ui/OtherOptionsDlg.h"

#include "app/ReminderSchedule.h"

#include "tests/store/DataFilePlaces.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QStatusBar>
#include <QTimeEdit>

namespace
{
QByteArray ReadBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The letters the dialog's texts mark with '&'.
QStringList Mnemonics(const CDialog& d)
{
    QStringList letters;
    for (const QWidget* w : d.findChildren<QWidget*>())
    {
        QString text;
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            text = b->text();
        else if (const auto* l = qobject_cast<const QLabel*>(w))
            text = l->text();
        const qsizetype n = text.indexOf(u'&');
        if (n >= 0 && n + 1 < text.size())
            letters << text.mid(n + 1, 1).toLower();
    }
    letters.sort();
    return letters;
}

// The control that has the focus, by its id (a time box's own line edit counts as the box).
int FocusedId(const CDialog& d)
{
    for (QWidget* w = d.focusWidget(); w; w = w->parentWidget())
    {
        bool ok = false;
        const int nId = w->objectName().toInt(&ok);
        if (ok && d.GetDlgItem(nId) == w)
            return nId;
    }
    return 0;
}
} // namespace

TEST_F(MainWindowTest, OtherOptionsSetsTheReminderAndItsDailyTime)
{
    WriteDataFile({MakeItem("Reminder", "kept")});
    // A CLI beside the program (stood in a folder of its own, under its own name) for the
    // autostart entry to run; no user manager answers here.
    QTemporaryDir bin;
    const CScopedProgramPath program(bin.filePath(QFileInfo(ProgramPath()).fileName()));
    const QString strCli = bin.filePath("quillkeeper-cli");
    {
        QFile cli(strCli);
        ASSERT_TRUE(cli.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(strCli, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    auto dlg = Open();

    // The controls, their keys and their order; Cancel keeps everything as it was.
    const QByteArray settingsBefore = ReadBytes(m_settings.GetFilePath());
    m_host.Dialog(
        [](CDialog& d)
        {
            auto* pCheck = d.Item<QCheckBox>(IDC_REMINDER);
            EXPECT_EQ(pCheck->text(), "&Remind me of due items outside the window");
            EXPECT_FALSE(pCheck->isChecked());
            auto* pTime = d.Item<QTimeEdit>(IDC_REMINDER_TIME);
            EXPECT_EQ(pTime->displayFormat(), "HH:mm");
            EXPECT_EQ(pTime->time(), QTime(9, 0));
            // No letter twice; "Daily at" leads to the time box.
            const QStringList letters = Mnemonics(d);
            EXPECT_EQ(letters, (QStringList{"d", "r"}));
            for (QLabel* l : d.findChildren<QLabel*>())
            {
                if (l->text() == "&Daily at")
                {
                    EXPECT_EQ(l->buddy(), pTime);
                }
            }
            // Tab walks the controls in the dialog's order and leaves the time box at once,
            // whichever of its parts has the cursor.
            d.GetDlgItem(IDC_STARTUP)->setFocus();
            std::vector<int> order;
            for (int i = 0; i < 4; ++i)
            {
                QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
                order.push_back(FocusedId(d));
                if (FocusedId(d) == IDC_REMINDER_TIME)
                    pTime->setCurrentSection(QDateTimeEdit::HourSection);
            }
            EXPECT_EQ(order, (std::vector<int>{IDC_REMINDER, IDC_REMINDER_TIME, IDOK, IDCANCEL}));
            pCheck->setChecked(true);
            pTime->setTime(QTime(6, 15));
            QTest::keyClick(pTime, Qt::Key_Escape);
            EXPECT_EQ(d.result(), IDCANCEL);
        });
    dlg->OnOtherOptions();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(ReadBytes(m_settings.GetFilePath()), settingsBefore);
    EXPECT_FALSE(QFile::exists(ReminderEntryPath()));
    EXPECT_FALSE(QFile::exists(ReminderDropInPath()));

    // Enter in the time box is OK: both settings, the drop-in with the time, and the autostart
    // entry, which the status line names. Setting the reminder up asks systemctl first.
    if (const QString why = places::ChildProcessSkipReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    m_host.Clear();
    m_host.Dialog(
        [](CDialog& d)
        {
            d.Item<QCheckBox>(IDC_REMINDER)->setChecked(true);
            auto* pTime = d.Item<QTimeEdit>(IDC_REMINDER_TIME);
            pTime->setFocus();
            pTime->setTime(QTime(6, 15));
            QTest::keyClick(pTime, Qt::Key_Return);
            EXPECT_EQ(d.result(), IDOK);
        });
    dlg->OnOtherOptions();
    EXPECT_TRUE(m_host.ScriptDone());
    EXPECT_EQ(AppSettings().GetReminder(), 1);
    EXPECT_EQ(AppSettings().GetReminderTime(), QTime(6, 15));
    EXPECT_TRUE(ReadBytes(ReminderDropInPath()).contains("OnCalendar=*-*-* 06:15:00"));
    const QByteArray entry = ReadBytes(ReminderEntryPath());
    EXPECT_TRUE(entry.contains("Exec=\"" + QFile::encodeName(strCli) + "\" \"due\" \"--notify\"\n"))
        << entry.constData();
    EXPECT_TRUE(entry.contains("Hidden=false"));
    EXPECT_EQ(dlg->GetStatusBar()->currentMessage(),
              "Reminders of due items: at log-on only (autostart entry; no systemd user timer "
              "could be enabled).");
    EXPECT_FALSE(dlg->IsModified());

    // The dialog shows what was stored; turned off, the entry stays, hidden.
    m_host.Clear();
    m_host.Dialog(
        [](CDialog& d)
        {
            EXPECT_TRUE(d.Item<QCheckBox>(IDC_REMINDER)->isChecked());
            EXPECT_EQ(d.Item<QTimeEdit>(IDC_REMINDER_TIME)->time(), QTime(6, 15));
            d.Item<QCheckBox>(IDC_REMINDER)->setChecked(false);
            Click(d, IDOK);
        });
    dlg->OnOtherOptions();
    EXPECT_EQ(AppSettings().GetReminder(), 0);
    EXPECT_TRUE(ReadBytes(ReminderEntryPath()).contains("Hidden=true"));
    EXPECT_EQ(dlg->GetStatusBar()->currentMessage(), "Reminders of due items are off.");
    dlg->close();
}
