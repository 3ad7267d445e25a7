#pragma once

#include "store/Timestamp.h"

#include <QString>

// How a due item is named to the user, in the next-due message and in the desktop reminder:
// its summary, its date as the preview writes it, and whether that date is past.
QString DueItemLine(const QString& strSummary, Timestamp tDue, Timestamp tNow);
// The line after the items listed, when nMore others are due too.
QString MoreDueLine(int nMore);
