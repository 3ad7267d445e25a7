// Reading and writing the data file. The file is the store's members one after the other,
// little-endian, with no header, padding or checksum.

#include "FileError.h"
#include "FolderSync.h"
#include "ItemStore.h"
#include "Scrambler.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <future>
#include <new>
#include <system_error>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace datafile
{
constexpr quint32 kTimeMarker = 0x8000000A; // a 64-bit time follows
constexpr quint64 kMaxStringUnits = 0x7FFFFFFF;
// The fewest bytes an item record can take: three empty strings (one byte each in the 8-bit
// form), the flag, two 32-bit times and F.
constexpr qint64 kMinItemBytes = 1 + 1 + 4 + 4 + 4 + 4 + 1;
constexpr qint64 kMinFieldBytes = 1 + 1;
constexpr qint64 kMinNameBytes = 1;

// Blocks at least this large are first checked against the memory the machine has left:
// Linux grants them anyway and ends the process later, when their pages are used.
constexpr quint64 kCheckedBytes = quint64{64} << 20;

// MemAvailable plus SwapFree, in bytes; no limit when /proc/meminfo cannot be read.
quint64 AvailableMemory()
{
    const int fd = ::open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return UINT64_MAX;
    char text[8192];
    size_t used = 0;
    ssize_t got = 0;
    while (used < sizeof text - 1 && (got = ::read(fd, text + used, sizeof text - 1 - used)) > 0)
        used += static_cast<size_t>(got);
    ::close(fd);
    text[used] = '\0';
    auto kibibytes = [&text](const char* name) -> quint64 {
        const char* at = std::strstr(text, name);
        return at ? std::strtoull(at + std::strlen(name), nullptr, 10) : UINT64_MAX;
    };
    const quint64 available = kibibytes("MemAvailable:");
    const quint64 swap = kibibytes("SwapFree:");
    if (available == UINT64_MAX)
        return UINT64_MAX;
    return (available + (swap == UINT64_MAX ? 0 : swap)) * 1024;
}

void CheckAvailableMemory(quint64 nBytes)
{
    if (nBytes > AvailableMemory())
        throw std::bad_alloc();
}

// A block the machine cannot hold fails here, as a failed allocation, instead of later.
inline void CheckAvailable(quint64 nBytes)
{
    if (nBytes >= kCheckedBytes) [[unlikely]]
        CheckAvailableMemory(nBytes);
}

// Before the elements of a declared count are read. A count that memory cannot hold fails at
// once, as a failed allocation would later. Otherwise there is room at once for as many as
// the bytes left in the file would fill at the elements' size in memory: the whole count of
// any real file, while a count alone never claims more memory than the file has bytes.
template <typename Vector>
void ReserveFor(Vector& v, quint32 nCount, qint64 nLeft)
{
    using T = typename Vector::value_type;
    if (nCount <= static_cast<size_t>(v.capacity()))
        return;
    CheckAvailable(quint64{nCount} * sizeof(T));
    v.reserve(std::min<size_t>(nCount, static_cast<size_t>(nLeft) / sizeof(T)));
}

// Asks for large pages for the 2 MiB pages that lie wholly inside the memory: one fault each
// instead of 512 when it is first written.
void AdviseLargePages(void* p, size_t nBytes)
{
    constexpr quintptr kLarge = quintptr(2) << 20;
    const quintptr begin = (reinterpret_cast<quintptr>(p) + kLarge - 1) & ~(kLarge - 1);
    const quintptr end = (reinterpret_cast<quintptr>(p) + nBytes) & ~(kLarge - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Grows a vector whose elements are being read, to at most the count the file declared.
template <typename Vector>
void Grow(Vector& v, quint32 nCount)
{
    using T = typename Vector::value_type;
    const size_t n = std::min<size_t>(nCount, std::max<size_t>(16, 2 * static_cast<size_t>(v.capacity())));
    CheckAvailable(n * sizeof(T));
    v.reserve(n);
}

// Appends an element read, the vector growing as elements arrive rather than for the count.
template <typename Vector, typename T>
void Append(Vector& v, T&& value, quint32 nCount)
{
    if (v.size() == v.capacity()) [[unlikely]]
        Grow(v, nCount);
    v.push_back(std::move(value));
}

// Puts element i, read in order, over the one there or after the last.
template <typename T>
void PutAt(std::vector<T>& v, size_t i, T&& value, quint32 nCount)
{
    if (i < v.size())
        v[i] = std::move(value);
    else
        Append(v, std::move(value), nCount);
}

// Windows-1252 for 0x80..0x9F; the rest of the 8-bit range is Latin-1. The five unassigned
// bytes pass through as the control characters of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Reads the layout from memory, or from a file through a window that refills as it goes, so
// a load never holds the whole file as well as the store it builds.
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

    void NewBlock(qsizetype nUnits)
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
        m_pHeader = pHeader;
        m_pNext = pData;
        m_nLeft = nUnits;
    }

    // Gives up this object's own reference: the texts keep the block.
    void Release()
    {
        if (m_pHeader && !m_pHeader->deref())
            QTypedArrayData<char16_t>::deallocate(m_pHeader);
        m_pHeader = nullptr;
        m_nLeft = 0;
    }

    QTypedArrayData<char16_t>* m_pHeader = nullptr;
    char16_t* m_pNext = nullptr;
    qsizetype m_nLeft = 0;
    bool m_bLargePages = false;
};

class Reader
{
public:
    Reader(const char* pData, qint64 nSize) : m_p(pData), m_end(pData + nSize) {}

    // nFileSize is what the file held when opened; the counts are checked against it.
    Reader(int fd, qint64 nFileSize, const QString& strPath)
        : m_fd(fd), m_unread(nFileSize), m_strPath(strPath)
    {
        m_texts.UseLargePages(nFileSize >= kLargePagesFrom);
        m_window.resize(kWindowBytes);
        m_p = m_end = m_window.data();
    }

    // Bytes left in the file (for the stream, as far as its size at opening tells).
    qint64 Left() const { return (m_end - m_p) + m_unread; }

    quint8 U8() { return static_cast<quint8>(Take(1)[0]); }
    quint16 U16() { return static_cast<quint16>(LittleEndian(Take(2), 2)); }
    quint32 U32() { return static_cast<quint32>(LittleEndian(Take(4), 4)); }
    qint32 I32() { return static_cast<qint32>(U32()); }
    quint64 U64() { return LittleEndian(Take(8), 8); }

    Timestamp Time()
    {
        const quint32 d = U32();
        if (d == kTimeMarker)
            return static_cast<Timestamp>(U64());
        return static_cast<Timestamp>(static_cast<qint32>(d)); // an old 32-bit time
    }

    // A count of elements that each need at least nMinBytes of what is left.
    quint32 Count(qint64 nMinBytes)
    {
        const quint32 n = U32();
        if (static_cast<qint64>(n) > Left() / nMinBytes)
            throw BadFormat();
        return n;
    }

    // Category names and field labels repeat across items; equal ones share one string.
    class InternCache
    {
    public:
        const QString* Find(const char* units, qint64 n) const
        {
            for (const QString& s : m_recent)
            {
                if (s.size() == n && std::memcmp(s.utf16(), units, static_cast<size_t>(n) * 2) == 0)
                    return &s;
            }
            return nullptr;
        }
        void Add(const QString& s)
        {
            if (m_recent.size() < kSize)
                m_recent.push_back(s);
            else
                m_recent[m_next++ % kSize] = s;
        }

    private:
        static constexpr size_t kSize = 16;
        std::vector<QString> m_recent;
        size_t m_next = 0;
    };

    QString String(bool bScrambled, InternCache* pCache = nullptr)
    {
        qint64 units = 0;
        bool bWide = false;
        const unsigned char* in = TextBytes(units, bWide);
        return Text(in, units, bWide, bScrambled, pCache);
    }

    // A name (a category or a label) into target, left alone when target already holds it:
    // for a pass that reads every item into one record, where names repeat item after item.
    void NameInto(QString& target, InternCache& names)
    {
        qint64 units = 0;
        bool bWide = false;
        const unsigned char* in = TextBytes(units, bWide);
        if (bWide && Q_BYTE_ORDER == Q_LITTLE_ENDIAN && units == target.size() &&
            std::memcmp(in, target.utf16(), static_cast<size_t>(units) * 2) == 0)
            return;
        target = Text(in, units, bWide, false, &names);
    }

private:
    // A text's length prefix, then its bytes: units counts its units, bWide tells 16-bit ones.
    const unsigned char* TextBytes(qint64& units, bool& bWide)
    {
        units = Length(bWide);
        return reinterpret_cast<const unsigned char*>(Take(bWide ? units * 2 : units));
    }

    // The text whose units (or 8-bit characters) are at in.
    QString Text(const unsigned char* in, qint64 units, bool bWide, bool bScrambled, InternCache* pCache)
    {
        const bool bInternable =
            pCache && bWide && !bScrambled && Q_BYTE_ORDER == Q_LITTLE_ENDIAN && units <= 64;
        if (bInternable)
        {
            if (const QString* shared = pCache->Find(reinterpret_cast<const char*>(in), units))
                return *shared;
        }
        char16_t* out = nullptr;
        QString text;
        if (units > 0)
            text = m_texts.Take(static_cast<qsizetype>(units), out);
        else
            text = QString(qsizetype(0), Qt::Uninitialized);
        Decode(in, units, bWide, bScrambled, out);
        if (bInternable)
            pCache->Add(text);
        return text;
    }

    // The units of a text as they stand in the file (16-bit little-endian, or 8-bit in the
    // Windows-1252 code page), unscrambled when they are scrambled, into out.
    static void Decode(const unsigned char* in, qint64 units, bool bWide, bool bScrambled, char16_t* out)
    {
        if (units == 0)
            return; // an empty text has no memory of its own to write to
        if (bWide && bScrambled)
            UnscrambleFromBytes(reinterpret_cast<const char*>(in), static_cast<qsizetype>(units), out);
        else if (bWide && Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            std::memcpy(out, in, static_cast<size_t>(units) * 2);
        else if (bWide)
            for (qint64 i = 0; i < units; ++i)
                out[i] = static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8));
        else
        {
            for (qint64 i = 0; i < units; ++i)
                out[i] = (in[i] >= 0x80 && in[i] < 0xA0) ? kCp1252High[in[i] - 0x80] : in[i];
            // Unscrambling works on units; an 8-bit string was converted to units first.
            if (bScrambled)
            {
                const QString plain = UnscrambleText(out, units);
                std::memcpy(out, plain.utf16(), static_cast<size_t>(units) * 2);
            }
        }
    }

public:
    // Reads a text into target, reusing its memory when target is not shared: for a pass
    // over the file that looks at one item at a time and keeps none.
    void StringInto(QString& target, bool bScrambled)
    {
        qint64 units = 0;
        bool bWide = false;
        const unsigned char* in = TextBytes(units, bWide);
        target.resize(static_cast<qsizetype>(units));
        Decode(in, units, bWide, bScrambled, reinterpret_cast<char16_t*>(target.data()));
    }

private:
    static StoreReadError EndOfFile()
    {
        return StoreReadError(StoreReadError::Kind::EndOfFile,
                              QStringLiteral("An attempt was made to access an unnamed file past its end."));
    }
    static StoreReadError BadFormat()
    {
        return StoreReadError(StoreReadError::Kind::BadFormat,
                              QStringLiteral("Unexpected file format."));
    }

    // A text's tagged length prefix: its length in units and whether the units are 16-bit.
    // Checks that the file can hold them before anything is allocated.
    qint64 Length(bool& bWide)
    {
        bWide = false;
        quint64 length = 0;
        const quint8 b = U8();
        if (b < 0xFF)
        {
            length = b;
        }
        else
        {
            quint16 w = U16();
            bool bNeedStep3 = true;
            if (w == 0xFFFE)
            {
                bWide = true;
                const quint8 b2 = U8();
                if (b2 < 0xFF)
                {
                    length = b2;
                    bNeedStep3 = false;
                }
                else
                {
                    w = U16();
                }
            }
            if (bNeedStep3)
            {
                if (w < 0xFFFF)
                {
                    length = w;
                }
                else
                {
                    const quint32 d = U32();
                    length = d < 0xFFFFFFFFu ? d : U64();
                }
            }
        }
        if (length > kMaxStringUnits)
            throw BadFormat();
        const qint64 units = static_cast<qint64>(length);
        const qint64 bytes = bWide ? units * 2 : units;
        if (bytes > Left())
            throw BadFormat();
        // A large text needs its units and, read from the file, a window that holds its bytes.
        if (units >= static_cast<qint64>(kCheckedBytes / 4)) [[unlikely]]
            CheckAvailable(static_cast<quint64>(units) * 2 +
                           (m_fd >= 0 && bytes > static_cast<qint64>(m_window.size()) ? bytes : 0));
        return units;
    }

    const char* Take(qint64 n)
    {
        if (n > m_end - m_p && !Refill(n))
            throw EndOfFile();
        const char* p = m_p;
        m_p += n;
        return p;
    }

    // Makes at least n bytes available at m_p; false at the end of the file.
    bool Refill(qint64 n)
    {
        if (m_fd < 0)
            return false;
        const qint64 have = m_end - m_p;
        if (n > static_cast<qint64>(m_window.size()))
        {
            std::vector<char> bigger(static_cast<size_t>(n));
            std::memcpy(bigger.data(), m_p, static_cast<size_t>(have));
            m_window.swap(bigger);
        }
        else
        {
            std::memmove(m_window.data(), m_p, static_cast<size_t>(have));
        }
        m_p = m_window.data();
        m_end = m_p + have;
        const char* limit = m_window.data() + m_window.size();
        while (m_end - m_p < n)
        {
            const ssize_t got = ::read(m_fd, const_cast<char*>(m_end), static_cast<size_t>(limit - m_end));
            if (got == 0)
                return false;
            if (got < 0)
            {
                if (errno == EINTR)
                    continue;
                throw StoreReadError(StoreReadError::Kind::Io, FileErrorMessage(errno, m_strPath));
            }
            m_end += got;
            m_unread = std::max<qint64>(0, m_unread - got);
        }
        return true;
    }

    static constexpr qint64 kWindowBytes = 1 << 20;
    static constexpr qint64 kLargePagesFrom = qint64(8) << 20;
    CTextBlocks m_texts;
    int m_fd = -1;
    qint64 m_unread = 0;
    QString m_strPath;
    std::vector<char> m_window;

    static quint64 LittleEndian(const char* p, int n)
    {
        quint64 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(p[i]);
        return v;
    }

    const char* m_p;
    const char* m_end;
};

// The tagged 16-bit form: 3 tag bytes, then the shortest length prefix, then the units.
qint64 StringBytes(const QString& text)
{
    const quint64 n = static_cast<quint64>(text.size());
    const qint64 prefix = n < 0xFF ? 1 : n <= 0xFFFD ? 3 : n <= 0xFFFFFFFEull ? 7 : 15;
    return 3 + prefix + 2 * static_cast<qint64>(n);
}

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

// Writes through a fixed window that is handed to a sink whenever it fills, so a save never
// builds the whole file in memory. The sink returns false to stop (a write error).
class Writer
{
public:
    using Sink = std::function<bool(const char*, qint64)>;

    static constexpr qint64 kWindowBytes = 1 << 20;

    // nWindowBytes: how much is gathered before the sink is called; a small output needs no
    // more than its own size.
    explicit Writer(Sink sink, qint64 nWindowBytes = kWindowBytes)
        : m_window(static_cast<size_t>(std::clamp<qint64>(nWindowBytes, 64, kWindowBytes))),
          m_sink(std::move(sink))
    {
        m_p = m_window.data();
    }

    // Hands what is left to the sink; false when the sink failed at any point.
    bool Finish()
    {
        Flush();
        return m_bOk;
    }

    void U32(quint32 v) { Le(v, 4); }
    void I32(qint32 v) { Le(static_cast<quint32>(v), 4); }
    void Time(Timestamp t)
    {
        Le(kTimeMarker, 4);
        Le(static_cast<quint64>(t), 8);
    }

    // Bytes already in the file's form, after what was written so far.
    void Raw(const std::vector<char>& bytes)
    {
        Flush();
        Emit(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // Always the tagged 16-bit form with the shortest length prefix.
    void String(const QString& text, bool bScrambled)
    {
        const qint64 bytes = StringBytes(text);
        if (bytes > static_cast<qint64>(m_window.size()))
        {
            // Larger than the window: write it through a buffer of its own.
            Flush();
            std::vector<char> own(static_cast<size_t>(bytes));
            char* saved = m_p;
            m_p = own.data();
            WriteString(text, bScrambled);
            m_p = saved;
            Emit(own.data(), bytes);
            return;
        }
        Room(bytes);
        WriteString(text, bScrambled);
    }

    // A scrambled text whose scramble may wait for others, to be run side by side with them
    // (each is a chain through its own units). The text must stay as it is until the writer
    // hands its window on: the texts of a store that is being saved.
    void ScrambledLater(const QString& text)
    {
        const qint64 bytes = StringBytes(text);
        if (bytes > static_cast<qint64>(m_window.size()))
        {
            String(text, true);
            return;
        }
        Room(bytes);
        const qsizetype n = text.size();
        WritePrefix(static_cast<quint64>(n));
        m_pending.push_back({reinterpret_cast<const char16_t*>(text.utf16()), n, m_p});
        m_p += 2 * n;
        if (m_pending.size() >= kPendingJobs)
            RunPending();
    }

private:
    static constexpr size_t kPendingJobs = 64;

    void Room(qint64 n)
    {
        if (m_window.data() + m_window.size() - m_p < n)
            Flush();
    }

    void RunPending()
    {
        ScrambleManyToBytes(m_pending.data(), static_cast<qsizetype>(m_pending.size()));
        m_pending.clear();
    }

    void Flush()
    {
        RunPending();
        Emit(m_window.data(), m_p - m_window.data());
        m_p = m_window.data();
    }

    void Emit(const char* p, qint64 n)
    {
        if (n > 0 && m_bOk)
            m_bOk = m_sink(p, n);
    }

    void WriteString(const QString& text, bool bScrambled)
    {
        const quint64 n = static_cast<quint64>(text.size());
        WritePrefix(n);
        const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
        const qsizetype count = static_cast<qsizetype>(n);
        if (bScrambled)
        {
            ScrambleToBytes(units, count, m_p);
        }
        else if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        {
            std::memcpy(m_p, units, static_cast<size_t>(count) * 2);
        }
        else
        {
            for (qsizetype i = 0; i < count; ++i)
            {
                m_p[2 * i] = static_cast<char>(units[i] & 0xFF);
                m_p[2 * i + 1] = static_cast<char>(units[i] >> 8);
            }
        }
        m_p += 2 * count;
    }

    // The tag and the shortest length prefix for n units.
    void WritePrefix(quint64 n)
    {
        *m_p++ = '\xFF';
        Put(0xFFFE, 2);
        if (n < 0xFF)
        {
            Put(n, 1);
        }
        else
        {
            *m_p++ = '\xFF';
            if (n <= 0xFFFD)
            {
                Put(n, 2);
            }
            else
            {
                Put(0xFFFF, 2);
                if (n <= 0xFFFFFFFEull)
                {
                    Put(n, 4);
                }
                else
                {
                    Put(0xFFFFFFFF, 4);
                    Put(n, 8);
                }
            }
        }
    }

    void Le(quint64 v, int bytes)
    {
        Room(bytes);
        Put(v, bytes);
    }

    void Put(quint64 v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            *m_p++ = static_cast<char>((v >> (8 * i)) & 0xFF);
    }

    std::vector<char> m_window;
    char* m_p;
    std::vector<ScrambleJob> m_pending; // scrambles not yet run, into the window
    Sink m_sink;
    bool m_bOk = true;
};

bool WriteAll(int fd, const char* p, qint64 n)
{
    while (n > 0)
    {
        const ssize_t w = ::write(fd, p, static_cast<size_t>(std::min<qint64>(n, 1 << 20)));
        if (w < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

std::atomic<FolderSync> g_folderSync{&::fsync};

// The file a save replaces: the data file, or the file it links to (in a synced folder, say),
// so that the link stays.
QString SaveTarget(const QString& strFilePath)
{
    const QFileInfo info(strFilePath);
    if (info.isSymLink())
    {
        const QString strResolved = info.canonicalFilePath();
        if (!strResolved.isEmpty())
            return strResolved;
    }
    return strFilePath;
}

// A save writes ".<name>.saving-XXXXXX" beside its target, mkostemp putting six letters or
// digits in place of the Xs. The word keeps a user's own ".<name>.backup" from looking like
// one of ours when stale temporaries are removed.
constexpr char kTempInfix[] = ".saving-";
constexpr size_t kTempInfixSize = sizeof(kTempInfix) - 1;

QString TempFilePattern(const QFileInfo& target)
{
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() +
           QLatin1String(kTempInfix) + QStringLiteral("XXXXXX");
}

bool IsTempFileName(const char* name, const QByteArray& fileName)
{
    const size_t n = static_cast<size_t>(fileName.size());
    if (n == 0 || std::strlen(name) != 1 + n + kTempInfixSize + 6 || name[0] != '.' ||
        std::memcmp(name + 1, fileName.constData(), n) != 0 ||
        std::memcmp(name + 1 + n, kTempInfix, kTempInfixSize) != 0)
        return false;
    const char* pRandom = name + 1 + n + kTempInfixSize;
    return std::all_of(pRandom, pRandom + 6, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}
} // namespace datafile

FolderSync SetFolderSync(FolderSync sync)
{
    return datafile::g_folderSync.exchange(sync ? sync : &::fsync);
}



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

// The bytes of items [nBegin, nEnd), as they stand in the file.
// Renders the items into bytes, which keeps its memory from one block to the next: memory
// the kernel has to hand out afresh costs more than rendering into it.
void RenderItems(const std::vector<ItemRecord>& items, size_t nBegin, size_t nEnd, std::vector<char>& bytes)
{
    bytes.clear();
    Writer w(
        [&bytes](const char* p, qint64 n) {
            bytes.insert(bytes.end(), p, p + n);
            return true;
        },
        qint64(64) << 10);
    for (size_t i = nBegin; i < nEnd; ++i)
        WriteItem(w, items[i]);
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
        for (size_t i = nBegin; i < nMid; ++i)
            WriteItem(w, items[i]);
        if (odd.valid())
        {
            odd.get();
            w.Raw(rendered);
        }
        else
            for (size_t i = nMid; i < nEnd; ++i)
                WriteItem(w, items[i]);
    }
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
        [&bytes](const char* p, qint64 n) {
            bytes.append(p, static_cast<qsizetype>(n));
            return true;
        },
        nBytes);
    WriteTo(w);
    w.Finish();
    return bytes;
}

void ItemStore::Deserialize(const char* pData, qint64 nSize)
{
    Reader r(pData, nSize);
    ReadFrom(r);
}

namespace
{
// One item's members in file order. Kept items get texts of their own (in the load's shared
// blocks); a pass that keeps no item reads each text into the record's previous one, reusing
// its memory. Field lists grow as they are read, whatever count the file declares.
template <bool bReuse>
void ReadItem(Reader& r, Reader::InternCache& names, ItemRecord& item)
{
    auto text = [&r](QString& target) {
        if constexpr (bReuse)
            r.StringInto(target, true);
        else
            target = r.String(true);
    };
    if constexpr (bReuse)
        r.NameInto(item.m_strCategory, names);
    else
        item.m_strCategory = r.String(false, &names);
    text(item.m_strSummary);
    item.m_bHasNextDue = r.I32();
    item.m_tNextDue = r.Time();
    const quint32 nFields = r.Count(kMinFieldBytes);
    if constexpr (bReuse)
    {
        if (item.m_fields.size() > nFields)
            item.m_fields.resize(nFields);
    }
    else
        ReserveFor(item.m_fields, nFields, r.Left());
    for (quint32 f = 0; f < nFields; ++f)
    {
        if constexpr (bReuse)
        {
            if (f == item.m_fields.size())
                item.m_fields.emplace_back();
            r.NameInto(item.m_fields[f].m_strLabel, names);
            text(item.m_fields[f].m_strValue);
        }
        else
        {
            LabeledField field;
            field.m_strLabel = r.String(false, &names);
            text(field.m_strValue);
            Append(item.m_fields, std::move(field), nFields);
        }
    }
    item.m_tCreated = r.Time();
    text(item.m_strDescription);
}

// Opens the data file for reading: a regular file only, never blocking. -1 when it cannot.
int OpenDataFile(const QString& strPath, qint64& nSize)
{
    // Anything but a regular file is not even opened (opening a device can act on it), and
    // O_NONBLOCK keeps a FIFO put there after the check from holding the open until a writer
    // comes.
    const QByteArray path = QFile::encodeName(strPath);
    struct stat st = {};
    int fd = -1;
    if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    nSize = static_cast<qint64>(st.st_size);
    return fd;
}

struct FileCloser
{
    int fd;
    ~FileCloser() { ::close(fd); }
};

// A file that memory cannot hold is a damaged file, whatever its size allowed.
StoreReadError OutOfMemoryError()
{
    return StoreReadError(StoreReadError::Kind::OutOfMemory,
                          QStringLiteral("There is not enough memory to read the data file."));
}
} // namespace

void ItemStore::ReadFrom(Reader& r)
{
    // Each element goes straight into its member, so a read error leaves what came before
    // it read and everything after it as it was; m_read tells how far it got.
    m_read = ReadProgress{};
    m_read.bComplete = false;
    try
    {
        Reader::InternCache names;
        const quint32 nItems = r.Count(kMinItemBytes);
        // Items past the count go; the others stay until read over.
        if (m_items.size() > nItems)
            m_items.erase(m_items.begin() + nItems, m_items.end());
        ReserveFor(m_items, nItems, r.Left());
        AdviseLargePages(m_items.data(), m_items.capacity() * sizeof(ItemRecord));
        for (quint32 i = 0; i < nItems; ++i)
        {
            ItemRecord item;
            ReadItem<false>(r, names, item);
            PutAt(m_items, i, std::move(item), nItems);
            m_read.nItems = i + 1;
        }
        ReadAfterItems(r);
    }
    catch (const std::bad_alloc&)
    {
        throw OutOfMemoryError();
    }
}

void ItemStore::ReadAfterItems(Reader& r)
{
    const quint32 nCategories = r.Count(kMinNameBytes);
    if (m_categories.size() > nCategories)
        m_categories.erase(m_categories.begin() + nCategories, m_categories.end());
    ReserveFor(m_categories, nCategories, r.Left());
    for (quint32 c = 0; c < nCategories; ++c)
    {
        PutAt(m_categories, c, r.String(false), nCategories);
        m_read.nCategories = c + 1;
    }
    m_read.bCategoryList = true;

    m_nTextMeMode = r.I32();
    m_strEmail = r.String(false);
    m_strPhoneNumber = r.String(false);
    m_strCarrierSuffix = r.String(false);
    m_strSecurityQuestion = r.String(false);
    m_strSecurityAnswer = r.String(true);
    m_read.bSecurityAnswer = true;
    m_bSecurityEnabled = r.I32();
    m_read.bComplete = true;
    // Anything after the security flag is ignored.
}

bool ItemStore::ReadOpenFile(const std::function<void(Reader&)>& read)
{
    qint64 nSize = 0;
    const int fd = OpenDataFile(m_strFilePath, nSize);
    if (fd < 0)
    {
        SetStockContent();
        return false;
    }
    const FileCloser closer{fd};
    Reader r(fd, nSize, m_strFilePath);
    read(r);
    return true;
}

bool ItemStore::Load()
{
    return ReadOpenFile([this](Reader& r) { ReadFrom(r); });
}

bool ItemStore::ScanItems(const std::function<void(int, const ItemRecord&)>& visit)
{
    return ReadOpenFile([&](Reader& r) {
        m_items.clear();
        m_read = ReadProgress{};
        m_read.bComplete = false;
        try
        {
            Reader::InternCache names;
            const quint32 nItems = r.Count(kMinItemBytes);
            ItemRecord item;
            for (quint32 i = 0; i < nItems; ++i)
            {
                ReadItem<true>(r, names, item);
                visit(static_cast<int>(i), item);
            }
            ReadAfterItems(r);
        }
        catch (const std::bad_alloc&)
        {
            throw OutOfMemoryError();
        }
    });
}

bool ItemStore::Save(QString* pstrError) const
{
    auto fail = [&](int err) {
        if (pstrError)
            *pstrError = FileErrorMessage(err, m_strFilePath);
        return false;
    };

    const QString strTarget = SaveTarget(m_strFilePath);
    const QFileInfo target(strTarget);
    const QByteArray finalPath = QFile::encodeName(strTarget);

    // Only a regular file is replaced: the rename would put a file of ours in place of a
    // FIFO, socket or device unasked.
    struct stat st = {};
    const bool bExists = ::stat(finalPath.constData(), &st) == 0;
    if (bExists && S_ISDIR(st.st_mode))
        return fail(EISDIR);
    if (bExists && !S_ISREG(st.st_mode))
        return fail(EACCES);
    // The rename would replace a file its owner made read-only, and write access alone is no
    // guide (root may write anything): the owner's write bit decides, as for any other file.
    if (bExists && (st.st_mode & S_IWUSR) == 0)
        return fail(EACCES);

    QByteArray tempPath = QFile::encodeName(TempFilePattern(target));

    // mkostemp creates the file readable and writable by its owner only.
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);

    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tempPath.constData());
        return fail(err);
    };

    // An existing data file keeps its permissions.
    if (bExists)
    {
        if (::fchmod(fd, st.st_mode & 07777) != 0)
            return abandon(errno);
    }

    int writeError = 0;
    // The disk starts on what is written every few MiB while the rest is still being made,
    // so that the closing fsync has little left to wait for. Only a hint: the fsync below is
    // what makes the file last.
    constexpr qint64 kWritebackBytes = qint64(8) << 20;
    qint64 nWritten = 0;
    qint64 nStarted = 0;
    Writer w([&](const char* p, qint64 n) {
        if (!WriteAll(fd, p, n))
        {
            writeError = errno;
            return false;
        }
        nWritten += n;
        if (nWritten - nStarted >= kWritebackBytes)
        {
            ::sync_file_range(fd, nStarted, nWritten - nStarted, SYNC_FILE_RANGE_WRITE);
            nStarted = nWritten;
        }
        return true;
    });
    WriteTo(w);
    if (!w.Finish())
        return abandon(writeError);
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (::close(fd) != 0)
    {
        const int err = errno;
        ::unlink(tempPath.constData());
        return fail(err);
    }
    if (::rename(tempPath.constData(), finalPath.constData()) != 0)
    {
        const int err = errno;
        ::unlink(tempPath.constData());
        return fail(err);
    }
    // The rename lasts only once the folder is synced. When that fails the new file is in
    // place but may not survive a crash: the save is reported as failed, so its changes stay
    // unsaved. A folder we may write but not read, or one whose file system cannot sync a
    // folder (EINVAL), has nothing more to wait for.
    const int dirFd = ::open(QFile::encodeName(target.absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return errno == EACCES ? true : fail(errno);
    const int synced = g_folderSync.load()(dirFd);
    const int syncError = errno;
    ::close(dirFd);
    if (synced != 0 && syncError != EINVAL)
        return fail(syncError);
    return true;
}

int RemoveStaleTemporaryFiles(const QString& strFilePath)
{
    const QFileInfo target(SaveTarget(strFilePath));
    const QByteArray fileName = QFile::encodeName(target.fileName());
    DIR* dir = ::opendir(QFile::encodeName(target.absolutePath()).constData());
    if (!dir)
        return 0;
    // Names first, removals after: the listing is not changed while it is read.
    std::vector<QByteArray> names;
    while (const dirent* entry = ::readdir(dir))
    {
        if (IsTempFileName(entry->d_name, fileName))
            names.emplace_back(entry->d_name);
    }
    const int dirFd = ::dirfd(dir);
    int nRemoved = 0;
    for (const QByteArray& name : names)
    {
        struct stat st = {};
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::unlinkat(dirFd, name.constData(), 0) == 0)
            ++nRemoved;
    }
    ::closedir(dir);
    return nRemoved;
}
