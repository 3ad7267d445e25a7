#include "CommandMenu.h"

#include "DialogTemplate.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>

namespace
{

void AddEntries(QMenu* pMenu, const std::vector<MenuEntry>& entries, std::map<int, QAction*>& items,
                const std::function<void(int)>& onCommand)
{
    for (const MenuEntry& e : entries)
    {
        if (e.IsSeparator())
            pMenu->addSeparator();
        else if (e.IsPopup())
            AddEntries(pMenu->addMenu(QString::fromUtf8(e.text)), e.children, items, onCommand);
        else
        {
            QAction* a = pMenu->addAction(QString::fromUtf8(e.text));
            a->setData(e.id);
            a->setIconVisibleInMenu(true);
            const int nId = e.id;
            QObject::connect(a, &QAction::triggered, a, [onCommand, nId] { onCommand(nId); });
            items[e.id] = a;
        }
    }
}

} // namespace

QMenuBar* CCommandMenu::Load(int nMenuId, QWidget* pParent, const std::function<void(int)>& onCommand)
{
    m_items.clear();
    m_pBar = new QMenuBar(pParent);
    m_pBar->setNativeMenuBar(false);
    for (const MenuEntry& popup : GetMenuTemplate(nMenuId).popups)
        AddEntries(m_pBar->addMenu(QString::fromUtf8(popup.text)), popup.children, m_items, onCommand);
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
