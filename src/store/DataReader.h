#pragma once

// The data file's reader, for a load and a scan of the file and for bytes in memory.

#include "DataFormat.h"
#include "FileError.h"
#include "ItemStore.h"
#include "MemoryCheck.h"
#include "PosixIo.h"
#include "Scrambler.h"
#include "Secret.h"
#include "TextBlocks.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <vector>

namespace datafile
{
// Reads the layout from memory, or from a file through a window that refills as it goes, so
// a load never holds the whole file as well as the store it builds.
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

    // Bytes that come from a source as they are read: the plain bytes of a locked file,
    // opened chunk by chunk. The source fills up to its room and answers how much it put
    // there, 0 at the end; it throws what cannot be read. nSize is what it will give when
    // whole. What the window held is wiped.
    using Source = std::function<qint64(char* pRoom, qint64 nRoom)>;
    Reader(Source source, qint64 nSize)
        : m_unread(nSize), m_source(std::move(source)), m_bWipe(true)
    {
        m_texts.UseLargePages(nSize >= kLargePagesFrom);
        m_window.resize(kWindowBytes);
        m_p = m_end = m_window.data();
    }
    ~Reader()
    {
        if (m_bWipe)
            secret::Wipe(m_window.data(), m_window.size());
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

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

    // Counts nBytes of memory that the store being read takes for an element just read (an
    // item's record, a category name, a line beyond those a record holds inside), against the
    // bytes read so far. An element costs its size in memory however few bytes it took in the
    // file: a file of millions of empty elements, a byte or two each (a sparse file's holes
    // read as just that), would take up to 24 times its bytes. Past kClaimFree plus
    // kClaimPerByte for every byte read, the read fails as memory running out would.
    void Claim(quint64 nBytes)
    {
        m_nClaimed += nBytes;
        if (m_nClaimed > kClaimFree + kClaimPerByte * m_nRead) [[unlikely]]
            throw std::bad_alloc();
    }

    // Category names and field labels repeat across items; equal ones share one string.
    class InternCache
    {
    public:
        // The name whose n units (bWide, little-endian) or 8-bit characters are at in.
        const QString* Find(const unsigned char* in, qint64 n, bool bWide) const
        {
            for (const QString& s : m_recent)
            {
                if (s.size() == n &&
                    (bWide ? std::memcmp(s.utf16(), in, static_cast<size_t>(n) * 2) == 0
                           : SameNarrow(s, in, n)))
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
        static bool SameNarrow(const QString& s, const unsigned char* in, qint64 n)
        {
            const char16_t* units = reinterpret_cast<const char16_t*>(s.utf16());
            for (qint64 i = 0; i < n; ++i)
            {
                const char16_t u =
                    (in[i] >= 0x80 && in[i] < 0xA0) ? kCp1252High[in[i] - 0x80] : in[i];
                if (units[i] != u)
                    return false;
            }
            return true;
        }
        static constexpr size_t kSize = 16;
        std::vector<QString> m_recent;
        size_t m_next = 0;
    };

    QString String(bool bScrambled, InternCache* pCache = nullptr)
    {
        bool bWide = false;
        const qint64 units = Length(bWide);
        if (IsReadInPlace(units, bWide)) [[unlikely]]
        {
            char16_t* out = nullptr;
            QString text = m_texts.Take(static_cast<qsizetype>(units), out);
            ReadInPlace(out, units, bScrambled);
            return text;
        }
        const unsigned char* in =
            reinterpret_cast<const unsigned char*>(Take(bWide ? units * 2 : units));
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
    QString Text(const unsigned char* in, qint64 units, bool bWide, bool bScrambled,
                 InternCache* pCache)
    {
        if (units == 0)
            return QString(qsizetype(0), Qt::Uninitialized); // no memory of its own
        const bool bInternable =
            pCache && !bScrambled && (!bWide || Q_BYTE_ORDER == Q_LITTLE_ENDIAN) && units <= 64;
        if (bInternable)
        {
            if (const QString* shared = pCache->Find(in, units, bWide))
                return *shared;
        }
        char16_t* out = nullptr;
        QString text = m_texts.Take(static_cast<qsizetype>(units), out);
        Decode(in, units, bWide, bScrambled, out);
        if (bInternable)
            pCache->Add(text);
        return text;
    }

    // The units of a text as they stand in the file (16-bit little-endian, or 8-bit in the
    // Windows-1252 code page), unscrambled when they are scrambled, into out.
    static void Decode(const unsigned char* in, qint64 units, bool bWide, bool bScrambled,
                       char16_t* out)
    {
        if (units == 0)
            return; // an empty text has no memory of its own to write to
        if (bWide && bScrambled)
            UnscrambleFromBytes(reinterpret_cast<const char*>(in), static_cast<qsizetype>(units),
                                out);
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
        bool bWide = false;
        const qint64 units = Length(bWide);
        if (IsReadInPlace(units, bWide)) [[unlikely]]
        {
            target.resize(static_cast<qsizetype>(units));
            ReadInPlace(reinterpret_cast<char16_t*>(target.data()), units, bScrambled);
            return;
        }
        const unsigned char* in =
            reinterpret_cast<const unsigned char*>(Take(bWide ? units * 2 : units));
        target.resize(static_cast<qsizetype>(units));
        Decode(in, units, bWide, bScrambled, reinterpret_cast<char16_t*>(target.data()));
    }

private:
    static StoreReadError EndOfFile()
    {
        return StoreReadError(
            StoreReadError::Kind::EndOfFile,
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
        // A large text needs its units and, read from the file in 8-bit characters, a window
        // that holds its bytes (16-bit units are read in place, see ReadInPlace).
        if (units >= static_cast<qint64>(kCheckedBytes / 4)) [[unlikely]]
            CheckAvailable(
                static_cast<quint64>(units) * 2 +
                // A text longer than the window takes a second buffer of its bytes, unless it
                // is read in place (16-bit units straight from the file).
                (IsStream() && !(bWide && m_fd >= 0) && bytes > static_cast<qint64>(m_window.size())
                     ? bytes
                     : 0));
        return units;
    }

    // A text of 16-bit units longer than the window, read from the file: its bytes go
    // straight into the text's own memory instead of through a window as large as the text.
    bool IsReadInPlace(qint64 units, bool bWide) const
    {
        return bWide && m_fd >= 0 && units * 2 > static_cast<qint64>(m_window.size());
    }

    // Reads the units of such a text into out and unscrambles them there (each unit is read
    // before its place is written) or puts them in this machine's byte order.
    void ReadInPlace(char16_t* out, qint64 units, bool bScrambled)
    {
        char* bytes = reinterpret_cast<char*>(out);
        const qint64 nBytes = units * 2;
        qint64 done = std::min<qint64>(nBytes, m_end - m_p);
        std::memcpy(bytes, m_p, static_cast<size_t>(done));
        m_p += done;
        while (done < nBytes)
        {
            const qint64 got = ReadSome(m_fd, bytes + done, nBytes - done);
            if (got == 0)
                throw EndOfFile();
            if (got < 0)
                throw StoreReadError(StoreReadError::Kind::Io, FileErrorMessage(errno, m_strPath));
            done += got;
            m_unread = std::max<qint64>(0, m_unread - got);
        }
        m_nRead += static_cast<quint64>(nBytes);
        if (bScrambled)
            UnscrambleFromBytes(bytes, static_cast<qsizetype>(units), out);
        else if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
            for (qint64 i = 0; i < units; ++i)
                out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }

    const char* Take(qint64 n)
    {
        if (n > m_end - m_p && !Refill(n))
            throw EndOfFile();
        const char* p = m_p;
        m_p += n;
        m_nRead += static_cast<quint64>(n);
        return p;
    }

    // Makes at least n bytes available at m_p; false at the end of the file.
    bool Refill(qint64 n)
    {
        if (!IsStream())
            return false;
        const qint64 have = m_end - m_p;
        if (n > static_cast<qint64>(m_window.size()))
        {
            // A long text's bytes, read whole: on large pages, faulted in 2 MiB at a time.
            std::vector<char> bigger;
            bigger.reserve(static_cast<size_t>(n));
            AdviseLargePages(bigger.data(), static_cast<size_t>(n));
            bigger.resize(static_cast<size_t>(n));
            std::memcpy(bigger.data(), m_p, static_cast<size_t>(have));
            m_window.swap(bigger);
            if (m_bWipe)
                secret::Wipe(bigger.data(), bigger.size());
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
            const qint64 got = m_source ? m_source(const_cast<char*>(m_end), limit - m_end)
                                        : ReadSome(m_fd, const_cast<char*>(m_end), limit - m_end);
            if (got == 0)
                return false;
            if (got < 0)
                throw StoreReadError(StoreReadError::Kind::Io, FileErrorMessage(errno, m_strPath));
            m_end += got;
            m_unread = std::max<qint64>(0, m_unread - got);
        }
        return true;
    }

    bool IsStream() const { return m_fd >= 0 || m_source; }

    static constexpr qint64 kWindowBytes = 1 << 20;
    static constexpr qint64 kLargePagesFrom = qint64(8) << 20;
    CTextBlocks m_texts;
    int m_fd = -1;
    qint64 m_unread = 0;
    quint64 m_nRead = 0;    // bytes taken from the layout so far
    quint64 m_nClaimed = 0; // see Claim
    QString m_strPath;
    Source m_source;
    bool m_bWipe = false;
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
} // namespace datafile
