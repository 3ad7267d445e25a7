#pragma once

#include <QString>

class QWidget;

// Qt's event loop cannot carry an exception. Every way from it into the program's own code (a
// command, a handler of a signal, an event filter, a queued call) runs through RunReported,
// which tells the user what went wrong and lets it go no further: the window stays open and
// its changes stay marked unsaved.

// The message for the exception being handled (call it inside a catch block).
QString CommandFailureText();
// Shows CommandFailureText() in a message box over pParent (call it inside a catch block).
// Never throws: a failure to show the message is only logged.
void ReportCommandFailure(QWidget* pParent) noexcept;

// Runs the handler; false, after reporting it, when it threw.
template <class Handler>
bool RunReported(QWidget* pParent, Handler&& handler) noexcept
{
    try
    {
        handler();
        return true;
    }
    catch (...)
    {
        ReportCommandFailure(pParent);
        return false;
    }
}
