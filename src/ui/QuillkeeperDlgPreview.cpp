// The main window's side of the preview pane: which items it shows, and where its page goes.
#include "QuillkeeperDlg.h"

QString CQuillkeeperDlg::GetPreviewPath() const
{
    return DataFolder + QStringLiteral("/Preview.htm");
}

void CQuillkeeperDlg::UpdatePreview()
{
    std::vector<int> items;
    for (int nRow : GetSelectedRows())
        items.push_back(m_pListModel->GetRow(nRow).nItem);
    m_preview.Show(std::move(items), GetPreviewPath());
}
