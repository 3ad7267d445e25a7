// The File menu's export commands: the whole store, or the selected items, to an HTML or a
// text file.
#include "QuillkeeperDlg.h"

#include "MessageBox.h"

#include "res/Resource.h"

#include "store/ItemStore.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace
{

struct ExportKind
{
    const char* pszFilter;
    const char* pszSuffix;
    const char* pszCompleted;
};

// Qt reads "*.*" as names with a dot, so "All Files" offers "*". The filter and the question are
// shown translated; the suffix is not.
const ExportKind kHtml = {
    QT_TRANSLATE_NOOP("CQuillkeeperDlg", "Html file (*.htm);;All Files (*)"), "htm",
    QT_TRANSLATE_NOOP("CQuillkeeperDlg", "Completed! Would you like to open the HTML file now?")};
const ExportKind kText = {
    QT_TRANSLATE_NOOP("CQuillkeeperDlg", "Text file (*.txt);;All Files (*)"), "txt",
    QT_TRANSLATE_NOOP("CQuillkeeperDlg", "Completed! Would you like to open the Text file now?")};

// Where the save dialog starts: the documents folder when there is one, else home.
QString InitialExportPath()
{
    QString strFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (strFolder.isEmpty() || !QDir(strFolder).exists())
        strFolder = QDir::homePath();
    return strFolder + QStringLiteral("/Quillkeeper");
}

} // namespace

void CQuillkeeperDlg::OnExportHtml()
{
    ExportTo(ExportFormat::Html, false);
}

void CQuillkeeperDlg::OnExportText()
{
    ExportTo(ExportFormat::Text, false);
}

void CQuillkeeperDlg::OnExportSelectedHtml()
{
    ExportTo(ExportFormat::Html, true);
}

void CQuillkeeperDlg::OnExportSelectedText()
{
    ExportTo(ExportFormat::Text, true);
}

void CQuillkeeperDlg::ExportTo(ExportFormat format, bool bSelection)
{
    // The commands are grayed without a selection; a file of no items is never asked for.
    if (bSelection && GetFirstSelectedRow() < 0)
        return;
    const ExportKind& kind = format == ExportFormat::Html ? kHtml : kText;
    FileDialogRequest request;
    request.pParent = this;
    request.strTitle = tr("Save As");
    request.strDirectory = InitialExportPath();
    request.strFilter = tr(kind.pszFilter);
    request.strDefaultSuffix = QString::fromLatin1(kind.pszSuffix);
    const QString strPath = ModalHost().PickSaveFile(request);
    if (strPath.isEmpty())
        return;

    // The selected rows as they are once the file is chosen.
    const ExportResult result = bSelection
                                    ? ExportItems(*m_pStore, GetSelectedItems(), strPath, format)
                                    : ExportStore(*m_pStore, strPath, format);
    if (!result.Succeeded())
    {
        // Cannot create, or a write error after creating: the reason, and no completion question.
        QkMessageBox(this, result.m_strMessage, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (QkMessageBox(this, tr(kind.pszCompleted), MsgButtons::YesNo, MsgIcon::Question) == IDYES)
        ModalHost().OpenUrl(QUrl::fromLocalFile(strPath));
}
