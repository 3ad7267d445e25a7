// The Window menu (moves and the desktop shortcut) and the Help menu (the manual, online help,
// about box).
#include "QuillkeeperDlg.h"

#include "AboutDlg.h"
#include "MessageBox.h"

#include "res/Resource.h"

#include "app/DesktopShortcut.h"
#include "app/Manual.h"
#include "textme/MailRelay.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

namespace
{
const char* const kHelpPath = "/tarnwick/quillkeeper/help.htm";
} // namespace

void CQuillkeeperDlg::OnMoveToCenter()
{
    MoveWindowTo(WindowMove::Center);
}
void CQuillkeeperDlg::OnMoveToRightTop()
{
    MoveWindowTo(WindowMove::RightTop);
}
void CQuillkeeperDlg::OnMoveToRightBottom()
{
    MoveWindowTo(WindowMove::RightBottom);
}
void CQuillkeeperDlg::OnMoveToLeftTop()
{
    MoveWindowTo(WindowMove::LeftTop);
}
void CQuillkeeperDlg::OnMoveToLeftBottom()
{
    MoveWindowTo(WindowMove::LeftBottom);
}

void CQuillkeeperDlg::MoveWindowTo(WindowMove move)
{
    // The corners belong to the primary screen's work area; the centre to the work area of the
    // screen that holds the window. Only the position changes, and nothing is stored until the
    // window closes.
    QScreen* pScreen =
        move == WindowMove::Center && screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pScreen)
        return;
    const QPoint pt = MovedWindowPosition(move, pScreen->availableGeometry(), frameGeometry(),
                                          pScreen->geometry().topLeft());
    // For a top-level window, move() places the outer frame's top-left corner.
    this->move(pt);
}

void CQuillkeeperDlg::OnCreateShortcut()
{
    if (QkMessageBox(this, QCoreApplication::translate("DesktopShortcut", CreateShortcutQuestion),
                     MsgButtons::YesNo, MsgIcon::Question) == IDYES)
        CreateDesktopShortcut();
}

void CQuillkeeperDlg::OnAbout()
{
    CAboutDlg dlg(this);
    dlg.DoModal();
}

QUrl CQuillkeeperDlg::GetHelpUrl() const
{
    // The host is checked as the relay's is: a plain host and port, nothing that could lead the
    // browser to another kind of address. The page itself is served over plain HTTP unless the
    // setting asks for HTTPS.
    const QString strHost = m_settings.GetRelayHost().trimmed();
    QUrl url(QString::fromLatin1(MakeRelayUrl(strHost, QString::fromLatin1(kHelpPath))));
    if (!url.isValid() || url.isEmpty())
        return {};
    if (!strHost.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        url.setScheme(QStringLiteral("http"));
    return url;
}

void CQuillkeeperDlg::OnHelpContents()
{
    const QString strIndex = FindManualIndex();
    if (strIndex.isEmpty())
    {
        QStringList folders;
        for (const QString& strFolder : ManualFolders())
            folders << QDir::toNativeSeparators(strFolder);
        QkMessageBox(this,
                     tr("The manual was not found. It was looked for in:\n\n%1")
                         .arg(folders.join(QLatin1Char('\n'))),
                     MsgButtons::Ok);
        return;
    }
    if (!ModalHost().OpenUrl(QUrl::fromLocalFile(strIndex)))
        QkMessageBox(this,
                     tr("The manual could not be opened in a web browser. Its first page "
                        "is:\n\n%1")
                         .arg(QDir::toNativeSeparators(strIndex)),
                     MsgButtons::Ok);
}

void CQuillkeeperDlg::OnOnlineHelp()
{
    // Nothing is said when the page cannot be opened.
    const QUrl url = GetHelpUrl();
    if (!url.isEmpty())
        ModalHost().OpenUrl(url);
}
