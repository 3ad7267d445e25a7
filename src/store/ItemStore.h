#pragma once

#include "Dates.h"
#include "FileIdentity.h"
#include "ItemRecord.h"
#include "Secret.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// A data file that opened but could not be read to its end, or holds what no file we write
// can hold. What was read before the failing element stays in the store.
namespace datafile
{
class Reader;
class Writer;
} // namespace datafile
class CStoreLock;
namespace age
{
struct Header;
} // namespace age

class StoreReadError : public std::runtime_error
{
public:
    enum class Kind
    {
        EndOfFile,   // the file ends before the layout is complete
        BadFormat,   // a length or count the rest of the file cannot hold
        Io,          // the operating system reported an error while reading
        OutOfMemory, // what the file holds does not fit in memory
    };
    StoreReadError(Kind kind, const QString& strMessage);
    Kind GetKind() const { return m_kind; }
    const QString& GetMessage() const { return m_strMessage; }

private:
    Kind m_kind;
    QString m_strMessage;
};

// A data file that is there but cannot be read: no permission to open it, or a folder, FIFO,
// socket or device in its place. Unlike a missing file it is never taken for an empty store
// (a save would put one in its place), and unlike a damaged one nothing of it was read.
class DataFileOpenError : public std::runtime_error
{
public:
    enum class Cause
    {
        Error,          // opening it failed with GetErrno()
        Folder,         // a folder is in its place
        NotRegularFile, // a FIFO, socket or device is in its place (or is what a link reaches)
        // Locked files this program does not open: it never asks their password.
        LockVersion, // locked in a version of the format this program does not read
        NotPassword, // locked for a key, or for more than one password
        WorkFactor,  // its key derivation asks for more memory and time than allowed
        NoKeyMemory, // the key derivation found no room
        NoPassword,  // locked, and nobody to ask for the password
    };
    DataFileOpenError(const QString& strPath, Cause cause, int nErrno = 0);
    const QString& GetPath() const { return m_strPath; }
    Cause GetCause() const { return m_cause; }
    int GetErrno() const { return m_nErrno; }
    // Why, briefly and strerror-style ("Permission denied", "is a folder"), translated.
    QString GetReason() const;

private:
    QString m_strPath;
    Cause m_cause;
    int m_nErrno;
};

// The password of a locked data file was asked for and not given.
class PasswordNotGiven : public std::runtime_error
{
public:
    PasswordNotGiven() : std::runtime_error("no password was given") {}
};

// Asks for the password of the locked data file at strPath; bWrongBefore when the password
// last given (or held) did not open it. An empty optional gives up.
using PasswordPrompt =
    std::function<std::optional<secret::CGuardedBytes>(const QString& strPath, bool bWrongBefore)>;

// The program's one document: items, category names, Text Me and security settings.
class ItemStore
{
public:
    explicit ItemStore(const QString& strFilePath);

    // Reads the data file. False (and the stock content) when there is none; true when read to
    // its end. Throws DataFileOpenError, with the store unchanged, when something is there that
    // cannot be opened or is no regular file; StoreReadError when it opens but cannot be read
    // to its end, or holds more than memory can.
    // A locked file is opened with its password (see SetPasswordPrompt): PasswordNotGiven when
    // the prompt gives up; DataFileOpenError, before any password is asked, for one this
    // program does not open; StoreReadError for a damaged header, or damaged contents after
    // the items that were read in full.
    bool Load();
    // Reads the data file as Load does, but keeps no item: each is read into one record,
    // reused, and handed to visit with its index; what follows the items (categories, Text Me
    // and security settings) is kept. m_items is left empty. For a reader that looks at every
    // item once, in a fraction of the memory and time.
    bool ScanItems(const std::function<void(int, const ItemRecord&)>& visit);
    // Writes the whole store through a temporary file renamed over the data file. On failure
    // returns false, leaves the previous file as it was and, when asked, gives the reason;
    // only when the folder cannot be synced after the rename is the new file already in place.
    // A data file without its owner's write permission, one this process cannot read, or a
    // FIFO, socket or device in its place, is refused as access denied; a folder as a folder.
    bool Save(QString* pstrError = nullptr) const;

    // The file's bytes for the persisted members, and reading them back (what Load does
    // once the file is open; throws StoreReadError the same way).
    QByteArray Serialize() const;
    void Deserialize(const char* pData, qint64 nSize);

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    ItemRecord& GetItem(int nIndex) { return m_items.at(CheckIndex(nIndex)); }
    const ItemRecord& GetItem(int nIndex) const { return m_items.at(CheckIndex(nIndex)); }
    void AddItem(const ItemRecord& item) { m_items.push_back(item); }
    void ReplaceItem(int nIndex, const ItemRecord& item) { m_items.at(CheckIndex(nIndex)) = item; }
    void RemoveItem(int nIndex);
    void PurgeDeleted();
    // Saves the store without the items marked deleted, and drops them from the store only
    // once the file is written: after a failed save every item is where it was, mark and
    // all, so that it can still be undeleted. Save's rules and result otherwise.
    bool SavePurgingDeleted(QString* pstrError = nullptr);

    int GetCategoryCount() const { return static_cast<int>(m_categories.size()); }
    const QString& GetCategory(int nIndex) const { return m_categories.at(CheckIndex(nIndex)); }
    void SetCategories(const QStringList& names);

    const QString& GetFilePath() const { return m_strFilePath; }

    // The data file as this store last loaded or saved it (bExists false when the load found
    // none), or as SetFileIdentity took it in since: the one file a guarded save may replace.
    const FileIdentity& GetFileIdentity() const { return m_fileIdentity; }
    void SetFileIdentity(const FileIdentity& id) { m_fileIdentity = id; }
    // With the guard on, a save stops right before its rename when another file than that one
    // stands at the data file's place (one another program or machine put there since): the
    // temporary file goes, the file there stays, and Save returns false with
    // WasStoppedByChange() true. A file gone since is no reason to stop.
    void GuardAgainstOutsideChanges(bool bOn) { m_bGuardRename = bOn; }
    bool WasStoppedByChange() const { return m_bStoppedByChange; }
    // Holds the password other holds, so that a load of the same data file, changed since,
    // tries it before asking.
    void TakePasswordOf(const ItemStore& other) { m_lock = other.m_lock; }

    // A locked data file: Load asks the prompt for its password (the password the store
    // already holds is tried first), and Save locks what it writes with it. A plain file
    // loads as a plain store and is saved plain.
    void SetPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }
    bool IsLocked() const { return m_lock != nullptr; }
    // Locks the store with a password from the next save on; an empty one removes the lock.
    // nWorkFactor is log2 of scrypt's N for the keys made with it.
    void SetPassword(const secret::CGuardedBytes& password, int nWorkFactor);
    void RemovePassword() { m_lock.reset(); }
    // For a reader that never saves: a locked file's password is dropped once the file is
    // open, so no key for a save is made (scrypt's time and memory again), and Save refuses.
    void SetReadOnly() { m_bReadOnly = true; }
    const std::shared_ptr<CStoreLock>& GetLock() const { return m_lock; }

    // Whether an item is due: marked deleted (never due), due soon (a next due date up to
    // tThreshold, see DueSoonThreshold, in a category of this store), or not due. An item of
    // an unknown category is never due.
    enum class DueState
    {
        NotDue,
        DueSoon,
        Deleted,
    };
    DueState GetDueState(const ItemRecord& item, Timestamp tThreshold) const;
    // Whether an item's next due date calls for a reminder: not marked deleted, with a next
    // due date up to tThreshold, whatever its category (a category renamed or removed must
    // not silence the reminder).
    static bool IsReminderDue(const ItemRecord& item, Timestamp tThreshold);
    // The index of the first category of that name (case-sensitive), or -1.
    int FindCategory(const QString& strName) const;

    // Sets every item's found mark to whether it matches the keyword (already folded with
    // FoldKeyword); returns the number of matches.
    int MarkFound(const QString& strFoldedKeyword);

    // Resets to a newly built store and takes the stock categories and question.
    void SetStockContent();

    // After a load that stopped with a read error: keeps only the items the file held in
    // full and, when no category name was read, takes the stock categories, so that no item
    // or name left half read or from before the load is shown or saved. The Text Me and
    // security members keep what the load left in them, except that a file cut after a
    // non-empty security answer but before the flag counts as protected: a cut must not
    // open a guarded file unasked. Changes nothing after a whole load.
    void TrimToReadInFull();

    std::vector<ItemRecord> m_items;
    QString m_strFilePath;
    std::vector<QString> m_categories;
    qint32 m_nTextMeMode = 0; // 0 a cell phone through its carrier's gateway, 1 an e-mail address
    QString m_strEmail;
    QString m_strPhoneNumber;
    QString m_strCarrierSuffix;
    qint32 m_bSecurityEnabled = 0;
    QString m_strSecurityQuestion;
    QString m_strSecurityAnswer;

private:
    // How far the last load got. A new store and a whole load count as read in full.
    struct ReadProgress
    {
        bool bComplete = true;
        size_t nItems = 0;            // items read in full
        bool bCategoryList = false;   // every category name was read
        size_t nCategories = 0;       // names read in full
        bool bSecurityAnswer = false; // the security answer was read
    };

    // Opens the data file as Load does and hands its reader to read; false when there is none.
    bool ReadOpenFile(const std::function<void(datafile::Reader&)>& read);
    void ReadFrom(datafile::Reader& r);
    void ReadAfterItems(datafile::Reader& r);
    void WriteTo(datafile::Writer& w) const;

    // Negative indexes become huge so that at() raises std::out_of_range.
    static size_t CheckIndex(int nIndex)
    {
        return static_cast<size_t>(static_cast<qint64>(nIndex) < 0 ? SIZE_MAX : nIndex);
    }

    // Asks for the password of the locked file at fd and hands a reader of its plain bytes to
    // read, as they are opened; throws a StoreReadError (damaged contents) once read is done
    // when only the chunks before a damaged one could be opened.
    void ReadLockedFile(int fd, qint64 nSize, const std::function<void(datafile::Reader&)>& read);
    // Asks for the password until it unwraps the file key of the header at pFile; the store
    // then saves with it.
    secret::CGuardedBytes UnlockFile(const unsigned char* pFile, const age::Header& header);

    ReadProgress m_read;
    // Shared by copies of the store (the copy written aside at a log-out locks as a save does).
    std::shared_ptr<CStoreLock> m_lock;
    PasswordPrompt m_passwordPrompt;
    bool m_bReadOnly = false;
    // Set by the load and by a save that succeeded (a const member function).
    mutable FileIdentity m_fileIdentity;
    bool m_bGuardRename = false;
    mutable bool m_bStoppedByChange = false;

    // FindCategory's index of a long category list: each name's first index, built on first
    // use for the list it was built from (that memory and size) and dropped by a read and by
    // SetCategories, the only changes made to names in place. Without it a list of items
    // would look each item's category up name by name: quadratic with many of both.
    struct CategoryIndex
    {
        QHash<QString, int> first;
        const QString* pData = nullptr;
        size_t nSize = 0;
    };
    mutable CategoryIndex m_categoryIndex;
};

// The five stock category names, in order.
QStringList StockCategories();

// Removes the temporary files that saves of the data file at strFilePath left beside it when
// killed before their rename, each a whole scrambled copy: regular files of this user with
// the exact name a save gives them. Only while no save of that file can be running (the
// single-instance lock is held). Returns how many were removed.
int RemoveStaleTemporaryFiles(const QString& strFilePath);
