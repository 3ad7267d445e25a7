// Merging the store in memory with a data file changed meanwhile, item by item against the
// store both started from; finding the conflict copies sync tools leave; and merging one in.
#include "StoreExpect.h"
#include "TempDir.h"

#include "store/StoreMerge.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// An item named by its summary. The first letter gives the created time, so that "B'" is an
// edit of "B" (an edit keeps the created time) and a different letter another item. A leading
// "-" marks the item deleted.
ItemRecord Item(std::string name)
{
    ItemRecord item;
    if (name.front() == '-')
    {
        item.m_bDeleted = 1;
        name.erase(0, 1);
    }
    item.m_strCategory = QStringLiteral("Personal");
    item.m_strSummary = QString::fromStdString(name);
    item.m_tCreated = 1'700'000'000 + name.front();
    item.m_fields.push_back(
        {QStringLiteral("Password"), QStringLiteral("pw-") + item.m_strSummary});
    return item;
}

ItemStore Store(const std::vector<std::string>& names)
{
    ItemStore store{QString()};
    for (const std::string& name : names)
        store.AddItem(Item(name));
    return store;
}

std::vector<std::string> Names(const ItemStore& store)
{
    std::vector<std::string> names;
    for (const ItemRecord& item : store.m_items)
        names.push_back((item.m_bDeleted != 0 ? "-" : "") + item.m_strSummary.toStdString());
    return names;
}

struct MineItem
{
    std::string name;
    int from; // the base item it came from, -1 for one added
};

} // namespace

TEST(StoreMerge, ItemsMergeThreeWay)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> base, theirs;
        std::vector<MineItem> mine;
        std::vector<std::string> merged;
        std::vector<int> conflicts;
    };
    const Case cases[] = {
        {"nothing changed",
         {"A", "B", "C"},
         {"A", "B", "C"},
         {{"A", 0}, {"B", 1}, {"C", 2}},
         {"A", "B", "C"},
         {}},
        {"only theirs changed: an item added, one removed, one edited and moved",
         {"A", "B", "C", "E"},
         {"C'", "A", "E", "D"},
         {{"A", 0}, {"B", 1}, {"C", 2}, {"E", 3}},
         {"C'", "A", "E", "D"},
         {}},
        {"added on both sides: theirs' first, then mine",
         {"A"},
         {"A", "T"},
         {{"A", 0}, {"M", -1}, {"N", -1}},
         {"A", "T", "M", "N"},
         {}},
        {"mine's edit replaces the base version theirs still holds",
         {"A", "B", "C"},
         {"C", "B", "A", "D"},
         {{"A", 0}, {"B'", 1}, {"C", 2}},
         {"C", "B'", "A", "D"},
         {}},
        {"both edited: theirs' version, then mine's",
         {"A", "B", "C"},
         {"A", "B\"", "C"},
         {{"A", 0}, {"B'", 1}, {"C", 2}},
         {"A", "B\"", "B'", "C"},
         {1, 2}},
        {"mine edited what theirs removed: mine's kept, after theirs'",
         {"A", "B", "C"},
         {"A", "C", "D"},
         {{"A", 0}, {"B'", 1}, {"C", 2}},
         {"A", "C", "D", "B'"},
         {3}},
        {"mine deleted what theirs holds: gone",
         {"A", "B", "C"},
         {"A", "B", "C"},
         {{"A", 0}, {"C", 2}},
         {"A", "C"},
         {}},
        {"mine marked one deleted: it stays marked until the save",
         {"A", "B"},
         {"B", "A"},
         {{"A", 0}, {"-B", 1}},
         {"-B", "A"},
         {}},
        {"mine deleted what theirs edited: theirs' edit stays",
         {"A", "B", "C"},
         {"A", "B\"", "C"},
         {{"A", 0}, {"-B", 1}, {"C", 2}},
         {"A", "B\"", "C"},
         {1}},
        {"deleted on both sides",
         {"A", "B", "C"},
         {"A", "C"},
         {{"A", 0}, {"C", 2}},
         {"A", "C"},
         {}},
        {"the same edit and the same item added on both sides: kept once",
         {"A", "B"},
         {"A", "B'", "D"},
         {{"A", 0}, {"B'", 1}, {"D", -1}},
         {"A", "B'", "D"},
         {}},
        {"two equal base items, theirs removed one",
         {"A", "A", "B"},
         {"A", "B"},
         {{"A", 0}, {"A", 1}, {"B", 2}},
         {"A", "B"},
         {}},
        {"two equal base items, theirs removed one that mine edited",
         {"A", "A"},
         {"A"},
         {{"A", 0}, {"A'", 1}},
         {"A", "A'"},
         {1}},
        {"mine duplicated an item, theirs duplicated another",
         {"A", "B"},
         {"A", "B", "B"},
         {{"A", 0}, {"B", 1}, {"A", -1}},
         {"A", "B", "B", "A"},
         {}},
        {"provenance naming a base item twice or out of range: the others are added",
         {"A"},
         {"A"},
         {{"A", 0}, {"A", 0}, {"Z", 7}},
         {"A", "A", "Z"},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ItemStore base = Store(c.base);
        const ItemStore theirs = Store(c.theirs);
        ItemStore mine{QString()};
        MergeProvenance provenance;
        for (const MineItem& item : c.mine)
        {
            mine.AddItem(Item(item.name));
            provenance.baseOf.push_back(item.from);
        }
        mine.GetItem(0).m_bFound = 1;
        const MergeResult result = MergeStores(base, theirs, mine, provenance);
        EXPECT_EQ(Names(mine), c.merged);
        EXPECT_EQ(result.conflicts, c.conflicts);
        for (const ItemRecord& item : mine.m_items)
            EXPECT_EQ(item.m_bFound, 0);

        // The provenance handed back makes theirs the new base: merged again with the file
        // unchanged, the same items stay (mine's versions of a conflict, new against theirs,
        // move after theirs' items), without conflicts.
        ASSERT_EQ(result.provenance.baseOf.size(), mine.m_items.size());
        std::vector<std::string> merged = Names(mine);
        const MergeResult again = MergeStores(theirs, theirs, mine, result.provenance);
        std::vector<std::string> mergedAgain = Names(mine);
        std::sort(merged.begin(), merged.end());
        std::sort(mergedAgain.begin(), mergedAgain.end());
        EXPECT_EQ(mergedAgain, merged);
        EXPECT_TRUE(again.conflicts.empty());
    }
}

// Many equal items in any order: when one side alone changed the store, the merge is that
// side, item for item; when theirs only reordered it, mine's changes apply, counted.
TEST(StoreMerge, ManyEqualItemsInAnyOrder)
{
    std::mt19937 random(18);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<std::string> base;
        for (int i = 0; i < 40; ++i)
            base.push_back(std::string(1, static_cast<char>('A' + pick(5))));
        // Theirs: shuffled in part, some removed, some duplicated, some edited.
        std::vector<std::string> theirs = base;
        std::reverse(theirs.begin() + pick(10), theirs.begin() + 20 + pick(20));
        for (int i = 0; i < 6; ++i)
            std::swap(theirs[static_cast<size_t>(pick(40))], theirs[static_cast<size_t>(pick(40))]);
        theirs.erase(theirs.begin() + pick(30), theirs.begin() + 30 + pick(5));
        theirs.push_back(theirs[static_cast<size_t>(pick(10))]);
        theirs[static_cast<size_t>(pick(10))] += "'";
        // Mine: some edited, some removed, some marked deleted, in base's order.
        std::vector<MineItem> mine;
        for (int i = 0; i < 40; ++i)
        {
            const int nWhat = pick(10);
            if (nWhat != 0)
                mine.push_back({(nWhat == 1 ? "-" : "") + base[static_cast<size_t>(i)] +
                                    (nWhat == 2 ? "'" : ""),
                                i});
        }

        auto merge =
            [&base](const std::vector<std::string>& other, const std::vector<MineItem>& items)
        {
            ItemStore store{QString()};
            MergeProvenance provenance;
            for (const MineItem& item : items)
            {
                store.AddItem(Item(item.name));
                provenance.baseOf.push_back(item.from);
            }
            const MergeResult result = MergeStores(Store(base), Store(other), store, provenance);
            EXPECT_TRUE(result.conflicts.empty());
            return Names(store);
        };
        std::vector<MineItem> unchanged;
        for (int i = 0; i < 40; ++i)
            unchanged.push_back({base[static_cast<size_t>(i)], i});
        EXPECT_EQ(merge(theirs, unchanged), theirs);
        std::vector<std::string> mineNames;
        for (const MineItem& item : mine)
            mineNames.push_back(item.name);
        EXPECT_EQ(merge(base, mine), mineNames);

        // Theirs only reordered, mine's deletes and edits take effect on the items they meant,
        // equal items counted.
        std::vector<std::string> reordered = base;
        std::reverse(reordered.begin() + pick(10), reordered.begin() + 20 + pick(20));
        std::vector<std::string> want = reordered;
        for (const MineItem& item : mine)
        {
            const std::string& from = base[static_cast<size_t>(item.from)];
            if (item.name != from) // edited or marked deleted
            {
                want.erase(std::find(want.begin(), want.end(), from));
                want.push_back(item.name);
            }
        }
        for (int i = 0, nMine = 0; i < 40; ++i)
        {
            if (nMine == static_cast<int>(mine.size()) ||
                mine[static_cast<size_t>(nMine)].from != i)
                want.erase(std::find(want.begin(), want.end(), base[static_cast<size_t>(i)]));
            else
                ++nMine;
        }
        std::vector<std::string> got = merge(reordered, mine);
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST(StoreMerge, CategoryNamesMergeThreeWayInTheirOrder)
{
    struct Case
    {
        const char* what;
        QStringList base, theirs, mine, merged;
    };
    const Case cases[] = {
        // Mine's removal wins over theirs' keeping it, as any change over none: items still
        // in the name keep it, as after a removal in the category editor.
        {"theirs reordered and added, mine removed and added",
         {"Home", "Work", "Bank"},
         {"Bank", "Home", "Work", "Club"},
         {"Home", "Bank", "Cards"},
         {"Bank", "Home", "Club", "Cards"}},
        {"theirs removed one mine kept, both added the same",
         {"Home", "Work"},
         {"Home", "Pets"},
         {"Work", "Home", "Pets"},
         {"Home", "Pets"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ItemStore base{QString()}, theirs{QString()}, mine{QString()};
        base.SetCategories(c.base);
        theirs.SetCategories(c.theirs);
        mine.SetCategories(c.mine);
        MergeStores(base, theirs, mine, {});
        EXPECT_EQ(QStringList(mine.m_categories.begin(), mine.m_categories.end()), c.merged);
    }
}

// Text Me and security settings each go as a group: a question never meets another answer.
TEST(StoreMerge, SettingsAreMineWhereMineChangedThemElseTheirs)
{
    ItemStore base{QString()};
    base.m_strEmail = QStringLiteral("me@example.org");
    base.m_strSecurityQuestion = QStringLiteral("First pet?");
    base.m_strSecurityAnswer = QStringLiteral("Rex");

    ItemStore theirs = base;
    theirs.m_nTextMeMode = 1;
    theirs.m_strEmail = QStringLiteral("theirs@example.org");
    theirs.m_strSecurityQuestion = QStringLiteral("First car?");
    theirs.m_strSecurityAnswer = QStringLiteral("Beetle");

    ItemStore mine = base;
    mine.m_strSecurityAnswer = QStringLiteral("Rex the dog");
    mine.m_bSecurityEnabled = 1;

    ItemStore want = theirs;
    want.m_strSecurityQuestion = QStringLiteral("First pet?");
    want.m_strSecurityAnswer = QStringLiteral("Rex the dog");
    want.m_bSecurityEnabled = 1;

    MergeStores(base, theirs, mine, {});
    ExpectSameAfterItems(mine, want);
}

TEST(StoreMerge, ConflictCopyNames)
{
    const QString data = QStringLiteral("Quillkeeper.dat");
    struct Case
    {
        const char* name;
        bool bCopy;
    };
    const Case cases[] = {
        {"Quillkeeper.sync-conflict-20261216-101010-ABCDEFG.dat", true},
        {"Quillkeeper.sync-conflict-20240229-235959-D4LGQY7.dat", true},
        {"Quillkeeper (conflicted copy 2026-12-16 101010).dat", true},
        {"Quillkeeper (Jane's MacBook Pro (2) conflicted copy 2026-12-16).dat", true},
        {"Quillkeeper.dat", false},
        {"Quillkeeper.sync-conflict-20261216-101010-abcdefg.dat", false}, // not base32
        {"Quillkeeper.sync-conflict-20261216-101010-ABCDEF1.dat", false},
        {"Quillkeeper.sync-conflict-20261216-101010-ABCDEFGH.dat", false},
        {"Quillkeeper.sync-conflict-20261316-101010-ABCDEFG.dat", false}, // month 13
        {"Quillkeeper.sync-conflict-20230229-101010-ABCDEFG.dat", false}, // no 29 February
        {"Quillkeeper.sync-conflict-20261216-246010-ABCDEFG.dat", false},
        {"Quillkeeper.dat.sync-conflict-20261216-101010-ABCDEFG", false},
        {"Quillkeeper.sync-conflict-20261216-101010-ABCDEFG.dat.tmp", false},
        {".syncthing.Quillkeeper.sync-conflict-20261216-101010-ABCDEFG.dat.tmp", false},
        {"Notes.sync-conflict-20261216-101010-ABCDEFG.dat", false},
        {"quillkeeper (conflicted copy 2026-12-16 101010).dat", false},
        {"Quillkeeper (conflicted copy 2026-12-16).dat", false},
        {"Quillkeeper (conflicted copy 2026-12-16 1010).dat", false},
        {"Quillkeeper (conflicted copy 2026-12-16 101010).txt", false},
        {"Quillkeeper ( conflicted copy 2026-12-16).dat", false},
        {"Quillkeeper (Jane's conflicted copy 2026-12-16 101010).dat", false},
        {"Quillkeeper (Jane's conflicted copy 2026-12-32).dat", false},
        {"Quillkeeper(Jane's conflicted copy 2026-12-16).dat", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsConflictCopyName(QString::fromUtf8(c.name), data), c.bCopy) << c.name;
    // The mark goes before the extension, and a name without one takes it at the end.
    EXPECT_TRUE(
        IsConflictCopyName(QStringLiteral("my.data.sync-conflict-20261216-101010-ABCDEFG.qk"),
                           QStringLiteral("my.data.qk")));
    EXPECT_TRUE(IsConflictCopyName(QStringLiteral("Vault (conflicted copy 2026-12-16 101010)"),
                                   QStringLiteral("Vault")));
}

TEST(StoreMerge, FindsConflictCopiesThatAreRegularFilesSortedByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("Quillkeeper.dat"));
    const QString syncthing =
        dir.filePath(QStringLiteral("Quillkeeper.sync-conflict-20261216-101010-ABCDEFG.dat"));
    const QString dropbox =
        dir.filePath(QStringLiteral("Quillkeeper (Jane's conflicted copy 2026-12-16).dat"));
    for (const QString& path : {data, syncthing, dropbox,
                                dir.filePath(QStringLiteral("Notes (Jane's conflicted copy "
                                                            "2026-12-16).dat"))})
        WriteAll(path, "bytes");
    // Named as copies, but a folder and a link (to a regular file) are none.
    ASSERT_TRUE(QDir(dir.path())
                    .mkdir(QStringLiteral("Quillkeeper (conflicted copy 2026-12-16 101010).dat")));
    ASSERT_EQ(::symlink("Quillkeeper.dat",
                        QFile::encodeName(
                            dir.filePath(QStringLiteral("Quillkeeper.sync-conflict-20261217-101010-"
                                                        "ABCDEFG.dat")))
                            .constData()),
              0);

    const QStringList want{dropbox, syncthing}; // ' ' sorts before '.'
    EXPECT_EQ(FindConflictCopies(data), want);

    // A data file reached through a link has its copies beside the file it reaches.
    QTemporaryDir other;
    const QString link = other.filePath(QStringLiteral("Mine.dat"));
    ASSERT_TRUE(QFile::link(data, link));
    EXPECT_EQ(FindConflictCopies(link), want);
    EXPECT_TRUE(
        FindConflictCopies(other.filePath(QStringLiteral("None/Quillkeeper.dat"))).isEmpty());
}

// What the copy holds that the store does not is added, counted; nothing else changes.
TEST(StoreMerge, TwoWayAddsWhatTheCopyHoldsAndTheStoreDoesNot)
{
    ItemStore store = Store({"A", "B", "-B"});
    store.SetCategories({"Home"});
    store.m_strEmail = QStringLiteral("mine@example.org");
    ItemStore copy = Store({"C", "A", "B", "-B", "B", "D"});
    copy.SetCategories({"Work", "Home"});
    copy.m_strEmail = QStringLiteral("copy@example.org");

    EXPECT_EQ(MergeTwoWay(store, copy), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(Names(store), (std::vector<std::string>{"A", "B", "-B", "C", "B", "D"}));
    EXPECT_EQ(QStringList(store.m_categories.begin(), store.m_categories.end()),
              (QStringList{"Home", "Work"}));
    EXPECT_EQ(store.m_strEmail, QStringLiteral("mine@example.org"));

    // Merged again, the copy adds nothing.
    EXPECT_TRUE(MergeTwoWay(store, copy).empty());
}

TEST(StoreMerge, SameContentAndProvenanceByEquality)
{
    ItemStore a = Store({"A", "B", "C"});
    ItemStore b = Store({"A", "B", "C"});
    b.m_items[1].m_bFound = 1; // marks kept in memory only are no content
    EXPECT_TRUE(SameStoredContent(a, b));
    ItemStore edited = Store({"A", "B'", "C"});
    EXPECT_FALSE(SameStoredContent(a, edited));
    ItemStore reordered = Store({"B", "A", "C"});
    EXPECT_FALSE(SameStoredContent(a, reordered));
    ItemStore renamed = Store({"A", "B", "C"});
    renamed.SetCategories({QStringLiteral("Other")});
    EXPECT_FALSE(SameStoredContent(a, renamed));
    ItemStore textMe = Store({"A", "B", "C"});
    textMe.m_strEmail = QStringLiteral("me@example.org");
    EXPECT_FALSE(SameStoredContent(a, textMe));

    // Equal items are paired once each, in order where they stand in order; the rest is new.
    const ItemStore base = Store({"A", "B", "A", "C"});
    const ItemStore mine = Store({"C", "A", "D", "A", "A", "B'"});
    EXPECT_EQ(MatchProvenance(base, mine).baseOf, (std::vector<int>{3, 0, -1, 2, -1, -1}));
}

// A save guarded against outside changes stops before its rename when another file stands
// at the data file's place, leaving it as it is and no temporary file behind.
TEST(StoreMerge, GuardedSaveNeverReplacesAFileItHasNotSeen)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& path)> outside; // what another program does
        bool bStops;
    };
    auto replaceByRename = [](const QString& path)
    {
        ItemStore other(path + QStringLiteral(".incoming"));
        other.SetStockContent();
        other.AddItem(Item("X"));
        ASSERT_TRUE(other.Save());
        ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".incoming")).constData(),
                           QFile::encodeName(path).constData()),
                  0);
    };
    const std::vector<Case> cases = {
        {"untouched", [](const QString&) {}, false},
        {"replaced by a rename", replaceByRename, true},
        {"written in place",
         [](const QString& path)
         {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::Append));
             ASSERT_EQ(f.write("x", 1), 1);
         },
         true},
        {"touched",
         [](const QString& path)
         {
             const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 5}};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
         },
         true},
        {"removed", [](const QString& path) { QFile::remove(path); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
        {
            ItemStore first(path);
            first.SetStockContent();
            first.AddItem(Item("A"));
            ASSERT_TRUE(first.Save());
        }
        ItemStore mine(path);
        ASSERT_TRUE(mine.Load());
        mine.GuardAgainstOutsideChanges(true);
        mine.AddItem(Item("M"));
        ASSERT_NO_FATAL_FAILURE(c.outside(path));
        const QByteArray before = ReadAll(path);
        QString strError;
        EXPECT_EQ(mine.Save(&strError), !c.bStops) << strError.toStdString();
        EXPECT_EQ(mine.WasStoppedByChange(), c.bStops);
        // The data file alone (or nothing, where it was removed): no temporary is left.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QFile::exists(path) ? QStringList{QStringLiteral("Quillkeeper.dat")}
                                      : QStringList{});
        if (c.bStops)
        {
            EXPECT_EQ(ReadAll(path), before);
            // Taken in (as the window does after the user's answer), it may be replaced.
            mine.SetFileIdentity(CurrentFileIdentity(path));
        }
        ASSERT_TRUE(mine.Save());
        EXPECT_FALSE(mine.WasStoppedByChange());
        // What it wrote is what it has seen: the next save goes ahead too.
        EXPECT_EQ(mine.GetFileIdentity(), CurrentFileIdentity(path));
        EXPECT_TRUE(mine.Save());
        ItemStore saved(path);
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(Names(saved), (std::vector<std::string>{"A", "M"}));
    }
}
