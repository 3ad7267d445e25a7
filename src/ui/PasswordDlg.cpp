/*
 * Moves typed passwords from line edits into guarded memory and empties the edits when a dialog is
 * done with them. One dialog asks for the password of a locked file; the other sets, changes or
 * removes one, choosing its template by whether it was given a lock. Both store their result in a
 * public member before EndDialog, and their destructors clear the boxes again for a dialog that
 * goes away without OK or Cancel.
 */
#include "PasswordDlg.h"

#include "MessageBox.h"

#include "res/Resource.h"

#include "store/StoreLock.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace
{

// Overwrites a string's own characters, when it is the last to hold them.
void WipeString(QString& str)
{
    if (str.isEmpty() || !str.isDetached())
        return; // someone else holds the same characters (a box still showing them)
    // The length is in bytes, two per QChar: 8 characters wipe 16 bytes. As the string is
    // detached, data() makes no new copy, which would be wiped in place of the original.
    secret::Wipe(str.data(), static_cast<size_t>(str.size()) * sizeof(QChar));
    str.clear();
}

bool SameBytes(const secret::CGuardedBytes& a, const secret::CGuardedBytes& b)
{
    // Sizes must match first, since std::equal takes its length from the first range alone and
    // would read past a shorter second one.
    if (a.Size() != b.Size())
        return false;
    if (a.IsEmpty())
        return true;
    const auto ra = a.Read();
    const auto rb = b.Read();
    return std::equal(ra.Data(), ra.Data() + ra.Size(), rb.Data());
}

} // namespace

secret::CGuardedBytes CopyPassword(const QLineEdit* pEdit)
{
    QByteArray utf8 = pEdit->text().toUtf8();
    secret::CGuardedBytes bytes =
        secret::GuardedCopy(utf8.constData(), static_cast<size_t>(utf8.size()));
    secret::Wipe(utf8.data(), static_cast<size_t>(utf8.size()));
    return bytes;
}

secret::CGuardedBytes TakePassword(QLineEdit* pEdit)
{
    secret::CGuardedBytes bytes = CopyPassword(pEdit);
    ClearPassword(pEdit);
    return bytes;
}

void ClearPassword(QLineEdit* pEdit)
{
    // This copy can share its characters with the box, so the box has to let go of them first.
    // Wiped before setText, the string would not be detached and WipeString would leave it alone.
    QString strText = pEdit->text();
    // setText also drops the box's undo history, which holds what was typed.
    pEdit->setText(QString());
    WipeString(strText);
}

// --- the password of a locked file ---

CPasswordDlg::CPasswordDlg(const QString& strPath, QWidget* pParent)
    : CDialog(IDD_PASSWORD, pParent), m_strPath(strPath)
{
}

CPasswordDlg::~CPasswordDlg()
{
    // The box may not exist, for example if the dialog was never created.
    if (auto* pEdit = Item<QLineEdit>(IDC_PASSWORD))
        ClearPassword(pEdit);
}

bool CPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A path has no spaces to wrap at: a zero-width space after each slash lets it wrap there.
    QString strShown = m_strPath;
    strShown.replace(QLatin1Char('/'), QStringLiteral("/\u200b"));
    Item<QLabel>(IDC_PASSWORD_FILE)
        ->setText(tr("The data file \"%1\" is locked with a password.").arg(strShown));
    return true;
}

void CPasswordDlg::OnOK()
{
    m_password = TakePassword(Item<QLineEdit>(IDC_PASSWORD));
    EndDialog(IDOK);
}

void CPasswordDlg::OnCancel()
{
    ClearPassword(Item<QLineEdit>(IDC_PASSWORD));
    EndDialog(IDCANCEL);
}

// --- setting, changing or removing the password ---

CPasswordOptionDlg::CPasswordOptionDlg(std::shared_ptr<CStoreLock> pLock, QWidget* pParent)
    : CDialog(pLock ? IDD_CHANGE_PASSWORD : IDD_SET_PASSWORD, pParent), m_pLock(std::move(pLock))
{
    MapCommand(IDC_SHOW_PASSWORD, [this] { ShowPasswords(); });
}

CPasswordOptionDlg::~CPasswordOptionDlg()
{
    // ClearAll looks up the dialog's items, so it runs only once they have been created.
    if (IsCreated())
        ClearAll();
}

QLineEdit* CPasswordOptionDlg::Box(int nId) const
{
    return Item<QLineEdit>(nId);
}

bool CPasswordOptionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Applies the check box's initial state; the mapped command does so only when the user changes
    // it.
    ShowPasswords();
    return true;
}

void CPasswordOptionDlg::ShowPasswords()
{
    const bool bShow = Item<QAbstractButton>(IDC_SHOW_PASSWORD)->isChecked();
    // A box the chosen template lacks comes back null and is skipped, so one list serves both
    // templates.
    for (int nId : {IDC_CURRENT_PASSWORD, IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD})
        if (QLineEdit* pEdit = Box(nId))
            pEdit->setEchoMode(bShow ? QLineEdit::Normal : QLineEdit::Password);
}

void CPasswordOptionDlg::ClearAll()
{
    for (int nId : {IDC_CURRENT_PASSWORD, IDC_NEW_PASSWORD, IDC_CONFIRM_PASSWORD})
        if (QLineEdit* pEdit = Box(nId))
            ClearPassword(pEdit);
}

void CPasswordOptionDlg::OnOK()
{
    // The current password is checked before the new ones, so a wrong one clears only its own box
    // and keeps what was typed in the others.
    if (m_pLock)
    {
        QLineEdit* pCurrent = Box(IDC_CURRENT_PASSWORD);
        if (!m_pLock->IsPassword(CopyPassword(pCurrent)))
        {
            ClearPassword(pCurrent);
            QkMessageBox(this, tr("The current password is wrong."));
            pCurrent->setFocus();
            return;
        }
    }
    QLineEdit* pNew = Box(IDC_NEW_PASSWORD);
    secret::CGuardedBytes password = CopyPassword(pNew);
    // Compared as UTF-8 bytes, so "Abc" and "abc" differ. Two empty boxes count as equal and go on
    // to the test for an empty password.
    if (!SameBytes(password, CopyPassword(Box(IDC_CONFIRM_PASSWORD))))
    {
        ClearPassword(pNew);
        ClearPassword(Box(IDC_CONFIRM_PASSWORD));
        QkMessageBox(this, tr("The two new passwords are not the same. Type the new password "
                              "twice."));
        pNew->setFocus();
        return;
    }
    if (password.IsEmpty())
    {
        // Nothing to change for a file without a password.
        if (!m_pLock)
        {
            // Ends with IDCANCEL, because IDOK with an empty m_newPassword tells the caller to
            // remove a lock.
            OnCancel();
            return;
        }
        if (QkMessageBox(this,
                         tr("Save the data file without a password? Anyone who can read the "
                            "file will read every item."),
                         MsgButtons::YesNo, MsgIcon::Question) != IDYES)
        {
            // Refusing keeps the dialog open, with the current password still in its box.
            pNew->setFocus();
            return;
        }
    }
    m_newPassword = std::move(password);
    ClearAll();
    EndDialog(IDOK);
}

void CPasswordOptionDlg::OnCancel()
{
    ClearAll();
    EndDialog(IDCANCEL);
}
