#pragma once

#include "Dialog.h"

#include <QString>
#include <QStringList>

#include <vector>

// Eight boxes for the category names. The caller fills the members before the dialog runs and
// takes them back after OK; an empty box stands for no category.
class CEditCategoryDlg : public CDialog
{
    Q_OBJECT

public:
    explicit CEditCategoryDlg(QWidget* pParent = nullptr);

    QString m_strName1;
    QString m_strName2;
    QString m_strName3;
    QString m_strName4;
    QString m_strName5;
    QString m_strName6;
    QString m_strName7;
    QString m_strName8;

    // The eight members in box order, m_strName1 first.
    static constexpr int kNameCount = 8;
    QString* Names(int k);

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

// What the names typed in the boxes do to the names shown in them, box by box: a name that
// gave way to another in its box is renamed to it (strNew), even when typed in another box
// too (names shifted by a box each carry their items along); one whose box was cleared and
// that is typed in no other box is removed (strNew empty). A name shown in several boxes
// counts once, in the first box that changes it.
struct CategoryChange
{
    QString strOld;
    QString strNew;
};
std::vector<CategoryChange> CategoryChanges(const QStringList& shown, const QStringList& typed);
