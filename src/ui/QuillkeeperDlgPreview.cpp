// The preview pane: the page of the selected items, written to "Preview.htm" beside the data
// file and shown from there, and printing what the pane shows.
#include "QuillkeeperDlg.h"

#include "MessageBox.h"

#include "ItemStore.h"
#include "render/HtmlRender.h"
#include "render/PageOutput.h"

#include <QTextBrowser>
#include <QUrl>

namespace
{

const char* const kBlankPage = "about:blank";

} // namespace

QString CQuillkeeperDlg::GetPreviewPath() const { return DataFolder + QStringLiteral("/Preview.htm"); }

void CQuillkeeperDlg::UpdatePreview()
{
    const QString strPath = GetPreviewPath();
    CFileOutput out;
    // A page that cannot be created leaves the pane as it is, without a word.
    if (!out.Open(strPath))
        return;
    ++m_nPreviewWrites;
    try
    {
        out.Write(HtmlPageHead);
        for (int nRow : GetSelectedRows())
            WriteItemHtml(out, m_pStore->GetItem(m_pListModel->GetRow(nRow).nItem), true);
        out.Write(HtmlPageTail);
        out.Close();
    }
    catch (const FileWriteError& e)
    {
        // A page written in part is neither shown nor removed.
        QkMessageBox(this, e.GetMessage());
        return;
    }
    Navigate(strPath);
}

void CQuillkeeperDlg::BlankPreview() { Navigate(QString::fromLatin1(kBlankPage)); }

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
    ModalHost().PrintPreview(this, *m_wndBrowser->document());
}
