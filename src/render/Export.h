#pragma once

#include <QString>

#include <vector>

class ItemStore;

enum class ExportFormat
{
    Html, // page head, every item with passwords shown, page tail
    Text, // every item's text block, nothing before or after
};

// What the export commands show when the file cannot be created.
inline constexpr char FailedToCreateFileMessage[] = "Error occurred. [Failed to create file]";

struct ExportResult
{
    enum class Status
    {
        Written,      // the whole file was written and closed
        CannotCreate, // nothing was written
        WriteError,   // the file was created, then a write failed; what was written stays
    };
    Status m_status = Status::Written;
    // The message for the user when the export failed: FailedToCreateFileMessage, or the
    // reason of the write error with the path ("Disk full while accessing %1.").
    QString m_strMessage;

    bool Succeeded() const { return m_status == Status::Written; }
};

// Writes every item of the store, deleted ones included, in stored order, to a file created
// or truncated at the path with mode 0600. The store is not changed. A path that reaches the
// store's own data file (itself or through a link) cannot be created.
ExportResult ExportStore(const ItemStore& store, const QString& strPath, ExportFormat format);

// Writes the items at these store indexes, in this order, as ExportStore writes each of them
// (an HTML file between the same page head and tail), under the same rules.
ExportResult ExportItems(const ItemStore& store, const std::vector<int>& items,
                         const QString& strPath, ExportFormat format);
