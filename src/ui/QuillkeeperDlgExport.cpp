// The File menu's export commands: the whole store to an HTML or a text file.
#include "QuillkeeperDlg.h"

#include "MessageBox.h"

#include "Resource.h"

#include "ItemStore.h"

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

// Qt reads "*.*" as names with a dot, so "All Files" offers "*".
const ExportKind kHtml = {"Html file (*.htm);;All Files (*)", "htm",
                          "Completed! Would you like to open the HTML file now?"};
const ExportKind kText = {"Text file (*.txt);;All Files (*)", "txt",
                          "Completed! Would you like to open the Text file now?"};

// Where the save dialog starts: the documents folder when there is one, else home.
QString InitialExportPath()
{
    QString strFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (strFolder.isEmpty() || !QDir(strFolder).exists())
        strFolder = QDir::homePath();
    return strFolder + QStringLiteral("/Quillkeeper");
}

} // namespace

void CQuillkeeperDlg::OnExportHtml() { ExportTo(ExportFormat::Html); }

void CQuillkeeperDlg::OnExportText() { ExportTo(ExportFormat::Text); }

void CQuillkeeperDlg::ExportTo(ExportFormat format)
{
    const ExportKind& kind = format == ExportFormat::Html ? kHtml : kText;
    FileDialogRequest request;
    request.pParent = this;
    request.strTitle = QStringLiteral("Save As");
    request.strDirectory = InitialExportPath();
    request.strFilter = QString::fromLatin1(kind.pszFilter);
    request.strDefaultSuffix = QString::fromLatin1(kind.pszSuffix);
    const QString strPath = ModalHost().PickSaveFile(request);
    if (strPath.isEmpty())
        return;

    const ExportResult result = ExportStore(*m_pStore, strPath, format);
    if (!result.Succeeded())
    {
        // Cannot create, or a write error after creating: the reason, and no completion question.
        QkMessageBox(this, result.m_strMessage, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (QkMessageBox(this, QString::fromLatin1(kind.pszCompleted), MsgButtons::YesNo, MsgIcon::Question) ==
        IDYES)
        ModalHost().OpenUrl(QUrl::fromLocalFile(strPath));
}
