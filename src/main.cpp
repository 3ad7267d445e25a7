#include "app/AppInfo.h"
#include "app/Translations.h"
#include "ui/QuillkeeperApp.h"

int main(int argc, char** argv)
{
    CQuillkeeperApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(OrganizationName));
    QCoreApplication::setApplicationName(ApplicationName());
    // Ties the window to its installed menu entry and icon (Wayland matches them by this name).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tarnwick.Quillkeeper"));
    // The user's language, when a catalogue for it is installed.
    InstallTranslations(LoadTranslations());

    CQuillkeeperApp theApp;
    theApp.InitInstance();
    // However the main window ended, the program ends the same way, but for a log-out that
    // could not keep the unsaved changes.
    return theApp.GetExitCode();
}
