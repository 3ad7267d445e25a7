// Menu 128, the main window's menu bar.
#include "Resource.h"
#include "DialogTemplate.h"

#include <map>

namespace
{

MenuEntry Item(const char* text, int id) { return MenuEntry{text, id, {}}; }
MenuEntry Separator() { return MenuEntry{}; }
MenuEntry Popup(const char* text, std::vector<MenuEntry> children)
{
    return MenuEntry{text, 0, std::move(children)};
}

std::map<int, MenuTemplate> BuildMenus()
{
    std::map<int, MenuTemplate> m;
    m[IDR_MAINFRAME] = {
        IDR_MAINFRAME,
        {
            Popup("&File", {Item("&Save", ID_FILE_SAVE), Item("&Revert...", ID_FILE_REVERT),
                            Item("&Print Selected Items...", ID_FILE_PRINT_SELECTED),
                            Popup("&Export To", {Item("&Html file...", ID_EXPORT_HTML),
                                                 Item("&Text file...", ID_EXPORT_TEXT)}),
                            Separator(), Item("E&xit", ID_APP_EXIT)}),
            Popup("&Edit", {Item("&Add", ID_EDIT_ADD), Item("&Edit", ID_EDIT_EDIT),
                            Item("&Delete", ID_EDIT_DELETE), Item("D&uplicate", ID_EDIT_DUPLICATE),
                            Separator(), Item("Edit &Category", ID_EDIT_CATEGORY)}),
            Popup("&Tools", {Item("&Find...", ID_TOOLS_FIND), Item("&Text Me...", ID_TOOLS_TEXT_ME),
                             Item("&Check coming Next Due...", ID_TOOLS_CHECK_NEXT_DUE)}),
            Popup("&Options", {Item("&Text Me Option...", ID_OPTIONS_TEXT_ME),
                               Item("&Security Option...", ID_OPTIONS_SECURITY), Separator(),
                               Item("&Other Options...", ID_OPTIONS_OTHER)}),
            Popup("&Window", {Item("Move to &Center", ID_WINDOW_CENTER),
                              Item("Move to &Right-Top", ID_WINDOW_RIGHT_TOP),
                              Item("Move to Right-&Bottom", ID_WINDOW_RIGHT_BOTTOM),
                              Item("Move to Left-&Top", ID_WINDOW_LEFT_TOP),
                              Item("Move to &Left-Bottom", ID_WINDOW_LEFT_BOTTOM), Separator(),
                              Item("Create &Shortcut...", ID_WINDOW_SHORTCUT)}),
            Popup("&Help", {Item("Online &Help...", ID_HELP_ONLINE), Item("&About...", ID_HELP_ABOUT)}),
        }};
    return m;
}

} // namespace

const MenuTemplate& GetMenuTemplate(int nId)
{
    static const std::map<int, MenuTemplate> menus = BuildMenus();
    return menus.at(nId);
}
