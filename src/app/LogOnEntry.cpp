/*
 * Builds the autostart desktop entry for the running program and stores it together with the
 * settings of the Other Options dialog. Turning start-up off rewrites the same file with Hidden
 * set.
 */
#include "LogOnEntry.h"

#include "AppInfo.h"
#include "AppSettings.h"
#include "DesktopEntry.h"

#include <QStandardPaths>

QString LogOnEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + QLatin1String(LogOnEntryName) +
           QStringLiteral(".desktop");
}

bool WriteLogOnEntry(bool bOn)
{
    DesktopEntry entry;
    entry.m_strName = QLatin1String(LogOnEntryName);
    // The program stays named when off, so the file remains a valid entry.
    entry.m_exec = QStringList{ProgramPath()};
    entry.m_bHidden = !bOn;
    return WriteDesktopEntry(LogOnEntryPath(), entry,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

void StoreOtherOptions(AppSettings& settings, int nDataLocation, const QString& strDataPath,
                       int bStartup)
{
    settings.WriteDataLocationOption(nDataLocation);
    settings.WriteDataLocationPath(strDataPath);
    settings.WriteStartup(bStartup);
    // The setting is stored first and the result here is dropped, so a failed write leaves the
    // stored choice as it is.
    WriteLogOnEntry(bStartup != 0);
}
