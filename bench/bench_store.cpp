// Load, save and keyword search at 100,000 items. Load and save are also reported as a ratio
// to a plain read, or a plain write with fsync, of the same bytes in the same run; load and
// save of the same store locked with a password as a ratio to the plain load and save.
#include "BenchData.h"
#include "store/AgeFormat.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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
