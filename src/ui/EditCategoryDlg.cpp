/*
 * Ties eight text boxes to eight string members by position, and works out from the names before
 * and after an edit which were renamed or removed. One exchange loop serves both directions.
 * CategoryChanges needs no dialog, only two lists in the same box order.
 */
#include "EditCategoryDlg.h"

#include "res/Resource.h"

namespace
{
const int kNameBoxes[CEditCategoryDlg::kNameCount] = {IDC_NAME1, IDC_NAME2, IDC_NAME3, IDC_NAME4,
                                                      IDC_NAME5, IDC_NAME6, IDC_NAME7, IDC_NAME8};
} // namespace

CEditCategoryDlg::CEditCategoryDlg(QWidget* pParent) : CDialog(IDD_EDIT_CATEGORY, pParent) {}

QString* CEditCategoryDlg::Names(int k)
{
    QString* const names[kNameCount] = {&m_strName1, &m_strName2, &m_strName3, &m_strName4,
                                        &m_strName5, &m_strName6, &m_strName7, &m_strName8};
    // k must lie in 0..kNameCount - 1. The pointer leads to a member, so writing through it
    // changes the dialog.
    return names[k];
}

void CEditCategoryDlg::DoDataExchange(CDataExchange& dx)
{
    for (int k = 0; k < kNameCount; ++k)
        DDX_Text(dx, kNameBoxes[k], *Names(k));
}

std::vector<CategoryChange> CategoryChanges(const QStringList& shown, const QStringList& typed)
{
    std::vector<CategoryChange> changes;
    QStringList handled;
    for (qsizetype k = 0; k < shown.size() && k < typed.size(); ++k)
    {
        // Shown A, B and typed empty, A: A has only moved and is skipped, B is renamed to A.
        const QString& strOld = shown[k];
        if (strOld.isEmpty() || typed[k] == strOld || handled.contains(strOld))
            continue;
        // A name cleared here but typed in another box has only moved.
        if (typed[k].isEmpty() && typed.contains(strOld))
            continue;
        handled << strOld;
        changes.push_back({strOld, typed[k]});
    }
    return changes;
}
