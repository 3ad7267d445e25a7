#pragma once

// Identifiers of the program's resources: dialog templates, controls, menu commands, bitmaps.
// A control id is unique within its dialog only.

// Standard dialog results and button ids.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDC_STATIC = -1;

// Dialog templates.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_QUILLKEEPER_DIALOG = 102;
inline constexpr int IDD_EDIT_ITEM = 103;
inline constexpr int IDD_EDIT_CATEGORY = 104;
inline constexpr int IDD_SECURITY_OPTION = 105;
inline constexpr int IDD_SECURITY = 106;
inline constexpr int IDD_TEXT_ME_OPTION = 107;
inline constexpr int IDD_OTHER_OPTIONS = 108;
inline constexpr int IDD_FIND = 109;
inline constexpr int IDD_PASSWORD = 110;
inline constexpr int IDD_SET_PASSWORD = 111;
inline constexpr int IDD_CHANGE_PASSWORD = 112;

// Icon and menu of the main window.
inline constexpr int IDR_MAINFRAME = 128;

// Bitmaps.
inline constexpr int IDB_ADD = 137;
inline constexpr int IDB_EDIT = 138;
inline constexpr int IDB_EDIT_CATEGORY = 139;
inline constexpr int IDB_DELETE = 140;
inline constexpr int IDB_SAVE = 141;
inline constexpr int IDB_TEXT_ME = 142;
inline constexpr int IDB_PRINT = 143;
inline constexpr int IDB_FIND = 144;
inline constexpr int IDB_CHECKED = 145;
inline constexpr int IDB_LOGO = 146;
inline constexpr int IDB_LIST_IMAGES = 147;

// Main window (dialog 102).
inline constexpr int IDC_CATEGORY = 1001;
inline constexpr int IDC_LIST_ITEMS = 1002;
inline constexpr int IDC_BROWSER = 1003;
inline constexpr int IDC_DELETE = 1004;
inline constexpr int IDC_ADD = 1005;
inline constexpr int IDC_EDIT = 1006;
inline constexpr int IDC_TEXT_ME = 1007;
inline constexpr int IDC_LOGO = 1008;

// Item editor (dialog 103).
inline constexpr int IDC_ITEM_CATEGORY = 1001;
inline constexpr int IDC_LABEL1 = 1002;
inline constexpr int IDC_LABEL2 = 1003;
inline constexpr int IDC_LABEL3 = 1004;
inline constexpr int IDC_LABEL4 = 1005;
inline constexpr int IDC_LABEL5 = 1006;
inline constexpr int IDC_SUMMARY = 1009;
inline constexpr int IDC_VALUE1 = 1010;
inline constexpr int IDC_VALUE2 = 1011;
inline constexpr int IDC_VALUE3 = 1012;
inline constexpr int IDC_VALUE4 = 1013;
inline constexpr int IDC_DESCRIPTION = 1014;
inline constexpr int IDC_VALUE5 = 1015;
inline constexpr int IDC_CREATED = 1016;
inline constexpr int IDC_HAS_NEXT_DUE = 1017;
inline constexpr int IDC_NEXT_DUE = 1018;

// About box (dialog 100).
inline constexpr int IDC_ABOUT_ICON = 1020;
inline constexpr int IDC_ABOUT_VERSION = 1021;
inline constexpr int IDC_ABOUT_OWNER = 1022;

// Category editor (dialog 104): eight name boxes; 1014 is not used.
inline constexpr int IDC_NAME1 = 1010;
inline constexpr int IDC_NAME2 = 1011;
inline constexpr int IDC_NAME3 = 1012;
inline constexpr int IDC_NAME4 = 1013;
inline constexpr int IDC_NAME5 = 1015;
inline constexpr int IDC_NAME6 = 1016;
inline constexpr int IDC_NAME7 = 1017;
inline constexpr int IDC_NAME8 = 1018;

// Security option (dialog 105) and security question (dialog 106).
inline constexpr int IDC_ENABLE_SECURITY = 1018;
inline constexpr int IDC_SECURITY_QUESTION = 1019; // the question as the user sets it
inline constexpr int IDC_ANSWER = 1020;
inline constexpr int IDC_QUESTION = 1021; // the question as it is asked

// Text Me option (dialog 107).
inline constexpr int IDC_PHONE = 1022;
inline constexpr int IDC_CARRIER = 1023;
inline constexpr int IDC_EMAIL = 1024;
inline constexpr int IDC_MODE_TEXT_ME = 1030;
inline constexpr int IDC_MODE_EMAIL_ME = 1031;
// How it is sent: the relay, or the user's own mail server and its account.
inline constexpr int IDC_SEND_RELAY = 1140;
inline constexpr int IDC_SEND_MAIL_SERVER = 1141;
inline constexpr int IDC_RELAY_HOST = 1142;
inline constexpr int IDC_SMTP_HOST = 1143;
inline constexpr int IDC_SMTP_PORT = 1144;
inline constexpr int IDC_SMTP_SECURITY = 1145;
inline constexpr int IDC_SMTP_USER = 1146;
inline constexpr int IDC_SMTP_PASSWORD = 1147;
inline constexpr int IDC_SEND_TEST = 1148;
// The labels of the boxes above, enabled with them.
inline constexpr int IDC_RELAY_HOST_LABEL = 1150;
inline constexpr int IDC_SMTP_HOST_LABEL = 1151;
inline constexpr int IDC_SMTP_PORT_LABEL = 1152;
inline constexpr int IDC_SMTP_SECURITY_LABEL = 1153;
inline constexpr int IDC_SMTP_USER_LABEL = 1154;
inline constexpr int IDC_SMTP_PASSWORD_LABEL = 1155;

// Other options (dialog 108).
inline constexpr int IDC_BROWSE = 3;
inline constexpr int IDC_STARTUP = 1031;
inline constexpr int IDC_DATA_PATH = 1033;
inline constexpr int IDC_LOCATION_PROGRAM = 1034;
inline constexpr int IDC_LOCATION_CHOSEN = 1035;
inline constexpr int IDC_REMINDER = 1100;      // reminders of due items outside the window
inline constexpr int IDC_REMINDER_TIME = 1101; // their daily time

// Find (dialog 109).
inline constexpr int IDC_KEYWORD = 1035;

// The password of a locked data file (dialog 110), and setting or changing it (111, 112).
inline constexpr int IDC_PASSWORD_FILE = 1040;
inline constexpr int IDC_PASSWORD = 1041;
inline constexpr int IDC_PASSWORD_WARNING = 1042;
inline constexpr int IDC_CURRENT_PASSWORD = 1043;
inline constexpr int IDC_NEW_PASSWORD = 1044;
inline constexpr int IDC_CONFIRM_PASSWORD = 1045;
inline constexpr int IDC_SHOW_PASSWORD = 1046;

// Menu 128 commands.
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_REVERT = 32816;
inline constexpr int ID_FILE_PRINT_SELECTED = 32803;
inline constexpr int ID_EXPORT_HTML = 32807;
inline constexpr int ID_EXPORT_TEXT = 32806;
inline constexpr int ID_EXPORT_SELECTED_HTML = 32830; // the selected items only
inline constexpr int ID_EXPORT_SELECTED_TEXT = 32831;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_EDIT_ADD = 32777;
inline constexpr int ID_EDIT_EDIT = 32778;
inline constexpr int ID_EDIT_DELETE = 32779;
inline constexpr int ID_EDIT_DUPLICATE = 32780;
inline constexpr int ID_EDIT_CATEGORY = 32796;
inline constexpr int ID_EDIT_SELECT_ALL = 32821;
inline constexpr int ID_EDIT_COPY_PASSWORD = 32822;
inline constexpr int ID_EDIT_COPY_FIRST_VALUE = 32823;
inline constexpr int ID_EDIT_DONE = 32824;      // the selected items are done: their dates move on
inline constexpr int ID_EDIT_UNDO_DONE = 32825; // the dates as they were before the last Done
inline constexpr int ID_TOOLS_FIND = 32772;
inline constexpr int ID_TOOLS_TEXT_ME = 32815;
inline constexpr int ID_TOOLS_CHECK_NEXT_DUE = 32818;
inline constexpr int ID_OPTIONS_TEXT_ME = 32811;
inline constexpr int ID_OPTIONS_SECURITY = 32812;
inline constexpr int ID_OPTIONS_PASSWORD = 32820;
inline constexpr int ID_OPTIONS_OTHER = 32797;
inline constexpr int ID_WINDOW_CENTER = 32784;
inline constexpr int ID_WINDOW_RIGHT_TOP = 32791;
inline constexpr int ID_WINDOW_RIGHT_BOTTOM = 32790;
inline constexpr int ID_WINDOW_LEFT_TOP = 32792;
inline constexpr int ID_WINDOW_LEFT_BOTTOM = 32793;
inline constexpr int ID_WINDOW_SHORTCUT = 32819;
inline constexpr int ID_HELP_CONTENTS = 57667; // the manual installed with the program
inline constexpr int ID_HELP_ONLINE = 32782;
inline constexpr int ID_HELP_ABOUT = 32783;
