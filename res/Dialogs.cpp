// Dialog templates of the program, in tab order. Positions are in dialog units.
#include "QkVersion.h"
#include "Resource.h"
#include "DialogTemplate.h"

#include <map>
#include <stdexcept>

namespace
{

const char* const kDialogFont = "Microsoft Sans Serif";

std::map<int, DialogTemplate> BuildTemplates()
{
    std::map<int, DialogTemplate> t;

    t[IDD_QUILLKEEPER_DIALOG] = {
        IDD_QUILLKEEPER_DIALOG, "Quillkeeper", 355, 175, kDialogFont, 10, DialogFrame::MainWindow,
        {
            {IDC_ADD, ControlKind::PushButton, "&Add...", 296, 152, 50, 16},
            {IDC_CATEGORY, ControlKind::ComboList, "", 46, 7, 302, 30, StyleVScroll},
            {IDC_LIST_ITEMS, ControlKind::ListView, "", 7, 26, 192, 119,
             StyleShowSelAlways | StyleMultiSelect | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "Category", 7, 9, 31, 8},
            {IDC_BROWSER, ControlKind::Browser, "", 201, 26, 147, 119},
            {IDC_DELETE, ControlKind::PushButton, "Delete", 178, 152, 50, 16},
            {IDC_EDIT, ControlKind::PushButton, "&Edit...", 237, 152, 50, 16},
            {IDC_TEXT_ME, ControlKind::PushButton, "&Text Me...", 119, 152, 50, 16},
            {IDC_LOGO, ControlKind::Picture, "", 7, 155, 86, 11, StyleNone, IDB_LOGO},
        }};

    t[IDD_EDIT_ITEM] = {
        IDD_EDIT_ITEM, "Item Detail", 358, 186, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_STATIC, ControlKind::Label, "Category", 7, 9, 31, 8},
            {IDC_ITEM_CATEGORY, ControlKind::ComboList, "", 51, 7, 187, 30, StyleVScroll},
            {IDC_STATIC, ControlKind::Label, "Summary", 7, 27, 30, 8},
            {IDC_SUMMARY, ControlKind::Edit, "", 51, 24, 187, 14, StyleAutoHScroll | StyleBorder},
            {IDC_HAS_NEXT_DUE, ControlKind::CheckBox, "Next Due Date", 7, 44, 64, 10},
            {IDC_NEXT_DUE, ControlKind::DatePicker, "", 82, 41, 100, 15},
            {IDC_LABEL1, ControlKind::ComboList, "", 7, 61, 71, 30},
            {IDC_VALUE1, ControlKind::Edit, "", 83, 60, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_LABEL2, ControlKind::ComboList, "", 7, 78, 71, 30},
            {IDC_VALUE2, ControlKind::Edit, "", 83, 77, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_LABEL3, ControlKind::ComboList, "", 7, 95, 71, 30},
            {IDC_VALUE3, ControlKind::Edit, "", 83, 94, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_LABEL4, ControlKind::ComboList, "", 7, 112, 71, 30},
            {IDC_VALUE4, ControlKind::Edit, "", 83, 111, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_LABEL5, ControlKind::ComboList, "", 7, 130, 71, 30},
            {IDC_VALUE5, ControlKind::Edit, "", 83, 129, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "Created Date", 7, 151, 62, 8},
            {IDC_CREATED, ControlKind::DatePicker, "", 82, 148, 100, 15},
            {IDC_DESCRIPTION, ControlKind::Edit, "", 242, 24, 109, 119,
             StyleMultiLine | StyleVScroll | StyleBorder},
            {IDOK, ControlKind::PushButton, "OK", 301, 163, 50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 242, 163, 50, 16},
        }};

    t[IDD_ABOUTBOX] = {
        IDD_ABOUTBOX, "About Quillkeeper", 235, 55, "MS Shell Dlg", 8, DialogFrame::Modal,
        {
            {IDC_ABOUT_ICON, ControlKind::Picture, "", 11, 17, 20, 20, StyleNone, IDR_MAINFRAME},
            {IDC_ABOUT_VERSION, ControlKind::Label, "Quillkeeper Version " QK_VERSION, 40, 10, 119, 8},
            {IDC_ABOUT_OWNER, ControlKind::Label, "Copyright (C) 2026 Tarnwick Software", 40, 25, 130, 8},
            {IDOK, ControlKind::PushButton, "OK", 178, 7, 50, 16, StyleDefault},
        }};

    t[IDD_EDIT_CATEGORY] = {
        IDD_EDIT_CATEGORY, "Edit Category", 216, 186, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_STATIC, ControlKind::Label, "Category 1", 7, 9, 44, 8},
            {IDC_NAME1, ControlKind::Edit, "", 54, 7, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "Category 2", 7, 27, 44, 8},
            {IDC_NAME2, ControlKind::Edit, "", 54, 25, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "Category 3", 7, 45, 44, 8},
            {IDC_NAME3, ControlKind::Edit, "", 54, 43, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "Category 4", 7, 63, 44, 8},
            {IDC_NAME4, ControlKind::Edit, "", 54, 61, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "Category 5", 7, 81, 44, 8},
            {IDC_NAME5, ControlKind::Edit, "", 54, 79, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "Category 6", 7, 99, 44, 8},
            {IDC_NAME6, ControlKind::Edit, "", 54, 97, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "Category 7", 7, 117, 44, 8},
            {IDC_NAME7, ControlKind::Edit, "", 54, 115, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "Category 8", 7, 135, 44, 8},
            {IDC_NAME8, ControlKind::Edit, "", 54, 133, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDOK, ControlKind::PushButton, "OK", 159, 163, 50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 100, 163, 50, 16},
        }};

    t[IDD_SECURITY_OPTION] = {
        IDD_SECURITY_OPTION, "Security Option", 216, 133, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_ENABLE_SECURITY, ControlKind::CheckBox, "Enable Security Question ", 7, 7, 120, 10},
            {IDC_STATIC, ControlKind::Label, "My Security Question", 7, 22, 90, 8},
            {IDC_SECURITY_QUESTION, ControlKind::Edit, "", 7, 32, 202, 40,
             StyleMultiLine | StyleVScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "The Answer", 7, 78, 50, 8},
            {IDC_ANSWER, ControlKind::Edit, "", 7, 88, 202, 14, StylePassword | StyleAutoHScroll | StyleBorder},
            {IDOK, ControlKind::PushButton, "OK", 159, 110, 50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 100, 110, 50, 16},
        }};

    t[IDD_SECURITY] = {
        IDD_SECURITY, "Security Question", 216, 122, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_QUESTION, ControlKind::Label, "Question", 7, 7, 202, 55, StyleWrap},
            {IDC_STATIC, ControlKind::Label, "The Answer", 7, 67, 50, 8},
            {IDC_ANSWER, ControlKind::Edit, "", 7, 77, 202, 14, StylePassword | StyleAutoHScroll | StyleBorder},
            {IDOK, ControlKind::PushButton, "OK", 159, 99, 50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, "I don't know the password", 47, 99, 106, 16},
        }};

    t[IDD_TEXT_ME_OPTION] = {
        IDD_TEXT_ME_OPTION, "Text Me Option", 216, 135, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_MODE_TEXT_ME, ControlKind::RadioButton, "Text Me", 7, 7, 40, 10, StyleGroup},
            {IDC_MODE_EMAIL_ME, ControlKind::RadioButton, "Email Me", 7, 72, 44, 10},
            {IDC_PHONE, ControlKind::Edit, "", 90, 21, 119, 14, StyleNumber | StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "Cell Phone Number", 15, 24, 73, 8},
            {IDC_CARRIER, ControlKind::ComboList, "", 90, 42, 119, 30, StyleVScroll},
            {IDC_STATIC, ControlKind::Label, "Cell Phone Operator", 15, 44, 73, 8},
            {IDC_EMAIL, ControlKind::Edit, "", 15, 87, 194, 14, StyleAutoHScroll | StyleBorder},
            {IDOK, ControlKind::PushButton, "OK", 159, 112, 50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 100, 112, 50, 16},
        }};

    t[IDD_OTHER_OPTIONS] = {
        IDD_OTHER_OPTIONS, "Other Options", 216, 128, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_STATIC, ControlKind::GroupBox, "Data Location", 7, 7, 202, 70},
            {IDC_LOCATION_PROGRAM, ControlKind::RadioButton, "Save in the folder that Quillkeeper.exe resides.", 15,
             20, 186, 10, StyleGroup},
            {IDC_LOCATION_CHOSEN, ControlKind::RadioButton, "Save in the folder that I like.", 15, 35, 186, 10},
            {IDC_DATA_PATH, ControlKind::Edit, "", 15, 52, 160, 14, StyleReadOnly | StyleAutoHScroll | StyleBorder},
            {IDC_BROWSE, ControlKind::PushButton, "...", 179, 52, 22, 14},
            {IDC_STARTUP, ControlKind::CheckBox, "Launch Quillkeeper when the computer starts.", 7, 85, 202, 10},
            {IDOK, ControlKind::PushButton, "OK", 159, 105, 50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 100, 105, 50, 16},
        }};

    t[IDD_FIND] = {
        IDD_FIND, "Find", 216, 75, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_KEYWORD, ControlKind::Edit, "", 7, 22, 202, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, "Keyword", 7, 7, 40, 8},
            {IDOK, ControlKind::PushButton, "OK", 159, 52, 50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, "Cancel", 100, 52, 50, 16},
        }};

    return t;
}

} // namespace

const DialogTemplate& GetDialogTemplate(int nId)
{
    static const std::map<int, DialogTemplate> templates = BuildTemplates();
    return templates.at(nId);
}
