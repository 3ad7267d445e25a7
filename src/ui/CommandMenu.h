#pragma once

#include <QPixmap>
#include <QString>

#include <functional>
#include <map>

class QAction;
class QMenuBar;
class QWidget;

// A menu bar built from a menu template. Each item carries its command id; choosing it calls
// the command handler with that id.
class CCommandMenu
{
public:
    CCommandMenu() = default;
    CCommandMenu(const CCommandMenu&) = delete;
    CCommandMenu& operator=(const CCommandMenu&) = delete;

    // Builds the bar for menu nMenuId as a child of pParent.
    QMenuBar* Load(int nMenuId, QWidget* pParent, const std::function<void(int)>& onCommand);

    QAction* FindItem(int nId) const;
    void EnableItem(int nId, bool bEnable);
    bool IsItemEnabled(int nId) const;
    void SetItemText(int nId, const QString& strText);
    QString GetItemText(int nId) const;
    // The item's picture, and the one it shows when checked.
    void SetItemBitmaps(int nId, const QPixmap& unchecked, const QPixmap& checked);
    QMenuBar* GetBar() const { return m_pBar; }

private:
    QMenuBar* m_pBar = nullptr;
    std::map<int, QAction*> m_items;
};
