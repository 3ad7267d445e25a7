/*
 * Serves a two-column table to Qt views from a vector of rows that hold their own texts and image
 * numbers. A change in the store therefore shows only once the caller passes it in through
 * SetRows, UpdateRow or SetRowImage. Replacing the rows resets the model, while updating one row
 * signals just its cells.
 */
#include "ItemListModel.h"

#include "AbandonAtExit.h"
#include "store/ItemStore.h"

#include <algorithm>

int ListImageOf(const ItemStore& store, const ItemRecord& item, Timestamp tThreshold)
{
    switch (store.GetDueState(item, tThreshold))
    {
    case ItemStore::DueState::Deleted:
        return kImageDeleted;
    case ItemStore::DueState::DueSoon:
        return kImageDueSoon;
    case ItemStore::DueState::NotDue:
        break;
    }
    // Reached only when neither mark applies; a negative index becomes image 0.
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
    // The move hands over the whole buffer without copying a row. It stays inside the reset, as
    // views may hold indexes to the old rows.
    AbandonAtExit(new std::vector<Row>(std::move(m_rows)));
    m_rows = {};
    endResetModel();
}

void CItemListModel::UpdateRow(int nRow, const QString& strCategory, const QString& strSummary,
                               int nImage)
{
    Row& r = m_rows.at(static_cast<size_t>(nRow));
    r.strCategory = strCategory;
    r.strSummary = strSummary;
    r.nImage = nImage;
    emit dataChanged(index(nRow, 0), index(nRow, 1));
}

void CItemListModel::SetRowImage(int nRow, int nImage)
{
    m_rows.at(static_cast<size_t>(nRow)).nImage = nImage;
    emit dataChanged(index(nRow, 0), index(nRow, 0), {Qt::DecorationRole});
}

int CItemListModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : GetRowCount();
}

int CItemListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CItemListModel::data(const QModelIndex& index, int nRole) const
{
    if (!index.isValid() || index.row() >= GetRowCount())
        return {};
    const Row& r = m_rows[static_cast<size_t>(index.row())];
    switch (nRole)
    {
    case Qt::DisplayRole:
        return index.column() == 0 ? r.strCategory : r.strSummary;
    case Qt::DecorationRole:
        // A number outside m_images, as before SetImages is called, gives no decoration.
        if (index.column() == 0 && r.nImage >= 0 && static_cast<size_t>(r.nImage) < m_images.size())
            return m_images[static_cast<size_t>(r.nImage)];
        return {};
    default:
        return {};
    }
}

QVariant CItemListModel::headerData(int nSection, Qt::Orientation orientation, int nRole) const
{
    if (orientation != Qt::Horizontal || nRole != Qt::DisplayRole)
        return {};
    return nSection == 0 ? tr("Category") : tr("Summary");
}
