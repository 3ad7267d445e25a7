// Dialog templates of the program, in tab order. Positions are in dialog units.
#include "Resource.h"
#include "ui/DialogTemplate.h"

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

    return t;
}

} // namespace

const DialogTemplate& GetDialogTemplate(int nId)
{
    static const std::map<int, DialogTemplate> templates = BuildTemplates();
    return templates.at(nId);
}
