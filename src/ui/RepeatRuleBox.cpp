#include "RepeatRuleBox.h"

#include "store/RepeatRule.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace
{

// The arrow the label lists beside the box show, drawn by the same style.
QIcon ListArrowIcon(const QWidget* pWidget)
{
    constexpr int kSide = 16;
    const qreal dpr = pWidget->devicePixelRatioF();
    QPixmap pm(QSize(kSide, kSide) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    QStyleOption opt;
    opt.initFrom(pWidget);
    opt.rect = QRect(0, 0, kSide, kSide);
    pWidget->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &painter, pWidget);
    painter.end();
    return QIcon(pm);
}

// Puts the action's button at the end of the box, or takes it away. Only so: the box shows the
// button of a hidden action all the same, grayed.
void ShowInBox(QLineEdit* pEdit, QAction* pAction, bool bShow)
{
    if (bShow)
        pEdit->addAction(pAction, QLineEdit::TrailingPosition);
    else
        pEdit->removeAction(pAction);
}

// F4 and Alt+Down open a drop-down list, as they open a date's calendar; they and Alt+Up close
// it again.
bool IsOpenKey(const QKeyEvent& key, bool bOpen)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_F4 && mods == Qt::NoModifier) ||
           (key.key() == Qt::Key_Down && mods == Qt::AltModifier) ||
           (bOpen && key.key() == Qt::Key_Up && mods == Qt::AltModifier);
}

} // namespace

const QStringList& CRepeatRuleBox::Choices()
{
    // Written by the store, so that each reads back as the rule it shows. "after daily" is
    // left out: a day after the day done is what "daily" gives too.
    static const QStringList choices = []
    {
        using Unit = RepeatRule::Unit;
        const RepeatRule rules[] = {
            {Unit::Day, 1, false, {}},   {Unit::Week, 1, false, {}},  {Unit::Week, 2, false, {}},
            {Unit::Month, 1, false, {}}, {Unit::Month, 3, false, {}}, {Unit::Year, 1, false, {}},
            {Unit::Week, 1, true, {}},   {Unit::Week, 2, true, {}},   {Unit::Month, 1, true, {}},
            {Unit::Month, 3, true, {}},  {Unit::Year, 1, true, {}},
        };
        QStringList texts;
        for (const RepeatRule& rule : rules)
            texts << RepeatRuleText(rule);
        return texts;
    }();
    return choices;
}

QString CRepeatRuleBox::NotUnderstoodText()
{
    return tr("Not understood: dates will not move");
}

CRepeatRuleBox::CRepeatRuleBox(QLineEdit* pEdit) : QObject(pEdit), m_pEdit(pEdit)
{
    // Buttons at the end of the box, outside the tab order, there only while they apply. The
    // arrow is shown first and so stays last, where a drop-down list has it; the mark comes
    // before it.
    m_pListAction = new QAction(ListArrowIcon(pEdit), tr("Repeat rules"), this);
    m_pListAction->setToolTip(tr("Common repeat rules (Alt+Down)"));
    connect(m_pListAction, &QAction::triggered, this, &CRepeatRuleBox::OpenList);

    m_pMarkAction = new QAction(pEdit->style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                NotUnderstoodText(), this);
    // A click on the mark says it in words, for one who cannot hover.
    connect(m_pMarkAction, &QAction::triggered, this,
            [this]
            {
                QToolTip::showText(m_pEdit->mapToGlobal(m_pEdit->rect().bottomRight()),
                                   NotUnderstoodText(), m_pEdit);
            });

    // The box's own completer would pop up as the user types: this list opens when asked only.
    m_pCompleter = new QCompleter(Choices(), this);
    m_pCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_pCompleter->setMaxVisibleItems(static_cast<int>(Choices().size()));
    m_pCompleter->setWidget(pEdit);
    connect(m_pCompleter, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            &CRepeatRuleBox::Choose);
    // A window of its own: it takes the dialog's font only when told.
    m_pCompleter->popup()->setFont(pEdit->font());
    // The completer takes Enter, Esc and the arrows in the list; this filter comes first
    // and lets the keys that opened it close it again.
    m_pCompleter->popup()->installEventFilter(this);

    pEdit->installEventFilter(this);
    connect(pEdit, &QLineEdit::textChanged, this, &CRepeatRuleBox::UpdateMark);
}

void CRepeatRuleBox::SetRepeat(bool bRepeat)
{
    if (bRepeat == m_bRepeat)
        return;
    m_bRepeat = bRepeat;
    if (!bRepeat)
        GetList()->hide();
    ShowInBox(m_pEdit, m_pListAction, bRepeat);
    UpdateMark();
}

bool CRepeatRuleBox::IsListOpen() const
{
    return GetList()->isVisible();
}

QAbstractItemView* CRepeatRuleBox::GetList() const
{
    return m_pCompleter->popup();
}

void CRepeatRuleBox::OpenList()
{
    if (!m_bRepeat)
        return;
    // The first rule that begins as the box does is current, else the first of all.
    m_pCompleter->setCompletionPrefix(m_pEdit->text().simplified());
    m_pCompleter->complete(m_pEdit->rect());
    // Selected as well as current, so that the first arrow key moves on from it.
    QAbstractItemView* pList = GetList();
    QModelIndex current = pList->currentIndex();
    if (!current.isValid())
        current = m_pCompleter->completionModel()->index(0, 0);
    pList->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
}

void CRepeatRuleBox::Choose(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Typed over the whole text, so that Undo in the box brings back what was there.
    m_pEdit->selectAll();
    m_pEdit->insert(index.data().toString());
}

void CRepeatRuleBox::UpdateMark()
{
    const QString strValue = m_pEdit->text();
    const bool bMarked = m_bRepeat && !strValue.trimmed().isEmpty() && !ReadRepeatRule(strValue);
    if (bMarked == m_bMarked)
        return;
    m_bMarked = bMarked;
    ShowInBox(m_pEdit, m_pMarkAction, bMarked);
    const QString strMark = bMarked ? NotUnderstoodText() : QString();
    m_pEdit->setToolTip(strMark);
    // A screen reader gives the description with the box, and hears when it changes.
    m_pEdit->setAccessibleDescription(strMark);
}

bool CRepeatRuleBox::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (m_bRepeat && pEvent->type() == QEvent::KeyPress)
    {
        const auto& key = *static_cast<QKeyEvent*>(pEvent);
        if (pWatched == m_pEdit && !IsListOpen() && IsOpenKey(key, false))
        {
            OpenList();
            return true;
        }
        if (pWatched == GetList() && IsOpenKey(key, true))
        {
            GetList()->hide();
            return true;
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}
