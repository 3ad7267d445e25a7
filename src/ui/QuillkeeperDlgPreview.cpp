// The preview pane: the page of the selected items, written to "Preview.htm" beside the data
// file and shown from there, and printing what the pane shows.
#include "QuillkeeperDlg.h"

#include "MessageBox.h"

#include "ItemStore.h"
#include "render/HtmlRender.h"
#include "render/PageOutput.h"

#include <QLocale>
#include <QProgressDialog>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBrowser>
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

QString CQuillkeeperDlg::GetPreviewPath() const { return DataFolder + QStringLiteral("/Preview.htm"); }

void CQuillkeeperDlg::UpdatePreview()
{
    std::vector<int> items;
    for (int nRow : GetSelectedRows())
        items.push_back(m_pListModel->GetRow(nRow).nItem);
    if (static_cast<int>(items.size()) > kPreviewPartItems)
    {
        // A page of thousands of items would keep the pane busy for seconds or minutes: the
        // page file is written on a thread of its own, and the pane shows a part at a time.
        WritePageInBackground(items);
        m_previewItems = std::move(items);
        m_strPreviewAddress = GetPreviewPath();
        ShowPreviewPart(0);
        return;
    }

    // A selection of a few items: the page file is written here and the pane shows it.
    StopPageWriter();
    m_previewItems.clear();
    m_nPreviewPartFirst = 0;
    const QString strPath = GetPreviewPath();
    CFileOutput out;
    // A page that cannot be created leaves the pane as it is, without a word.
    if (!out.Open(strPath))
        return;
    ++m_nPreviewWrites;
    try
    {
        WritePage(out, *m_pStore, items, [] { return false; });
    }
    catch (const FileWriteError& e)
    {
        // A page written in part is neither shown nor removed.
        QkMessageBox(this, e.GetMessage());
        return;
    }
    Navigate(strPath);
}

void CQuillkeeperDlg::StopPageWriter()
{
    // A write still running sees the newer generation at its next item and stops.
    ++m_nPageGeneration;
    WaitForPreviewPage();
}

void CQuillkeeperDlg::WritePageInBackground(const std::vector<int>& items)
{
    StopPageWriter();
    ++m_nPreviewWrites;
    // The thread reads the store itself (copies of 100,000 items would cost some 40 MB):
    // every command that changes the store's items stops it first (StopPageWriter).
    const ItemStore* pStore = m_pStore.get();
    const quint64 nGeneration = m_nPageGeneration;
    const QString strPath = GetPreviewPath();
    m_pageWriter = std::thread([this, pStore, items, nGeneration, strPath] {
        CFileOutput out;
        if (!out.Open(strPath))
            return;
        try
        {
            // A newer selection, or a change of the store, stops this page where it is.
            WritePage(out, *pStore, items, [this, nGeneration] { return m_nPageGeneration != nGeneration; });
        }
        catch (const FileWriteError& e)
        {
            const QString& strMessage = e.GetMessage();
            QMetaObject::invokeMethod(this, [this, strMessage] { QkMessageBox(this, strMessage); },
                                      Qt::QueuedConnection);
        }
    });
}

void CQuillkeeperDlg::WaitForPreviewPage()
{
    if (m_pageWriter.joinable())
        m_pageWriter.join();
}

void CQuillkeeperDlg::ShowPreviewPart(int nFirst)
{
    const int nCount = static_cast<int>(m_previewItems.size());
    nFirst = std::clamp(nFirst, 0, std::max(0, nCount - 1) / kPreviewPartItems * kPreviewPartItems);
    const int nEnd = std::min(nCount, nFirst + kPreviewPartItems);
    m_nPreviewPartFirst = nFirst;

    // Links to the neighbouring parts, the first and the last; the items themselves are
    // rendered as on the page.
    auto link = [](int nTo, const char* pszText) {
        return QStringLiteral("<a href=\"%1:%2\">%3</a>")
            .arg(QLatin1String(kPartScheme))
            .arg(nTo)
            .arg(QLatin1String(pszText))
            .toUtf8();
    };
    const int nLast = (nCount - 1) / kPreviewPartItems * kPreviewPartItems;
    QByteArray nav = QStringLiteral("<p>Items %1 to %2 of the %3 selected<br>")
                         .arg(QLocale().toString(nFirst + 1), QLocale().toString(nEnd), QLocale().toString(nCount))
                         .toUtf8();
    if (nFirst > 0)
        nav += link(0, "First") + " &nbsp; " + link(nFirst - kPreviewPartItems, "Previous") + " &nbsp; ";
    if (nEnd < nCount)
        nav += link(nFirst + kPreviewPartItems, "Next") + " &nbsp; " + link(nLast, "Last");
    nav += "</p>\n";

    CMemoryOutput out;
    out.Write(HtmlPageHead);
    out.Write(nav);
    for (int k = nFirst; k < nEnd; ++k)
        WriteItemHtml(out, m_pStore->GetItem(m_previewItems[static_cast<size_t>(k)]), true);
    out.Write(nav);
    out.Write(HtmlPageTail);
    m_wndBrowser->setHtml(QString::fromUtf8(out.GetBytes()));
}

bool CQuillkeeperDlg::OnPreviewLink(const QUrl& url)
{
    if (url.scheme() != QLatin1String(kPartScheme))
        return false;
    bool bOk = false;
    const int nFirst = url.path().toInt(&bOk);
    if (bOk && !m_previewItems.empty())
        ShowPreviewPart(nFirst);
    return true;
}

void CQuillkeeperDlg::BlankPreview()
{
    // No page is wanted now: a write still running stops.
    StopPageWriter();
    m_previewItems.clear();
    Navigate(QString::fromLatin1(kBlankPage));
}

void CQuillkeeperDlg::Navigate(const QString& strAddress)
{
    m_strPreviewAddress = strAddress;
    if (strAddress == QLatin1String(kBlankPage))
    {
        m_wndBrowser->clear();
        return;
    }
    const QUrl url = QUrl::fromLocalFile(strAddress);
    // The same page rewritten: read it again.
    if (m_wndBrowser->source() == url)
        m_wndBrowser->reload();
    else
        m_wndBrowser->setSource(url);
    m_wndBrowser->clearHistory();
}

void CQuillkeeperDlg::OnPrintSelectedItems()
{
    // What is printed is what the pane shows; nothing is rebuilt first.
    if (m_previewItems.empty())
    {
        ModalHost().PrintPreview(this, *m_wndBrowser->document());
        return;
    }

    // The pane shows a part of a large selection: every selected item is printed, built into
    // one document a block at a time, which the user can stop.
    const int nCount = static_cast<int>(m_previewItems.size());
    QTextDocument document;
    document.setDefaultStyleSheet(QStringLiteral("body, td { font-family: \"Verdana\"; font-size: 10pt }"));
    QProgressDialog progress(QStringLiteral("Preparing the selected items for printing..."),
                             QStringLiteral("Cancel"), 0, nCount, this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QTextCursor cursor(&document);
    constexpr int kBlock = 200;
    for (int k = 0; k < nCount; k += kBlock)
    {
        CMemoryOutput out;
        for (int j = k; j < std::min(nCount, k + kBlock); ++j)
            WriteItemHtml(out, m_pStore->GetItem(m_previewItems[static_cast<size_t>(j)]), true);
        cursor.movePosition(QTextCursor::End);
        cursor.insertHtml(QString::fromUtf8(out.GetBytes()));
        progress.setValue(k);
        if (progress.wasCanceled())
            return;
    }
    progress.setValue(nCount);
    ModalHost().PrintPreview(this, document);
}
