#pragma once

#include "Dialog.h"

#include "store/ItemRecord.h"
#include "store/Timestamp.h"

#include <QString>
#include <QStringList>
#include <vector>

class CRepeatRuleBox;
class QComboBox;
class QDateTimeEdit;

// The editor of one item: category, summary, next due date, five labeled fields, created date
// and description. Works on its own copies; the caller takes the values back after OK.
class CEditItemDlg : public CDialog
{
    Q_OBJECT

public:
    static constexpr int kFieldCount = 5;
    // The label choices, in list order.
    static const QStringList& LabelChoices();

    explicit CEditItemDlg(const std::vector<QString>& categories, QWidget* pParent = nullptr);

    // Before the dialog runs: the record's values become the dialog's.
    void SetFromItem(const ItemRecord& item);
    // After OK: the dialog's values go into the record, which then has exactly five fields.
    // Its deleted and found marks are left alone.
    void CopyToItem(ItemRecord& item) const;
    // After OK: whether the user changed anything the dialog showed. Untouched, the dialog
    // still gives back five fields, stock labels for missing ones and labels in the case of
    // the list's entries; those are no change of the user's.
    bool IsChanged() const;

    const std::vector<QString>* m_pCategories;
    Timestamp m_tNextDue;
    Timestamp m_tCreated;
    QString m_strLabels[kFieldCount];
    QString m_strCategory;
    QComboBox* m_cbCategory = nullptr;
    QString m_strSummary;
    qint32 m_bHasNextDue = 0;
    QDateTimeEdit* m_dtNextDue = nullptr;
    QComboBox* m_cbLabels[kFieldCount] = {};
    QString m_strValues[kFieldCount];
    QDateTimeEdit* m_dtCreated = nullptr;
    QString m_strDescription;
    // What value box j adds while its label is "Repeat": the list of rules and the mark.
    CRepeatRuleBox* m_pRuleBoxes[kFieldCount] = {};

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnNextDueCheck();
    // Masks each value whose label names a secret, unless the user asked to see them.
    void UpdateMasks();
    // Value j offers the rules, and marks a value that is none, while its label is "Repeat".
    void UpdateRuleBox(int j);

    ItemRecord m_shown; // what OK would give back before the user did anything
};
