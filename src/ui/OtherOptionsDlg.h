#pragma once

#include "Dialog.h"

#include <QString>
#include <QTime>

// The folder picker: a title above the folders; the chosen folder's path after IDOK.
class CFolderSelectDlg
{
public:
    CFolderSelectDlg(QWidget* pOwner, const QString& strTitle)
        : m_pOwner(pOwner), m_strTitle(strTitle)
    {
    }

    // Opens at m_strPath when it names a folder, else at home. IDOK when a folder was chosen
    // (m_strPath and m_strDisplayName hold it), IDCANCEL with both emptied otherwise.
    int Browse();

    QWidget* m_pOwner;
    QString m_strDisplayName;
    QString m_strPath;
    QString m_strTitle;
};

// Where the data file lives (beside the program, or in a chosen folder), whether the program
// starts at log-on, and whether due items are reminded of while the window is closed, daily at
// which time. The folder box is read-only: "..." picks the folder.
class COtherOptionsDlg : public CDialog
{
    Q_OBJECT

public:
    explicit COtherOptionsDlg(QWidget* pParent = nullptr);

    qint32 m_nDataLocation = 0; // the checked radio button, -1 for neither
    QString m_strDataPath;
    qint32 m_bStartup = 0;
    qint32 m_bReminder = 0;
    QTime m_timeReminder;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnBrowse();
};
