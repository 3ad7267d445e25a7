// Loading and scanning the data file, and reading the same layout from memory.

#include "DataReader.h"

#include "LockedFile.h"

#include <QFile>

#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

using namespace datafile;

void ItemStore::Deserialize(const char* pData, qint64 nSize)
{
    Reader r(pData, nSize);
    ReadFrom(r);
}

namespace
{
template <typename T, qsizetype nInside>
constexpr qsizetype InsideCount(const QVarLengthArray<T, nInside>*)
{
    return nInside;
}
// The lines a record holds inside, without memory of their own.
constexpr qsizetype kFieldsInside = InsideCount(static_cast<const FieldList*>(nullptr));

// One item's members in file order. Kept items get texts of their own (in the load's shared
// blocks); a pass that keeps no item reads each text into the record's previous one, reusing
// its memory. Field lists grow as they are read, whatever count the file declares.
template <bool bReuse>
void ReadItem(Reader& r, Reader::InternCache& names, ItemRecord& item)
{
    auto text = [&r](QString& target)
    {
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
    ReserveFor(item.m_fields, nFields, r.Left());
    for (quint32 f = 0; f < nFields; ++f)
    {
        // A line beyond those a record holds inside costs a line's size in memory; a scan's
        // one record counts it as a load does.
        if (f >= kFieldsInside) [[unlikely]]
            r.Claim(sizeof(LabeledField));
        if constexpr (bReuse)
        {
            if (f == item.m_fields.size())
                Append(item.m_fields, LabeledField(), nFields);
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

// Opens the data file for reading: a regular file only, never blocking. -1 when there is none
// (nothing by that name, or a link to nothing). Something there that cannot be opened, or is
// no regular file, throws DataFileOpenError: it is no empty store, and a save must not
// replace it.
int OpenDataFile(const QString& strPath, qint64& nSize)
{
    // Anything but a regular file is not even opened (opening a device can act on it), and
    // O_NONBLOCK keeps a FIFO put there after the check from holding the open until a writer
    // comes.
    const QByteArray path = QFile::encodeName(strPath);
    auto notRegular = [&strPath](const struct stat& st)
    {
        return DataFileOpenError(strPath, S_ISDIR(st.st_mode)
                                              ? DataFileOpenError::Cause::Folder
                                              : DataFileOpenError::Cause::NotRegularFile);
    };
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0)
    {
        if (errno == ENOENT)
            return -1;
        throw DataFileOpenError(strPath, DataFileOpenError::Cause::Error, errno);
    }
    if (!S_ISREG(st.st_mode))
        throw notRegular(st);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return -1; // gone since
        throw DataFileOpenError(strPath, DataFileOpenError::Cause::Error, errno);
    }
    if (::fstat(fd, &st) != 0)
    {
        const int err = errno;
        ::close(fd);
        throw DataFileOpenError(strPath, DataFileOpenError::Cause::Error, err);
    }
    if (!S_ISREG(st.st_mode))
    {
        ::close(fd); // put there since the check
        throw notRegular(st);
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
            r.Claim(sizeof(ItemRecord));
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
    m_categoryIndex = CategoryIndex{};
    if (m_categories.size() > nCategories)
        m_categories.erase(m_categories.begin() + nCategories, m_categories.end());
    ReserveFor(m_categories, nCategories, r.Left());
    Reader::InternCache names; // a name given again shares the string read first
    for (quint32 c = 0; c < nCategories; ++c)
    {
        QString name = r.String(false, &names);
        r.Claim(sizeof(QString));
        PutAt(m_categories, c, std::move(name), nCategories);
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
        m_fileIdentity = {};
        return false;
    }
    const FileCloser closer{fd};
    struct stat st = {};
    m_fileIdentity = ::fstat(fd, &st) == 0 ? FileIdentity::Of(st) : FileIdentity{};
    if (IsLockedFile(fd))
    {
        // Until its header checks out nothing of a locked file is read: a damaged header
        // leaves a trim no item and the stock categories, as a plain file cut at its start.
        m_read = ReadProgress{};
        m_read.bComplete = false;
        ReadLockedFile(fd, nSize, read);
        return true;
    }
    m_lock.reset(); // a plain file is saved plain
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
    return ReadOpenFile(
        [&](Reader& r)
        {
            m_items.clear();
            m_read = ReadProgress{};
            m_read.bComplete = false;
            try
            {
                Reader::InternCache names;
                const quint32 nItems = r.Count(kMinItemBytes);
                // Counted as a load counts them, though one record is reused: a file the
                // window cannot open is damaged here too, and as soon.
                CheckAvailable(quint64{nItems} * sizeof(ItemRecord));
                ItemRecord item;
                for (quint32 i = 0; i < nItems; ++i)
                {
                    ReadItem<true>(r, names, item);
                    r.Claim(sizeof(ItemRecord));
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
