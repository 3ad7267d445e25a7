#pragma once

#include "store/Timestamp.h"

#include <QString>

#include <vector>

// `quillkeeper-cli due --notify`: the items due soon in one desktop notification, each item
// once a day; a click on it starts the window program.
struct DueReminderInput
{
    struct Item
    {
        QString strSummary; // on one line
        Timestamp tDue;
    };
    enum class Closed
    {
        No,      // the items were read
        Locked,  // locked with a password, which the reminder never asks for
        Guarded, // guarded by a security question, which nobody is there to answer
    };
    QString strDataFile;     // its absolute path
    std::vector<Item> items; // due, in stored order
    Closed closed = Closed::No;
};

struct DueReminderResult
{
    int nStatus;
    QString strMessage; // for standard error; empty when there is nothing to say
};

// Shows what is due and not yet shown today, then waits up to nWaitSeconds for a click.
// The exit status is `due`'s (0 nothing due, 1 something due, or may be, in a closed file),
// kExitNoNotifier when the notification could not be shown, kExitError when the click could
// not start the window program.
DueReminderResult RunDueReminder(const DueReminderInput& input, int nWaitSeconds);
