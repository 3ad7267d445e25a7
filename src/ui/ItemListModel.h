#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QString>

#include <vector>

#include "store/Timestamp.h"

class ItemStore;
class QPalette;
struct ItemRecord;

// The images of the list, 12x16 each: 0..7 an item of the category of that index (an unknown
// category shows 0), then an item marked deleted and an item due soon.
inline constexpr int kImageDeleted = 8;
inline constexpr int kImageDueSoon = 9;

// The image of an item's row, from what the store says of it; tThreshold as DueSoonThreshold.
int ListImageOf(const ItemStore& store, const ItemRecord& item, Timestamp tThreshold);

// The rows of the item list: each holds the index of its item in the store, what its columns
// show (category, summary, next due date) and the image and overdue mark it got when it was
// made. The list never sorts; rows are in the order they were appended.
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
        bool bHasNextDue = false;
        bool bOverdue = false; // shown in the overdue colour
        Timestamp tNextDue = 0;
    };

    enum Column
    {
        ColumnCategory,
        ColumnSummary,
        ColumnNextDue,
        ColumnCount,
    };

    explicit CItemListModel(QObject* pParent = nullptr);

    void SetImages(std::vector<QPixmap> images) { m_images = std::move(images); }
    // The text colour of overdue rows.
    void SetOverdueColor(const QColor& color);

    void Clear();
    void SetRows(std::vector<Row> rows);
    // The row shows another state of its item (the same index).
    void UpdateRow(int nRow, Row row);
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
    QColor m_overdueColor;
};

// The colour overdue rows are written in: a red that reads on the list's background, light or
// dark.
QColor OverdueColorFor(const QPalette& palette);
