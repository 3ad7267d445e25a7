#include "DueReminder.h"

#include "Cli.h"
#include "DesktopNotifier.h"

#include "app/DueText.h"
#include "app/ReminderSchedule.h"
#include "app/ReminderState.h"
#include "store/Dates.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace
{
// A notification is a glance: the first few items, then how many more.
constexpr int kMaxListed = 5;

// The window program, beside this one, else on PATH; started on its own, so that it outlives
// the reminder.
QString StartWindowProgram(const QString& strActivationToken)
{
    const QString strProgram = FindCompanionProgram(QStringLiteral("Quillkeeper"));
    if (strProgram.isEmpty())
        return QCoreApplication::translate("Cli", "cannot start Quillkeeper: it is neither beside "
                                                  "quillkeeper-cli nor on PATH");
    QProcess process;
    process.setProgram(strProgram);
    process.setWorkingDirectory(QDir::homePath());
    process.setStandardInputFile(QProcess::nullDevice());
    if (!strActivationToken.isEmpty())
    {
        // The desktop gives the new window the focus the click asked for.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), strActivationToken);
        env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), strActivationToken);
        process.setProcessEnvironment(env);
    }
    if (!process.startDetached())
        return QCoreApplication::translate("Cli", "cannot start %1: %2")
            .arg(strProgram, process.errorString());
    return QString();
}
} // namespace

DueReminderResult RunDueReminder(const DueReminderInput& input, int nWaitSeconds)
{
    const Timestamp tNow = CurrentTime();
    CReminderState state(CReminderState::DefaultFilePath());
    state.Load(FormatDate(tNow, QStringLiteral("%Y-%m-%d")));

    QString strSummary;
    QStringList lines;
    std::vector<QByteArray> marks;
    if (input.closed != DueReminderInput::Closed::No)
    {
        // Nothing of the file is read or shown: only that something may be due.
        const QByteArray mark = state.ClosedFileMark(input.strDataFile);
        if (state.IsShown(mark))
            return {kExitDue, QString()};
        marks.push_back(mark);
        strSummary = QCoreApplication::translate("Cli", "Something may be due");
        lines << (input.closed == DueReminderInput::Closed::Locked
                      ? QCoreApplication::translate("Cli",
                                                    "The data file is locked with a password.")
                      : QCoreApplication::translate(
                            "Cli", "The data file is guarded by a security question."))
              << QCoreApplication::translate("Cli", "Open Quillkeeper to see what is due.");
    }
    else
    {
        if (input.items.empty())
            return {kExitOk, QString()};
        int nNew = 0;
        for (const DueReminderInput::Item& item : input.items)
        {
            const QByteArray mark = state.ItemMark(input.strDataFile, item.strSummary, item.tDue);
            if (state.IsShown(mark))
                continue;
            marks.push_back(mark);
            if (nNew < kMaxListed)
                lines << DueItemLine(item.strSummary, item.tDue, tNow);
            ++nNew;
        }
        if (nNew == 0)
            return {kExitDue, QString()}; // shown today already
        if (nNew > kMaxListed)
            lines << MoreDueLine(nNew - kMaxListed);
        strSummary = QCoreApplication::translate("Cli", "Next Due is coming");
    }

    CDesktopNotifier notifier;
    if (!notifier.Connect() ||
        !notifier.Show(strSummary, lines, QCoreApplication::translate("Cli", "Open Quillkeeper")))
        return {kExitNoNotifier, notifier.LastError()};

    // Shown: not again today, even when the state cannot be kept (then said, and shown again
    // at the next run).
    for (const QByteArray& mark : marks)
        state.AddShown(mark);
    QString strMessage;
    QString strWhy;
    if (!state.Save(&strWhy))
        strMessage = QCoreApplication::translate("Cli", "cannot keep what was reminded in %1: %2")
                         .arg(state.GetFilePath(), strWhy);

    if (notifier.Wait(nWaitSeconds) == CDesktopNotifier::Outcome::Clicked)
    {
        const QString strFailure = StartWindowProgram(notifier.GetActivationToken());
        if (!strFailure.isEmpty())
            return {kExitError, strMessage.isEmpty() ? strFailure
                                                     : strMessage + QLatin1Char('\n') + strFailure};
    }
    return {kExitDue, strMessage};
}
