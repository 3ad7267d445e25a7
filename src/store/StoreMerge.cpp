// Merging two stores item by item, and finding the conflict copies of a data file.

#include "StoreMerge.h"

#include "TextBlocks.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTime>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace
{
size_t HashItem(const ItemRecord& item)
{
    size_t h = qHash(item.m_strCategory, 0);
    h = qHash(item.m_strSummary, h);
    h = qHashMulti(h, item.m_bHasNextDue, item.m_tNextDue, item.m_tCreated, item.m_fields.size());
    for (const LabeledField& field : item.m_fields)
    {
        h = qHash(field.m_strLabel, h);
        h = qHash(field.m_strValue, h);
    }
    return qHash(item.m_strDescription, h);
}

// Texts compared as they are most often found: shared by a copy of the item.
bool SameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// Pairs the equal items of base and theirs that stand in the same order, as nearly all do
// between two saves: past a change it looks a few items ahead on either side. Items it leaves
// unpaired are matched by their hashes after it; pairing equal items in order never pairs
// fewer than matching them by count would.
void PairInOrder(const std::vector<ItemRecord>& b, const std::vector<ItemRecord>& t,
                 std::vector<int>& theirsOfBase, std::vector<int>& baseOfTheirs)
{
    constexpr size_t kAhead = 8;
    size_t i = 0, j = 0;
    while (i < b.size() && j < t.size())
    {
        if (SameStoredItem(b[i], t[j]))
        {
            theirsOfBase[i] = static_cast<int>(j);
            baseOfTheirs[j] = static_cast<int>(i);
            ++i;
            ++j;
            continue;
        }
        // Past base's items that theirs removed or changed, theirs' items that it added or
        // changed, or both; one of each when nothing ahead pairs.
        std::pair<size_t, size_t> skip(1, 1);
        for (size_t k = 1; k <= kAhead; ++k)
        {
            const bool bBase = i + k < b.size(), bTheirs = j + k < t.size();
            if (bBase && SameStoredItem(b[i + k], t[j]))
                skip = {k, 0};
            else if (bTheirs && SameStoredItem(b[i], t[j + k]))
                skip = {0, k};
            else if (bBase && bTheirs && SameStoredItem(b[i + k], t[j + k]))
                skip = {k, k};
            else
                continue;
            break;
        }
        i += skip.first;
        j += skip.second;
    }
}

// Indices keyed by a number, each to be claimed at most once: sorted by key and then index,
// so that of equal keys the first in order is claimed first. A claimed entry is skipped
// through a forward link shortened as it is followed, so that claiming all of many equal
// entries one by one stays linear.
class Claims
{
public:
    void Add(quint64 key, int nIndex) { m_entries.emplace_back(key, nIndex); }
    void Seal()
    {
        std::sort(m_entries.begin(), m_entries.end());
        m_next.resize(m_entries.size() + 1);
        for (size_t i = 0; i < m_next.size(); ++i)
            m_next[i] = i;
    }

    // Claims the first unclaimed index under key that fits, or returns -1.
    template <typename Fits>
    int Claim(quint64 key, Fits fits)
    {
        const auto lower =
            std::lower_bound(m_entries.begin(), m_entries.end(), std::pair<quint64, int>(key, -1));
        for (size_t p = Unclaimed(static_cast<size_t>(lower - m_entries.begin()));
             p < m_entries.size() && m_entries[p].first == key; p = Unclaimed(p + 1))
        {
            if (fits(m_entries[p].second))
            {
                m_next[p] = p + 1;
                return m_entries[p].second;
            }
        }
        return -1;
    }

private:
    size_t Unclaimed(size_t p)
    {
        size_t root = p;
        while (m_next[root] != root)
            root = m_next[root];
        while (m_next[p] != root)
            p = std::exchange(m_next[p], root);
        return root;
    }

    std::vector<std::pair<quint64, int>> m_entries;
    std::vector<size_t> m_next; // itself when unclaimed; one past the end is never claimed
};

// Items of one store, each to be matched by an equal item at most once: all of them, or
// those added before Seal.
class ItemClaims
{
public:
    explicit ItemClaims(const std::vector<ItemRecord>& items) : m_items(items) {}
    void Add(size_t nIndex) { m_claims.Add(HashItem(m_items[nIndex]), static_cast<int>(nIndex)); }
    void Seal() { m_claims.Seal(); }
    int Claim(const ItemRecord& item, size_t hash)
    {
        return m_claims.Claim(hash, [&](int i)
                              { return SameStoredItem(m_items[static_cast<size_t>(i)], item); });
    }

private:
    const std::vector<ItemRecord>& m_items;
    Claims m_claims;
};

ItemRecord Unmarked(ItemRecord item)
{
    item.m_bDeleted = 0;
    item.m_bFound = 0;
    return item;
}

bool SameTextMe(const ItemStore& a, const ItemStore& b)
{
    return a.m_nTextMeMode == b.m_nTextMeMode && a.m_strEmail == b.m_strEmail &&
           a.m_strPhoneNumber == b.m_strPhoneNumber && a.m_strCarrierSuffix == b.m_strCarrierSuffix;
}

bool SameSecurity(const ItemStore& a, const ItemStore& b)
{
    return a.m_bSecurityEnabled == b.m_bSecurityEnabled &&
           a.m_strSecurityQuestion == b.m_strSecurityQuestion &&
           a.m_strSecurityAnswer == b.m_strSecurityAnswer;
}

// Where a merged item comes from: an item of mine, moved, or one of theirs, copied.
struct Source
{
    int nIndex;
    bool bMine;
};

// Makes items the merged items that sources name, in order, with no found marks.
void PlaceItems(std::vector<ItemRecord>& items, const std::vector<ItemRecord>& theirs,
                const std::vector<Source>& sources)
{
    std::vector<ItemRecord> merged;
    merged.reserve(sources.size());
    // As a load does for its items: a large store's items fill memory just taken, and large
    // pages take a fault for every 2 MiB of it instead of every 4 KiB.
    datafile::AdviseLargePages(merged.data(), merged.capacity() * sizeof(ItemRecord));
    for (const Source& source : sources)
    {
        merged.push_back(source.bMine ? std::move(items[static_cast<size_t>(source.nIndex)])
                                      : Unmarked(theirs[static_cast<size_t>(source.nIndex)]));
        merged.back().m_bFound = 0;
    }
    items = std::move(merged);
}

// A name is in the merge when mine changed whether it is there (then as mine has it), else
// when theirs has it: theirs' names in their order, then those mine added.
QStringList MergeCategories(const ItemStore& base, const ItemStore& theirs, const ItemStore& mine)
{
    const QSet<QString> inBase(base.m_categories.begin(), base.m_categories.end());
    const QSet<QString> inTheirs(theirs.m_categories.begin(), theirs.m_categories.end());
    const QSet<QString> inMine(mine.m_categories.begin(), mine.m_categories.end());
    QStringList names;
    for (const QString& name : theirs.m_categories)
    {
        if (!inBase.contains(name) || inMine.contains(name))
            names.push_back(name);
    }
    QSet<QString> added;
    for (const QString& name : mine.m_categories)
    {
        if (!inBase.contains(name) && !inTheirs.contains(name) && !added.contains(name))
        {
            added.insert(name);
            names.push_back(name);
        }
    }
    return names;
}

enum class MineState
{
    Kept,
    Edited,
    Deleted,
};

// The conflict copies of one data file name.
class ConflictCopyNames
{
public:
    explicit ConflictCopyNames(const QString& strDataFileName)
    {
        // The tools put their mark before the extension (from the last dot on).
        const qsizetype nDot = strDataFileName.lastIndexOf(QLatin1Char('.'));
        const QString strStem =
            QRegularExpression::escape(nDot < 0 ? strDataFileName : strDataFileName.left(nDot));
        const QString strExt =
            nDot < 0 ? QString() : QRegularExpression::escape(strDataFileName.mid(nDot));
        const QString d4 = QStringLiteral("([0-9]{4})"), d2 = QStringLiteral("([0-9]{2})");
        m_syncthing.setPattern(QStringLiteral("^") + strStem + QStringLiteral("\\.sync-conflict-") +
                               d4 + d2 + d2 + QStringLiteral("-") + d2 + d2 + d2 +
                               QStringLiteral("-[A-Z2-7]{7}") + strExt + QStringLiteral("$"));
        m_nextcloud.setPattern(QStringLiteral("^") + strStem +
                               QStringLiteral(" \\(conflicted copy ") + d4 + QStringLiteral("-") +
                               d2 + QStringLiteral("-") + d2 + QStringLiteral(" ") + d2 + d2 + d2 +
                               QStringLiteral("\\)") + strExt + QStringLiteral("$"));
        m_dropbox.setPattern(QStringLiteral("^") + strStem +
                             QStringLiteral(" \\(.+ conflicted copy ") + d4 + QStringLiteral("-") +
                             d2 + QStringLiteral("-") + d2 + QStringLiteral("\\)") + strExt +
                             QStringLiteral("$"));
    }

    bool Matches(const QString& strName) const
    {
        for (const QRegularExpression* re : {&m_syncthing, &m_nextcloud, &m_dropbox})
        {
            const QRegularExpressionMatch match = re->match(strName);
            if (match.hasMatch())
                return IsRealTime(match);
        }
        return false;
    }

private:
    static bool IsRealTime(const QRegularExpressionMatch& match)
    {
        auto number = [&match](int n) { return match.capturedView(n).toInt(); };
        if (!QDate(number(1), number(2), number(3)).isValid())
            return false;
        return match.lastCapturedIndex() < 6 || QTime(number(4), number(5), number(6)).isValid();
    }

    QRegularExpression m_syncthing, m_nextcloud, m_dropbox;
};
} // namespace

bool SameStoredItem(const ItemRecord& a, const ItemRecord& b)
{
    if (a.m_tCreated != b.m_tCreated || a.m_bHasNextDue != b.m_bHasNextDue ||
        a.m_tNextDue != b.m_tNextDue || !SameText(a.m_strSummary, b.m_strSummary) ||
        !SameText(a.m_strCategory, b.m_strCategory) ||
        !SameText(a.m_strDescription, b.m_strDescription) || a.m_fields.size() != b.m_fields.size())
        return false;
    for (qsizetype i = 0; i < a.m_fields.size(); ++i)
    {
        if (!SameText(a.m_fields[i].m_strLabel, b.m_fields[i].m_strLabel) ||
            !SameText(a.m_fields[i].m_strValue, b.m_fields[i].m_strValue))
            return false;
    }
    return true;
}

MergeResult MergeStores(const ItemStore& base, const ItemStore& theirs, ItemStore& mine,
                        const MergeProvenance& provenance)
{
    const std::vector<ItemRecord>& b = base.m_items;
    const std::vector<ItemRecord>& t = theirs.m_items;
    std::vector<ItemRecord>& m = mine.m_items;
    const size_t nBaseItems = b.size(), nTheirItems = t.size(), nMineItems = m.size();
    auto at = [](int n) { return static_cast<size_t>(n); };

    // Which base items theirs still holds unchanged, counted: those in the same order, then
    // the others by their hashes.
    std::vector<int> theirsOfBase(nBaseItems, -1), baseOfTheirs(nTheirItems, -1);
    PairInOrder(b, t, theirsOfBase, baseOfTheirs);
    ItemClaims theirsClaims(t); // theirs' items not paired yet
    for (size_t i = 0; i < nTheirItems; ++i)
    {
        if (baseOfTheirs[i] < 0)
            theirsClaims.Add(i);
    }
    theirsClaims.Seal();
    for (size_t i = 0; i < nBaseItems; ++i)
    {
        if (theirsOfBase[i] < 0)
        {
            theirsOfBase[i] = theirsClaims.Claim(b[i], HashItem(b[i]));
            if (theirsOfBase[i] >= 0)
                baseOfTheirs[at(theirsOfBase[i])] = static_cast<int>(i);
        }
    }

    // What mine did with each base item.
    std::vector<int> mineOfBase(nBaseItems, -1);
    std::vector<bool> mineAdded(nMineItems, true);
    for (size_t i = 0; i < nMineItems && i < provenance.baseOf.size(); ++i)
    {
        const int nFrom = provenance.baseOf[i];
        if (nFrom >= 0 && at(nFrom) < nBaseItems && mineOfBase[at(nFrom)] < 0)
        {
            mineOfBase[at(nFrom)] = static_cast<int>(i);
            mineAdded[i] = false;
        }
    }
    std::vector<MineState> state(nBaseItems, MineState::Deleted);
    for (size_t i = 0; i < nBaseItems; ++i)
    {
        const int nMine = mineOfBase[i];
        if (nMine >= 0 && m[at(nMine)].m_bDeleted == 0)
            state[i] = SameStoredItem(m[at(nMine)], b[i]) ? MineState::Kept : MineState::Edited;
    }

    // Mine's items that go after theirs' unless theirs already has them: the added ones and
    // the edits of items theirs no longer holds. An equal item theirs added or changed is the
    // same change made on both sides.
    enum class Extra
    {
        None,    // not an extra: it takes its base item's place, or goes
        Added,   // added by mine
        Edited,  // mine's edit of an item theirs removed or changed
        InTheirs // theirs has it already
    };
    std::vector<Extra> extra(nMineItems, Extra::None);
    std::vector<bool> theirsMadeAlike(nTheirItems, false);
    for (size_t i = 0; i < nMineItems; ++i)
    {
        if (mineAdded[i])
            extra[i] = Extra::Added;
        else if (const size_t nFrom = at(provenance.baseOf[i]);
                 state[nFrom] == MineState::Edited && theirsOfBase[nFrom] < 0)
            extra[i] = Extra::Edited;
        if (extra[i] == Extra::None || m[i].m_bDeleted != 0)
            continue;
        if (const int nAlike = theirsClaims.Claim(m[i], HashItem(m[i])); nAlike >= 0)
        {
            extra[i] = Extra::InTheirs;
            theirsMadeAlike[at(nAlike)] = true;
        }
    }

    // Theirs' version of an item both changed, or mine deleted: an item theirs added or
    // changed, not one mine made alike, with the created time of the base item.
    Claims changedByTheirs;
    for (size_t i = 0; i < nTheirItems; ++i)
    {
        if (baseOfTheirs[i] < 0 && !theirsMadeAlike[i])
            changedByTheirs.Add(static_cast<quint64>(t[i].m_tCreated), static_cast<int>(i));
    }
    changedByTheirs.Seal();
    std::vector<bool> theirsConflict(nTheirItems, false);
    // Mine's versions to put right after theirs' version: (theirs, mine), sorted.
    std::vector<std::pair<int, int>> mineAfter;
    for (size_t i = 0; i < nBaseItems; ++i)
    {
        if (theirsOfBase[i] >= 0 || state[i] == MineState::Kept)
            continue;
        const int nMine = mineOfBase[i];
        if (state[i] == MineState::Edited && extra[at(nMine)] == Extra::InTheirs)
            continue; // the same edit on both sides
        const int nTheirs =
            changedByTheirs.Claim(static_cast<quint64>(b[i].m_tCreated), [](int) { return true; });
        if (nTheirs < 0)
            continue; // theirs removed it
        theirsConflict[at(nTheirs)] = true;
        if (state[i] == MineState::Edited)
        {
            mineAfter.emplace_back(nTheirs, nMine);
            extra[at(nMine)] = Extra::None; // placed after theirs' version
        }
    }
    std::sort(mineAfter.begin(), mineAfter.end());

    // The merged items: theirs' order, then mine's extras. Each is one of mine or a copy of
    // one of theirs.
    MergeResult result;
    std::vector<int>& baseOf = result.provenance.baseOf;
    std::vector<Source> sources;
    sources.reserve(nTheirItems + nMineItems);
    baseOf.reserve(nTheirItems + nMineItems);
    auto take = [&](Source source, int nFrom, bool bConflict)
    {
        if (bConflict)
            result.conflicts.push_back(static_cast<int>(sources.size()));
        sources.push_back(source);
        baseOf.push_back(nFrom);
    };
    size_t nAfter = 0;
    for (size_t i = 0; i < nTheirItems; ++i)
    {
        const int nTheirs = static_cast<int>(i);
        if (const int nBase = baseOfTheirs[i]; nBase >= 0)
        {
            // Kept (mine's item is theirs' too), edited, or marked deleted to go at the next
            // save.
            if (const int nMine = mineOfBase[at(nBase)]; nMine >= 0)
                take({nMine, true}, nTheirs, false);
            continue;
        }
        take({nTheirs, false}, nTheirs, theirsConflict[i]);
        for (; nAfter < mineAfter.size() && mineAfter[nAfter].first == nTheirs; ++nAfter)
            take({mineAfter[nAfter].second, true}, -1, true);
    }
    for (size_t i = 0; i < nMineItems; ++i)
    {
        if (extra[i] == Extra::Added || extra[i] == Extra::Edited)
            take({static_cast<int>(i), true}, -1, extra[i] == Extra::Edited);
    }
    PlaceItems(m, t, sources);

    mine.SetCategories(MergeCategories(base, theirs, mine));
    if (SameTextMe(mine, base))
    {
        mine.m_nTextMeMode = theirs.m_nTextMeMode;
        mine.m_strEmail = theirs.m_strEmail;
        mine.m_strPhoneNumber = theirs.m_strPhoneNumber;
        mine.m_strCarrierSuffix = theirs.m_strCarrierSuffix;
    }
    if (SameSecurity(mine, base))
    {
        mine.m_bSecurityEnabled = theirs.m_bSecurityEnabled;
        mine.m_strSecurityQuestion = theirs.m_strSecurityQuestion;
        mine.m_strSecurityAnswer = theirs.m_strSecurityAnswer;
    }
    return result;
}

bool SameStoredContent(const ItemStore& a, const ItemStore& b,
                       const std::vector<ItemRecord>* pItemsOfB)
{
    const std::vector<ItemRecord>& itemsOfB = pItemsOfB ? *pItemsOfB : b.m_items;
    if (a.m_items.size() != itemsOfB.size() || a.m_categories != b.m_categories ||
        !SameTextMe(a, b) || !SameSecurity(a, b))
        return false;
    for (size_t i = 0; i < a.m_items.size(); ++i)
    {
        if (!SameStoredItem(a.m_items[i], itemsOfB[i]))
            return false;
    }
    return true;
}

MergeProvenance MatchProvenance(const ItemStore& base, const ItemStore& mine)
{
    const std::vector<ItemRecord>& b = base.m_items;
    const std::vector<ItemRecord>& m = mine.m_items;
    std::vector<int> mineOfBase(b.size(), -1);
    MergeProvenance provenance;
    provenance.baseOf.assign(m.size(), -1);
    PairInOrder(b, m, mineOfBase, provenance.baseOf);
    ItemClaims baseClaims(b); // base's items not paired yet
    for (size_t i = 0; i < b.size(); ++i)
    {
        if (mineOfBase[i] < 0)
            baseClaims.Add(i);
    }
    baseClaims.Seal();
    for (size_t i = 0; i < m.size(); ++i)
    {
        if (provenance.baseOf[i] < 0)
            provenance.baseOf[i] = baseClaims.Claim(m[i], HashItem(m[i]));
    }
    return provenance;
}

bool IsConflictCopyName(const QString& strName, const QString& strDataFileName)
{
    return ConflictCopyNames(strDataFileName).Matches(strName);
}

QStringList FindConflictCopies(const QString& strDataFile)
{
    QFileInfo info(strDataFile);
    if (info.isSymLink())
    {
        const QString strTarget = info.canonicalFilePath();
        if (!strTarget.isEmpty())
            info = QFileInfo(strTarget);
    }
    const QString strFolder = info.absolutePath();
    const ConflictCopyNames names(info.fileName());
    QStringList found;
    DIR* dir = ::opendir(QFile::encodeName(strFolder).constData());
    if (!dir)
        return found;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir))
    {
        const QString strName = QFile::decodeName(entry->d_name);
        struct stat st = {};
        if (names.Matches(strName) &&
            ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            found.push_back(strName);
    }
    ::closedir(dir);
    found.sort();
    for (QString& strName : found)
        strName.prepend(strFolder + QLatin1Char('/'));
    return found;
}

std::vector<int> MergeTwoWay(ItemStore& store, const ItemStore& copy)
{
    std::vector<int> added;
    {
        ItemClaims held(store.m_items);
        for (size_t i = 0; i < store.m_items.size(); ++i)
            held.Add(i);
        held.Seal();
        std::vector<const ItemRecord*> missing;
        for (const ItemRecord& item : copy.m_items)
        {
            if (held.Claim(item, HashItem(item)) < 0)
                missing.push_back(&item);
        }
        store.m_items.reserve(store.m_items.size() + missing.size());
        for (const ItemRecord* pItem : missing)
        {
            added.push_back(store.GetItemCount());
            store.m_items.push_back(Unmarked(*pItem));
        }
    }
    QStringList names(store.m_categories.begin(), store.m_categories.end());
    QSet<QString> have(names.begin(), names.end());
    for (const QString& name : copy.m_categories)
    {
        if (!have.contains(name))
        {
            have.insert(name);
            names.push_back(name);
        }
    }
    if (names.size() != store.GetCategoryCount())
        store.SetCategories(names);
    return added;
}
