// The main window's room and comforts: a window that grows, the list and the preview sharing
// it through a splitter, a status line, the keys shown in the menus, and copying an item's
// values (secrets marked as such, and cleared from the clipboard after a while).
#include "QuillkeeperDlg.h"

#include "CommandGuard.h"
#include "SecretLabel.h"

#include "res/Resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTreeView>

namespace
{
// What tells clipboard managers to keep no history of a value.
const char* const kPasswordHintFormat = "x-kde-passwordManagerHint";

// SHA-256 over the UTF-8 bytes of the text. The window keeps this digest of a copied secret
// instead of the secret itself, and can still recognise the text on the clipboard later.
QByteArray Digest(const QString& text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

QString Latin(const char* psz)
{
    return QString::fromLatin1(psz);
}
} // namespace

// Needs the list, the preview and the menu to exist already. RestoreLayout and StoreLayout use the
// splitter made here, so they can only run afterwards.
void CQuillkeeperDlg::SetUpLayout()
{
    // The list and the preview share their room: a splitter takes their place, with the gap
    // between them as its handle.
    const QRect list = m_listItems->geometry();
    // Both rectangles are read before addWidget gives the list and the preview a new parent, after
    // which the splitter decides their geometry.
    const QRect browser = m_wndBrowser->geometry();
    m_pSplitter = new QSplitter(Qt::Horizontal, Body());
    m_pSplitter->setObjectName(QStringLiteral("splitter"));
    m_pSplitter->setGeometry(list.united(browser));
    // QRect::right() is left + width - 1, hence the extra 1. A list at left 10 with width 200 has
    // right 209; with the preview at left 216 the handle is 216 - 209 - 1 = 6 pixels wide.
    // Touching or overlapping controls still get 1.
    m_pSplitter->setHandleWidth(std::max(1, browser.left() - list.right() - 1));
    m_pSplitter->setChildrenCollapsible(false);
    m_pSplitter->addWidget(m_listItems);
    m_pSplitter->addWidget(m_wndBrowser);
    m_pSplitter->setStretchFactor(0, 1);
    m_pSplitter->setStretchFactor(1, 1);
    m_pSplitter->setSizes({list.width(), browser.width()});
    m_pSplitter->show();

    m_pStatusBar = new QStatusBar;
    m_pStatusBar->setSizeGripEnabled(true);
    m_pStatusItems = new QLabel(m_pStatusBar);
    m_pStatusUnsaved = new QLabel(m_pStatusBar);
    // Both on the right, where a message (a reload, a merge) on the left never hides them.
    m_pStatusBar->addPermanentWidget(m_pStatusItems);
    m_pStatusBar->addPermanentWidget(m_pStatusUnsaved);
    AddBottomBar(m_pStatusBar);

    SetAnchor(IDC_CATEGORY, AnchorGrowWidth);
    SetAnchor(m_pSplitter, AnchorGrow);
    for (int nId : {IDC_ADD, IDC_DELETE, IDC_EDIT, IDC_TEXT_ME})
        SetAnchor(nId, AnchorMoveRight | AnchorMoveDown);
    SetAnchor(IDC_LOGO, AnchorMoveDown);
    MakeResizable();

    // The splitter took the list and the preview out of the chain of tab stops: put them back
    // where they stood.
    QWidget::setTabOrder(GetDlgItem(IDC_ADD), m_cbCategory);
    // Each call places its second widget right after its first, so the pairs have to follow the
    // order of the chain.
    QWidget::setTabOrder(m_cbCategory, m_listItems);
    QWidget::setTabOrder(m_listItems, m_wndBrowser);
    QWidget::setTabOrder(m_wndBrowser, GetDlgItem(IDC_DELETE));
    QWidget::setTabOrder(GetDlgItem(IDC_DELETE), GetDlgItem(IDC_EDIT));
    QWidget::setTabOrder(GetDlgItem(IDC_EDIT), GetDlgItem(IDC_TEXT_ME));

    // The title carries the usual mark of unsaved changes.
    setWindowTitle(windowTitle() + QStringLiteral("[*]"));

    // The menu bar is a child of the window: the keys its commands show work from every
    // control of the window, the menus closed.
    for (QAction* pAction : m_menu.GetBar()->findChildren<QAction*>())
    {
        if (!pAction->shortcut().isEmpty())
        {
            pAction->setShortcutContext(Qt::WindowShortcut);
            addAction(pAction);
        }
    }

    m_listItems->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_listItems, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pt) {
                // A scroll area reports this position relative to its viewport, not to the whole
                // widget with its header, so the viewport does the mapping.
                RunReported(this, [&] { ShowListMenu(m_listItems->viewport()->mapToGlobal(pt)); });
            });
    // One shot for each start: PutOnClipboard starts the countdown anew for every secret.
    m_clipboardTimer.setSingleShot(true);
    connect(&m_clipboardTimer, &QTimer::timeout, this, [this] { ClearSecretFromClipboard(); });
}

// Reads back what StoreLayout wrote. A missing number reads as 0 and fails its check, so the
// layout from SetUpLayout stays in force for that part.
void CQuillkeeperDlg::RestoreLayout()
{
    const QString section = Latin(SectionWindowGeometry);
    const int nWidth = m_settings.GetProfileInt(section, Latin(EntryWidth), 0);
    const int nHeight = m_settings.GetProfileInt(section, Latin(EntryHeight), 0);
    if (nWidth > 0 && nHeight > 0)
        resize(std::max(nWidth, minimumWidth()), std::max(nHeight, minimumHeight()));
    // Taken before the window is maximized below, so that StoreLayout has a normal size to write
    // even if the window stays maximized until the end.
    m_normalSize = size();
    const QStringList sizes =
        m_settings.GetProfileString(section, Latin(EntrySplitter), QString()).split(u',');
    // "300,420" gives two parts and is used. An empty entry does not give two, and "300,abc" or
    // "0,420" fails the checks below; in each case the splitter keeps its sizes.
    if (sizes.size() == 2)
    {
        bool bLeft = false;
        bool bRight = false;
        const int nLeft = sizes[0].toInt(&bLeft);
        const int nRight = sizes[1].toInt(&bRight);
        if (bLeft && bRight && nLeft > 0 && nRight > 0)
            m_pSplitter->setSizes({nLeft, nRight});
    }
    const int nColumn = m_settings.GetProfileInt(section, Latin(EntryCategoryColumn), 0);
    if (nColumn > 0)
        m_listItems->setColumnWidth(0, nColumn);
    if (m_settings.GetProfileInt(section, Latin(EntryMaximized), 0) != 0)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void CQuillkeeperDlg::StoreLayout()
{
    const QString section = Latin(SectionWindowGeometry);
    // The size of a maximized or minimized window is not the one to return to, so the last normal
    // size kept by resizeEvent is written instead.
    const QSize normal = (isMaximized() || isMinimized()) ? m_normalSize : size();
    m_settings.WriteProfileInt(section, Latin(EntryWidth), normal.width());
    m_settings.WriteProfileInt(section, Latin(EntryHeight), normal.height());
    m_settings.WriteProfileInt(section, Latin(EntryMaximized), isMaximized() ? 1 : 0);
    const QList<int> sizes = m_pSplitter->sizes();
    if (sizes.size() == 2)
        m_settings.WriteProfileString(section, Latin(EntrySplitter),
                                      QStringLiteral("%1,%2").arg(sizes[0]).arg(sizes[1]));
    m_settings.WriteProfileInt(section, Latin(EntryCategoryColumn), m_listItems->columnWidth(0));
}

void CQuillkeeperDlg::resizeEvent(QResizeEvent* pEvent)
{
    CDialog::resizeEvent(pEvent);
    if (!isMaximized() && !isMinimized() && !isFullScreen())
        m_normalSize = size();
}

void CQuillkeeperDlg::UpdateStatusLine()
{
    // The labels are made in SetUpLayout; a call before that does nothing.
    if (!m_pStatusItems)
        return;
    m_pStatusItems->setText(tr("%1 of %2 items")
                                .arg(m_pListModel ? m_pListModel->GetRowCount() : 0)
                                .arg(m_pStore->GetItemCount()));
    const bool bModified = IsModified();
    m_pStatusUnsaved->setText(bModified ? tr("Unsaved changes") : QString());
    // Shows or hides the mark at the "[*]" that SetUpLayout put into the title.
    setWindowModified(bModified);
}

void CQuillkeeperDlg::ShowListMenu(const QPoint& ptGlobal)
{
    const ItemRecord* pItem = GetFirstSelectedItem();
    if (!pItem)
        return;
    const ItemRecord& item = *pItem;
    QMenu menu(this);
    // A single & in a menu text marks the access key and is not shown. Doubled it is shown as
    // itself: the label "R&D" becomes "R&&D" and reads R&D.
    auto escape = [](QString text) { return text.replace(u'&', QStringLiteral("&&")); };
    menu.addAction(tr("Copy Summary"), this,
                   [this, &item] { PutOnClipboard(item.m_strSummary, false); });
    for (const LabeledField& field : item.m_fields)
    {
        if (field.m_strValue.isEmpty())
            continue;
        const QString value = field.m_strValue;
        const bool bSecret = IsSecretLabel(field.m_strLabel);
        menu.addAction(tr("Copy %1").arg(escape(field.m_strLabel)), this,
                       [this, value, bSecret] { PutOnClipboard(value, bSecret); });
    }
    menu.addSeparator();
    // These are the menu bar's own actions, so they bring their enabled state and keys along. The
    // popup does not own them, and they outlive it.
    for (int nCommand : {ID_EDIT_EDIT, ID_EDIT_DUPLICATE, ID_EDIT_DELETE, ID_EDIT_DONE})
    {
        if (QAction* pAction = m_menu.FindItem(nCommand))
            menu.addAction(pAction);
    }
    menu.exec(ptGlobal);
}

void CQuillkeeperDlg::OnCopyPassword()
{
    const ItemRecord* pItem = GetFirstSelectedItem();
    if (!pItem)
        return;
    const ItemRecord& item = *pItem;
    // A field labelled "Password" first, else the first other secret.
    const LabeledField* pFound = nullptr;
    for (const LabeledField& field : item.m_fields)
    {
        if (field.m_strValue.isEmpty() || !IsSecretLabel(field.m_strLabel))
            continue;
        // An exact "Password" label, in any case, ends the search and replaces a candidate found
        // earlier. Without one, the first secret field with a value stays chosen.
        if (field.m_strLabel.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
        {
            pFound = &field;
            break;
        }
        if (!pFound)
            pFound = &field;
    }
    if (!pFound)
    {
        m_pStatusBar->showMessage(tr("The selected item has no password."), 5000);
        return;
    }
    PutOnClipboard(pFound->m_strValue, true);
}

void CQuillkeeperDlg::OnCopyFirstValue()
{
    const ItemRecord* pItem = GetFirstSelectedItem();
    if (!pItem)
        return;
    const ItemRecord& item = *pItem;
    for (const LabeledField& field : item.m_fields)
    {
        if (!field.m_strValue.isEmpty())
        {
            // The label decides here too: if the first value is a secret, it gets the marker and
            // the countdown.
            PutOnClipboard(field.m_strValue, IsSecretLabel(field.m_strLabel));
            return;
        }
    }
    m_pStatusBar->showMessage(tr("The selected item has no values."), 5000);
}

void CQuillkeeperDlg::OnSelectAll()
{
    m_listItems->selectAll();
}

void CQuillkeeperDlg::PutOnClipboard(const QString& strText, bool bSecret)
{
    QClipboard* pClipboard = QGuiApplication::clipboard();
    auto* pData = new QMimeData;
    pData->setText(strText);
    // The marker has a second use: ClearSecretFromClipboard clears only data that carries it.
    if (bSecret)
        pData->setData(QString::fromLatin1(kPasswordHintFormat), QByteArrayLiteral("secret"));
    // The clipboard takes ownership of the data, so it is not deleted here.
    pClipboard->setMimeData(pData);
    if (!bSecret)
    {
        // A plain value has replaced whatever secret was there. Its digest and countdown are
        // dropped with it.
        m_clipboardSecret.clear();
        m_clipboardTimer.stop();
        m_pStatusBar->showMessage(tr("Copied."), 5000);
        return;
    }
    m_clipboardSecret = Digest(strText);
    // 30 seconds without a setting, and at least 1: a setting of 0 or below would otherwise clear
    // at once or give the timer a negative interval.
    const int nSeconds = std::max(
        1, m_settings.GetProfileInt(Latin(SectionSetting), Latin(EntryClipboardClearSeconds), 30));
    // Starting a running timer begins again: a second secret copied 20 seconds into a countdown of
    // 30 gets its full 30.
    m_clipboardTimer.start(nSeconds * 1000);
    m_pStatusBar->showMessage(tr("Copied. The clipboard is cleared in %1 seconds.").arg(nSeconds),
                              5000);
}

void CQuillkeeperDlg::ClearSecretFromClipboard()
{
    // Matters when the call does not come from the timer: no later timeout is left pending.
    m_clipboardTimer.stop();
    if (m_clipboardSecret.isEmpty())
        return;
    // Only what this window put there, and only while it is still there.
    QClipboard* pClipboard = QGuiApplication::clipboard();
    const QMimeData* pData = pClipboard->mimeData();
    // Both the marker and the digest must match. Text copied since then, here or in another
    // program, fails one of them and stays on the clipboard.
    if (pData && pData->hasFormat(QString::fromLatin1(kPasswordHintFormat)) &&
        Digest(pData->text()) == m_clipboardSecret)
        pClipboard->clear();
    // Forgotten whether or not the clipboard was cleared, so a repeated call returns early.
    m_clipboardSecret.clear();
}
