// The security question and its option, and the Other Options dialog with the switch of data
// file it can make.
#include "QuillkeeperDlg.h"

#include "MessageBox.h"
#include "OtherOptionsDlg.h"
#include "PasswordDlg.h"
#include "SecurityDlg.h"

#include "res/Resource.h"

#include "app/DataLocation.h"
#include "app/LogOnEntry.h"
#include "app/ReminderSchedule.h"
#include "app/SecurityQuestion.h"
#include "store/AgeFormat.h"
#include "store/ItemStore.h"

#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

namespace
{

// The answer comes from the question dialog; giving up there gives none.
class CDialogAnswerPrompt : public CSecurityAnswerPrompt
{
public:
    explicit CDialogAnswerPrompt(QWidget* pParent) : m_pParent(pParent) {}

    std::optional<QString> AskAnswer(const QString& strQuestion) override
    {
        CSecurityDlg dlg(m_pParent);
        dlg.m_strQuestion = strQuestion;
        if (dlg.DoModal() == IDCANCEL)
            return std::nullopt;
        return dlg.m_strAnswer;
    }

private:
    QWidget* m_pParent;
};

// A path with its links resolved, also when the file itself does not exist yet.
QString ResolvedPath(const QString& strPath)
{
    const QFileInfo info(strPath);
    const QString strFile = info.canonicalFilePath();
    if (!strFile.isEmpty())
        return strFile;
    const QString strFolder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return strFolder.isEmpty() ? info.absoluteFilePath()
                               : strFolder + QLatin1Char('/') + info.fileName();
}

} // namespace

bool CQuillkeeperDlg::AskSecurityQuestion()
{
    if (m_bPasswordGivenUp)
        return false;
    CDialogAnswerPrompt prompt(this);
    return ::AskSecurityQuestion(*m_pStore, prompt);
}

void CQuillkeeperDlg::OnSecurityOption()
{
    CSecurityOptionDlg dlg(this);
    dlg.m_bEnable = m_pStore->m_bSecurityEnabled;
    dlg.m_strQuestion = m_pStore->m_strSecurityQuestion;
    dlg.m_strAnswer = m_pStore->m_strSecurityAnswer;
    if (dlg.DoModal() != IDOK)
        return;
    m_pStore->m_bSecurityEnabled = dlg.m_bEnable;
    m_pStore->m_strSecurityQuestion = dlg.m_strQuestion;
    m_pStore->m_strSecurityAnswer = dlg.m_strAnswer;
    MarkModified();
}

void CQuillkeeperDlg::OnPasswordOption()
{
    CPasswordOptionDlg dlg(m_pStore->GetLock(), this);
    if (dlg.DoModal() != IDOK)
        return;
    const QString strOldPage = GetPreviewPath();
    if (dlg.m_newPassword.IsEmpty())
        m_pStore->RemovePassword();
    else
        m_pStore->SetPassword(dlg.m_newPassword, age::kNewWorkFactor);
    MarkModified();
    // The page moves to where pages of a locked, or a plain, data file go.
    if (GetPreviewPath() != strOldPage)
    {
        m_preview.RemovePage(strOldPage);
        if (GetFirstSelectedRow() >= 0)
            UpdatePreview();
    }
}

bool CQuillkeeperDlg::RunOtherOptions()
{
    // A termination signal while the question was asked: the program is ending, offer nothing.
    if (m_bEnding)
        return false;
    COtherOptionsDlg dlg(this);
    dlg.m_nDataLocation = m_settings.GetDataLocationOption();
    dlg.m_strDataPath = m_settings.GetDataLocationPath();
    dlg.m_bStartup = m_settings.GetStartup();
    dlg.m_bReminder = m_settings.GetReminder() != 0 ? 1 : 0;
    dlg.m_timeReminder = m_settings.GetReminderTime();
    if (dlg.DoModal() != IDOK)
        return false;

    // A chosen folder that cannot hold the data file is named, and nothing changes.
    if (dlg.m_nDataLocation != 0 && !dlg.m_strDataPath.isEmpty())
    {
        QString strWhy;
        switch (CheckDataFolder(dlg.m_strDataPath))
        {
        case DataFolderUse::Usable:
            break;
        case DataFolderUse::Missing:
            strWhy = tr("The folder \"%1\" does not exist.");
            break;
        case DataFolderUse::NotAFolder:
            strWhy = tr("\"%1\" is not a folder.");
            break;
        case DataFolderUse::NotWritable:
            strWhy = tr("Quillkeeper may not write in the folder \"%1\".");
            break;
        }
        if (!strWhy.isEmpty())
        {
            QkMessageBox(this, strWhy.arg(dlg.m_strDataPath) + QStringLiteral("\n\n") +
                                   tr("The data location was not changed."));
            return false;
        }
    }

    // Where the data file would be, found without storing anything: every question below may
    // still go back.
    int nOption = dlg.m_nDataLocation;
    QString strNewFolder;
    const QString strNewPath = ProbeDataFilePath(nOption, dlg.m_strDataPath, strNewFolder);
    auto storeSettings = [&]
    {
        StoreOtherOptions(m_settings, dlg.m_nDataLocation, dlg.m_strDataPath, dlg.m_bStartup);
        m_settings.WriteDataLocationOption(nOption); // the option in effect
        if (const auto route =
                StoreReminderOptions(m_settings, dlg.m_bReminder, dlg.m_timeReminder))
            ShowReminderRoute(*route, dlg.m_timeReminder);
    };
    // No page of the current store is left in its folder once the settings are taken.
    auto leavePage = [this]
    {
        BlankPreview();
        m_preview.RemovePage(GetPreviewPath());
    };

    // The same file, however it is reached: keep the store and its changes. Names differing
    // only in case are different files here.
    if (ResolvedPath(strNewPath) == ResolvedPath(m_pStore->GetFilePath()))
    {
        leavePage();
        storeSettings();
        return false;
    }

    // Nothing there yet: the data comes along, or the new place starts empty.
    int nNewFile = IDEMPTYDATA;
    if (!QFileInfo::exists(strNewPath))
    {
        nNewFile = AskForEmptyDataFolder(this, strNewFolder);
        if (nNewFile == IDCANCEL)
            return false;
    }
    if (nNewFile == IDCOPYDATA)
    {
        // The store, unsaved changes and all, is saved there and goes on as that file's; the
        // old file keeps what it last had. A failed save has said why and moves nothing.
        const QString strOldPath = m_pStore->GetFilePath();
        m_pStore->m_strFilePath = strNewPath;
        if (!SaveStore())
        {
            m_pStore->m_strFilePath = strOldPath;
            return false;
        }
        leavePage();
        m_pListModel->Clear(); // the saved store has no items marked deleted left
        storeSettings();
        DataFolder = strNewFolder;
        return true;
    }

    if (IsModified())
    {
        switch (AskToSaveChanges(this))
        {
        case IDSAVE:
            // A save that failed has said why: switching now would lose what it could not
            // write, so nothing changes.
            if (!SaveStore())
                return false;
            break;
        case IDDONTSAVE:
            break;
        default:
            return false; // Cancel: no switch, nothing changed
        }
    }

    leavePage();
    storeSettings();
    // No row may go on naming an item of the store that goes.
    m_pListModel->Clear();
    OpenStore(strNewPath, this);
    DataFolder = strNewFolder;
    MarkSaved();
    return true;
}

void CQuillkeeperDlg::ShowReminderRoute(ReminderRoute route, QTime time)
{
    QString strMessage;
    switch (route)
    {
    case ReminderRoute::Off:
        strMessage = tr("Reminders of due items are off.");
        break;
    case ReminderRoute::Timer:
        strMessage = tr("Reminders of due items: daily at %1 and a minute after log-on "
                        "(systemd user timer).")
                         .arg(time.toString(QStringLiteral("HH:mm")));
        break;
    case ReminderRoute::LogOnEntry:
        strMessage = tr("Reminders of due items: at log-on only (autostart entry; no systemd "
                        "user timer could be enabled).");
        break;
    case ReminderRoute::NoProgram:
        strMessage = tr("Reminders of due items could not be set up: quillkeeper-cli was not "
                        "found.");
        break;
    case ReminderRoute::NotWritten:
        strMessage = tr("Reminders of due items could not be set up: the autostart entry "
                        "could not be written.");
        break;
    }
    m_pStatusBar->showMessage(strMessage);
}

void CQuillkeeperDlg::OnOtherOptions()
{
    if (!RunOtherOptions())
        return;
    if (!AskSecurityQuestion())
    {
        // Giving up on the new store's question ends the program; nothing is unsaved.
        OnCancel();
        return;
    }
    FillItemList();
    FillCategoryCombo();
    UpdateSelectionControls();
    CheckNextDue(true);
}
