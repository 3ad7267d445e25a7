#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QAction;
class QCompleter;
class QLineEdit;
class QModelIndex;

// What a value box of the item editor adds while its line is labelled "Repeat": a list of the
// common rules to pick from (the button at the box's end, or Alt+Down or F4 in the box), and a
// mark on a value that is no rule, which Done would leave alone. The box stays free text, and
// nothing here changes what it holds but a pick from the list.
class CRepeatRuleBox : public QObject
{
    Q_OBJECT

public:
    // A child of the box, which starts as no rule's box.
    explicit CRepeatRuleBox(QLineEdit* pEdit);

    // The rules the list offers, in list order, each as the store writes it.
    static const QStringList& Choices();
    // The mark's words: the box's tool tip and the description a screen reader gives it.
    static QString NotUnderstoodText();

    // Whether the box holds its line's repeat rule now: the list and the mark only then.
    void SetRepeat(bool bRepeat);
    bool IsRepeat() const { return m_bRepeat; }
    // A blank value is no rule, and no fault; any other value that is no rule is.
    bool IsMarked() const { return m_bMarked; }

    // Drops the list down below the box, the entry of the box's rule current (else the first).
    void OpenList();
    bool IsListOpen() const;
    QAbstractItemView* GetList() const;
    // The button that drops the list down, and the mark; each in the box only while it applies.
    QAction* GetListAction() const { return m_pListAction; }
    QAction* GetMarkAction() const { return m_pMarkAction; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void UpdateMark();
    void Choose(const QModelIndex& index);

    QLineEdit* m_pEdit;
    QAction* m_pListAction;
    QAction* m_pMarkAction;
    QCompleter* m_pCompleter;
    bool m_bRepeat = false;
    bool m_bMarked = false;
};
