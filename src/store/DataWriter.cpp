// Writing the store's layout: the items, on two threads for a large store, then the rest.

#include "DataWriter.h"
#include "TextBlocks.h"
#include "WriteFault.h"

#include <future>
#include <new>
#include <system_error>

namespace datafile
{
qint64 SerializedBytes(const ItemStore& store)
{
    qint64 total = 4 + 4 + 4 + 4;
    for (const ItemRecord& item : store.m_items)
    {
        total += StringBytes(item.m_strCategory) + StringBytes(item.m_strSummary) + 4 + 12 + 4 +
                 12 + StringBytes(item.m_strDescription);
        for (const LabeledField& f : item.m_fields)
            total += StringBytes(f.m_strLabel) + StringBytes(f.m_strValue);
    }
    for (const QString& name : store.m_categories)
        total += StringBytes(name);
    return total + StringBytes(store.m_strEmail) + StringBytes(store.m_strPhoneNumber) +
           StringBytes(store.m_strCarrierSuffix) + StringBytes(store.m_strSecurityQuestion) +
           StringBytes(store.m_strSecurityAnswer);
}
} // namespace datafile

using namespace datafile;

namespace
{
void WriteItem(Writer& w, const ItemRecord& item)
{
    // The item's texts stay in the store for the whole save.
    w.String(item.m_strCategory, false);
    w.ScrambledLater(item.m_strSummary);
    w.I32(item.m_bHasNextDue);
    w.Time(item.m_tNextDue);
    w.U32(static_cast<quint32>(item.m_fields.size()));
    for (const LabeledField& field : item.m_fields)
    {
        w.String(field.m_strLabel, false);
        w.ScrambledLater(field.m_strValue);
    }
    w.Time(item.m_tCreated);
    w.ScrambledLater(item.m_strDescription);
}

// Items [nBegin, nEnd) on this thread, the second one or the calling one. A fault a test armed
// is looked for once per block, so that a save without one pays nothing per item.
inline void WriteItemRange(Writer& w, const std::vector<ItemRecord>& items, size_t nBegin,
                           size_t nEnd, bool bSecondThread)
{
    size_t nStop = nEnd;
    if (WriteFaultArmed()) [[unlikely]]
        nStop = FaultItemIn(bSecondThread, nBegin, nEnd);
    for (size_t i = nBegin; i < nStop; ++i)
        WriteItem(w, items[i]);
    if (nStop < nEnd) [[unlikely]]
        throw std::bad_alloc();
}

// The bytes of items [nBegin, nEnd), as they stand in the file.
// Renders the items into bytes, which keeps its memory from one block to the next: memory
// the kernel has to hand out afresh costs more than rendering into it.
void RenderItems(const std::vector<ItemRecord>& items, size_t nBegin, size_t nEnd,
                 std::vector<char>& bytes)
{
    bytes.clear();
    Writer w(
        [&bytes](const char* p, qint64 n)
        {
            bytes.insert(bytes.end(), p, p + n);
            return true;
        },
        qint64(64) << 10);
    WriteItemRange(w, items, nBegin, nEnd, true);
    w.Finish();
}

// Scrambling is a chain through each text, unit by unit, so a large store is written by two
// cores: this thread writes each even block of items straight to the output while a second
// one renders the odd block after it into memory, whose bytes then follow in order. An item's
// bytes do not depend on what stands around them, so the file is the same either way.
void WriteItems(Writer& w, const std::vector<ItemRecord>& items)
{
    constexpr size_t kBlockItems = 8192;
    const size_t n = items.size();
    std::vector<char> rendered;
    if (n > kBlockItems)
    {
        rendered.reserve(size_t(8) << 20);
        AdviseLargePages(rendered.data(), rendered.capacity());
    }
    for (size_t nBegin = 0; nBegin < n; nBegin += 2 * kBlockItems)
    {
        const size_t nMid = std::min(n, nBegin + kBlockItems);
        const size_t nEnd = std::min(n, nBegin + 2 * kBlockItems);
        std::future<void> odd;
        if (nMid < nEnd)
        {
            try
            {
                odd = std::async(std::launch::async, RenderItems, std::cref(items), nMid, nEnd,
                                 std::ref(rendered));
            }
            catch (const std::system_error&)
            {
                // No second thread to be had: this one writes the block too.
            }
        }
        try
        {
            WriteItemRange(w, items, nBegin, nMid, false);
        }
        catch (...)
        {
            // The second thread is rendering into rendered: it ends before rendered goes.
            if (odd.valid())
                odd.wait();
            throw;
        }
        if (odd.valid())
        {
            odd.get(); // what the second thread threw, if anything
            w.Raw(rendered);
        }
        else
            WriteItemRange(w, items, nMid, nEnd, false);
    }
    // Everything rendered lies within the capacity.
    rendered.resize(rendered.capacity());
    secret::Wipe(rendered.data(), rendered.size());
}
} // namespace

void ItemStore::WriteTo(Writer& w) const
{
    w.U32(static_cast<quint32>(m_items.size()));
    WriteItems(w, m_items);
    w.U32(static_cast<quint32>(m_categories.size()));
    for (const QString& name : m_categories)
        w.String(name, false);
    w.I32(m_nTextMeMode);
    w.String(m_strEmail, false);
    w.String(m_strPhoneNumber, false);
    w.String(m_strCarrierSuffix, false);
    w.String(m_strSecurityQuestion, false);
    w.String(m_strSecurityAnswer, true);
    w.I32(m_bSecurityEnabled);
}

QByteArray ItemStore::Serialize() const
{
    QByteArray bytes;
    const qint64 nBytes = SerializedBytes(*this);
    bytes.reserve(static_cast<qsizetype>(nBytes));
    Writer w(
        [&bytes](const char* p, qint64 n)
        {
            bytes.append(p, static_cast<qsizetype>(n));
            return true;
        },
        nBytes);
    WriteTo(w);
    w.Finish();
    return bytes;
}
