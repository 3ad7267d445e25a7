/*
 * Feeds the item list's view from a vector of rows whose texts, image index and overdue mark were
 * settled before they came in. SetRows, Clear and AbandonRows swap the whole vector inside a model
 * reset, while UpdateRow and SetOverdueColor change what is there and announce it with
 * dataChanged. The view then calls data(), which answers role by role from the row, the images and
 * the overdue colour.
 */
#include "ItemListModel.h"

#include "AbandonAtExit.h"
#include "store/Dates.h"
#include "store/ItemStore.h"

#include <QPalette>

#include <algorithm>

int ListImageOf(const ItemStore& store, const ItemRecord& item, Timestamp tThreshold)
{
    // The due state goes before the category: an item of category 3 that is due soon gets image 9,
    // not 3.
    switch (store.GetDueState(item, tThreshold))
    {
    case ItemStore::DueState::Deleted:
        return kImageDeleted;
    case ItemStore::DueState::DueSoon:
        return kImageDueSoon;
    case ItemStore::DueState::NotDue:
        break;
    }
    return std::max(0, store.FindCategory(item.m_strCategory));
}

CItemListModel::CItemListModel(QObject* pParent) : QAbstractTableModel(pParent) {}

void CItemListModel::Clear()
{
    SetRows({});
}

void CItemListModel::SetRows(std::vector<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void CItemListModel::AbandonRows()
{
    beginResetModel();
    // The move hands over the vector's buffer as a whole, so no row is copied or destroyed here,
    // however long the list.
    AbandonAtExit(new std::vector<Row>(std::move(m_rows)));
    m_rows = {};
    endResetModel();
}

void CItemListModel::UpdateRow(int nRow, Row row)
{
    // A row out of range throws here, before any view is told; a negative one does too, as the
    // cast makes it huge.
    m_rows.at(static_cast<size_t>(nRow)) = std::move(row);
    emit dataChanged(index(nRow, 0), index(nRow, ColumnCount - 1));
}

void CItemListModel::SetOverdueColor(const QColor& color)
{
    if (color == m_overdueColor)
        return;
    m_overdueColor = color;
    // An empty list has no cell to name in the signal; the colour is kept for rows that come
    // later.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(GetRowCount() - 1, ColumnCount - 1),
                         {Qt::ForegroundRole});
}

QColor OverdueColorFor(const QPalette& palette)
{
    // A white base has lightness 1.0 and gets the dark red; a base of (32, 32, 32) has about 0.13
    // and gets the light one.
    return palette.color(QPalette::Base).lightnessF() < 0.5 ? QColor(255, 128, 128)
                                                            : QColor(190, 0, 0);
}

int CItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetRowCount();
}

int CItemListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CItemListModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid() || index.row() >= GetRowCount())
        return {};
    const Row& r = m_rows[static_cast<size_t>(index.row())];
    switch (nRole)
    {
    case Qt::DisplayRole:
        switch (index.column())
        {
        case ColumnCategory:
            return r.strCategory;
        case ColumnSummary:
            return r.strSummary;
        default:
            // Made when shown: a list of 100,000 rows shows a few dozen dates.
            return r.bHasNextDue ? FormatDate(r.tNextDue, QStringLiteral("%Y-%b-%d")) : QString();
        }
    case Qt::DecorationRole:
        // An index with no image loaded for it shows nothing.
        if (index.column() == 0 && r.nImage >= 0 && static_cast<size_t>(r.nImage) < m_images.size())
            return m_images[static_cast<size_t>(r.nImage)];
        return {};
    case Qt::ForegroundRole:
        if (r.bOverdue && m_overdueColor.isValid())
            return m_overdueColor;
        return {};
    case Qt::ToolTipRole:
        // The colour and the star said in words as well.
        if (index.column() == ColumnNextDue && r.bOverdue)
            return tr("Overdue");
        if (index.column() == ColumnNextDue && r.nImage == kImageDueSoon)
            return tr("Due soon");
        return {};
    default:
        return {};
    }
}

QVariant CItemListModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole)
        return {};
    switch (nSection)
    {
    case ColumnCategory:
        return tr("Category");
    case ColumnSummary:
        return tr("Summary");
    default:
        return tr("Next Due");
    }
}
