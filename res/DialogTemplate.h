#pragma once

#include <vector>

// The marker lupdate looks for, to put a table's text in the catalogue under its context;
// in the code it is the English text itself (Qt defines the same, where it is included).
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// A dialog described as data: its controls with ids, kinds, texts and positions in dialog
// units, listed in tab order. Plain data, free of Qt, so that the tables beside it need
// nothing from the dialog layer that builds the widgets from them.
//
// The texts of a table are English and marked for the catalogue with QT_TRANSLATE_NOOP under
// the table's context; the dialog layer shows them through TemplateText().

enum class ControlKind
{
    PushButton,
    CheckBox,
    RadioButton,
    Label,   // static text
    Picture, // static bitmap; `resource` names the bitmap
    Edit,
    ComboList,  // drop-down list: pick only, no typing
    ListView,   // report view
    DatePicker, // date shown, calendar pop-up, keeps the time of day
    TimePicker, // a time of day, hours and minutes (24-hour)
    Browser,    // HTML pane
    GroupBox,
};

enum ControlStyle : unsigned
{
    StyleNone = 0,
    StyleDefault = 1u << 0,       // default push button
    StyleMultiLine = 1u << 1,     // edit
    StyleVScroll = 1u << 2,       // edit, combo
    StylePassword = 1u << 3,      // edit
    StyleAutoHScroll = 1u << 4,   // edit
    StyleMultiSelect = 1u << 5,   // list view: several rows may be selected
    StyleShowSelAlways = 1u << 6, // list view: selection shown without focus
    StyleBorder = 1u << 7,
    StyleGroup = 1u << 8,     // first of a radio group
    StyleWrap = 1u << 9,      // label wraps its text
    StyleReadOnly = 1u << 10, // edit: shown, selectable, not editable
    StyleNumber = 1u << 11,   // edit: digits only
};

struct DialogControl
{
    int id;
    ControlKind kind;
    const char* text; // UTF-8
    int x, y, w, h;   // dialog units
    unsigned style = StyleNone;
    int resource = 0; // bitmap of a Picture
};

enum class DialogFrame
{
    MainWindow, // caption, system menu, minimise box, shown in the task bar
    Modal,      // caption, system menu, modal frame
};

struct DialogTemplate
{
    int id;
    const char* context; // the translation context of its caption and control texts
    const char* caption;
    int w, h; // client size, dialog units
    const char* fontFace;
    int pointSize;
    DialogFrame frame;
    std::vector<DialogControl> controls;
};

// The template with that id; a missing id is a programming error (std::out_of_range).
const DialogTemplate& GetDialogTemplate(int nId);

// Menus as data: a pop-up has children; an item has a command id; an entry with neither
// text nor id is a separator.
struct MenuEntry
{
    const char* text = nullptr;
    int id = 0;
    std::vector<MenuEntry> children;
    bool IsSeparator() const { return text == nullptr; }
    bool IsPopup() const { return !children.empty(); }
};

struct MenuTemplate
{
    int id;
    const char* context; // the translation context of its texts
    std::vector<MenuEntry> popups;
};

const MenuTemplate& GetMenuTemplate(int nId);
