// Load, save and keyword search at 100,000 items. Load and save are also reported as a ratio
// to a plain read, or a plain write with fsync, of the same bytes in the same run.
#include "BenchData.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <malloc.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr int kItems = 100000;
using Clock = std::chrono::steady_clock;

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
        auto add = [&texts](const QString& text) {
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
            p = static_cast<const char*>(::memmem(p, nLeft, needle.constData(), static_cast<size_t>(needle.size())));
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
