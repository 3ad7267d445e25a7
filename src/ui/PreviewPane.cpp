// The preview pane: the page of the selected items, written to a page file (see
// CQuillkeeperDlg::GetPreviewPath) and shown from there, and printing what the pane shows.
#include "PreviewPane.h"

#include "AbandonAtExit.h"
#include "CommandGuard.h"
#include "MessageBox.h"

#include "render/HtmlRender.h"
#include "render/PageOutput.h"
#include "store/ItemStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProgressDialog>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace
{

const char* const kBlankPage = "about:blank";
// The links between the parts of a large selection's preview.
const char* const kPartScheme = "quillkeeper-part";

// Writes the page of these store indexes and closes the file; false when stopped first (the
// file then holds a part). Throws FileWriteError.
bool WritePage(CFileOutput& out, const ItemStore& store, const std::vector<int>& items,
               const std::function<bool()>& stopped)
{
    out.Write(HtmlPageHead);
    for (int nItem : items)
    {
        if (stopped())
            return false;
        WriteItemHtml(out, store.GetItem(nItem), true);
    }
    out.Write(HtmlPageTail);
    out.Close();
    return true;
}

} // namespace

CPreviewPane::CPreviewPane(QWidget* pWindow, std::unique_ptr<ItemStore>& store)
    : m_pWindow(pWindow), m_store(store)
{
}

CPreviewPane::~CPreviewPane()
{
    StopWriter();
}

QTextBrowser* CPreviewPane::SetBrowser(QTextBrowser* pBrowser)
{
    QTextBrowser* pPrevious = m_pBrowser;
    m_pBrowser = pBrowser;
    return pPrevious;
}

CPreviewPane::CItemsChange::CItemsChange(CPreviewPane& pane) : m_pane(pane)
{
    m_pane.StopWriter();
    ++m_pane.m_nChanges;
}

CPreviewPane::CItemsChange::~CItemsChange()
{
    --m_pane.m_nChanges;
}

std::unique_ptr<ItemStore> CPreviewPane::CItemsChange::Replace(
    std::unique_ptr<ItemStore> pStore) const
{
    return std::exchange(m_pane.m_store, std::move(pStore));
}

void CPreviewPane::CItemsChange::Abandon() const
{
    AbandonAtExit(m_pane.m_store.release());
}

void CPreviewPane::StopWriter()
{
    // A write still running sees the newer generation at its next item and stops.
    ++m_nGeneration;
    WaitForPage();
}

void CPreviewPane::WaitForPage()
{
    if (m_writer.joinable())
        m_writer.join();
}

void CPreviewPane::Show(std::vector<int> items, const QString& strPagePath)
{
    if (!m_strPagePath.isEmpty() && m_strPagePath != strPagePath)
    {
        // The page goes elsewhere now (the data file was locked, or its lock removed).
        StopWriter();
        QFile::remove(m_strPagePath);
        m_strPagePath.clear();
    }
    if (strPagePath.isEmpty())
    {
        // No place for a page file: the page is shown from memory.
        StopWriter();
        m_items.clear();
        m_nPartFirst = 0;
        m_strAddress.clear();
        if (static_cast<int>(items.size()) > kPartItems)
        {
            m_items = std::move(items);
            ShowPart(0);
            return;
        }
        CMemoryOutput out;
        out.Write(HtmlPageHead);
        for (int nItem : items)
            WriteItemHtml(out, m_store->GetItem(nItem), true);
        out.Write(HtmlPageTail);
        m_pBrowser->setHtml(QString::fromUtf8(out.GetBytes()));
        return;
    }
    m_strPagePath = strPagePath;
    if (static_cast<int>(items.size()) > kPartItems)
    {
        // A page of thousands of items would keep the pane busy for seconds or minutes: the
        // page file is written on a thread of its own, and the pane shows a part at a time.
        m_items = std::move(items);
        StartWriter(strPagePath);
        m_strAddress = strPagePath;
        ShowPart(0);
        return;
    }

    // A selection of a few items: the page file is written here and the pane shows it.
    StopWriter();
    m_items.clear();
    m_nPartFirst = 0;
    CFileOutput out;
    // A page that cannot be created leaves the pane as it is, without a word.
    if (!out.Open(strPagePath))
        return;
    ++m_nWrites;
    try
    {
        WritePage(out, *m_store, items, [] { return false; });
    }
    catch (const FileWriteError& e)
    {
        // A page written in part is neither shown nor removed.
        QkMessageBox(m_pWindow, e.GetMessage());
        return;
    }
    Navigate(strPagePath);
}

void CPreviewPane::StartWriter(const QString& strPagePath)
{
    StopWriter();
    // Only a change that forgot its CItemsChange could get here while one is held.
    Q_ASSERT(m_nChanges == 0);
    ++m_nWrites;
    const ItemStore* pStore = m_store.get();
    const quint64 nGeneration = m_nGeneration;
    m_writer = std::thread(
        [this, pStore, items = m_items, nGeneration, strPagePath]
        {
            // Nothing may leave the thread: an exception would end the program.
            try
            {
                try
                {
                    CFileOutput out;
                    if (!out.Open(strPagePath))
                        return;
                    // A newer selection, or a change of the store, stops this page where it is.
                    WritePage(out, *pStore, items,
                              [this, nGeneration] { return m_nGeneration != nGeneration; });
                }
                catch (const FileWriteError& e)
                {
                    ReportLater(e.GetMessage());
                }
            }
            catch (...)
            {
                try
                {
                    ReportLater(CommandFailureText());
                }
                catch (...)
                {
                }
            }
        });
}

void CPreviewPane::ReportLater(const QString& strMessage)
{
    QMetaObject::invokeMethod(
        this,
        [this, strMessage]
        { RunReported(m_pWindow, [&] { QkMessageBox(m_pWindow, strMessage); }); },
        Qt::QueuedConnection);
}

void CPreviewPane::ShowPart(int nFirst)
{
    const int nCount = static_cast<int>(m_items.size());
    nFirst = std::clamp(nFirst, 0, std::max(0, nCount - 1) / kPartItems * kPartItems);
    const int nEnd = std::min(nCount, nFirst + kPartItems);
    m_nPartFirst = nFirst;

    // Links to the neighbouring parts, the first and the last; the items themselves are
    // rendered as on the page.
    auto link = [](int nTo, const char* pszText)
    {
        return QStringLiteral("<a href=\"%1:%2\">%3</a>")
            .arg(QLatin1String(kPartScheme))
            .arg(nTo)
            .arg(QCoreApplication::translate("CPreviewPane", pszText).toHtmlEscaped())
            .toUtf8();
    };
    const int nLast = (nCount - 1) / kPartItems * kPartItems;
    QByteArray nav =
        (QStringLiteral("<p>") +
         QCoreApplication::translate("CPreviewPane", "Items %1 to %2 of the %3 selected")
             .toHtmlEscaped() +
         QStringLiteral("<br>"))
            .arg(QLocale().toString(nFirst + 1), QLocale().toString(nEnd),
                 QLocale().toString(nCount))
            .toUtf8();
    if (nFirst > 0)
        nav += link(0, QT_TRANSLATE_NOOP("CPreviewPane", "First")) + " &nbsp; " +
               link(nFirst - kPartItems, QT_TRANSLATE_NOOP("CPreviewPane", "Previous")) +
               " &nbsp; ";
    if (nEnd < nCount)
        nav += link(nFirst + kPartItems, QT_TRANSLATE_NOOP("CPreviewPane", "Next")) + " &nbsp; " +
               link(nLast, QT_TRANSLATE_NOOP("CPreviewPane", "Last"));
    nav += "</p>\n";

    CMemoryOutput out;
    out.Write(HtmlPageHead);
    out.Write(nav);
    for (int k = nFirst; k < nEnd; ++k)
        WriteItemHtml(out, m_store->GetItem(m_items[static_cast<size_t>(k)]), true);
    out.Write(nav);
    out.Write(HtmlPageTail);
    m_pBrowser->setHtml(QString::fromUtf8(out.GetBytes()));
}

bool CPreviewPane::FollowPartLink(const QUrl& url)
{
    if (url.scheme() != QLatin1String(kPartScheme))
        return false;
    bool bOk = false;
    const int nFirst = url.path().toInt(&bOk);
    if (bOk && !m_items.empty())
        ShowPart(nFirst);
    return true;
}

void CPreviewPane::Blank()
{
    // No page is wanted now: a write still running stops.
    StopWriter();
    m_items.clear();
    Navigate(QString::fromLatin1(kBlankPage));
}

void CPreviewPane::RemovePage(const QString& strPagePath)
{
    // A writer still running would create the file again.
    StopWriter();
    QFile::remove(strPagePath);
    if (!m_strPagePath.isEmpty())
        QFile::remove(m_strPagePath);
    m_strPagePath.clear();
}

void CPreviewPane::Navigate(const QString& strAddress)
{
    m_strAddress = strAddress;
    if (strAddress == QLatin1String(kBlankPage))
    {
        m_pBrowser->clear();
        return;
    }
    const QUrl url = QUrl::fromLocalFile(strAddress);
    // The same page rewritten: read it again.
    if (m_pBrowser->source() == url)
        m_pBrowser->reload();
    else
        m_pBrowser->setSource(url);
    m_pBrowser->clearHistory();
}

void CPreviewPane::Print(QWidget* pParent)
{
    // What is printed is what the pane shows; nothing is rebuilt first.
    if (m_items.empty())
    {
        ModalHost().PrintPreview(pParent, *m_pBrowser->document());
        return;
    }

    // The pane shows a part of a large selection: every selected item is printed, built into
    // one document a block at a time, which the user can stop.
    const int nCount = static_cast<int>(m_items.size());
    QTextDocument document;
    document.setDefaultStyleSheet(
        QStringLiteral("body, td { font-family: \"Verdana\"; font-size: 10pt }"));
    QProgressDialog progress(
        QCoreApplication::translate("CPreviewPane", "Preparing the selected items for printing..."),
        QCoreApplication::translate("CPreviewPane", "Cancel"), 0, nCount, pParent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QTextCursor cursor(&document);
    constexpr int kBlock = 200;
    for (int k = 0; k < nCount; k += kBlock)
    {
        CMemoryOutput out;
        for (int j = k; j < std::min(nCount, k + kBlock); ++j)
            WriteItemHtml(out, m_store->GetItem(m_items[static_cast<size_t>(j)]), true);
        cursor.movePosition(QTextCursor::End);
        cursor.insertHtml(QString::fromUtf8(out.GetBytes()));
        progress.setValue(k);
        if (progress.wasCanceled())
            return;
    }
    progress.setValue(nCount);
    ModalHost().PrintPreview(pParent, document);
}
