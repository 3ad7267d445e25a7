#pragma once

#include "Dialog.h"

#include <QString>

// Asks the security question. OK gives the typed answer; "I don't know the password", Esc
// and the close box give up (IDCANCEL).
class CSecurityDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CSecurityDlg(QWidget* pParent = nullptr);

    QString m_strQuestion;
    QString m_strAnswer;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

// The protection's settings: on or off, the question and the answer, taken as typed.
class CSecurityOptionDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CSecurityOptionDlg(QWidget* pParent = nullptr);

    qint32 m_bEnable = 0;
    QString m_strQuestion;
    QString m_strAnswer;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};
