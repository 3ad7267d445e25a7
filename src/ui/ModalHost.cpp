/*
 * Runs the program's modal windows through one replaceable host. ModalHost() gives the host set by
 * SetModalHost, or else the real one, which shows Qt's dialogs and blocks until they close. Each
 * of its methods turns the outcome into a plain value: a result id, a path that is empty on
 * cancel, or a bool. The host pointer is a bare global without a lock, as suits code that runs on
 * the GUI thread.
 */
#include "ModalHost.h"

#include "CommandGuard.h"
#include "Dialog.h"

#include "res/Resource.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>

namespace
{

// Not owned: whoever sets a host must keep it alive until another, or null, takes its place.
IModalHost* g_pHost = nullptr;

CRealModalHost& RealHost()
{
    // Built at the first call that finds no other host set.
    static CRealModalHost host;
    return host;
}

} // namespace

IModalHost& ModalHost()
{
    return g_pHost ? *g_pHost : RealHost();
}

IModalHost* SetModalHost(IModalHost* pHost)
{
    // The caller can pass the returned pointer back later to restore the earlier state; null then
    // means the real host.
    IModalHost* pPrevious = g_pHost;
    g_pHost = pHost;
    return pPrevious;
}

int CRealModalHost::RunDialog(CDialog& dlg)
{
    // A dialog that ended itself while initialising must not reach exec(), which would show it
    // again and wait for a second answer.
    if (!dlg.Create())
        return dlg.result();
    return dlg.exec();
}

int CRealModalHost::ShowMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.pParent);
    box.setWindowTitle(request.strCaption);
    box.setText(request.strText);
    box.setInformativeText(request.strDetail);
    // After the texts: it applies to the detail's label too, which only exists now. The texts
    // can hold what a server or a setting said, never to be read as markup.
    box.setTextFormat(Qt::PlainText);
    switch (request.icon)
    {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // Choices take precedence over request.buttons, which is not read in this branch.
    if (!request.choices.empty())
    {
        std::vector<QPushButton*> buttons;
        // Without a choice of the Reject role, closing the box with no button clicked counts as
        // the first choice.
        int nEscape = request.choices.front().nResult;
        for (const MsgChoice& choice : request.choices)
        {
            QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
            if (choice.role == MsgChoice::Role::Destructive)
                role = QMessageBox::DestructiveRole;
            else if (choice.role == MsgChoice::Role::Reject)
                role = QMessageBox::RejectRole;
            QPushButton* pButton = box.addButton(choice.strText, role);
            // Kept in step with request.choices, so that buttons[k] answers for choices[k]. The
            // box may lay its buttons out in another order, by role and platform.
            buttons.push_back(pButton);
            if (choice.role == MsgChoice::Role::Reject)
            {
                // With several Reject choices the last one wins, here and in nEscape alike.
                box.setEscapeButton(pButton);
                nEscape = choice.nResult;
            }
        }
        // An index out of range, such as -1, leaves the default button to Qt.
        if (request.nDefaultChoice >= 0 &&
            request.nDefaultChoice < static_cast<int>(request.choices.size()))
            box.setDefaultButton(buttons[static_cast<size_t>(request.nDefaultChoice)]);
        // The return value of exec() is no use with custom buttons, so the clicked button is
        // compared by pointer below.
        box.exec();
        for (size_t k = 0; k < buttons.size(); ++k)
        {
            if (box.clickedButton() == buttons[k])
                return request.choices[k].nResult;
        }
        return nEscape;
    }
    switch (request.buttons)
    {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        // Esc and the close button also answer OK, the only answer there is.
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    // No escape button is named: Qt takes No by itself, as the only button with a rejecting role.
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    switch (box.exec())
    {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        // A Yes/No box closed without an answer counts as No; the others as Cancel.
        return request.buttons == MsgButtons::YesNo ? IDNO
               : request.buttons == MsgButtons::Ok  ? IDOK
                                                    : IDCANCEL;
    }
}

QString CRealModalHost::PickFolder(const FileDialogRequest& request)
{
    return QFileDialog::getExistingDirectory(request.pParent, request.strTitle,
                                             request.strDirectory);
}

QString CRealModalHost::PickSaveFile(const FileDialogRequest& request)
{
    // An instance rather than the static getSaveFileName, which takes no default suffix. With the
    // suffix "txt", a typed "notes" comes back as "notes.txt".
    QFileDialog dlg(request.pParent, request.strTitle, request.strDirectory, request.strFilter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(request.strDefaultSuffix);
    // The option is worded in the negative: false keeps the question before an existing file is
    // replaced.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

void CRealModalHost::PrintPreview(QWidget* pParent, QTextDocument& document)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dlg(&printer, pParent);
    // The preview asks for the pages when it opens and again after changes such as paper size or
    // orientation, so the document is printed anew each time. Capturing by reference works because
    // exec() returns before the locals go; the caller's document must last as long.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg,
                     [&document, &dlg](QPrinter* p)
                     { RunReported(&dlg, [&] { document.print(p); }); });
    dlg.exec();
}

bool CRealModalHost::OpenUrl(const QUrl& url)
{
    // True means only that the system took the request, not that the page opened.
    return QDesktopServices::openUrl(url);
}
