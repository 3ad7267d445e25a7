// The main window's side of the preview pane: which items it shows, and where its page goes.
#include "QuillkeeperDlg.h"

#include "app/AppInfo.h"
#include "store/ItemStore.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

QString CQuillkeeperDlg::GetPreviewPath() const
{
    // Never beside the data file: a folder that a sync tool shares would carry the page, with
    // the selected items' values, to every machine.
    return GetRuntimePreviewPath();
}

QString CQuillkeeperDlg::GetRuntimePreviewPath()
{
    // Only a folder that is ours and closed to everyone else, as the system makes it: a
    // folder in the shared temporary folder would be on disk on many systems.
    const QString strFolder = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (strFolder.isEmpty() || !QDir::isAbsolutePath(strFolder))
        return {};
    struct stat st = {};
    if (::stat(QFile::encodeName(strFolder).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return {};
    return strFolder + QLatin1Char('/') + ApplicationName() + QStringLiteral("-Preview.htm");
}

void CQuillkeeperDlg::UpdatePreview()
{
    m_preview.Show(GetSelectedItems(), GetPreviewPath());
}
