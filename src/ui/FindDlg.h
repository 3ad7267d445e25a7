#pragma once

#include "Dialog.h"

#include <QString>

// Asks for the keyword of a find. A new one is built for every find, so the box starts empty.
class CFindDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CFindDlg(QWidget* pParent = nullptr);

    QString m_strKeyword;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};
