/*
 * Turns the exception being handled into a translated message and shows it. Both functions find
 * that exception by rethrowing it, so they need an active catch block around the call.
 */
#include "CommandGuard.h"

#include "MessageBox.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <exception>
#include <new>

QString CommandFailureText()
{
    // bad_alloc has to be caught before its base class std::exception, or running out of memory
    // would get the general text.
    try
    {
        // With no exception being handled, this would end the program through std::terminate.
        throw;
    }
    catch (const std::bad_alloc&)
    {
        return QCoreApplication::translate("CommandGuard",
                                           "There is not enough memory to complete the command.");
    }
    catch (const std::exception& e)
    {
        return QCoreApplication::translate("CommandGuard",
                                           "The command could not be completed.\n\n%1")
            .arg(QString::fromUtf8(e.what()));
    }
    catch (...)
    {
        return QCoreApplication::translate("CommandGuard", "The command could not be completed.");
    }
}

void ReportCommandFailure(QWidget* pParent) noexcept
{
    try
    {
        QkMessageBox(pParent, CommandFailureText());
    }
    catch (...)
    {
        // Out of memory even for the message: the command has still gone no further.
        qWarning("A command failed, and the message saying so could not be shown.");
    }
}
