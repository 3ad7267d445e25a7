#pragma once

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>

#include <vector>

#include "store/Timestamp.h"

class ItemStore;
struct ItemRecord;

// The images of the list, 12x16 each: 0..7 an item of the category of that index (an unknown
// category shows 0), then an item marked deleted and an item due soon.
inline constexpr int kImageDeleted = 8;
inline constexpr int kImageDueSoon = 9;

// The image of an item's row, from what the store says of it; tThreshold as DueSoonThreshold.
int ListImageOf(const ItemStore& store, const ItemRecord& item, Timestamp tThreshold);

// The rows of the item list: each holds the index of its item in the store, the texts of the
// two columns and the image it got when it was made. The list never sorts; rows are in the
// order they were appended.
class CItemListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Row
    {
        int nItem;
        int nImage;
        QString strCategory;
        QString strSummary;
    };

    explicit CItemListModel(QObject* pParent = nullptr);

    void SetImages(std::vector<QPixmap> images) { m_images = std::move(images); }

    void Clear();
    void SetRows(std::vector<Row> rows);
    void UpdateRow(int nRow, const QString& strCategory, const QString& strSummary, int nImage);
    void SetRowImage(int nRow, int nImage);
    // Empties the list without freeing its rows: for the end of the program only, when the
    // system takes the memory back at once.
    void AbandonRows();

    const Row& GetRow(int nRow) const { return m_rows.at(static_cast<size_t>(nRow)); }
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int nRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override;

private:
    std::vector<Row> m_rows;
    std::vector<QPixmap> m_images;
};
