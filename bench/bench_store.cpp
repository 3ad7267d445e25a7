// Load, save and keyword search at 100,000 items. Load and save are also reported as a ratio
// to a plain read, or a plain write with fsync, of the same bytes in the same run; load and
// save of the same store locked with a password as a ratio to the plain load and save; the
// three-way merge of the store with 100 changes on each side as a ratio to a load; the look at
// the data file before each save's rename, and the copy a window keeps of the store as saved,
// as ratios to a save.
#include "BenchData.h"
#include "store/AgeFormat.h"
#include "store/StoreMerge.h"
#include "store/TextBlocks.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kItems = 100000;
using Clock = std::chrono::steady_clock;

// Locked files are locked at a low work factor: the key derivation is timed apart and taken
// out, so that what is compared is the rest of the work, which is the same at any factor.
constexpr int kLowWorkFactor = 10;
const std::string kPassword = "correct horse battery staple";

secret::CGuardedBytes Password()
{
    return secret::GuardedCopy(kPassword.data(), kPassword.size());
}

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    ItemStore store{QString()};
    QByteArray bytes;

    Fixture()
    {
        path = dir.filePath(QStringLiteral("Quillkeeper.dat"));
        {
            const ItemStore made = MakeBenchStore(kItems, path);
            bytes = made.Serialize();
            made.Save();
        }
        // The store as the program holds it: read from its file (a generated store has its
        // texts wherever the generator's allocations put them).
        store.m_strFilePath = path;
        store.Load();
    }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The fastest plain read: one pass into a buffer already the file's size.
void PlainRead(const QString& path, QByteArray& into)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    qint64 used = 0;
    ssize_t n;
    while (used < into.size() &&
           (n = ::read(fd, into.data() + used, static_cast<size_t>(into.size() - used))) > 0)
        used += n;
    ::close(fd);
}

void BM_Load(benchmark::State& state)
{
    Fixture& f = Data();
    double load = 0, plain = 0, freshRead = 0;
    QByteArray raw(f.bytes.size(), Qt::Uninitialized);
    for (auto _ : state)
    {
        // The previous store's memory is handed back outside the timed part, so its deferred
        // free work is not billed to this load.
        malloc_trim(0);
        ItemStore store(f.path);
        const auto a = Clock::now();
        store.Load();
        const auto b = Clock::now();
        PlainRead(f.path, raw);
        const auto c = Clock::now();
        benchmark::DoNotOptimize(raw.data());
        {
            // The same read into memory just taken from the system, as a load's must be.
            QByteArray fresh(f.bytes.size(), Qt::Uninitialized);
            PlainRead(f.path, fresh);
            benchmark::DoNotOptimize(fresh.data());
            freshRead += Seconds(c, Clock::now());
        }
        load += Seconds(a, b);
        plain += Seconds(b, c);
        state.SetIterationTime(Seconds(a, b));
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
    state.counters["MB"] = f.bytes.size() / 1e6;
    state.counters["vs_plain_read"] = load / plain;
    state.counters["vs_read_fresh"] = load / freshRead;
}
BENCHMARK(BM_Load)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state)
{
    Fixture& f = Data();
    const QString plainPath = f.dir.filePath(QStringLiteral("plain.bin"));
    double save = 0, plain = 0;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        f.store.Save();
        const auto b = Clock::now();
        PlainWrite(plainPath, f.bytes, true);
        const auto c = Clock::now();
        save += Seconds(a, b);
        plain += Seconds(b, c);
        state.SetIterationTime(Seconds(a, b));
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
    state.counters["vs_plain_write_fsync"] = save / plain;
}
BENCHMARK(BM_Save)->UseManualTime()->Unit(benchmark::kMillisecond);

// What a window adds to each save of a data file in a shared folder: a save guarded against a
// file put in place from outside looks at the file once more right before its rename (one
// stat, timed here apart, a thousand times over for a figure above the clock's grain); and the
// window, before the first change the user makes after it, copies the items as saved, the
// base of a later merge.
void BM_SaveGuard(benchmark::State& state)
{
    Fixture& f = Data();
    f.store.GuardAgainstOutsideChanges(true);
    double save = 0, check = 0, copy = 0;
    constexpr int kChecks = 1000;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        const bool bSaved = f.store.Save();
        const auto b = Clock::now();
        for (int i = 0; i < kChecks; ++i)
            benchmark::DoNotOptimize(CurrentFileIdentity(f.path) == f.store.GetFileIdentity());
        const auto c = Clock::now();
        {
            // As the window keeps them before the first change after a save.
            std::vector<ItemRecord> base;
            base.reserve(f.store.m_items.size());
            datafile::AdviseLargePages(base.data(), base.capacity() * sizeof(ItemRecord));
            base.insert(base.end(), f.store.m_items.begin(), f.store.m_items.end());
            const auto d = Clock::now();
            copy += Seconds(c, d);
            benchmark::DoNotOptimize(base.size());
        }
        if (!bSaved)
            state.SkipWithError("the guarded save did not save");
        save += Seconds(a, b);
        check += Seconds(b, c) / kChecks;
        state.SetIterationTime(Seconds(a, b));
    }
    f.store.GuardAgainstOutsideChanges(false);
    state.counters["check_us"] = check / state.iterations() * 1e6;
    state.counters["check_vs_save"] = check / save;
    state.counters["base_copy_ms"] = copy / state.iterations() * 1e3;
    state.counters["base_copy_vs_save"] = copy / save;
}
BENCHMARK(BM_SaveGuard)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same store saved locked, and loaded from that file with the password given at once, each
// against its plain counterpart timed in the same iteration. The load's key derivation (scrypt
// at the low work factor, timed on its own in each iteration) is taken out of the locked
// figure; a save's key is made ahead by the lock's worker and is ready when the save starts.
struct LockedFixture
{
    QString path;
    ItemStore store{QString()};

    LockedFixture()
    {
        Fixture& f = Data();
        path = f.dir.filePath(QStringLiteral("Locked.dat"));
        store.m_strFilePath = f.path;
        store.Load();
        store.m_strFilePath = path;
        store.SetPassword(Password(), kLowWorkFactor);
        store.Save();
    }
};

LockedFixture& LockedData()
{
    static LockedFixture fixture;
    return fixture;
}

// Processor time of this thread and of the whole process, for work that another thread helps.
double ThreadCpu()
{
    timespec t = {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double ProcessCpu()
{
    timespec t = {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_LoadLocked(benchmark::State& state)
{
    Fixture& f = Data();
    LockedFixture& l = LockedData();
    const secret::CGuardedBytes password = Password();
    const std::array<unsigned char, age::kSaltBytes> salt{};
    double locked = 0, plain = 0, derive = 0;
    double lockedThread = 0, lockedProcess = 0, plainThread = 0, plainProcess = 0;
    for (auto _ : state)
    {
        double load = 0;
        {
            malloc_trim(0);
            ItemStore store(l.path);
            store.SetPasswordPrompt([](const QString&, bool) { return Password(); });
            const double t = ThreadCpu(), p = ProcessCpu();
            const auto a = Clock::now();
            store.Load();
            const auto b = Clock::now();
            lockedThread += ThreadCpu() - t;
            lockedProcess += ProcessCpu() - p;
            load = Seconds(a, b);
            benchmark::DoNotOptimize(store.GetItemCount());
        }
        {
            malloc_trim(0);
            ItemStore store(f.path);
            const double t = ThreadCpu(), p = ProcessCpu();
            const auto a = Clock::now();
            store.Load();
            const auto b = Clock::now();
            plainThread += ThreadCpu() - t;
            plainProcess += ProcessCpu() - p;
            plain += Seconds(a, b);
            benchmark::DoNotOptimize(store.GetItemCount());
        }
        const auto a = Clock::now();
        benchmark::DoNotOptimize(age::DeriveWrapKey(password, salt, kLowWorkFactor).Size());
        const double d = Seconds(a, Clock::now());
        locked += load;
        derive += d;
        state.SetIterationTime(load - d);
    }
    state.counters["derive_ms"] = derive / state.iterations() * 1e3;
    state.counters["plain_ms"] = plain / state.iterations() * 1e3;
    state.counters["vs_plain_load"] = (locked - derive) / plain;
    // The reading thread's processor time (the derivation's included), and the process's.
    state.counters["cpu_thread_vs_plain"] = lockedThread / plainThread;
    state.counters["cpu_process_vs_plain"] = lockedProcess / plainProcess;
}
BENCHMARK(BM_LoadLocked)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveLocked(benchmark::State& state)
{
    Fixture& f = Data();
    LockedFixture& l = LockedData();
    double locked = 0, plain = 0;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        l.store.Save();
        const auto b = Clock::now();
        f.store.Save();
        const auto c = Clock::now();
        locked += Seconds(a, b);
        plain += Seconds(b, c);
        state.SetIterationTime(Seconds(a, b));
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
    state.counters["plain_ms"] = plain / state.iterations() * 1e3;
    state.counters["vs_plain_save"] = locked / plain;
}
BENCHMARK(BM_SaveLocked)->UseManualTime()->Unit(benchmark::kMillisecond);

// The merge of a store with the data file changed meanwhile: 100 changes on each side (edits,
// removals, additions; a few edits of the same items, and deletes of items the other side
// edited), against a load of the same file timed in the same iteration. This is the merge
// proper: a merge in the program first reads theirs, which is a load.
struct MergeFixture
{
    ItemStore base{QString()};
    ItemStore theirs{QString()};
    ItemStore mine{QString()};
    MergeProvenance provenance;

    MergeFixture()
    {
        Fixture& f = Data();
        base = f.store;
        theirs = base;
        mine = base;
        auto edit = [](ItemRecord& item, const QString& by) { item.m_strSummary += by; };
        auto spread = [](int n) { return static_cast<size_t>(n) * 997 % kItems; };
        // Theirs: 40 edits (of the last 10, 5 of items mine edits too, 5 of items mine
        // deletes), 30 additions, 30 removals.
        for (int i = 0; i < 40; ++i)
            edit(theirs.m_items[spread(i < 30   ? i
                                       : i < 35 ? i + 5
                                                : i + 40)],
                 QStringLiteral(" (theirs)"));
        for (int i = 0; i < 30; ++i)
        {
            ItemRecord item = base.m_items[spread(200 + i)];
            item.m_tCreated += 1;
            theirs.AddItem(item);
        }
        std::vector<size_t> removed;
        for (int i = 0; i < 30; ++i)
            removed.push_back(spread(300 + i));
        std::sort(removed.rbegin(), removed.rend());
        for (const size_t i : removed)
            theirs.RemoveItem(static_cast<int>(i));
        // Theirs as a merge finds it: read from the file the other side saved. Mine is the
        // store as loaded (base), changed in memory.
        theirs.m_strFilePath = f.dir.filePath(QStringLiteral("Theirs.dat"));
        theirs.Save();
        theirs = ItemStore(theirs.m_strFilePath);
        theirs.Load();
        // Mine: 40 edits, 15 items marked deleted and 15 removed, 30 additions.
        for (int i = 0; i < kItems; ++i)
            provenance.baseOf.push_back(i);
        for (int i = 30; i < 70; ++i)
            edit(mine.m_items[spread(i)], QStringLiteral(" (mine)"));
        for (int i = 70; i < 85; ++i)
            mine.m_items[spread(i)].m_bDeleted = 1;
        removed.clear();
        for (int i = 85; i < 100; ++i)
            removed.push_back(spread(i));
        std::sort(removed.rbegin(), removed.rend());
        for (const size_t i : removed)
        {
            mine.RemoveItem(static_cast<int>(i));
            provenance.baseOf.erase(provenance.baseOf.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (int i = 0; i < 30; ++i)
        {
            ItemRecord item = base.m_items[spread(400 + i)];
            item.m_tCreated += 2;
            mine.AddItem(item);
            provenance.baseOf.push_back(-1);
        }
    }
};

void BM_Merge(benchmark::State& state)
{
    Fixture& f = Data();
    static MergeFixture m;
    double merge = 0, load = 0;
    size_t nConflicts = 0;
    for (auto _ : state)
    {
        {
            ItemStore mine = m.mine;
            malloc_trim(0);
            const auto a = Clock::now();
            nConflicts = MergeStores(m.base, m.theirs, mine, m.provenance).conflicts.size();
            const auto b = Clock::now();
            benchmark::DoNotOptimize(mine.GetItemCount());
            merge += Seconds(a, b);
            state.SetIterationTime(Seconds(a, b));
        }
        malloc_trim(0);
        ItemStore store(f.path);
        const auto a = Clock::now();
        store.Load();
        load += Seconds(a, Clock::now());
        benchmark::DoNotOptimize(store.GetItemCount());
    }
    state.counters["conflicts"] = static_cast<double>(nConflicts);
    state.counters["load_ms"] = load / state.iterations() * 1e3;
    state.counters["vs_load"] = merge / load;
}
BENCHMARK(BM_Merge)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MatchesKeyword(benchmark::State& state)
{
    // Searched as the program searches: in a store loaded from the data file. The reference,
    // timed in the same loop: a plain scan (memmem) of one buffer holding the same texts, for
    // the keyword's bytes as typed.
    ItemStore store(Data().path);
    store.Load();
    const QString typed = QStringLiteral("journal key");
    const QString keyword = FoldKeyword(typed);
    QByteArray texts;
    for (const ItemRecord& item : store.m_items)
    {
        auto add = [&texts](const QString& text)
        {
            texts.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            texts.append("\0\0", 2);
        };
        add(item.m_strSummary);
        add(item.m_strDescription);
        for (const LabeledField& field : item.m_fields)
            add(field.m_strValue);
    }
    const QByteArray needle(reinterpret_cast<const char*>(typed.utf16()), typed.size() * 2);
    double search = 0;
    double scan = 0;
    for (auto _ : state)
    {
        const auto a = Clock::now();
        benchmark::DoNotOptimize(store.MarkFound(keyword));
        const auto b = Clock::now();
        qsizetype nHits = 0;
        for (const char* p = texts.constData(); p;)
        {
            const size_t nLeft = static_cast<size_t>(texts.constData() + texts.size() - p);
            p = static_cast<const char*>(
                ::memmem(p, nLeft, needle.constData(), static_cast<size_t>(needle.size())));
            if (p)
            {
                ++nHits;
                p += 2;
            }
        }
        benchmark::DoNotOptimize(nHits);
        const auto c = Clock::now();
        state.SetIterationTime(Seconds(a, b));
        search += Seconds(a, b);
        scan += Seconds(b, c);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
    state.counters["texts_MB"] = texts.size() / 1e6;
    state.counters["x_plain_scan"] = search / scan;
}
BENCHMARK(BM_MatchesKeyword)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
