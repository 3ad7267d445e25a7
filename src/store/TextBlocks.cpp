#include "TextBlocks.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace datafile
{
void AdviseLargePages(void* p, size_t nBytes)
{
    constexpr quintptr kLarge = quintptr(2) << 20;
    const quintptr address = reinterpret_cast<quintptr>(p);
    const quintptr begin = (address + kLarge - 1) & ~(kLarge - 1);
    const quintptr end = (address + nBytes) & ~(kLarge - 1);
    // The range is reached from p itself, so that the pointer keeps where it came from.
    if (end > begin)
        ::madvise(static_cast<char*>(p) + (begin - address), end - begin, MADV_HUGEPAGE);
}

void CTextBlocks::NewBlock(qsizetype nUnits)
{
    Release();
    if (m_bLargePages && nUnits <= kBlockUnits)
    {
        // Aligned so that the block is one large page. The header is Qt's own layout, and
        // the strings free the block with free(), as they free any string's memory.
        void* p = nullptr;
        if (::posix_memalign(&p, kBlockBytes, kBlockBytes) != 0)
            throw std::bad_alloc();
        AdviseLargePages(p, kBlockBytes); // a hint: small pages work as well
        auto* pHeader = new (p) QTypedArrayData<char16_t>;
        pHeader->ref_.storeRelaxed(1);
        pHeader->flags = QArrayData::ArrayOptions();
        pHeader->alloc = kBlockUnits;
        char16_t* pData = QTypedArrayData<char16_t>::dataStart(
            pHeader, alignof(QTypedArrayData<char16_t>::AlignmentDummy));
        Q_ASSERT(reinterpret_cast<char*>(pData) - static_cast<char*>(p) == kHeaderBytes);
        m_pHeader = pHeader;
        m_pNext = pData;
        m_nLeft = kBlockUnits;
        return;
    }
    auto [pHeader, pData] = QTypedArrayData<char16_t>::allocate(nUnits);
    if (!pHeader)
        throw std::bad_alloc();
    if (m_bLargePages) // a text longer than a block: a block of its own, on large pages too
        AdviseLargePages(pData, static_cast<size_t>(nUnits) * 2);
    m_pHeader = pHeader;
    m_pNext = pData;
    m_nLeft = nUnits;
}

void CTextBlocks::Release()
{
    if (m_pHeader && !m_pHeader->deref())
        QTypedArrayData<char16_t>::deallocate(m_pHeader);
    m_pHeader = nullptr;
    m_nLeft = 0;
}
} // namespace datafile
