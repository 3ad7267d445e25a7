/*
 * Packs the arguments of a message box into a MessageBoxRequest and returns what the current modal
 * host answers. QkMessageBox asks for a fixed set of buttons, QkChoiceBox for buttons that bring
 * their own texts and results. The two questions at the end are choice boxes with fixed answers.
 */
#include "MessageBox.h"

#include "res/Resource.h"

#include <QCoreApplication>

QString MessageBoxCaption()
{
    return QCoreApplication::applicationName();
}

int QkMessageBox(QWidget* pParent, const QString& strText, MsgButtons buttons, MsgIcon icon,
                 const QString& strDetail)
{
    MessageBoxRequest request;
    request.pParent = pParent;
    request.strCaption = MessageBoxCaption();
    request.strText = strText;
    request.strDetail = strDetail;
    request.buttons = buttons;
    // An icon the caller names is kept, whatever the buttons.
    if (icon == MsgIcon::None)
        icon = buttons == MsgButtons::YesNo ? MsgIcon::Question : MsgIcon::Warning;
    request.icon = icon;
    return ModalHost().ShowMessageBox(request);
}

int QkChoiceBox(QWidget* pParent, const QString& strText, std::vector<MsgChoice> choices,
                int nDefault, MsgIcon icon, const QString& strDetail)
{
    MessageBoxRequest request;
    request.pParent = pParent;
    request.strCaption = MessageBoxCaption();
    request.strText = strText;
    request.strDetail = strDetail;
    // Counts only when choices is empty: the real host looks at the choices first and falls back
    // to these buttons.
    request.buttons = MsgButtons::OkCancel;
    request.icon = icon;
    request.choices = std::move(choices);
    request.nDefaultChoice = nDefault;
    return ModalHost().ShowMessageBox(request);
}

int AskToSaveChanges(QWidget* pParent)
{
    // The closing 0 is the position of Save in this list, so it must follow when the order
    // changes.
    return QkChoiceBox(
        pParent,
        QCoreApplication::translate("CQuillkeeperDlg", "Would you like to save the changes?"),
        {{QCoreApplication::translate("CQuillkeeperDlg", "&Save"), IDSAVE, MsgChoice::Role::Accept},
         {QCoreApplication::translate("CQuillkeeperDlg", "Do&n't Save"), IDDONTSAVE,
          MsgChoice::Role::Destructive},
         {QCoreApplication::translate("CQuillkeeperDlg", "Cancel"), IDCANCEL,
          MsgChoice::Role::Reject}},
        0);
}

int AskForEmptyDataFolder(QWidget* pParent, const QString& strFolder)
{
    // The folder is put in after the translation, since the catalogue is searched for the text
    // with %1 in it. Both first answers have the Accept role and differ only in their ids.
    return QkChoiceBox(
        pParent,
        QCoreApplication::translate("CQuillkeeperDlg", "There is no data file in %1.")
            .arg(strFolder),
        {{QCoreApplication::translate("CQuillkeeperDlg", "&Copy my data there"), IDCOPYDATA,
          MsgChoice::Role::Accept},
         {QCoreApplication::translate("CQuillkeeperDlg", "&Start with an empty data file"),
          IDEMPTYDATA, MsgChoice::Role::Accept},
         {QCoreApplication::translate("CQuillkeeperDlg", "Cancel"), IDCANCEL,
          MsgChoice::Role::Reject}},
        0);
}
