#pragma once

#include <QString>

class AppSettings;

// The log-on entry's name: the file is "<name>.desktop" in the autostart folder.
inline constexpr char LogOnEntryName[] = "Tarnwick Quillkeeper";

// <config home>/autostart/Tarnwick Quillkeeper.desktop, from the environment of the moment.
QString LogOnEntryPath();

// Writes the log-on entry for the running program: started at log-on when bOn, otherwise
// kept with Hidden=true. The file is never removed, and never read: the "Startup" setting is
// what the program shows. False when it could not be written (the caller says nothing).
bool WriteLogOnEntry(bool bOn);

// What a confirmed Other Options dialog stores: the three settings, then the log-on entry.
void StoreOtherOptions(AppSettings& settings, int nDataLocation, const QString& strDataPath,
                       int bStartup);
