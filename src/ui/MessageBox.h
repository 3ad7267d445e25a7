#pragma once

#include "ModalHost.h"

#include <QString>

class QWidget;

// Shows a message box with the application name as caption. A box with OK or OK and Cancel
// and no icon shows the warning icon; one with Yes and No and no icon the question icon.
// Returns IDOK, IDCANCEL, IDYES or IDNO. A null parent gives a box without owner.
int QkMessageBox(QWidget* pParent, const QString& strText, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None);

// The caption of every message box: the program file's name without extension.
QString MessageBoxCaption();
