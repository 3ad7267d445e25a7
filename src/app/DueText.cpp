/*
 * Builds the translated lines that name a due item or count those left out.
 */
#include "DueText.h"

#include "store/Dates.h"

#include <QCoreApplication>

QString DueItemLine(const QString& strSummary, Timestamp tDue, Timestamp tNow)
{
    const QString strDate = FormatDate(tDue, QStringLiteral("%Y-%b-%d"));
    // arg() applies to the bracketed suffix alone, so a "%1" in the summary stays as typed.
    return strSummary + (tDue < tNow ? QCoreApplication::translate("DueText", " (%1, overdue)")
                                     : QCoreApplication::translate("DueText", " (%1)"))
                            .arg(strDate);
}

QString MoreDueLine(int nMore)
{
    return QCoreApplication::translate("DueText", "... and %1 more.").arg(nMore);
}
