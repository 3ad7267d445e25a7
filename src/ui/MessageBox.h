#pragma once

#include "ModalHost.h"

#include <QString>

#include <vector>

class QWidget;

// Shows a message box with the application name as caption, and the detail, when there is one,
// below the text. A box with OK or OK and Cancel and no icon shows the warning icon; one with
// Yes and No and no icon the question icon.
// Returns IDOK, IDCANCEL, IDYES or IDNO. A null parent gives a box without owner.
int QkMessageBox(QWidget* pParent, const QString& strText, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString& strDetail = {});

// A box whose buttons name their answers, in the given order, the one at nDefault the
// default. Returns the chosen one's nResult; Esc and the box's close button choose the one of
// the Reject role.
int QkChoiceBox(QWidget* pParent, const QString& strText, std::vector<MsgChoice> choices,
                int nDefault, MsgIcon icon = MsgIcon::Question, const QString& strDetail = {});

// What the boxes of choices below return, besides IDCANCEL.
inline constexpr int IDSAVE = 20;
inline constexpr int IDDONTSAVE = 21;
inline constexpr int IDCOPYDATA = 22;
inline constexpr int IDEMPTYDATA = 23;
// The question of a data file changed by another program while changes are unsaved.
inline constexpr int IDMERGE = 24;
inline constexpr int IDUSETHEIRS = 25;
inline constexpr int IDKEEPMINE = 26;
// Trusting a mail server's certificate after a send it failed.
inline constexpr int IDTRUST = 27;

// "Would you like to save the changes?" with "&Save" (the default), "Do&n't Save" and
// "Cancel": IDSAVE, IDDONTSAVE or IDCANCEL (also Esc and the close button).
int AskToSaveChanges(QWidget* pParent);

// "There is no data file in <folder>." with "&Copy my data there" (the default), "&Start with
// an empty data file" and "Cancel": IDCOPYDATA, IDEMPTYDATA or IDCANCEL.
int AskForEmptyDataFolder(QWidget* pParent, const QString& strFolder);

// The caption of every message box: the program file's name without extension.
QString MessageBoxCaption();
