/*
 * Remembers which reminders were shown on one day, as keyed hashes in a small text file. Load
 * takes over the file's key and marks only when the whole file is valid for the given day, and
 * otherwise starts with a fresh key and no marks. Marks are then computed under that key, and Save
 * writes day, key and marks back. Load has to run first, since the marks and the saved day depend
 * on what it sets. The key is stored with the marks so that a later run on the same day gets equal
 * marks.
 */
#include "ReminderState.h"

#include "AppInfo.h"

#include "store/PosixIo.h"
#include "store/SaveTemp.h"
#include "store/Secret.h"
#include "store/Utf8.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
constexpr char kHeader[] = "Quillkeeper reminders 1";
constexpr qsizetype kKeyBytes = 32;
constexpr qsizetype kMarkBytes = 16;

// Both sizes must suit libsodium: the key has its default length, and a mark may not be shorter
// than its smallest hash.
static_assert(kKeyBytes == crypto_generichash_KEYBYTES);
static_assert(kMarkBytes >= crypto_generichash_BYTES_MIN);

QByteArray NewKey()
{
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    return key;
}

// Accepts lower case only, as toHex() writes it: marks are compared as text, so an upper-case one
// would never match. 16 bytes need exactly 32 characters.
bool IsHex(const QByteArray& text, qsizetype nBytes)
{
    if (text.size() != 2 * nBytes)
        return false;
    for (const char c : text)
    {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

QString Why(int nErrno)
{
    return QString::fromLocal8Bit(std::strerror(nErrno));
}
} // namespace

QString CReminderState::DefaultFilePath()
{
    // The state home must be absolute; a relative one is ignored, as the base directory
    // rules say.
    QString strHome = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset variable gives an empty string, which is not absolute either and so takes the
    // default.
    if (!QDir::isAbsolutePath(strHome))
        strHome = QDir::homePath() + QStringLiteral("/.local/state");
    return strHome + QLatin1Char('/') + QLatin1String(OrganizationName) +
           QStringLiteral("/Quillkeeper/reminded");
}

void CReminderState::Load(const QString& strToday)
{
    // The old state is cleared first, so whatever fails below leaves m_key empty, which is the
    // sign to start afresh.
    m_strDay = strToday;
    m_key.clear();
    m_marks.clear();
    QFile file(m_strFilePath);
    // A state far larger than a day of marks can be is no state of ours.
    constexpr qint64 kMaxBytes = 16 << 20;
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxBytes)
    {
        const QList<QByteArray> lines = file.readAll().split('\n');
        if (lines.size() >= 3 && lines[0] == kHeader && lines[1] == "day " + EncodeUtf8(strToday) &&
            lines[2].startsWith("key ") && IsHex(lines[2].mid(4), kKeyBytes))
        {
            QSet<QByteArray> marks;
            bool bWhole = true;
            // One malformed mark rejects the whole file, key included. Save ends each line with a
            // newline, so split() leaves one empty piece at the end; an empty line anywhere else
            // counts as malformed.
            for (qsizetype i = 3; i < lines.size() && bWhole; ++i)
            {
                if (lines[i].isEmpty() && i == lines.size() - 1)
                    break; // the last line's end
                bWhole = IsHex(lines[i], kMarkBytes);
                marks.insert(lines[i]);
            }
            if (bWhole)
            {
                m_key = QByteArray::fromHex(lines[2].mid(4));
                m_marks = std::move(marks);
            }
        }
    }
    if (m_key.isEmpty())
    {
        secret::InitSodium(); // its random source is the kernel's either way
        m_key = NewKey();
    }
}

// The kind byte in front keeps items ('i') and closed files ('c') apart, so both can share
// m_marks.
QByteArray CReminderState::Mark(char kind, const QByteArray& text) const
{
    // BLAKE2b under the day's key: one call per item, however many are due.
    QByteArray message;
    message.reserve(text.size() + 1);
    message += kind;
    message += text;
    QByteArray mark(kMarkBytes, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(mark.data()), kMarkBytes,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<unsigned long long>(message.size()),
                       reinterpret_cast<const unsigned char*>(m_key.constData()),
                       static_cast<size_t>(m_key.size()));
    // The 16 bytes become 32 characters, the form Load checks for.
    return mark.toHex();
}

QByteArray CReminderState::ItemMark(const QString& strDataFile, const QString& strSummary,
                                    Timestamp tDue) const
{
    // Each part ends with a zero byte, which no UTF-8 text holds: no two items share a message.
    return Mark('i', EncodeUtf8(strDataFile) + '\0' + EncodeUtf8(strSummary) + '\0' +
                         QByteArray::number(tDue));
}

QByteArray CReminderState::ClosedFileMark(const QString& strDataFile) const
{
    return Mark('c', EncodeUtf8(strDataFile));
}

bool CReminderState::Save(QString* pstrError) const
{
    auto fail = [&](const QString& strWhy)
    {
        if (pstrError)
            *pstrError = strWhy;
        return false;
    };
    const QFileInfo target(m_strFilePath);
    const QString strFolder = target.absolutePath();
    if (!QFileInfo(strFolder).isDir())
    {
        // Only this user reads what the reminders leave.
        if (!QDir().mkpath(strFolder))
            return fail(QCoreApplication::translate("ReminderState", "cannot make the folder %1")
                            .arg(strFolder));
        QFile::setPermissions(strFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
    }

    // The order and the prefixes must match what Load tests; the marks may follow in any order.
    QByteArray bytes =
        QByteArray(kHeader) + "\nday " + EncodeUtf8(m_strDay) + "\nkey " + m_key.toHex() + '\n';
    for (const QByteArray& mark : m_marks)
        bytes += mark + '\n';

    QByteArray temp = QFile::encodeName(datafile::TempFilePattern(target));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        return fail(Why(errno));
    // The data is synced before the rename, so that a crash cannot leave the final name on a
    // half-written file.
    const bool bWritten = WriteAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    // Kept now because close() may overwrite errno.
    const int nWriteErrno = errno;
    // close() stands first so that it runs even when the write failed.
    if (::close(fd) != 0 || !bWritten)
    {
        ::unlink(temp.constData());
        return fail(Why(bWritten ? errno : nWriteErrno));
    }
    // rename() replaces the old state in one step: a reader sees either the old file or the new
    // one, whole.
    if (::rename(temp.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
    {
        const int nErrno = errno;
        ::unlink(temp.constData());
        return fail(Why(nErrno));
    }
    // The rename itself reaches the disk with the folder.
    const int dir =
        ::open(QFile::encodeName(strFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new state is already in place here, so a folder that cannot be opened or synced does not
    // make Save fail.
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
