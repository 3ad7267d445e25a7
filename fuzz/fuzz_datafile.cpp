// Loads arbitrary bytes as a data file. Whatever loads must save and load back to the same
// bytes; whatever does not load must fail with a read error, never a crash or a huge
// allocation, and what the window keeps of it must save and load back the same way.
// The same bytes also go through the file reader as the program reads its data file (Load,
// and the CLI's ScanItems): each must agree with the reader of bytes in memory, and a scan
// must hand out exactly the items a load keeps.
#include "store/ItemStore.h"
#include "store/PosixIo.h"

#include <cstdlib>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
using ErrorKind = std::optional<StoreReadError::Kind>;

bool SameAfterItems(const ItemStore& a, const ItemStore& b)
{
    return a.m_categories == b.m_categories && a.m_nTextMeMode == b.m_nTextMeMode &&
           a.m_strEmail == b.m_strEmail && a.m_strPhoneNumber == b.m_strPhoneNumber &&
           a.m_strCarrierSuffix == b.m_strCarrierSuffix &&
           a.m_strSecurityQuestion == b.m_strSecurityQuestion &&
           a.m_strSecurityAnswer == b.m_strSecurityAnswer &&
           a.m_bSecurityEnabled == b.m_bSecurityEnabled;
}

// The bytes as a file (a memfd, reached by its /proc/self/fd path as Load reaches the data
// file): Load keeps what the memory reader read, and ScanItems hands out the same.
void CheckTheFileReaders(const uint8_t* data, size_t size, const ItemStore& inMemory, ErrorKind memoryError)
{
    const int fd = ::memfd_create("datafile", MFD_CLOEXEC);
    if (fd < 0 || !WriteAll(fd, reinterpret_cast<const char*>(data), static_cast<qint64>(size)))
        std::abort();
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);

    ItemStore loaded{path};
    ErrorKind loadError;
    try
    {
        if (!loaded.Load())
            std::abort(); // the file is there
    }
    catch (const StoreReadError& e)
    {
        loadError = e.GetKind();
    }
    if (loadError != memoryError || loaded.m_items != inMemory.m_items || !SameAfterItems(loaded, inMemory))
        std::abort();

    ItemStore scanned{path};
    size_t nVisited = 0;
    ErrorKind scanError;
    try
    {
        if (!scanned.ScanItems([&](int nIndex, const ItemRecord& item) {
                if (static_cast<size_t>(nIndex) != nVisited || nVisited >= loaded.m_items.size() ||
                    !(item == loaded.m_items[nVisited]))
                    std::abort();
                ++nVisited;
            }))
            std::abort();
    }
    catch (const StoreReadError& e)
    {
        scanError = e.GetKind();
    }
    if (scanError != loadError || nVisited != loaded.m_items.size() || !scanned.m_items.empty() ||
        !SameAfterItems(scanned, loaded))
        std::abort();
    ::close(fd);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ItemStore store{QString()};
    ErrorKind memoryError;
    try
    {
        store.Deserialize(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    catch (const StoreReadError& e)
    {
        memoryError = e.GetKind();
    }
    CheckTheFileReaders(data, size, store, memoryError);
    if (memoryError)
        store.TrimToReadInFull();

    const QByteArray saved = store.Serialize();
    ItemStore again{QString()};
    try
    {
        again.Deserialize(saved.constData(), saved.size());
    }
    catch (const StoreReadError&)
    {
        std::abort(); // a file we wrote must load
    }
    if (again.Serialize() != saved || again.m_items != store.m_items ||
        again.m_categories != store.m_categories ||
        again.m_strSecurityAnswer != store.m_strSecurityAnswer)
        std::abort();
    return 0;
}
