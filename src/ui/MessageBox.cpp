#include "MessageBox.h"

#include <QCoreApplication>

QString MessageBoxCaption()
{
    return QCoreApplication::applicationName();
}

int QkMessageBox(QWidget* pParent, const QString& strText, MsgButtons buttons, MsgIcon icon)
{
    MessageBoxRequest request;
    request.pParent = pParent;
    request.strCaption = MessageBoxCaption();
    request.strText = strText;
    request.buttons = buttons;
    if (icon == MsgIcon::None)
        icon = buttons == MsgButtons::YesNo ? MsgIcon::Question : MsgIcon::Warning;
    request.icon = icon;
    return ModalHost().ShowMessageBox(request);
}
