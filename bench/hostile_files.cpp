// Hostile data files for bench/hostile.sh, and the store alone loading one of them.
//
//   hostile_files make KIND FILE   writes a data file of that kind (zeros as holes: sparse)
//   hostile_files load FILE        loads it as the window program does, prints the outcome
//   hostile_files sizes            what one element of each list costs in memory
//
// Every file is built from its layout by hand: a count, then elements that take as few bytes
// as the layout allows (an empty text is one zero byte, an empty item nineteen), so that a
// hole of zeros read from a sparse file is a run of empty elements.
#include "store/ItemStore.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{

// The Text Me and security settings after the category list, all empty: thirteen zeros.
constexpr qint64 kTailBytes = 4 + 5 + 4;
constexpr qint64 kEmptyItemBytes = 19;

class CFileWriter
{
public:
    explicit CFileWriter(const char* path) : m_fd(::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600))
    {
    }
    ~CFileWriter()
    {
        Flush();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool IsOpen() const { return m_fd >= 0; }
    void U8(quint8 v)
    {
        m_buf.push_back(static_cast<char>(v));
        if (m_buf.size() >= (1 << 20))
            Flush();
    }
    void U32(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<quint8>(v >> (8 * i)));
    }
    void Bytes(const char* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            U8(static_cast<quint8>(p[i]));
    }
    // An 8-bit text, as old files hold them.
    void Name(const char* s)
    {
        U8(static_cast<quint8>(std::strlen(s)));
        Bytes(s, std::strlen(s));
    }
    // A 16-bit text's prefix for a length of 0xFFFF units or more.
    void WidePrefix(quint32 units)
    {
        U8(0xFF);
        U8(0xFE);
        U8(0xFF);
        U8(0xFF);
        U8(0xFF);
        U8(0xFF);
        U32(units);
    }
    // The file ends at nSize, holes of zeros after what was written.
    bool EndAt(qint64 nSize)
    {
        Flush();
        return ::ftruncate(m_fd, nSize) == 0;
    }
    qint64 Written()
    {
        Flush();
        return ::lseek(m_fd, 0, SEEK_CUR);
    }

private:
    void Flush()
    {
        if (!m_buf.empty() && m_fd >= 0)
            static_cast<void>(::write(m_fd, m_buf.data(), m_buf.size()));
        m_buf.clear();
    }
    int m_fd;
    std::string m_buf;
};

// An item whose texts are empty but its category: 24 bytes for "Other".
void TinyItem(CFileWriter& w, const char* category)
{
    w.Name(category);
    w.U8(0);  // summary
    w.U32(0); // has next due
    w.U32(0); // next due (an old 32-bit time)
    w.U32(0); // no fields
    w.U32(0); // created
    w.U8(0);  // description
}

int Make(const std::string& kind, const char* path)
{
    CFileWriter w(path);
    if (!w.IsOpen())
        return 2;
    if (kind == "empty-names") // 10 MB of empty category names
    {
        const quint32 n = 10'000'000;
        w.U32(0);
        w.U32(n);
        return w.EndAt(8 + n + kTailBytes) ? 0 : 2;
    }
    if (kind == "repeated-name") // 10 MB of one name over and over
    {
        const quint32 n = 10'000'000 / 6;
        w.U32(0);
        w.U32(n);
        for (quint32 i = 0; i < n; ++i)
            w.Name("Other");
        return w.EndAt(w.Written() + kTailBytes) ? 0 : 2;
    }
    if (kind == "sparse-names") // 4 GiB, 4 KB on disk, declaring 100 million names
    {
        w.U32(0);
        w.U32(100'000'000);
        return w.EndAt(qint64(4) << 30) ? 0 : 2;
    }
    if (kind == "max-items") // the largest item count, of empty items in a sparse file
    {
        const quint32 n = 0xFFFFFFFFu;
        w.U32(n);
        return w.EndAt(4 + qint64(n) * kEmptyItemBytes + 4 + kTailBytes) ? 0 : 2;
    }
    if (kind == "tiny-items") // a million items with a category and nothing else
    {
        const quint32 n = 1'000'000;
        w.U32(n);
        for (quint32 i = 0; i < n; ++i)
            TinyItem(w, "Other");
        w.U32(1);
        w.Name("Other");
        return w.EndAt(w.Written() + kTailBytes) ? 0 : 2;
    }
    if (kind == "many-fields") // one item declaring 100 million empty fields
    {
        const quint32 n = 100'000'000;
        w.U32(1);
        w.U8(0);
        w.U8(0);
        w.U32(0);
        w.U32(0);
        w.U32(n);
        return w.EndAt(w.Written() + qint64(n) * 2 + 4 + 1 + 4 + kTailBytes) ? 0 : 2;
    }
    if (kind == "long-text" || kind == "sparse-text") // a description of 100 MB, or of 4 GiB
    {
        const quint32 units = kind == "long-text" ? 50'000'000u : 0x7FFFFFFFu;
        w.U32(1);
        w.U8(0);
        w.U8(0);
        w.U32(0);
        w.U32(0);
        w.U32(0);
        w.U32(0);
        w.WidePrefix(units);
        return w.EndAt(w.Written() + qint64(units) * 2 + 4 + kTailBytes) ? 0 : 2;
    }
    if (kind == "truncated") // two million names declared, the file ends after one million
    {
        w.U32(0);
        w.U32(2'000'000);
        for (quint32 i = 0; i < 1'000'000; ++i)
            w.Name("Other");
        return 0;
    }
    if (kind == "count-beyond") // a name count no file of this size can hold
    {
        w.U32(0);
        w.U32(0xFFFFFFF0u);
        return w.EndAt(4096) ? 0 : 2;
    }
    std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
    return 2;
}

const char* KindName(StoreReadError::Kind kind)
{
    switch (kind)
    {
    case StoreReadError::Kind::EndOfFile:
        return "end of file";
    case StoreReadError::Kind::BadFormat:
        return "bad format";
    case StoreReadError::Kind::Io:
        return "i/o error";
    case StoreReadError::Kind::OutOfMemory:
        return "out of memory";
    }
    return "?";
}

int Load(const char* path)
{
    ItemStore store(QString::fromLocal8Bit(path));
    try
    {
        store.Load();
        std::printf("store: %d items, %d names\n", store.GetItemCount(), store.GetCategoryCount());
        return 0;
    }
    catch (const StoreReadError& e)
    {
        std::printf("damaged: %s\n", KindName(e.GetKind()));
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "make") == 0)
        return Make(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "load") == 0)
        return Load(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "sizes") == 0)
    {
        std::printf("sizeof(ItemRecord) %zu, sizeof(LabeledField) %zu, sizeof(QString) %zu\n",
                    sizeof(ItemRecord), sizeof(LabeledField), sizeof(QString));
        return 0;
    }
    std::fprintf(stderr, "usage: hostile_files make KIND FILE | load FILE | sizes\n");
    return 2;
}
