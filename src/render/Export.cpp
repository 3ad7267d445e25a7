#include "Export.h"

#include "HtmlRender.h"
#include "PageOutput.h"
#include "TextRender.h"
#include "store/ItemStore.h"

ExportResult ExportStore(const ItemStore& store, const QString& strPath, ExportFormat format)
{
    ExportResult result;
    CFileOutput file;
    if (!file.Open(strPath))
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
            for (const ItemRecord& item : store.m_items)
                WriteItemHtml(file, item, false);
            file.Write(HtmlPageTail);
        }
        else
        {
            for (const ItemRecord& item : store.m_items)
                WriteItemText(file, item);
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
