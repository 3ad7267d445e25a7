// Reads the data file named on the command line as the program does, then saves a store of
// its own over it, and says on standard output what happened, one line each:
//   load: missing | loaded | unreadable: <path>: <reason> | damaged: <message>
//   after: stock | kept | read   (the store after the load: the stock content, as it was, or
//                                 what the file held)
//   scan: (as load)
//   save: saved | refused: <message>
// For the tests of files a load cannot open, run as another user than the test's.
#include "store/ItemStore.h"

#include <QStringList>

#include <cstdio>
#include <functional>

namespace
{
ItemStore OwnStore(const QString& strPath)
{
    ItemStore store(strPath);
    ItemRecord item;
    item.m_strCategory = QStringLiteral("Mine");
    item.m_strSummary = QStringLiteral("kept");
    store.AddItem(item);
    store.SetCategories({QStringLiteral("Mine")});
    return store;
}

QString Outcome(const std::function<bool()>& read)
{
    try
    {
        return read() ? QStringLiteral("loaded") : QStringLiteral("missing");
    }
    catch (const DataFileOpenError& e)
    {
        return QStringLiteral("unreadable: %1: %2").arg(e.GetPath(), e.GetReason());
    }
    catch (const StoreReadError& e)
    {
        return QStringLiteral("damaged: ") + e.GetMessage();
    }
}

void Say(const QString& strLine)
{
    std::fputs((strLine + QLatin1Char('\n')).toUtf8().constData(), stdout);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const QString strPath = QString::fromLocal8Bit(argv[1]);

    ItemStore store = OwnStore(strPath);
    Say(QStringLiteral("load: ") + Outcome([&] { return store.Load(); }));
    const bool bKept = store.GetItemCount() == 1 && store.GetCategoryCount() == 1 &&
                       store.GetItem(0).m_strSummary == u"kept";
    ItemStore stock(strPath);
    stock.SetStockContent();
    const bool bStock = store.GetItemCount() == 0 && store.m_categories == stock.m_categories;
    Say(QStringLiteral("after: ") + (bKept    ? QStringLiteral("kept")
                                     : bStock ? QStringLiteral("stock")
                                              : QStringLiteral("read")));

    ItemStore scanned = OwnStore(strPath);
    Say(QStringLiteral("scan: ") +
        Outcome([&] { return scanned.ScanItems([](int, const ItemRecord&) {}); }));

    QString strError;
    Say(OwnStore(strPath).Save(&strError) ? QStringLiteral("save: saved")
                                          : QStringLiteral("save: refused: ") + strError);
    return 0;
}
