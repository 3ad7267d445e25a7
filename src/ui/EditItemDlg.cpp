#include "EditItemDlg.h"
#include "RepeatRuleBox.h"
#include "SecretLabel.h"

#include "res/Resource.h"

#include "store/Dates.h"
#include "store/RepeatRule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace
{

const int kLabelIds[CEditItemDlg::kFieldCount] = {IDC_LABEL1, IDC_LABEL2, IDC_LABEL3, IDC_LABEL4,
                                                  IDC_LABEL5};
const int kValueIds[CEditItemDlg::kFieldCount] = {IDC_VALUE1, IDC_VALUE2, IDC_VALUE3, IDC_VALUE4,
                                                  IDC_VALUE5};

const char* const kTimeProperty = "qkTimestamp";
const char* const kShownProperty = "qkShown";

// The picker shows the local date and keeps the local time of day of what it was given.
// Its QDateTime holds the local wall-clock fields marked as UTC, so that Qt applies no zone rules.
void SetPickerTime(QDateTimeEdit* pPicker, Timestamp t)
{
    LocalDateTime local{};
    if (ToLocal(t, local))
        pPicker->setDateTime(QDateTime(QDate(local.year, local.month, local.day),
                                       QTime(local.hour, local.minute, local.second), Qt::UTC));
    // Remember exactly what was given: an untouched picker gives it back unchanged, also when
    // the local time is ambiguous or the value lies outside what the picker can show.
    pPicker->setProperty(kTimeProperty, QVariant::fromValue<qint64>(t));
    pPicker->setProperty(kShownProperty, pPicker->dateTime());
}

Timestamp GetPickerTime(const QDateTimeEdit* pPicker)
{
    const QDateTime shown = pPicker->dateTime();
    if (pPicker->property(kShownProperty).toDateTime() == shown &&
        pPicker->property(kTimeProperty).isValid())
        return pPicker->property(kTimeProperty).value<qint64>();
    const QDate d = shown.date();
    const QTime tm = shown.time();
    return FromLocal(
        LocalDateTime{d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second()});
}

// Selects the first entry equal to strText without regard to case; appends it when none is.
void SelectOrAppend(QComboBox* pCombo, const QString& strText)
{
    for (int i = 0; i < pCombo->count(); ++i)
    {
        if (pCombo->itemText(i).compare(strText, Qt::CaseInsensitive) == 0)
        {
            pCombo->setCurrentIndex(i);
            return;
        }
    }
    pCombo->addItem(strText);
    pCombo->setCurrentIndex(pCombo->count() - 1);
}

} // namespace

const QStringList& CEditItemDlg::LabelChoices()
{
    static const QStringList choices = {
        QStringLiteral("URL"),
        QStringLiteral("Username"),
        QStringLiteral("Password"),
        QStringLiteral("Repeat"),
        QStringLiteral("Name"),
        QStringLiteral("Number"),
        QStringLiteral("Expiration Date"),
        QStringLiteral("Security Code"),
        QStringLiteral("Other"),
    };
    return choices;
}

CEditItemDlg::CEditItemDlg(const std::vector<QString>& categories, QWidget* pParent)
    : CDialog(IDD_EDIT_ITEM, pParent), m_pCategories(&categories), m_tNextDue(CurrentTime()),
      m_tCreated(m_tNextDue)
{
    MapCommand(IDC_HAS_NEXT_DUE, [this] { OnNextDueCheck(); });
    MapCommand(IDC_SHOW_PASSWORD, [this] { UpdateMasks(); });
}

void CEditItemDlg::SetFromItem(const ItemRecord& item)
{
    m_strCategory = item.m_strCategory;
    m_strSummary = item.m_strSummary;
    m_bHasNextDue = item.m_bHasNextDue;
    m_tNextDue = item.m_tNextDue;
    m_tCreated = item.m_tCreated;
    m_strDescription = item.m_strDescription;
    for (int j = 0; j < kFieldCount; ++j)
    {
        if (j < item.m_fields.size())
        {
            m_strLabels[j] = item.m_fields[j].m_strLabel;
            m_strValues[j] = item.m_fields[j].m_strValue;
        }
    }
}

void CEditItemDlg::CopyToItem(ItemRecord& item) const
{
    item.m_strCategory = m_strCategory;
    item.m_strSummary = m_strSummary;
    item.m_bHasNextDue = m_bHasNextDue;
    item.m_tNextDue = m_tNextDue;
    item.m_tCreated = m_tCreated;
    item.m_strDescription = m_strDescription;
    item.m_fields.resize(kFieldCount);
    for (int j = 0; j < kFieldCount; ++j)
    {
        item.m_fields[j].m_strLabel = m_strLabels[j];
        item.m_fields[j].m_strValue = m_strValues[j];
    }
}

bool CEditItemDlg::IsChanged() const
{
    ItemRecord now;
    CopyToItem(now);
    return now != m_shown;
}

bool CEditItemDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    // The first names only, as in the main window's selector (a file can hold millions); the
    // item's own category is added below when it is not among them.
    constexpr size_t kShownCategories = 1000;
    const size_t nShown = std::min(m_pCategories->size(), kShownCategories);
    for (size_t k = 0; k < nShown; ++k)
        m_cbCategory->addItem((*m_pCategories)[k]);
    if (m_strCategory.isEmpty())
        m_cbCategory->setCurrentIndex(m_cbCategory->count() > 0 ? 0 : -1);
    else
        SelectOrAppend(m_cbCategory, m_strCategory);

    const QStringList& choices = LabelChoices();
    for (int j = 0; j < kFieldCount; ++j)
    {
        m_cbLabels[j]->addItems(choices);
        if (m_strLabels[j].isEmpty())
            m_cbLabels[j]->setCurrentIndex(j);
        else
            SelectOrAppend(m_cbLabels[j], m_strLabels[j]);
    }

    m_dtNextDue->setEnabled(m_bHasNextDue != 0);
    SetPickerTime(m_dtNextDue, m_tNextDue);
    SetPickerTime(m_dtCreated, m_tCreated);

    // What OK gives back when the user touches nothing, read from the controls as OK reads
    // them; the members stay as they were given.
    ItemRecord given;
    CopyToItem(given);
    UpdateData(true);
    CopyToItem(m_shown);
    SetFromItem(given);

    for (QComboBox* pLabel : m_cbLabels)
        connect(pLabel, &QComboBox::currentTextChanged, this, [this] { UpdateMasks(); });
    UpdateMasks();
    for (int j = 0; j < kFieldCount; ++j)
    {
        m_pRuleBoxes[j] = new CRepeatRuleBox(Item<QLineEdit>(kValueIds[j]));
        connect(m_cbLabels[j], &QComboBox::currentTextChanged, this,
                [this, j] { UpdateRuleBox(j); });
        UpdateRuleBox(j);
    }

    // Enter in the description starts a new line; Ctrl+Enter presses OK.
    GetDlgItem(IDC_DESCRIPTION)->installEventFilter(this);

    // The dialog grows from its template size. The column of boxes and the description, to
    // their right, share the extra width; the description takes the extra height; the buttons
    // keep to the bottom right corner and the check box to the bottom.
    MakeResizable();
    SetAnchor(IDC_ITEM_CATEGORY, AnchorGrowWidthLeftHalf);
    SetAnchor(IDC_SUMMARY, AnchorGrowWidthLeftHalf);
    for (int nId : kValueIds)
        SetAnchor(nId, AnchorGrowWidthLeftHalf);
    SetAnchor(IDC_DESCRIPTION, AnchorRightHalf | AnchorGrowHeight);
    SetAnchor(IDC_SHOW_PASSWORD, AnchorMoveDown);
    SetAnchor(IDOK, AnchorMoveRight | AnchorMoveDown);
    SetAnchor(IDCANCEL, AnchorMoveRight | AnchorMoveDown);
    return true;
}

void CEditItemDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Control(dx, IDC_ITEM_CATEGORY, m_cbCategory);
    DDX_Text(dx, IDC_SUMMARY, m_strSummary);
    DDX_Check(dx, IDC_HAS_NEXT_DUE, m_bHasNextDue);
    DDX_Control(dx, IDC_NEXT_DUE, m_dtNextDue);
    for (int j = 0; j < kFieldCount; ++j)
        DDX_Control(dx, kLabelIds[j], m_cbLabels[j]);
    for (int j = 0; j < kFieldCount; ++j)
        DDX_Text(dx, kValueIds[j], m_strValues[j]);
    DDX_Control(dx, IDC_CREATED, m_dtCreated);
    DDX_Text(dx, IDC_DESCRIPTION, m_strDescription);
    if (dx.m_bSaveAndValidate)
    {
        // A disabled picker still holds a date, and it is taken as well.
        m_tNextDue = GetPickerTime(m_dtNextDue);
        m_tCreated = GetPickerTime(m_dtCreated);
        for (int j = 0; j < kFieldCount; ++j)
            m_strLabels[j] =
                m_cbLabels[j]->currentIndex() >= 0 ? m_cbLabels[j]->currentText() : QString();
        m_strCategory = m_cbCategory->currentIndex() >= 0 ? m_cbCategory->currentText() : QString();
    }
}

void CEditItemDlg::OnNextDueCheck()
{
    UpdateData(true);
    m_dtNextDue->setEnabled(m_bHasNextDue != 0);
}

void CEditItemDlg::UpdateMasks()
{
    const bool bShow = Item<QAbstractButton>(IDC_SHOW_PASSWORD)->isChecked();
    for (int j = 0; j < kFieldCount; ++j)
    {
        const bool bMask = !bShow && IsSecretLabel(m_cbLabels[j]->currentText());
        Item<QLineEdit>(kValueIds[j])->setEchoMode(bMask ? QLineEdit::Password : QLineEdit::Normal);
    }
}

void CEditItemDlg::UpdateRuleBox(int j)
{
    m_pRuleBoxes[j]->SetRepeat(IsRepeatLabel(m_cbLabels[j]->currentText()));
}

bool CEditItemDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress && pWatched == GetDlgItem(IDC_DESCRIPTION))
    {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter)
        {
            if (pKey->modifiers() & Qt::ControlModifier)
                OnCommand(IDOK);
            else
                // A plain line break also for Shift+Enter, which the box would make a U+2028:
                // the data file breaks a description's lines with CR LF.
                static_cast<QPlainTextEdit*>(pWatched)->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    return CDialog::eventFilter(pWatched, pEvent);
}
