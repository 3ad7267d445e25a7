// Loads arbitrary bytes as a data file. Whatever loads must save and load back to the same
// bytes; whatever does not load must fail with a read error, never a crash or a huge
// allocation, and what the window keeps of it must save and load back the same way.
#include "ItemStore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ItemStore store{QString()};
    try
    {
        store.Deserialize(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    catch (const StoreReadError&)
    {
        store.TrimToReadInFull();
    }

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
