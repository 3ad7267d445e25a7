#include "Export.h"

#include "HtmlRender.h"
#include "PageOutput.h"
#include "TextRender.h"
#include "store/ItemStore.h"

#include <QFile>

#include <sys/stat.h>

namespace
{
// True when both paths reach one existing file, through symbolic or hard links too.
bool IsSameFile(const QString& strA, const QString& strB)
{
    struct stat a;
    struct stat b;
    return ::stat(QFile::encodeName(strA).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(strB).constData(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

// Creates the file and writes the page head (HTML), the items forEachItem hands to its write
// function, and the page tail.
template <class ForEachItem>
ExportResult WriteExport(const ItemStore& store, const QString& strPath, ExportFormat format,
                         ForEachItem forEachItem)
{
    ExportResult result;
    CFileOutput file;
    // Exporting over the data file would replace every item with a page of clear text.
    if (IsSameFile(strPath, store.GetFilePath()) || !file.Open(strPath))
    {
        result.m_status = ExportResult::Status::CannotCreate;
        result.m_strMessage = QString::fromLatin1(FailedToCreateFileMessage);
        return result;
    }
    try
    {
        if (format == ExportFormat::Html)
        {
            file.Write(HtmlPageHead);
            forEachItem([&file](const ItemRecord& item) { WriteItemHtml(file, item, false); });
            file.Write(HtmlPageTail);
        }
        else
        {
            forEachItem([&file](const ItemRecord& item) { WriteItemText(file, item); });
        }
        file.Close();
    }
    catch (const FileWriteError& e)
    {
        result.m_status = ExportResult::Status::WriteError;
        result.m_strMessage = e.GetMessage();
    }
    return result;
}
} // namespace

ExportResult ExportStore(const ItemStore& store, const QString& strPath, ExportFormat format)
{
    return WriteExport(store, strPath, format,
                       [&store](const auto& write)
                       {
                           for (const ItemRecord& item : store.m_items)
                               write(item);
                       });
}

ExportResult ExportItems(const ItemStore& store, const std::vector<int>& items,
                         const QString& strPath, ExportFormat format)
{
    return WriteExport(store, strPath, format,
                       [&store, &items](const auto& write)
                       {
                           for (int nItem : items)
                               write(store.GetItem(nItem));
                       });
}
