#pragma once

#include "Dialog.h"

#include "store/Secret.h"

#include <QString>

#include <memory>

class CStoreLock;
class QLineEdit;

// The password typed in a box, copied to guarded memory as UTF-8 (the plain copy made on the
// way is wiped).
secret::CGuardedBytes CopyPassword(const QLineEdit* pEdit);
// Empties a password box, overwriting the text it held where Qt lets us reach it (best
// effort: Qt may have left copies we cannot reach).
void ClearPassword(QLineEdit* pEdit);
// CopyPassword, then ClearPassword.
secret::CGuardedBytes TakePassword(QLineEdit* pEdit);

// Asks the password of a locked data file as it is opened: OK gives it, Cancel, Esc and the
// close box give up (IDCANCEL). The box is emptied when the dialog closes.
class CPasswordDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CPasswordDlg(const QString& strPath, QWidget* pParent = nullptr);
    ~CPasswordDlg() override;

    // The password typed, after OK.
    secret::CGuardedBytes m_password;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    QString m_strPath;
};

// Options > Password...: the new password twice for a data file without one; for a locked
// one the current password first, and an empty new one removes the lock once the user
// agrees. OK ends the dialog only when what was typed holds; the boxes are emptied when it
// closes.
class CPasswordOptionDlg : public CDialog
{
    Q_OBJECT

public:
    // pLock is the store's lock, or null for a data file without a password.
    explicit CPasswordOptionDlg(std::shared_ptr<CStoreLock> pLock, QWidget* pParent = nullptr);
    ~CPasswordOptionDlg() override;

    // After OK: the new password, empty when the lock is to be removed.
    secret::CGuardedBytes m_newPassword;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ShowPasswords();
    void ClearAll();
    QLineEdit* Box(int nId) const;

    std::shared_ptr<CStoreLock> m_pLock;
};
