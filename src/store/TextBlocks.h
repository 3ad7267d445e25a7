#pragma once

// The texts of a load, kept in large blocks that Qt's strings share.

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>

// The blocks are built by hand in the memory layout of Qt's own string data: QArrayData, a
// header Qt does not document (a reference count, flags, the capacity in units), the units
// after it at QTypedArrayData's alignment, and QStringPrivate (QArrayDataPointer) pointing
// into it. Qt frees such memory with free() when the last string lets it go. Written for and
// tested on Qt 6.4 (Debian bookworm's); the header has had these three members and this use
// since 6.2, the first long-term release after 6.0 reworked it, but a Qt from 6.9 on has not
// been checked. A changed layout would corrupt memory, not fail to build, so the build stops
// here: check qarraydata.h and qarraydatapointer.h of that Qt before widening the range.
#if QT_VERSION < QT_VERSION_CHECK(6, 2, 0) || QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
#error                                                                                             \
    "src/store/TextBlocks.h builds Qt's string data by hand and accepts Qt 6.2 to 6.8 only: check QArrayData's layout in this Qt before widening the range."
#endif

namespace datafile
{
// Asks for large pages for the 2 MiB pages that lie wholly inside the memory: one fault each
// instead of 512 when it is first written.
void AdviseLargePages(void* p, size_t nBytes);

// The texts of one load live in a few large blocks instead of one allocation each: a loaded
// store of 100,000 items holds over a million texts, and allocating, touching and later
// freeing each one on its own was most of the time of a load and of the program's exit.
// Every text is a QString of its own that shares the block's reference count, so a block goes
// when the last text in it goes, and changing a text copies it out first as Qt does for any
// shared string. Each text is followed by a terminating zero, as Qt's own strings are.
class CTextBlocks
{
public:
    CTextBlocks() = default;
    // Whether blocks are large pages: worth it for a large file only, as a large page is
    // resident whole once touched (a file of ten items would take 2 MiB).
    void UseLargePages(bool bLarge) { m_bLargePages = bLarge; }
    CTextBlocks(const CTextBlocks&) = delete;
    CTextBlocks& operator=(const CTextBlocks&) = delete;
    ~CTextBlocks() { Release(); }

    // A text of that many units, left for the caller to fill through out.
    QString Take(qsizetype nUnits, char16_t*& out)
    {
        const qsizetype nNeed = nUnits + 1;
        if (nNeed > m_nLeft)
            NewBlock(std::max(nNeed, kBlockUnits));
        out = m_pNext;
        out[nUnits] = 0;
        m_pNext += nNeed;
        m_nLeft -= nNeed;
        m_pHeader->ref();
        return QString(QStringPrivate(m_pHeader, out, nUnits));
    }

private:
    // A block is one 2 MiB page of the processor's large pages, header included: the kernel
    // then hands a block out in one fault instead of 512 (texts of 60 MB took 15,000 faults).
    static constexpr size_t kBlockBytes = size_t(2) << 20;
    static constexpr qsizetype kHeaderBytes =
        qsizetype(alignof(QTypedArrayData<char16_t>::AlignmentDummy) > sizeof(QArrayData)
                      ? alignof(QTypedArrayData<char16_t>::AlignmentDummy)
                      : sizeof(QArrayData));
    static constexpr qsizetype kBlockUnits = (qsizetype(kBlockBytes) - kHeaderBytes) / 2;

    void NewBlock(qsizetype nUnits);

    // Gives up this object's own reference: the texts keep the block.
    void Release();

    QTypedArrayData<char16_t>* m_pHeader = nullptr;
    char16_t* m_pNext = nullptr;
    qsizetype m_nLeft = 0;
    bool m_bLargePages = false;
};
} // namespace datafile
