// Menu 128, the main window's menu bar. Its texts are under the translation context "Menu".
#include "DialogTemplate.h"
#include "Resource.h"

#include <map>

namespace
{

// Builds the main window's menu bar as a tree of plain data and hands it out by resource id. Three
// small helpers make the nodes: a command, a separator, and a popup that owns its children. The
// nested calls run from the inside out, so a popup's children are complete before the popup itself
// is made. The finished map is built on the first lookup and kept unchanged for later ones.
MenuEntry Item(const char* text, int id)
{
    return MenuEntry{text, id, {}};
}
// A separator is an entry with its default values: it has no text, command or children of its own.
MenuEntry Separator()
{
    return MenuEntry{};
}
// A popup carries id 0, which is none of the command ids in Resource.h; what it holds is its
// children, in the order given.
MenuEntry Popup(const char* text, std::vector<MenuEntry> children)
{
    // The vector is taken by value and moved on, so the nested entries are not copied a second
    // time here.
    return MenuEntry{text, 0, std::move(children)};
}

std::map<int, MenuTemplate> BuildMenus()
{
    std::map<int, MenuTemplate> m;
    // The key and the template's first field must stay the same id. QT_TRANSLATE_NOOP only marks a
    // text for extraction and yields the literal unchanged, so its context must match the "Menu"
    // field below. The whole literal is the translation key, including & and the part after \t:
    // changing "&Save\tCtrl+S" orphans its translations. The letter after & is unique within each
    // popup; in Edit, C belongs to "Edit &Category", so "Cop&y Password" uses y.
    m[IDR_MAINFRAME] = {
        IDR_MAINFRAME,
        "Menu",
        {
            Popup(QT_TRANSLATE_NOOP("Menu", "&File"),
                  {Item(QT_TRANSLATE_NOOP("Menu", "&Save\tCtrl+S"), ID_FILE_SAVE),
                   Item(QT_TRANSLATE_NOOP("Menu", "&Revert..."), ID_FILE_REVERT),
                   Item(QT_TRANSLATE_NOOP("Menu", "&Print Selected Items...\tCtrl+P"),
                        ID_FILE_PRINT_SELECTED),
                   Popup(QT_TRANSLATE_NOOP("Menu", "&Export To"),
                         {Item(QT_TRANSLATE_NOOP("Menu", "&Html file..."), ID_EXPORT_HTML),
                          Item(QT_TRANSLATE_NOOP("Menu", "&Text file..."), ID_EXPORT_TEXT),
                          Item(QT_TRANSLATE_NOOP("Menu", "Selected items as Ht&ml..."),
                               ID_EXPORT_SELECTED_HTML),
                          Item(QT_TRANSLATE_NOOP("Menu", "Selected items as Te&xt..."),
                               ID_EXPORT_SELECTED_TEXT)}),
                   Separator(), Item(QT_TRANSLATE_NOOP("Menu", "E&xit\tCtrl+Q"), ID_APP_EXIT)}),
            Popup(QT_TRANSLATE_NOOP("Menu", "&Edit"),
                  {Item(QT_TRANSLATE_NOOP("Menu", "&Add\tCtrl+N"), ID_EDIT_ADD),
                   Item(QT_TRANSLATE_NOOP("Menu", "&Edit\tCtrl+E"), ID_EDIT_EDIT),
                   Item(QT_TRANSLATE_NOOP("Menu", "&Delete\tDel"), ID_EDIT_DELETE),
                   Item(QT_TRANSLATE_NOOP("Menu", "D&uplicate\tCtrl+D"), ID_EDIT_DUPLICATE),
                   Separator(), Item(QT_TRANSLATE_NOOP("Menu", "&Mark Done\tCtrl+M"), ID_EDIT_DONE),
                   Item(QT_TRANSLATE_NOOP("Menu", "U&ndo Done\tCtrl+Z"), ID_EDIT_UNDO_DONE),
                   Separator(),
                   Item(QT_TRANSLATE_NOOP("Menu", "Cop&y Password\tCtrl+C"), ID_EDIT_COPY_PASSWORD),
                   Item(QT_TRANSLATE_NOOP("Menu", "Copy First &Value\tCtrl+B"),
                        ID_EDIT_COPY_FIRST_VALUE),
                   Item(QT_TRANSLATE_NOOP("Menu", "Select A&ll\tCtrl+A"), ID_EDIT_SELECT_ALL),
                   Separator(),
                   Item(QT_TRANSLATE_NOOP("Menu", "Edit &Category"), ID_EDIT_CATEGORY)}),
            Popup(QT_TRANSLATE_NOOP("Menu", "&Tools"),
                  {Item(QT_TRANSLATE_NOOP("Menu", "&Find...\tCtrl+F"), ID_TOOLS_FIND),
                   Item(QT_TRANSLATE_NOOP("Menu", "&Text Me..."), ID_TOOLS_TEXT_ME),
                   Item(QT_TRANSLATE_NOOP("Menu", "&Check coming Next Due..."),
                        ID_TOOLS_CHECK_NEXT_DUE)}),
            Popup(QT_TRANSLATE_NOOP("Menu", "&Options"),
                  {Item(QT_TRANSLATE_NOOP("Menu", "&Text Me Option..."), ID_OPTIONS_TEXT_ME),
                   Item(QT_TRANSLATE_NOOP("Menu", "&Security Option..."), ID_OPTIONS_SECURITY),
                   Item(QT_TRANSLATE_NOOP("Menu", "&Password..."), ID_OPTIONS_PASSWORD),
                   Separator(),
                   Item(QT_TRANSLATE_NOOP("Menu", "&Other Options..."), ID_OPTIONS_OTHER)}),
            Popup(QT_TRANSLATE_NOOP("Menu", "&Window"),
                  {Item(QT_TRANSLATE_NOOP("Menu", "Move to &Center"), ID_WINDOW_CENTER),
                   Item(QT_TRANSLATE_NOOP("Menu", "Move to &Right-Top"), ID_WINDOW_RIGHT_TOP),
                   Item(QT_TRANSLATE_NOOP("Menu", "Move to Right-&Bottom"), ID_WINDOW_RIGHT_BOTTOM),
                   Item(QT_TRANSLATE_NOOP("Menu", "Move to Left-&Top"), ID_WINDOW_LEFT_TOP),
                   Item(QT_TRANSLATE_NOOP("Menu", "Move to &Left-Bottom"), ID_WINDOW_LEFT_BOTTOM),
                   Separator(),
                   Item(QT_TRANSLATE_NOOP("Menu", "Create &Shortcut..."), ID_WINDOW_SHORTCUT)}),
            Popup(QT_TRANSLATE_NOOP("Menu", "&Help"),
                  {Item(QT_TRANSLATE_NOOP("Menu", "&Contents\tF1"), ID_HELP_CONTENTS),
                   Item(QT_TRANSLATE_NOOP("Menu", "Online &Help..."), ID_HELP_ONLINE),
                   Item(QT_TRANSLATE_NOOP("Menu", "&About..."), ID_HELP_ABOUT)}),
        }};
    return m;
}

} // namespace

// The reference points into a static map, so callers can keep it while the program runs.
const MenuTemplate& GetMenuTemplate(int nId)
{
    // Initialized once, on the first call, even if several threads arrive together.
    static const std::map<int, MenuTemplate> menus = BuildMenus();
    // An unknown id throws std::out_of_range: 128 finds the menu bar, 102 throws. The const map
    // rules out operator[], which would insert an empty template.
    return menus.at(nId);
}
