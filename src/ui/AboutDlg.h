#pragma once

#include "Dialog.h"

#include "Resource.h"

// The about box: the program icon, its name and version, and who makes it.
class CAboutDlg : public CDialog
{
public:
    explicit CAboutDlg(QWidget* pParent = nullptr) : CDialog(IDD_ABOUTBOX, pParent) {}
};
