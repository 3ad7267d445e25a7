/*
 * Builds a menu bar from a template and keeps a map from command id to action, through which the
 * later calls find an item. A chosen item runs the caller's handler inside RunReported. For an id
 * that is not in the map, which before Load means any id, the setters do nothing and the getters
 * return false, null or an empty text.
 */
#include "CommandMenu.h"

#include "CommandGuard.h"
#include "Dialog.h"
#include "res/DialogTemplate.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace
{

// Adds one level of the template and calls itself for each submenu. Separators and submenu titles
// get no entry in items, so FindItem cannot reach them.
void AddEntries(QMenu* pMenu, const char* pszContext, const std::vector<MenuEntry>& entries,
                std::map<int, QAction*>& items, const std::function<void(int)>& onCommand)
{
    for (const MenuEntry& e : entries)
    {
        if (e.IsSeparator())
            pMenu->addSeparator();
        else if (e.IsPopup())
            AddEntries(pMenu->addMenu(TemplateText(pszContext, e.text)), pszContext, e.children,
                       items, onCommand);
        else
        {
            // A key after a tab ("&Save\tCtrl+S") is the command's shortcut, which the menu
            // then shows in the user's language.
            const QString strText = TemplateText(pszContext, e.text);
            // In "&Save\tCtrl+S" the tab is at index 5: left(5) is the label "&Save" and mid(6)
            // the key "Ctrl+S". Without a tab the index is -1 and the whole text is the label.
            const qsizetype nTab = strText.indexOf(QLatin1Char('\t'));
            QAction* a = pMenu->addAction(nTab < 0 ? strText : strText.left(nTab));
            // The key is read in Qt's portable spelling, so a translated text must keep names such
            // as "Ctrl".
            if (nTab >= 0)
                a->setShortcut(
                    QKeySequence::fromString(strText.mid(nTab + 1), QKeySequence::PortableText));
            a->setData(e.id);
            a->setIconVisibleInMenu(true);
            const int nId = e.id;
            // The lambda holds its own copy of the handler, so the caller's function object need
            // not outlive Load.
            QObject::connect(a, &QAction::triggered, a, [onCommand, nId] { onCommand(nId); });
            items[e.id] = a;
        }
    }
}

} // namespace

QMenuBar* CCommandMenu::Load(int nMenuId, QWidget* pParent,
                             const std::function<void(int)>& onCommand)
{
    m_items.clear();
    m_pBar = new QMenuBar(pParent);
    // Keeps the bar a widget inside the window, also on systems that would move it to the top of
    // the screen.
    m_pBar->setNativeMenuBar(false);
    // A command's exception is reported over the window: Qt's loop cannot carry it.
    const std::function<void(int)> guarded = [pParent, onCommand](int nId)
    { RunReported(pParent, [&] { onCommand(nId); }); };
    const MenuTemplate& menu = GetMenuTemplate(nMenuId);
    for (const MenuEntry& popup : menu.popups)
        AddEntries(m_pBar->addMenu(TemplateText(menu.context, popup.text)), menu.context,
                   popup.children, m_items, guarded);
    return m_pBar;
}

QAction* CCommandMenu::FindItem(int nId) const
{
    auto it = m_items.find(nId);
    return it == m_items.end() ? nullptr : it->second;
}

void CCommandMenu::EnableItem(int nId, bool bEnable)
{
    if (QAction* a = FindItem(nId))
        a->setEnabled(bEnable);
}

bool CCommandMenu::IsItemEnabled(int nId) const
{
    QAction* a = FindItem(nId);
    return a && a->isEnabled();
}

void CCommandMenu::SetItemText(int nId, const QString& strText)
{
    if (QAction* a = FindItem(nId))
        a->setText(strText);
}

QString CCommandMenu::GetItemText(int nId) const
{
    QAction* a = FindItem(nId);
    return a ? a->text() : QString();
}

void CCommandMenu::SetItemBitmaps(int nId, const QPixmap& unchecked, const QPixmap& checked)
{
    QAction* a = FindItem(nId);
    if (!a)
        return;
    QIcon icon;
    icon.addPixmap(unchecked, QIcon::Normal, QIcon::Off);
    icon.addPixmap(checked, QIcon::Normal, QIcon::On);
    a->setIcon(icon);
}
