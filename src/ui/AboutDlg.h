#pragma once

#include "Dialog.h"

#include "QkVersion.h"
#include "res/Resource.h"

// The about box: the program icon, its name and version, and who makes it.
class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(QWidget* pParent = nullptr) : CDialog(IDD_ABOUTBOX, pParent) {}

protected:
    // The version label's text holds a place for the number, so that a translation of it
    // need not change with each release.
    void DoDataExchange(CDataExchange& dx) override
    {
        if (dx.m_bSaveAndValidate)
            return;
        for (const DialogControl& c : GetTemplate().controls)
        {
            if (c.id != IDC_ABOUT_VERSION)
                continue;
            QString strVersion =
                TemplateText(GetTemplate().context, c.text).arg(QLatin1String(QK_VERSION));
            DDX_Text(dx, IDC_ABOUT_VERSION, strVersion);
        }
    }
};
