#include "AppInfo.h"
#include "ui/QuillkeeperApp.h"

int main(int argc, char** argv)
{
    CQuillkeeperApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(OrganizationName));
    QCoreApplication::setApplicationName(ApplicationName());
    // Ties the window to its installed menu entry and icon (Wayland matches them by this name).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tarnwick.Quillkeeper"));

    CQuillkeeperApp theApp;
    theApp.InitInstance();
    // However the main window ended, the program ends the same way.
    return 0;
}
