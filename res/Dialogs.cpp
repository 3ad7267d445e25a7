// Dialog templates of the program, in tab order. Positions are in dialog units.
// Each dialog's texts are under the translation context of its class.
#include "DialogTemplate.h"
#include "Resource.h"

#include <map>
#include <stdexcept>

namespace
{

// Describes the program's dialogs as constant tables and hands them out by id; no widget is made
// here. The first call of the lookup function at the end runs the builder once, and the map it
// returns is kept for the rest of the run, so callers share one read-only set of tables. Each
// dialog's id stands twice, as the map key and as the table's first member, and its context stands
// again in every marked text, so a copied table needs all of these changed together. The font face
// below serves every table but the About box.
const char* const kDialogFont = "Microsoft Sans Serif";

// The braces are matched to the struct members by position alone: id, context, caption, width,
// height, font, point size, frame, controls, and for a control id, kind, text, x, y, w, h, then
// optionally style and resource. Swapping two numbers still compiles and merely moves or resizes
// something. The context is written out as a literal in every marker because lupdate reads the
// source text, where a constant would tell it nothing. The two password option tables share one
// context and most control ids, but only the one for changing a password has IDC_CURRENT_PASSWORD.
std::map<int, DialogTemplate> BuildTemplates()
{
    // Each block below fills one entry with t[id] = {...}, which creates an empty template under
    // the key and then assigns the table to it. A second block with the same id would therefore
    // replace the first without any error. The texts are held as pointers to string literals,
    // which live as long as the program, so moving the map out at the end leaves them valid.
    std::map<int, DialogTemplate> t;

    // The tables keep one control to a line, in the columns of a template.
    // clang-format off
    t[IDD_QUILLKEEPER_DIALOG] = {
        IDD_QUILLKEEPER_DIALOG, "CQuillkeeperDlg", QT_TRANSLATE_NOOP("CQuillkeeperDlg", "Quillkeeper"),
        355, 175, kDialogFont, 10, DialogFrame::MainWindow,
        {
            {IDC_ADD, ControlKind::PushButton, QT_TRANSLATE_NOOP("CQuillkeeperDlg", "&Add..."), 296,
             152, 50, 16},
            {IDC_CATEGORY, ControlKind::ComboList, "", 46, 7, 302, 30, StyleVScroll},
            {IDC_LIST_ITEMS, ControlKind::ListView, "", 7, 26, 192, 119,
             StyleShowSelAlways | StyleMultiSelect | StyleBorder},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CQuillkeeperDlg", "&Category"), 7, 9,
             31, 8},
            {IDC_BROWSER, ControlKind::Browser, "", 201, 26, 147, 119},
            {IDC_DELETE, ControlKind::PushButton, QT_TRANSLATE_NOOP("CQuillkeeperDlg", "&Delete"),
             178, 152, 50, 16},
            {IDC_EDIT, ControlKind::PushButton, QT_TRANSLATE_NOOP("CQuillkeeperDlg", "Ed&it..."),
             237, 152, 50, 16},
            {IDC_TEXT_ME, ControlKind::PushButton,
             QT_TRANSLATE_NOOP("CQuillkeeperDlg", "Te&xt Me..."), 119, 152, 50, 16},
            {IDC_LOGO, ControlKind::Picture, "", 7, 155, 86, 11, StyleNone, IDB_LOGO},
        }};

    // The five label and value pairs are rows about 17 units apart, from y 61 to y 130 for the
    // labels, with each value box one unit higher than its label list. The value boxes end at 83 +
    // 155 = 238, the same right edge as category and summary (51 + 187). The description fills the
    // column beside them, from the top of the summary at 24 to the bottom of the fifth value at
    // 129 + 14 = 143. The value boxes have no StylePassword here, so this table by itself masks
    // nothing, whatever the state of the check box for secrets.
    t[IDD_EDIT_ITEM] = {
        IDD_EDIT_ITEM, "CEditItemDlg", QT_TRANSLATE_NOOP("CEditItemDlg", "Item Detail"),
        358, 186, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CEditItemDlg", "Category"), 7, 9,
             31, 8},
            {IDC_ITEM_CATEGORY, ControlKind::ComboList, "", 51, 7, 187, 30, StyleVScroll},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CEditItemDlg", "Summary"), 7, 27,
             42, 8},
            {IDC_SUMMARY, ControlKind::Edit, "", 51, 24, 187, 14, StyleAutoHScroll | StyleBorder},
            {IDC_HAS_NEXT_DUE, ControlKind::CheckBox,
             QT_TRANSLATE_NOOP("CEditItemDlg", "Next Due Date"), 7, 44, 64, 10},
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
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CEditItemDlg", "Created Date"), 7,
             151, 62, 8},
            {IDC_CREATED, ControlKind::DatePicker, "", 82, 148, 100, 15},
            {IDC_DESCRIPTION, ControlKind::Edit, "", 242, 24, 109, 119,
             StyleMultiLine | StyleVScroll | StyleBorder},
            {IDC_SHOW_PASSWORD, ControlKind::CheckBox,
             QT_TRANSLATE_NOOP("CEditItemDlg", "Sho&w secrets"), 7, 166, 150, 10},
            {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("CEditItemDlg", "OK"), 301, 163, 50,
             16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("CEditItemDlg", "Cancel"), 242,
             163, 50, 16},
        }};

    // This table alone uses another font, at 8 points instead of 10. Dialog units are fractions of
    // the dialog font's size, so the same numbers give smaller controls here than in the other
    // tables, and positions can't be copied across unchanged. The %1 in the version text is a
    // place for a value to be filled in, so a translation has to keep it. StyleNone is spelled out
    // for the icon because the resource is the member after the style and can't be given without
    // it.
    t[IDD_ABOUTBOX] = {
        IDD_ABOUTBOX, "CAboutDlg", QT_TRANSLATE_NOOP("CAboutDlg", "About Quillkeeper"),
        235, 55, "MS Shell Dlg", 8, DialogFrame::Modal,
        {
            {IDC_ABOUT_ICON, ControlKind::Picture, "", 11, 17, 20, 20, StyleNone, IDR_MAINFRAME},
            {IDC_ABOUT_VERSION, ControlKind::Label,
             QT_TRANSLATE_NOOP("CAboutDlg", "Quillkeeper Version %1"), 40, 10, 119, 8},
            {IDC_ABOUT_OWNER, ControlKind::Label,
             QT_TRANSLATE_NOOP("CAboutDlg", "Copyright (C) 2026 Tarnwick Software"), 40, 25, 130,
             8},
            {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("CAboutDlg", "OK"), 178, 7, 50, 16,
             StyleDefault},
        }};

    // Eight rows, 18 units apart: the box of row n is at y = 7 + 18 * (n - 1) and its label two
    // units lower, so row 8 has 133 and 135. The last box ends at 147 and the buttons start at
    // 163. A ninth row would need 151 to 165 and run into them, so adding one means moving the
    // buttons down and raising the height of 186 as well. The labels all share IDC_STATIC and
    // can't be told apart by id; the boxes have an id each.
    t[IDD_EDIT_CATEGORY] = {
        IDD_EDIT_CATEGORY, "CEditCategoryDlg", QT_TRANSLATE_NOOP("CEditCategoryDlg", "Edit Category"),
        216, 186, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CEditCategoryDlg", "Category 1"), 7,
             9, 44, 8},
            {IDC_NAME1, ControlKind::Edit, "", 54, 7, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CEditCategoryDlg", "Category 2"), 7,
             27, 44, 8},
            {IDC_NAME2, ControlKind::Edit, "", 54, 25, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CEditCategoryDlg", "Category 3"), 7,
             45, 44, 8},
            {IDC_NAME3, ControlKind::Edit, "", 54, 43, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CEditCategoryDlg", "Category 4"), 7,
             63, 44, 8},
            {IDC_NAME4, ControlKind::Edit, "", 54, 61, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CEditCategoryDlg", "Category 5"), 7,
             81, 44, 8},
            {IDC_NAME5, ControlKind::Edit, "", 54, 79, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CEditCategoryDlg", "Category 6"), 7,
             99, 44, 8},
            {IDC_NAME6, ControlKind::Edit, "", 54, 97, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CEditCategoryDlg", "Category 7"), 7,
             117, 44, 8},
            {IDC_NAME7, ControlKind::Edit, "", 54, 115, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CEditCategoryDlg", "Category 8"), 7,
             135, 44, 8},
            {IDC_NAME8, ControlKind::Edit, "", 54, 133, 155, 14, StyleAutoHScroll | StyleBorder},
            {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("CEditCategoryDlg", "OK"), 159, 163,
             50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("CEditCategoryDlg", "Cancel"),
             100, 163, 50, 16},
        }};

    // The space at the end of the check box text is part of the key under which the catalogue
    // finds its translation, so trimming it here would leave the existing translations unmatched.
    // The question is an ordinary box of several lines, while the answer is a masked single line.
    // IDC_ANSWER is also used by the dialog that asks the question: a control id has to be unique
    // only within its own dialog.
    t[IDD_SECURITY_OPTION] = {
        IDD_SECURITY_OPTION, "CSecurityOptionDlg", QT_TRANSLATE_NOOP("CSecurityOptionDlg", "Security Option"),
        216, 133, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_ENABLE_SECURITY, ControlKind::CheckBox,
             QT_TRANSLATE_NOOP("CSecurityOptionDlg", "Enable Security Question "), 7, 7, 120, 10},
            {IDC_STATIC, ControlKind::Label,
             QT_TRANSLATE_NOOP("CSecurityOptionDlg", "My Security Question"), 7, 22, 90, 8},
            {IDC_SECURITY_QUESTION, ControlKind::Edit, "", 7, 32, 202, 40,
             StyleMultiLine | StyleVScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CSecurityOptionDlg", "The Answer"),
             7, 78, 50, 8},
            {IDC_ANSWER, ControlKind::Edit, "", 7, 88, 202, 14,
             StylePassword | StyleAutoHScroll | StyleBorder},
            {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("CSecurityOptionDlg", "OK"), 159, 110,
             50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("CSecurityOptionDlg", "Cancel"),
             100, 110, 50, 16},
        }};

    // The label text "Question" is left unmarked on purpose of its role as a placeholder, so it
    // never reaches the catalogue. The label is 55 units high and wraps, which leaves room for a
    // question of several lines before the next label at 67. The button for a forgotten password
    // carries IDCANCEL, so by id it can't be told from the Cancel button of the other dialogs. It
    // is 106 wide to hold its long text and ends at 153, six units before OK.
    t[IDD_SECURITY] = {
        IDD_SECURITY, "CSecurityDlg", QT_TRANSLATE_NOOP("CSecurityDlg", "Security Question"),
        216, 122, kDialogFont, 10, DialogFrame::Modal,
        {
            // The question itself takes this label's place.
            {IDC_QUESTION, ControlKind::Label, "Question", 7, 7, 202, 55, StyleWrap},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CSecurityDlg", "The Answer"), 7, 67,
             50, 8},
            {IDC_ANSWER, ControlKind::Edit, "", 7, 77, 202, 14,
             StylePassword | StyleAutoHScroll | StyleBorder},
            {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("CSecurityDlg", "OK"), 159, 99, 50,
             16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton,
             QT_TRANSLATE_NOOP("CSecurityDlg", "I don't know the password"), 47, 99, 106, 16},
        }};

    // Two separate radio groups, each opened by a button with StyleGroup: text or email, then
    // relay or mail server. Without the flag on the relay button all four would count as one
    // group, and choosing a way to send would clear the choice of text or email. This is also why
    // the email button at y 72 is listed before the phone box at y 21. The labels of the relay and
    // server boxes have ids of their own, so code can reach them, unlike the IDC_STATIC ones.
    // Letters after & are all different here; a new control needs an unused one.
    t[IDD_TEXT_ME_OPTION] = {
        IDD_TEXT_ME_OPTION, "CTextMeOptionDlg", QT_TRANSLATE_NOOP("CTextMeOptionDlg", "Text Me Option"),
        216, 283, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_MODE_TEXT_ME, ControlKind::RadioButton,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "Text Me"), 7, 7, 40, 10, StyleGroup},
            {IDC_MODE_EMAIL_ME, ControlKind::RadioButton,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "Email Me"), 7, 72, 44, 10},
            {IDC_PHONE, ControlKind::Edit, "", 90, 21, 119, 14,
             StyleNumber | StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "Cell Phone Number"), 15, 24, 73, 8},
            {IDC_CARRIER, ControlKind::ComboList, "", 90, 42, 119, 30, StyleVScroll},
            {IDC_STATIC, ControlKind::Label,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "Cell Phone Operator"), 15, 44, 73, 8},
            {IDC_EMAIL, ControlKind::Edit, "", 15, 87, 194, 14, StyleAutoHScroll | StyleBorder},
            // How it is sent. The radio buttons of a group stand together in the table; the
            // boxes follow, each after its label.
            {IDC_STATIC, ControlKind::GroupBox,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "Send through"), 7, 106, 202, 148},
            {IDC_SEND_RELAY, ControlKind::RadioButton,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "&Relay"), 15, 119, 100, 10, StyleGroup},
            {IDC_SEND_MAIL_SERVER, ControlKind::RadioButton,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "&My mail server"), 15, 151, 100, 10},
            {IDC_RELAY_HOST_LABEL, ControlKind::Label,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "Relay &host"), 27, 135, 60, 8},
            {IDC_RELAY_HOST, ControlKind::Edit, "", 90, 132, 111, 14,
             StyleAutoHScroll | StyleBorder},
            {IDC_SMTP_HOST_LABEL, ControlKind::Label,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "&Server"), 27, 167, 60, 8},
            {IDC_SMTP_HOST, ControlKind::Edit, "", 90, 164, 111, 14,
             StyleAutoHScroll | StyleBorder},
            {IDC_SMTP_PORT_LABEL, ControlKind::Label,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "&Port"), 27, 184, 60, 8},
            {IDC_SMTP_PORT, ControlKind::Edit, "", 90, 181, 36, 14,
             StyleNumber | StyleAutoHScroll | StyleBorder},
            {IDC_SMTP_SECURITY_LABEL, ControlKind::Label,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "Se&curity"), 27, 201, 60, 8},
            {IDC_SMTP_SECURITY, ControlKind::ComboList, "", 90, 198, 111, 40},
            {IDC_SMTP_USER_LABEL, ControlKind::Label,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "&User name"), 27, 218, 60, 8},
            {IDC_SMTP_USER, ControlKind::Edit, "", 90, 215, 111, 14,
             StyleAutoHScroll | StyleBorder},
            {IDC_SMTP_PASSWORD_LABEL, ControlKind::Label,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "Pass&word"), 27, 235, 60, 8},
            {IDC_SMTP_PASSWORD, ControlKind::Edit, "", 90, 232, 111, 14,
             StylePassword | StyleAutoHScroll | StyleBorder},
            {IDC_SEND_TEST, ControlKind::PushButton,
             QT_TRANSLATE_NOOP("CTextMeOptionDlg", "Send &test message"), 7, 260, 86, 16},
            {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("CTextMeOptionDlg", "OK"), 159, 260,
             50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("CTextMeOptionDlg", "Cancel"),
             100, 260, 50, 16},
        }};

    // The frame around the data location spans y 7 to 77 and encloses both radio buttons, the path
    // box and the browse button, so anything added to that section has to fit in it or enlarge it.
    // Only the first radio button has StyleGroup, which makes the two one group. The path box is
    // read-only: its text can be selected but not typed over. The label with the &D shortcut
    // stands directly before the time picker it belongs to; keep the pair together when
    // reordering, since the list is also the tab order.
    t[IDD_OTHER_OPTIONS] = {
        IDD_OTHER_OPTIONS, "COtherOptionsDlg", QT_TRANSLATE_NOOP("COtherOptionsDlg", "Other Options"),
        216, 158, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_STATIC, ControlKind::GroupBox,
             QT_TRANSLATE_NOOP("COtherOptionsDlg", "Data Location"), 7, 7, 202, 70},
            {IDC_LOCATION_PROGRAM, ControlKind::RadioButton,
             QT_TRANSLATE_NOOP("COtherOptionsDlg",
                               "Save in the folder that Quillkeeper.exe resides."),
             15, 20, 186, 10, StyleGroup},
            {IDC_LOCATION_CHOSEN, ControlKind::RadioButton,
             QT_TRANSLATE_NOOP("COtherOptionsDlg", "Save in the folder that I like."), 15, 35, 186,
             10},
            {IDC_DATA_PATH, ControlKind::Edit, "", 15, 52, 160, 14,
             StyleReadOnly | StyleAutoHScroll | StyleBorder},
            {IDC_BROWSE, ControlKind::PushButton, QT_TRANSLATE_NOOP("COtherOptionsDlg", "..."), 179,
             52, 22, 14},
            {IDC_STARTUP, ControlKind::CheckBox,
             QT_TRANSLATE_NOOP("COtherOptionsDlg", "Launch Quillkeeper when the computer starts."),
             7, 85, 202, 10},
            {IDC_REMINDER, ControlKind::CheckBox,
             QT_TRANSLATE_NOOP("COtherOptionsDlg", "&Remind me of due items outside the window"),
             7, 100, 202, 10},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("COtherOptionsDlg", "&Daily at"), 19,
             116, 40, 8},
            {IDC_REMINDER_TIME, ControlKind::TimePicker, "", 62, 114, 40, 14},
            {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("COtherOptionsDlg", "OK"), 159, 135,
             50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("COtherOptionsDlg", "Cancel"),
             100, 135, 50, 16},
        }};

    // The keyword box is listed ahead of its label although it lies below it, which makes it the
    // first control in the tab order. The label has no & shortcut, so no key depends on the two
    // standing the other way round. The height follows from the button row: 52 + 16 for the
    // buttons and a margin of 7 give 75. The three password dialogs after this one leave a margin
    // of only 2, as in 78 + 16 + 2 = 96.
    t[IDD_FIND] = {
        IDD_FIND, "CFindDlg", QT_TRANSLATE_NOOP("CFindDlg", "Find"),
        216, 75, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_KEYWORD, ControlKind::Edit, "", 7, 22, 202, 14, StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CFindDlg", "Keyword"), 7, 7, 40, 8},
            {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("CFindDlg", "OK"), 159, 52, 50, 16,
             StyleDefault},
            {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("CFindDlg", "Cancel"), 100, 52,
             50, 16},
        }};

    // The password of a locked data file, asked as it is opened; the file's path takes the
    // place of the first label.
    t[IDD_PASSWORD] = {
        IDD_PASSWORD, "CPasswordDlg", QT_TRANSLATE_NOOP("CPasswordDlg", "Password"),
        216, 96, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_PASSWORD_FILE, ControlKind::Label, "", 7, 7, 202, 40, StyleWrap},
            {IDC_STATIC, ControlKind::Label, QT_TRANSLATE_NOOP("CPasswordDlg", "&Password"), 7, 50,
             100, 8},
            {IDC_PASSWORD, ControlKind::Edit, "", 7, 60, 202, 14,
             StylePassword | StyleAutoHScroll | StyleBorder},
            {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("CPasswordDlg", "OK"), 159, 78, 50, 16,
             StyleDefault},
            {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("CPasswordDlg", "Cancel"), 100, 78,
             50, 16},
        }};

    // Options > Password... for a data file without a password: the new one, twice.
    t[IDD_SET_PASSWORD] = {
        IDD_SET_PASSWORD, "CPasswordOptionDlg", QT_TRANSLATE_NOOP("CPasswordOptionDlg", "Password"),
        216, 132, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_PASSWORD_WARNING, ControlKind::Label,
             QT_TRANSLATE_NOOP("CPasswordOptionDlg",
                               "The data file will be locked with this password from the next "
                               "save on. Keep it safe: a lost password cannot be recovered by "
                               "anyone, and without it nobody can read the items again."),
             7, 7, 202, 32, StyleWrap},
            {IDC_STATIC, ControlKind::Label,
             QT_TRANSLATE_NOOP("CPasswordOptionDlg", "&New password"), 7, 44, 120, 8},
            {IDC_NEW_PASSWORD, ControlKind::Edit, "", 7, 54, 202, 14,
             StylePassword | StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label,
             QT_TRANSLATE_NOOP("CPasswordOptionDlg", "Con&firm the new password"), 7, 73, 120, 8},
            {IDC_CONFIRM_PASSWORD, ControlKind::Edit, "", 7, 83, 202, 14,
             StylePassword | StyleAutoHScroll | StyleBorder},
            {IDC_SHOW_PASSWORD, ControlKind::CheckBox,
             QT_TRANSLATE_NOOP("CPasswordOptionDlg", "&Show the password"), 7, 101, 120, 10},
            {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("CPasswordOptionDlg", "OK"), 159, 114,
             50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("CPasswordOptionDlg", "Cancel"),
             100, 114, 50, 16},
        }};

    // The same for a locked data file: the current password first; an empty new one removes
    // the lock.
    t[IDD_CHANGE_PASSWORD] = {
        IDD_CHANGE_PASSWORD, "CPasswordOptionDlg", QT_TRANSLATE_NOOP("CPasswordOptionDlg", "Password"),
        216, 170, kDialogFont, 10, DialogFrame::Modal,
        {
            {IDC_PASSWORD_WARNING, ControlKind::Label,
             QT_TRANSLATE_NOOP("CPasswordOptionDlg",
                               "The data file will be locked with the new password from the next "
                               "save on; leave it empty to save the file without a password. Keep "
                               "it safe: a lost password cannot be recovered by anyone, and "
                               "without it nobody can read the items again."),
             7, 7, 202, 40, StyleWrap},
            {IDC_STATIC, ControlKind::Label,
             QT_TRANSLATE_NOOP("CPasswordOptionDlg", "&Current password"), 7, 52, 120, 8},
            {IDC_CURRENT_PASSWORD, ControlKind::Edit, "", 7, 62, 202, 14,
             StylePassword | StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label,
             QT_TRANSLATE_NOOP("CPasswordOptionDlg", "&New password"), 7, 82, 120, 8},
            {IDC_NEW_PASSWORD, ControlKind::Edit, "", 7, 92, 202, 14,
             StylePassword | StyleAutoHScroll | StyleBorder},
            {IDC_STATIC, ControlKind::Label,
             QT_TRANSLATE_NOOP("CPasswordOptionDlg", "Con&firm the new password"), 7, 111, 120, 8},
            {IDC_CONFIRM_PASSWORD, ControlKind::Edit, "", 7, 121, 202, 14,
             StylePassword | StyleAutoHScroll | StyleBorder},
            {IDC_SHOW_PASSWORD, ControlKind::CheckBox,
             QT_TRANSLATE_NOOP("CPasswordOptionDlg", "&Show the passwords"), 7, 139, 120, 10},
            {IDOK, ControlKind::PushButton, QT_TRANSLATE_NOOP("CPasswordOptionDlg", "OK"), 159, 152,
             50, 16, StyleDefault},
            {IDCANCEL, ControlKind::PushButton, QT_TRANSLATE_NOOP("CPasswordOptionDlg", "Cancel"),
             100, 152, 50, 16},
        }};
    // clang-format on

    return t;
}

} // namespace

// The reference points into a map that lasts until the program's static objects are destroyed, so
// a caller may keep it, and must not free it. It accepts only the IDD_ ids used as keys above; a
// control id is no key. A new dialog becomes available by adding its block to the builder, with
// nothing to register here.
const DialogTemplate& GetDialogTemplate(int nId)
{
    // Built on the first call rather than at program start, so it doesn't depend on the order in
    // which static objects of different source files are initialised. The language guarantees that
    // this happens once even if several threads arrive together, and the map is const afterwards,
    // so reading it needs no lock. If building throws, for example for lack of memory, the next
    // call tries again.
    static const std::map<int, DialogTemplate> templates = BuildTemplates();
    // With at() an unknown id throws at the point of the mistake. The [] operator used while
    // building would not compile on the const map, and on a changeable one it would add an empty
    // template with null texts and return that.
    return templates.at(nId);
}
